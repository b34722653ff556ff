#pragma once
// The session: the program-wide variables that every folder reads, by their names in the
// design (company, user, language, translation, message table, status texts, the local
// files, the current query result, the grid scale). Each is filled by the subsystem that owns
// it; everything runs on the user-interface thread.
#include "queryresult.h"

#include <QString>
#include <QStringList>
#include <memory>

class SqliteDb;

inline QString gstrCompanyID;     // the company database id (at most 32 characters)
inline QString gstrLanguage;      // the language of this run
inline QString gstrTranslate = QStringLiteral("0"); // "1" while translation is on
inline QString gstrUserID;        // the logged-in user, upper case; empty before the login

// Message table and reservation status texts of the start-up language, indexed by number.
inline QStringList gastrMessages;
inline QStringList gastrStatusTexts;
inline QStringList gastrStatusIndex;
// The local files, open for the whole run: the report staging file and Translation.db.
// The staging code reaches SQLite through gdbInvoice->handle().
inline std::shared_ptr<SqliteDb> gdbInvoice;
inline std::shared_ptr<SqliteDb> gdbTranslation;

// The current result of row requests. Every GetOnlineRecords empties it first, so a caller
// reads or copies its rows before it, or anything it calls, makes the next request.
inline QueryResult gastrQueryResult;

// Column widths of the list grids scale with the font-size setting: the setting x 0.05.
inline float gsngGridScale = 0.5f;

// A hand-over between two windows is declared beside the lowest folder that uses it: the
// pickers' in common/ui, the customer editors' in customers/, the board's and the trip-edit
// mode in reservations/, and so on.
