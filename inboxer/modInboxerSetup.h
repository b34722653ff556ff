#pragma once
// What the set-up windows of Inboxer compute and write: the heading list, the mapping rows,
// the schedule boxes and job, and the customer's mapping file.
#include <QString>
#include <QStringList>

class SqliteDb;

// The headings of ClientHeadings in mail order, Null rows left out (a heading that reads as
// the number 1 is a heading like any other).
QStringList ListedHeadings();
// ClientHeadings rewritten as the list, numbered 1 to n, in one transaction: a failure
// leaves the table as it was. Raises a VbError.
void SaveHeadings(SqliteDb& db, const QStringList& headings);

// One row of the mapping editor's grid.
struct MappingRow {
    QString field; // TQField
    QString sequence; // SequenceNumber as the grid shows it
    QString emailField;
};
// The sequence number of a heading at a 0-based position of the list.
QString SequenceOfHeading(int index);
// Several headings as one joined mapping, each followed by " | "; one heading alone as it is.
QString JoinedMapping(const QStringList& headings);
// EmailField and SequenceNumber of every row by TQField, then the DateFormat and Subject
// settings, in one transaction. A sequence that is not a whole number raises a VbError and
// writes nothing.
void SaveMappings(SqliteDb& db, const QList<MappingRow>& rows, const QString& dateFormat,
    const QString& subject);
// The grid's statement: the three columns under their headings, by sequence or display order.
QString MappingGridSQL(bool bySequence);
// The mapping test's statement: each mapped field in sequence order and an empty value column.
QString TestGridSQL();

// The schedule boxes as they are left: the text without blanks around it. A number out of
// range stays, for Save and Start to refuse (hour 0 to 23, minute 0 to 59).
QString ScheduleHourOf(const QString& text);
QString ScheduleMinuteOf(const QString& text);
// The download job's tag in the crontab (the job name's blanks are no tag characters).
inline constexpr auto kDownloadTaskName = "Tavelle_Quorvik_Inboxer";
// 0 Sunday to 6 Saturday for a day name of the list; -1 for another text.
int DayPosition(const QString& dayName);
const QStringList& DayNames();

// A customer's mapping-file code: letters, digits, "_" and "-", 1 to 64 characters.
bool IsMappingCode(const QString& code);
// The mapping file's path on the maker's FTP server.
QString MappingFileRemotePath(const QString& code);
// True for a SQLite file holding the three tables of Inboxer.db.
bool IsInboxerSettingsFile(const QString& path);
