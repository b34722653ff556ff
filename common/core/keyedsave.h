#pragma once
// The save of a row by its key in a table without a unique key. Two stations adding one key
// at the same moment must not both insert: the insert is written only while no row of the
// key is stored (SqlInsertIfMissing), and the one that lost is told, with nothing written.
// Each save is a unit of one (a record with a change count: with its guard, writeunit.h).
#include "writeunit.h"

#include <QString>
#include <optional>

enum class KeyedSave {
    Saved,
    Failed, // not written (refused, or never sent): OnlineFailureReason() says why
    NotKnown, // sent, and no answer came even after asking by its id: written or not is
              // not known (with a version, the next save asks first)
    Taken, // a row of the key was stored (by another station) before this insert: not written
    Changed, // the record's count is no longer the one loaded: saved or deleted on another
             // station since, nothing written (LostSaveOf tells what changed)
};

// A record's change count as its window loaded it (recordversion.h): table and key as the
// counts name them, loaded 0 when none was stored. A save given one is guarded by it, and
// after Saved loaded is the count the save left, for the window's next save.
struct KeyedVersion {
    KeyedVersion() = default;
    KeyedVersion(const QString& table, const QString& key, qint64 loaded)
        : table(table), key(key), loaded(loaded)
    {
    }
    QString table;
    QString key;
    qint64 loaded = 0;
    // The last save of it, when it got no answer: applied or not is unknown until the service
    // is asked about it by its id (SettleUnansweredSave), which the next save does first.
    std::optional<WriteUnit> unanswered;
    int unansweredBack = 0; // that unit's statement that read the count back
    // That unit's statement that must have changed a row for the save to count as applied
    // (an insert that met a row of the key, an update of a row gone); 0: none is checked.
    int unansweredWrite = 0;
};

// Asks the service about version's unanswered save by its id: true when it was applied
// (loaded is then the count it left), false when it was not, its write changed no row, or
// there was none (loaded as it was); nothing while the service cannot tell, and then the save
// stays unanswered.
std::optional<bool> SettleUnansweredSave(KeyedVersion& version);

// The guarded insert on gstrCompanyID, its changed rows checked.
KeyedSave InsertNewRow(const QString& insert, const QString& table, const QString& where);
// A save that read whether the row exists: the update for a stored row (any rows), else the
// guarded insert; with version, only while the record's count is the one loaded. A version
// whose last save got no answer is settled first (Failed while the service cannot tell), so
// a count is never taken from the stored record without knowing whose write raised it.
KeyedSave SaveKeyedRow(bool stored, const QString& update, const QString& insert,
    const QString& table, const QString& where, KeyedVersion* version = nullptr);

// What the user is told after Taken ("The region", "North", what to do next): nothing was
// written over the other station's row, and the window keeps what was typed.
QString TakenElsewhereText(const QString& what, const QString& key, const QString& next);
// The next step of a save that updates a stored row: OK again writes over it.
QString SaveOverNextText();
// What the user is told of a save that failed ("The passenger"): with no answer to it, that
// it may have been written (and, with a version, that the next OK asks first).
QString KeyedSaveFailureText(
    const QString& what, const KeyedVersion* version, KeyedSave outcome = KeyedSave::Failed);
