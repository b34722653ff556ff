#pragma once
// Inboxer's settings file, Inboxer.db: its Registry table of settings (one row per key,
// every value text) and the reads that the other tables share. Every failure raises a
// VbError to the caller: a missing table or column, a locked file, a Null value.
#include <QString>
#include <QStringList>
#include <optional>

class SqliteDb;

// The keys of the Registry table.
namespace inboxerkey {
inline constexpr auto kDateFormat = "DateFormat";
inline constexpr auto kSubject = "Subject";
inline constexpr auto kPOPServer = "POPServer";
inline constexpr auto kPOPLogin = "POPLogin";
inline constexpr auto kPOPPassword = "POPPassword";
inline constexpr auto kPOPPort = "POPPort";
inline constexpr auto kPOPUseSSL = "POPUseSSL";
inline constexpr auto kScheduleTimeHR = "ScheduleTimeHR";
inline constexpr auto kScheduleTimeMIN = "ScheduleTimeMIN";
inline constexpr auto kDaily = "Daily";
inline constexpr auto kDayOfWeek = "DayOfWeek";
} // namespace inboxerkey

// The order of a date's parts in the e-mails when no DateFormat row exists.
inline constexpr auto kDefaultDateFormat = "MM DD YYYY";

// The open settings file of the run (gdbInboxer); raises when it is not open.
SqliteDb& InboxerDb();

// Value of the key's first row; none when the key has no row.
std::optional<QString> ReadInboxerSetting(SqliteDb& db, const QString& key);
// The key's rows replaced by one row holding value.
void SaveInboxerSetting(SqliteDb& db, const QString& key, const QString& value);

// "MM DD YYYY", "DD MM YYYY" or "YYYY MM DD" as stored; the default without a row.
QString GetDateFormatSetting(SqliteDb& db);
QString GetDateFormatSetting();

// The first column of every row of a query on the settings file, in row order.
QStringList ReadSettingsColumn(SqliteDb& db, const char* sql);
