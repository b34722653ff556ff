#include "modBackup.h"

#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "msgbox.h"
#include "sqlitedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool WorkOutBackupPaths(const QString& location, const QString& backupFile, BackupPaths& paths)
{
    paths = {};
    paths.databasePath = QString(location).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = paths.databasePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    paths.databaseFileName = paths.databasePath.mid(slash + 1);
    paths.databaseFolder = GetFolderOfPath(paths.databasePath);
    paths.backupFile = QString(backupFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The folder of the backup file as it is spelled: folders differ by case here.
    const qsizetype backupSlash = paths.backupFile.lastIndexOf(QLatin1Char('/'));
    paths.backupFolder = backupSlash < 0 ? QString() : paths.backupFile.left(backupSlash + 1);
    return true;
}

QString BackupFileIn(const QString& folder)
{
    QString file = folder + QLatin1Char('/') + kBackupFileName;
    while (file.contains(QStringLiteral("//")))
        file.replace(QStringLiteral("//"), QStringLiteral("/"));
    return file;
}

QString ParentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString parent = path.left(slash);
    return parent.contains(QLatin1Char('/')) ? parent : QString();
}

QString FirstArchiveName(const QString& databaseFolder, const QDate& day)
{
    return databaseFolder + QStringLiteral("/Archives/Invoice")
        + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

QString FreeArchiveName(const QString& firstCandidate)
{
    QString candidate = firstCandidate;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        const QFileInfo info(candidate);
        const QString stem = info.fileName().toUpper().remove(QStringLiteral(".ZIP"));
        candidate = info.path() + QLatin1Char('/') + stem + QLatin1Char('_') + QString::number(n)
            + QStringLiteral(".zip");
    }
    return candidate;
}

int CountBackupRows(const QString& path)
{
    const std::shared_ptr<SqliteDb> db = OpenLocalDatabase(path);
    if (!db)
        return 0;
    int total = 0;
    for (const char* sql : { "SELECT Count(*) as [CNT] FROM Invoices",
             "SELECT Count(*) as [CNT] FROM Reservations" }) {
        SqliteStatement count(db->handle(), sql);
        if (count.isValid() && count.step() == SQLITE_ROW)
            total += static_cast<int>(count.integer(0));
    }
    return total;
}

DocumentCopy CopyNewerFiles(const QString& sourceFolder, const QString& targetFolder)
{
    DocumentCopy result;
    const QFileInfoList files = QDir(sourceFolder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& source : files) {
        const QString target = targetFolder + QLatin1Char('/') + source.fileName();
        const QFileInfo existing(target);
        if (existing.exists() && existing.lastModified() >= source.lastModified())
            continue;
        // Through a work file, so a failed copy never leaves half a document in place.
        const QString work = target + QStringLiteral(".part");
        QFile::remove(work);
        bool ok = QFile::copy(source.filePath(), work);
        if (ok) {
            QFile copy(work);
            ok = copy.open(QIODevice::ReadWrite)
                && copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
            copy.close();
        }
        if (ok && existing.exists())
            ok = QFile::remove(target);
        if (ok)
            ok = QFile::rename(work, target);
        if (ok) {
            ++result.copied;
        } else {
            QFile::remove(work);
            result.failed << source.fileName();
        }
    }
    return result;
}

bool VerifyCopy(const QString& fileA, const QString& fileB)
{
    if (CountBackupRows(fileA) == CountBackupRows(fileB))
        return true;
    MsgBox(MessageText(76), vbOKOnly | vbExclamation, MessageText(77));
    return false;
}
