#pragma once
// The delete of a record that other rows may refer to (a driver named by trips, a vehicle
// by its service records): the list says what refers to it and offers Set Inactive, and
// deletes only what nothing refers to, in one unit guarded by what it read.
#include "seenrow.h"
#include "writeunit.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The (table, where) of each kind of row that would refer to the record.
using Referrers = QList<std::pair<QString, QString>>;

// The delete of the record as the list showed it, in one unit (sent, asked again by its id
// when the answer was lost): no referrer row (guardNone of each), and still as seen
// (deleteSeen). GuardFailed on a referrer: one was stored since it was read.
WriteUnit DeleteUnreferred(const SeenRow& row, const Referrers& referrers);

// A list's action on a row as listed, as a window takes it from the module's unit: written,
// or not (changed since it was listed, refused, not known) with the clerk's words for it.
struct SeenRowAction {
    WriteUnit::Outcome outcome = WriteUnit::Outcome::NoAnswer;
    QString told; // SeenRowRefusal's words; empty when written
    bool written() const { return outcome == WriteUnit::Outcome::Done; }
    // Changed or deleted on another station since it was listed: the list is read again.
    bool changedSinceListed = false;
};
// done: the verb's participle ("deleted", "set inactive").
SeenRowAction SeenRowActionOf(const WriteUnit& unit, const SeenRow& row, const QString& done);
// The record deleted as the list showed it, with nothing that refers to it to check.
SeenRowAction DeleteListedRow(const SeenRow& row);

// "1 trip", "3 trips": a count of referring rows in the clerk's words.
QString CountedRows(int n, const char* one, const char* many);
