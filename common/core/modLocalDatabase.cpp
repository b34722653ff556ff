#include "modLocalDatabase.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "translationseed.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

LocalDbNotice gNotice;

void Notify(const QString& text, const QString& title)
{
    if (gNotice)
        gNotice(text, title);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

LocalDbError ErrorOf(int code, const QString& description)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return { kLocalDbInUse, description };
    return { code, description };
}

LocalDbError ErrorOf(sqlite3* db)
{
    return ErrorOf(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void Store(LocalDbError* target, const LocalDbError& e)
{
    if (target)
        *target = e;
}

// SQLite's VACUUM INTO writes a compacted copy of the open source into a new file.
bool CompactInto(const QString& source, const QString& target, LocalDbError* error)
{
    SqliteDb db;
    if (!db.open(source, SQLITE_OPEN_READONLY)) {
        Store(error, { SQLITE_CANTOPEN, db.errorText() });
        return false;
    }
    // A file held by another program answers busy at once instead of hanging the window.
    sqlite3_busy_timeout(db.handle(), 500);
    SqliteStatement vacuum(db.handle(), "VACUUM INTO ?");
    if (!vacuum.isValid()) {
        Store(error, ErrorOf(db.handle()));
        return false;
    }
    vacuum.bind(1, target);
    const bool existed = QFileInfo::exists(target);
    if (vacuum.step() != SQLITE_DONE) {
        Store(error, ErrorOf(db.handle()));
        // SQLite may have begun the new file before it failed; a half copy must not pass
        // for the database, nor block the next compaction.
        if (!existed)
            QFile::remove(target);
        return false;
    }
    return true;
}

// The existence tests list the exact name; an empty name counts as absent.
bool FileExists(const QString& path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path).isFile();
}

QString GeneralDateNow()
{
    const QLocale locale = QLocale::system();
    QString time = locale.timeFormat(QLocale::LongFormat);
    // The general date shows no time zone.
    time.remove(QLatin1String(" t")).remove(QLatin1Char('t'));
    return Now().toString(
        locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed());
}

bool AppendCopyLog(const QString& source, const QString& target, LocalDbError* error)
{
    QFile log(programfolder::Path(QStringLiteral("BackupRestore.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Store(error, { SQLITE_IOERR, log.errorString() });
        return false;
    }
    log.write(DatabaseCopyLogLine(GeneralDateNow(), source, target).toUtf8() + "\r\n");
    return true;
}

bool Fail(LocalDbError* error, int number, const QString& description)
{
    Store(error, { number, description });
    return false;
}

} // namespace

void SetLocalDbNotice(LocalDbNotice notice)
{
    gNotice = std::move(notice);
}

std::shared_ptr<SqliteDb> OpenLocalDatabase(const QString& path, LocalDbError* error)
{
    auto db = std::make_shared<SqliteDb>();
    if (!db->open(path, SQLITE_OPEN_READWRITE)) {
        Store(error, { SQLITE_CANTOPEN, db->errorText() });
        return nullptr;
    }
    sqlite3_busy_timeout(db->handle(), 2000);
    // SQLite opens lazily: reading the schema now makes a file that is no database,
    // or one that another program holds, fail here as it would in the caller.
    SqliteStatement probe(db->handle(), "SELECT COUNT(*) FROM sqlite_master");
    if (!probe.isValid() || probe.step() != SQLITE_ROW) {
        Store(error, ErrorOf(db->handle()));
        return nullptr;
    }
    return db;
}

void CloseLocalDatabase()
{
    if (gdbInvoice)
        gdbInvoice->close();
    gdbInvoice.reset();
}

bool CompactLocalDatabase(const QString& databasePath, LocalDbError* error)
{
    CloseLocalDatabase();
    const QString work = programfolder::Path(QStringLiteral("dummy.db"));
    LocalDbError failure;
    bool ok = CompactInto(databasePath, work, &failure);
    if (ok && !QFile::remove(databasePath)) {
        ok = false;
        failure = { SQLITE_IOERR, QStringLiteral("cannot delete %1").arg(databasePath) };
    }
    if (ok && !QFile::rename(work, databasePath)) {
        ok = false;
        failure
            = { SQLITE_IOERR, QStringLiteral("cannot rename %1 to %2").arg(work, databasePath) };
    }
    LocalDbError reopen;
    gdbInvoice = OpenLocalDatabase(databasePath, &reopen);
    if (ok && !gdbInvoice) {
        ok = false;
        failure = reopen;
    }
    if (!ok)
        Store(error, failure);
    return ok;
}

bool IsSameDatabaseFile(const QString& source, const QString& target)
{
    auto folded
        = [](QString p) { return p.toUpper().remove(QLatin1Char('/')).remove(QLatin1Char('\\')); };
    if (folded(source) == folded(target))
        return true;
    const QString a = QFileInfo(source).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(target).canonicalFilePath();
}

QString DatabaseCopyLogLine(const QString& when, const QString& source, const QString& target)
{
    return when + QStringLiteral(" - Database Copied: ") + source + QStringLiteral(" --> ")
        + target;
}

bool CopyDatabase(
    const QString& source, const QString& target, const QString& mode, LocalDbError* reopenError)
{
    CloseLocalDatabase();
    const bool restore = mode == QLatin1String("R");

    if (IsSameDatabaseFile(source, target)) {
        Notify(MessageText(335), MessageText(21));
        gdbInvoice = OpenLocalDatabase(source, reopenError);
        return false;
    }

    const QString safety = programfolder::Path(QStringLiteral("Temp Files/MDBBAK.db"));
    LocalDbError failure;
    bool ok = QDir().mkpath(QFileInfo(safety).absolutePath())
        || Fail(&failure, SQLITE_IOERR, QStringLiteral("cannot create the folder Temp Files"));
    if (ok && restore) {
        if (FileExists(safety) && !QFile::remove(safety))
            ok = Fail(&failure, SQLITE_IOERR, QStringLiteral("cannot delete %1").arg(safety));
        if (ok && FileExists(target) && !QFile::rename(target, safety))
            ok = Fail(&failure, SQLITE_IOERR, QStringLiteral("cannot rename %1").arg(target));
    }
    if (ok && FileExists(target) && !QFile::remove(target))
        ok = Fail(&failure, SQLITE_IOERR, QStringLiteral("cannot delete %1").arg(target));
    if (ok)
        ok = CompactInto(source, target, &failure);
    if (ok) {
        gdbInvoice = OpenLocalDatabase(restore ? target : source, &failure);
        ok = gdbInvoice != nullptr;
    }
    if (ok)
        ok = AppendCopyLog(source, target, &failure);
    if (ok)
        return true;

    if (restore && !FileExists(target) && FileExists(safety))
        QFile::rename(safety, target);
    if (failure.number == kLocalDbInUse)
        Notify(
            QStringLiteral("%1 : %2").arg(failure.number).arg(MessageText(336)), MessageText(21));
    else
        Notify(QStringLiteral("%1 : %2").arg(failure.number).arg(failure.description), QString());
    gdbInvoice = OpenLocalDatabase(restore ? target : source, reopenError);
    return false;
}

bool OpenLocalDatabases(LocalDbError* error)
{
    const QString translation = programfolder::Path(QStringLiteral("Translation.db"));
    const QString invoice = programfolder::Path(QStringLiteral("Invoice.db"));
    for (const QString& path : { translation, invoice }) {
        const bool created = !QFile::exists(path);
        // Translation.db gains the shipped rows it lacks on every start.
        if (!created && path != translation)
            continue;
        SqliteDb db;
        if (!db.open(path))
            return Fail(error, SQLITE_CANTOPEN, db.errorText());
        QString seedError;
        if (path == translation && !SeedTranslationDatabase(db.handle(), &seedError)) {
            if (created) {
                db.close();
                QFile::remove(path);
                return Fail(error, SQLITE_ERROR, seedError);
            }
            // The texts it has still serve; the next start tries again.
            qWarning("Translation.db keeps its rows: %s", qPrintable(seedError));
        }
    }
    gdbTranslation = OpenLocalDatabase(translation, error);
    if (!gdbTranslation)
        return false;
    gdbInvoice = OpenLocalDatabase(invoice, error);
    return gdbInvoice != nullptr;
}
