/*
 * Reads and writes the text settings of the Registry table and reads single columns of the other
 * tables. Statements are made by Prepare, and a failure in preparing or stepping one becomes a
 * VbError with SQLite's code and text. The functions work on the connection they are given;
 * InboxerDb supplies the shared gdbInboxer, which has to be open by then.
 */
#include "modInboxerSettings.h"

#include "inboxerglobals.h"
#include "sqlitedb.h"
#include "vberror.h"

namespace {

constexpr int kInvalidUseOfNull = 94;
constexpr int kObjectNotSet = 91;

[[noreturn]] void RaiseFileError(SqliteDb& db)
{
    // Without a connection there is no error code to ask for, so SQLITE_MISUSE is reported.
    const int code = db.handle() ? sqlite3_errcode(db.handle()) : SQLITE_MISUSE;
    throw VbError(code, QStringLiteral("Inboxer.db: %1").arg(db.errorText()));
}

SqliteStatement Prepare(SqliteDb& db, const char* sql)
{
    SqliteStatement statement(db.handle(), sql);
    if (!statement.isValid())
        RaiseFileError(db);
    return statement;
}

void Run(SqliteDb& db, SqliteStatement& statement)
{
    if (statement.step() != SQLITE_DONE)
        RaiseFileError(db);
}

} // namespace

SqliteDb& InboxerDb()
{
    if (!gdbInboxer || !gdbInboxer->isOpen())
        throw VbError(kObjectNotSet, QStringLiteral("The settings file Inboxer.db is not open."));
    return *gdbInboxer;
}

QStringList ReadSettingsColumn(SqliteDb& db, const char* sql)
{
    SqliteStatement statement = Prepare(db, sql);
    QStringList values;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
        // A Null ends the whole read, so the caller gets no partial list.
        if (statement.columnType(0) == SQLITE_NULL)
            throw VbError(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        values << statement.text(0);
    }
    if (rc != SQLITE_DONE)
        RaiseFileError(db);
    return values;
}

std::optional<QString> ReadInboxerSetting(SqliteDb& db, const QString& key)
{
    SqliteStatement statement = Prepare(db, "SELECT Value FROM Registry WHERE Key = ?");
    statement.bind(1, key);
    const int rc = statement.step();
    // No row gives nullopt, which a caller can tell from a stored empty text.
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        RaiseFileError(db);
    if (statement.columnType(0) == SQLITE_NULL)
        throw VbError(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return statement.text(0);
}

void SaveInboxerSetting(SqliteDb& db, const QString& key, const QString& value)
{
    // Deleting first leaves one row whether the key had none, one or several.
    SqliteStatement remove = Prepare(db, "DELETE FROM Registry WHERE Key = ?");
    remove.bind(1, key);
    Run(db, remove);
    SqliteStatement insert = Prepare(db, "INSERT INTO Registry (Key, Value) VALUES (?, ?)");
    insert.bind(1, key);
    insert.bind(2, value);
    Run(db, insert);
}

QString GetDateFormatSetting(SqliteDb& db)
{
    // Only a missing row brings the default; a stored empty text comes back empty.
    return ReadInboxerSetting(db, QLatin1String(inboxerkey::kDateFormat))
        .value_or(QLatin1String(kDefaultDateFormat));
}

QString GetDateFormatSetting()
{
    return GetDateFormatSetting(InboxerDb());
}
