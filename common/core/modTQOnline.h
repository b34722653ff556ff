#pragma once
// The client of the hosted company database: one signed SQL statement per HTTP GET.
// Row requests land in a query result (most callers pass gastrQueryResult, which every
// row request empties first); the table tells rows, no rows and no answer apart
// (queryresult.h). No operation raises or shows a message; callers that must not report
// a failed write as done ask LastOnlineStatus() after the request.
//
// One request at a time: a request made while another is waiting for its reply (from a
// timer, an activation or a repaint that the wait lets through; clicks and keys wait) is
// refused at once with the status Busy. It sends nothing, a row request's table is no
// answer, and gastrQueryResult keeps the rows the waiting request's caller may be reading.
// Every caller handles Busy as any other missing answer: it keeps what it shows.
#include "queryresult.h"

#include <QList>
#include <QString>
#include <optional>
#include <QStringList>

enum class OnlineStatus {
    Done, // the service answered and did what was asked
    Unreachable, // no reply, or the web server's error page instead of the service's
    SignatureRefused, // the service answered "Invalid MD5": this computer lacks the office's key
    RowLimit, // too many rows would have come back
    SqlError, // the service could not run the statement (LastOnlineError says why)
    Busy, // refused: another request was still waiting for its reply
};

// The status of the last request of the client, and the service's error text with it.
OnlineStatus LastOnlineStatus();
QString LastOnlineError();
// Why the last request failed, as a clause for a message: the service's error text (which
// names the service's address when it could not be reached), else that it did not answer.
QString OnlineFailureReason();
// The same as a sentence of its own (the service's text, or "The data service did not
// answer."), and a message of what was not done ("The region was not saved.") with the
// sentence on a line of its own below it.
QString OnlineFailureSentence();
QString OnlineFailureMessage(const QString& notDone);
// The HTTP status of the last reply; 0 when none came.
int LastOnlineHttpStatus();
// Whether the last request left the station: false when the connection was refused or the
// host not found, so the service cannot have run it.
bool LastOnlineRequestSent();

// One value ("SIN") on gstrCompanyID: the reply cut at every "||"; the first part is the
// value. An empty reply gives an empty list.
QStringList GetOnlineValue(const QString& sql);
// Rows ("SEL"). Never fails: the table is rows, no rows (the service's reply without
// records) or no answer (busy, unreachable, a page not the service's, the signature or
// the statement refused, the row limit, whose table holds "EXCEEDED").
void GetOnlineRecords(const QString& databaseId, const QString& sql, QueryResult& result);
// Rows of several statements asked side by side (the service reads them at once), each
// table as GetOnlineRecords gives it, in the statements' order. The last status is the first
// failure's, in that order, else Done. gastrQueryResult is left as it stands.
QList<QueryResult> GetOnlineRecordsTogether(const QString& databaseId, const QStringList& sqls);
// One marked control of a settings window, in the window's control order. value is the
// control's own text for "RegistryText", "0"/"1"/"2" for "RegistryCheckbox", "True" or
// "False" for "RegistryOption".
struct OnlineSetting {
    QString tag;
    QString name;
    QString value;
};
// The value a control's setting is stored with (a text trimmed); nothing for a tag that is
// not stored and for txtLocationDB, which stays in the registry.
std::optional<QString> SettingValueStored(const OnlineSetting& control);
// The settings batches ("OPT"): what follows "&q=NOQUERY&" in each request, pairs and
// "CNT=n". A batch is closed after the control at which its pairs pass 1,500 characters;
// the last batch is always sent, also when it holds no pair.
QStringList BuildSettingsBatches(const QList<OnlineSetting>& controls);
// Sends the batches of the controls; replies are not examined beyond the status.
void SaveOnlineSettings(const QList<OnlineSetting>& controls, const QString& databaseId);

// The escaping sets of the statement: S (single value), A (rows), B (actions, settings).
QString EncodeSQLForValue(const QString& sql);
QString EncodeSQLForRecords(const QString& sql);
QString EncodeSQLForUrl(const QString& text);

// The data service page with its "?", and a full request address.
QString OnlineServiceAddress();
QString OnlineRequestAddress(
    const QString& databaseId, const QString& action, const QString& escapedStatement);

// The last request got nothing back from the service (unreachable, busy, or the signature
// refused). A row request's own table says more: IsNoAnswer() also counts a refused
// statement and the row limit.
bool NoOnlineAnswer();
// What the user is told when no answer came: names the service's address; after a refused
// signature, SignatureRefusedText().
QString ServiceUnreachableText();
// The service refused this computer's signature ("Invalid MD5"): the computer does not hold
// the office's key, and which lines of installation.ini to copy from where. It is the
// error text (LastOnlineError, OnlineFailureReason) of every refused request.
QString SignatureRefusedText();
// A SEL request to the service at a full address: the reply text, with the outcome in
// LastOnlineStatus() as GetOnlineRecords sets it ("" when nothing came back).
QString GetServiceReply(const QString& address);

// One HTTP GET; the body as Windows-1252 text, "" when nothing was read. An error page
// of the web server is returned as its body. httpStatus gets the reply's HTTP status.
QString GetUrlText(const QString& address, int* httpStatus = nullptr);

// The request log SMSURL.txt of a "DEBUG" run: main() switches it on when its arguments
// (without the program) are exactly "DEBUG".
bool IsDebugCommandLine(const QStringList& arguments);
void SetOnlineRequestLog(bool on);
