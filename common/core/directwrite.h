#pragma once
// The client's direct write requests, one statement or a unit's own request each, with no
// unit around them. Only the write unit (writeunit.cpp), the client itself (modTQOnline.cpp),
// the tests, the benchmarks and Mendrel, which sends an operator's script statement by
// statement as the script lists it, include this: every other write is a WriteUnit (a single
// statement a unit of one), and tools/check-door refuses any other file that uses these.
#include <QString>
#include <QStringList>

// An action statement ("EXE"); the reply text: "OK||<rows changed>" or "ERROR||<message>",
// "" when the service could not be reached.
QString ExecuteOnlineSQL(const QString& databaseId, const QString& sql);
// The same, true only when the service answered it "OK||".
bool ExecuteOnlineSQLOK(const QString& databaseId, const QString& sql);
// The same with the rows it changed: n of an "OK||n" answer, -1 for any other outcome. A
// guarded write that changed nothing answers 0.
int ExecuteOnlineSQLCount(const QString& databaseId, const QString& sql);

// A signed statement-page request whose own pairs follow the action ("uid=...&n=...&s1=..."),
// logged and sent as the others. The status is set from the reply: "ERROR||" is SqlError, a
// reply that begins with one of answers Done, any other no answer (Unreachable). The reply
// text, "" when none came.
QString SendOnlineRequest(const QString& databaseId, const QString& action, const QString& pairs,
    const QStringList& answers);
