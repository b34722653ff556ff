#pragma once
// A row as a list or window showed it, with an action on it (settle, delete, invoice, a
// right given): its table, key and change count as read with the row, and the state the
// action needs as it was shown. The module's unit is guarded by it, so an action taken on a
// row that another station changed since the list was read writes nothing and says so.
//
//     list:   "SELECT ID, ..., " + RecordVersionOfSql("Reservations", "R.ID") + " FROM ..."
//     row:    SeenRow seen = SeenRowOf("Reservations", { QString::number(id) }, versionCell,
//                 "reservation 12");
//             seen.requireState("RelatedOrderNum = 0", "not yet settled");
//     module: WriteUnit unit;
//             unit.deleteSeen(seen);
//             if (unit.commit() == WriteUnit::Outcome::GuardFailed)
//                 tell(SeenRowRefusal(unit, seen, "deleted"));
#include "writeunit.h"

#include <QString>
#include <QStringList>

struct SeenRow {
    QString table; // a versioned table (versionedtables.h)
    QStringList keyParts; // the key columns' values, in the order of versionedtables.h
    qint64 count = 0; // the change count read with the row; 0: the row had none
    QString what; // the row in the clerk's words ("reservation 12")
    QString state; // an SQL condition on the row that held as shown; empty: the count alone
    QString stateWords; // the state in words ("not yet settled")

    // The action needs the row still in this state (an SQL condition on its columns).
    SeenRow& requireState(const QString& condition, const QString& words);
    // The key as the triggers write it (RecordKey: the parts joined by "|").
    QString key() const { return keyParts.join(QLatin1Char('|')); }
    bool isValid() const { return !table.isEmpty() && !keyParts.isEmpty() && count > 0; }
};

// The row of table with these key values as a list read it: countCell is its
// RecordVersionOfSql (or RecordVersionSql) column.
SeenRow SeenRowOf(const QString& table, const QStringList& keyParts, const QString& countCell,
    const QString& what);

// The seen row updated in a unit of its own; once written, the row takes the count the
// write left, so the list's next action on it is guarded by what it now shows.
WriteUnit UpdateListedRow(SeenRow& row, const QString& assignments);

// The condition that selects exactly the seen row by its key columns.
QString SeenRowWhere(const SeenRow& row);

// The clerk's words for a unit with seen-row guards: a guard of the seen row that failed
// says what changed ("Reservation 12 was not deleted: it is no longer not yet settled …" /
// "… it was changed on another station since it was listed"), read again to see it; any
// other outcome as UnitOutcomeText tells it.
QString SeenRowRefusal(const WriteUnit& unit, const SeenRow& row,
    const QString& done = QStringLiteral("saved"), const QString& afterNoAnswer = {});
