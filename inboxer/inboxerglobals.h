#pragma once
// Inboxer's program-wide state, alive for the whole run. The company database id and the
// current query result are the shared ones of globals.h.
#include "globals.h"

#include <QString>
#include <QStringList>
#include <memory>

class SqliteDb;

// The whole command line, the arguments joined by single blanks.
inline QString gstrCommandLine;
// The settings file Inboxer.db in the program folder, open for the whole run.
inline QString gstrInboxerPath;
inline std::shared_ptr<SqliteDb> gdbInboxer;

// The mapping and the heading list as the parser loads them (slot 0 unused), and the
// values parsed from the message being imported.
inline QStringList gastrMappedFieldNames;
inline QStringList gastrMappedColumns;
inline QStringList gastrMappedEmailFields;
inline QStringList gastrClientHeadings;
inline QStringList gastrEmailValues;
