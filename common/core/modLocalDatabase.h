#pragma once
// The local SQLite files of the program folder: Invoice.db (report staging) and
// Translation.db (window texts and report labels). Open, close, compact and the
// whole-file copy that backup and restore are built on.
#include <QString>
#include <functional>
#include <memory>

class SqliteDb;

// Error number of a file held by another program; the copy shows message 336 for it.
inline constexpr int kLocalDbInUse = 3356;

struct LocalDbError {
    int number = 0;
    QString description;
};

// Opens an existing local file shared, for reading and writing. Null on failure (a
// missing file, not a database, locked), with the error in *error.
std::shared_ptr<SqliteDb> OpenLocalDatabase(const QString& path, LocalDbError* error = nullptr);
// Closes gdbInvoice; harmless when it is already closed.
void CloseLocalDatabase();

// Compacts the file at databasePath (the database location of the options) through the
// work file "dummy.db" and reopens gdbInvoice on it. False with the error when a step
// failed: the caller learns that nothing was compacted.
bool CompactLocalDatabase(const QString& databasePath, LocalDbError* error = nullptr);

// Copies source to target through a compacting copy. Mode "R" restores (the live target
// is kept as "Temp Files/MDBBAK.db" first); any other mode backs up. Shows its own
// messages; true when the copy was made. *reopenError gets a failed reopening of
// gdbInvoice, which leaves it without a connection.
bool CopyDatabase(const QString& source, const QString& target, const QString& mode,
    LocalDbError* reopenError = nullptr);

// The same-file test of a copy: equal after upper-casing and dropping "/" and "\", or the
// same file on disk under another spelling.
bool IsSameDatabaseFile(const QString& source, const QString& target);

// The log line of one copy, without its line end.
QString DatabaseCopyLogLine(const QString& when, const QString& source, const QString& target);

// Creates Translation.db and Invoice.db in the program folder when missing, gives
// Translation.db the shipped texts it lacks, and opens gdbTranslation and gdbInvoice.
bool OpenLocalDatabases(LocalDbError* error = nullptr);

// Where the copy's messages go (text, title); tests and the windows set it.
using LocalDbNotice = std::function<void(const QString& text, const QString& title)>;
void SetLocalDbNotice(LocalDbNotice notice);
