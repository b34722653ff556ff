#pragma once
// The save of a row by its key in a table without a unique key. Two stations adding one key
// at the same moment must not both insert: the insert is written only while no row of the
// key is stored (SqlInsertIfMissing), and the one that lost is told, with nothing written.
#include <QString>

enum class KeyedSave {
    Saved,
    Failed, // not answered or refused: LastOnlineStatus() and OnlineFailureReason() say why
    Taken, // a row of the key was stored (by another station) before this insert: not written
};

// The guarded insert on gstrCompanyID, its changed rows checked.
KeyedSave InsertNewRow(const QString& insert, const QString& table, const QString& where);
// A save that read whether the row exists: the update for a stored row (any rows), else the
// guarded insert.
KeyedSave SaveKeyedRow(bool stored, const QString& update, const QString& insert,
    const QString& table, const QString& where);

// What the user is told after Taken ("The region", "North", what to do next): nothing was
// written over the other station's row, and the window keeps what was typed.
QString TakenElsewhereText(const QString& what, const QString& key, const QString& next);
// The next step of a save that updates a stored row: OK again writes over it.
QString SaveOverNextText();
