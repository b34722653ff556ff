/*
 * Writes the heading list and the field mappings to the settings file and computes the texts, grid
 * statements and checks that go with them. SaveHeadings and SaveMappings share one pattern: Begin,
 * a series of Step calls, then Commit, with Raise rolling back at the first failing call. What
 * they store is what the e-mail parser reads later, so the numbering and the "|" notation made
 * here have to suit its loaders. IsInboxerSettingsFile opens a connection of its own and leaves
 * the shared one alone.
 */
#include "modInboxerSetup.h"

#include "modInboxerSettings.h"
#include "sqlitedb.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QRegularExpression>
#include <cmath>

namespace {

constexpr int kTypeMismatch = 13;

// Ends the open transaction before it throws, so the users of Step and Commit need no rollback of
// their own.
[[noreturn]] void Raise(SqliteDb& db)
{
    const QString text = db.errorText();
    db.exec("ROLLBACK");
    throw VbError(db.handle() ? sqlite3_errcode(db.handle()) : SQLITE_MISUSE,
        QStringLiteral("Inboxer.db: %1").arg(text));
}

// Also catches a statement that failed to prepare, so callers bind and step without a check of
// their own. The reset frees the statement for the next row's values.
void Step(SqliteDb& db, SqliteStatement& statement)
{
    if (!statement.isValid() || statement.step() != SQLITE_DONE)
        Raise(db);
    statement.reset();
}

void Begin(SqliteDb& db)
{
    if (!db.exec("BEGIN"))
        Raise(db);
}

void Commit(SqliteDb& db)
{
    if (!db.exec("COMMIT"))
        Raise(db);
}

// Runs inside a transaction that the caller has begun: a failure here also undoes the mapping rows
// written since Begin.
void ReplaceSetting(SqliteDb& db, const char* key, const QString& value)
{
    SqliteStatement remove(db.handle(), "DELETE FROM Registry WHERE Key = ?");
    remove.bind(1, QString::fromLatin1(key));
    Step(db, remove);
    SqliteStatement insert(db.handle(), "INSERT INTO Registry (Key, Value) VALUES (?, ?)");
    insert.bind(1, QString::fromLatin1(key));
    insert.bind(2, value);
    Step(db, insert);
}

} // namespace

QStringList ListedHeadings()
{
    return ReadSettingsColumn(
        InboxerDb(), "SELECT EmailField FROM ClientHeadings WHERE EmailField IS NOT NULL ORDER BY ID");
}

void SaveHeadings(SqliteDb& db, const QStringList& headings)
{
    Begin(db);
    SqliteStatement remove(db.handle(), "DELETE FROM ClientHeadings");
    Step(db, remove);
    SqliteStatement insert(db.handle(), "INSERT INTO ClientHeadings (ID, EmailField) VALUES (?, ?)");
    for (int i = 0; i < headings.size(); ++i) {
        // IDs count from 1 in list order, so reading by ID gives the same order back; the parser
        // needs it to find the heading that ends a value.
        insert.bind(1, i + 1);
        insert.bind(2, headings[i]);
        Step(db, insert);
    }
    Commit(db);
}

QString SequenceOfHeading(int index)
{
    // Index 0 gives 10 and index 3 gives 40: no heading gets 0, which would count as unmapped, and
    // nine numbers stay free between neighbours.
    return QString::number((index + 1) * 10);
}

QString JoinedMapping(const QStringList& headings)
{
    // A lone heading gets no "|", because the parser takes a mapping that contains one as joined.
    if (headings.size() == 1)
        return headings.first();
    // "First Name:" and "Last Name:" give "First Name: | Last Name: | ". The parser drops the
    // piece after the last "|", so without the closing one it would lose the last heading.
    QString joined;
    for (const QString& heading : headings)
        joined += heading + QLatin1String(" | ");
    return joined;
}

void SaveMappings(SqliteDb& db, const QList<MappingRow>& rows, const QString& dateFormat,
    const QString& subject)
{
    Begin(db);
    SqliteStatement update(
        db.handle(), "UPDATE Mapping SET EmailField = ?, SequenceNumber = ? WHERE TQField = ?");
    for (const MappingRow& row : rows) {
        // Each row is checked just before it is written, so a bad sequence in the third row needs
        // the rollback to undo the first two. 0 passes and leaves the field unmapped.
        const std::optional<qint32> sequence = vb::CLng(row.sequence);
        if (!vb::IsNumeric(row.sequence) || !sequence || *sequence < 0) {
            db.exec("ROLLBACK");
            throw VbError(kTypeMismatch,
                QStringLiteral("The sequence number \"%1\" of %2 is not a whole number.")
                    .arg(row.sequence, row.field));
        }
        update.bind(1, row.emailField);
        update.bind(2, int(*sequence));
        update.bind(3, row.field);
        Step(db, update);
    }
    ReplaceSetting(db, "DateFormat", dateFormat);
    ReplaceSetting(db, "Subject", subject);
    Commit(db);
}

QString MappingGridSQL(bool bySequence)
{
    return QStringLiteral("SELECT TQField AS [Tavelle Quorvik Field], SequenceNumber AS [Seq #], "
                          "EmailField AS [Email Field] FROM Mapping ORDER BY %1")
        .arg(bySequence ? QStringLiteral("SequenceNumber, TQField") : QStringLiteral("GridDisplaySequence"));
}

QString TestGridSQL()
{
    // Ties of the sequence in TQField order, as the parser's loaders take them.
    return QStringLiteral("SELECT TQField AS [Tavelle Quorvik Field], '' AS [Value] FROM Mapping "
                          "WHERE SequenceNumber > 0 ORDER BY SequenceNumber, TQField");
}

QString ScheduleHourOf(const QString& text)
{
    // An hour outside the day stays as typed, so Save and Start refuse it with the box
    // named; rewritten to another hour it would be saved as a time nobody chose.
    return vb::Trim(text);
}

QString ScheduleMinuteOf(const QString& text)
{
    return vb::Trim(text);
}

const QStringList& DayNames()
{
    static const QStringList names { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
        "Friday", "Saturday" };
    return names;
}

int DayPosition(const QString& dayName)
{
    return int(DayNames().indexOf(dayName));
}

// Slashes and dots do not match, so an accepted code cannot name another folder in
// MappingFileRemotePath.
bool IsMappingCode(const QString& code)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return valid.match(code).hasMatch();
}

QString MappingFileRemotePath(const QString& code)
{
    return QStringLiteral("Kp/Downloads/Inboxer/Client Mapping Files/") + code
        + QStringLiteral(".mdb");
}

bool IsInboxerSettingsFile(const QString& path)
{
    // Opened read-only, so a path without a file is refused instead of being created as an empty
    // database.
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READONLY))
        return false;
    SqliteStatement tables(db.handle(),
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
        "('Registry', 'Mapping', 'ClientHeadings')");
    if (!tables.isValid() || tables.step() != SQLITE_ROW || tables.integer(0) != 3)
        return false;
    // The columns the program reads must be there too.
    SqliteStatement columns(db.handle(),
        "SELECT (SELECT Key || Value FROM Registry LIMIT 0), (SELECT TQField || TQColName || "
        "SequenceNumber || EmailField || GridDisplaySequence FROM Mapping LIMIT 0), (SELECT ID || "
        "EmailField FROM ClientHeadings LIMIT 0)");
    // A missing column already fails the preparation. LIMIT 0 makes each subquery Null, so one row
    // comes back even when the tables are empty.
    return columns.isValid() && columns.step() == SQLITE_ROW;
}
