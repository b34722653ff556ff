#pragma once
// Backup and restore of the local database file: the paths worked out from the database
// location and the chosen backup file, the dated archive names, the row counts that check
// a copy, and the copy of the saved documents.
#include <QDate>
#include <QString>
#include <QStringList>

// The file a backup writes into the chosen folder, and a restore reads from it.
inline const QString kBackupFileName = QStringLiteral("Invoice.mdb");

struct BackupPaths {
    QString databasePath; // the location with "\" as "/"
    QString databaseFileName;
    QString databaseFolder;
    QString backupFile;
    QString backupFolder; // ends with "/"
};
// False when the location names no file (a company database id has no separator).
bool WorkOutBackupPaths(const QString& location, const QString& backupFile, BackupPaths& paths);

// The folder followed by "/Invoice.mdb", doubled separators reduced to one.
QString BackupFileIn(const QString& folder);
// The way up from a folder: empty (the volume list) from a first-level folder or a root.
QString ParentFolder(const QString& path);

// The first archive name of a day: <folder>/Archives/Invoice<yyyymmdd>.zip.
QString FirstArchiveName(const QString& databaseFolder, const QDate& day);
// The first name of the series Invoice<d>.zip, INVOICE<d>_1.zip, INVOICE<d>_1_2.zip, ...
// that no file has yet.
QString FreeArchiveName(const QString& firstCandidate);

// Rows of Invoices plus rows of Reservations in a local file; a table that is missing, or
// a file that does not open, adds nothing.
int CountBackupRows(const QString& path);

// Copies each file of sourceFolder that is missing in targetFolder or newer than its copy
// there (sub-folders are not entered). The names that could not be copied come back.
struct DocumentCopy {
    int copied = 0;
    QStringList failed;
};
DocumentCopy CopyNewerFiles(const QString& sourceFolder, const QString& targetFolder);

// True when both files hold as many rows; otherwise message 76 under the title of 77.
bool VerifyCopy(const QString& fileA, const QString& fileB);
