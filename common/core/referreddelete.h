#pragma once
// The delete of a record that other rows may refer to (a driver named by trips, a vehicle
// by its service records): the list says what refers to it and offers Set Inactive, and
// deletes only what nothing refers to, in one unit guarded by what it read.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The (table, where) of each kind of row that would refer to the record.
using Referrers = QList<std::pair<QString, QString>>;

// The delete in one unit, while the record has the count read (versioned table, key) and
// no referrer row exists. 1 deleted, 0 referred or changed since (nothing deleted), -1 not
// written (the reason in error).
int DeleteUnreferred(const QString& table, const QString& key, qint64 version,
    const Referrers& referrers, const QString& deleteSql, QString* error);

// "1 trip", "3 trips": a count of referring rows in the clerk's words.
QString CountedRows(int n, const char* one, const char* many);

// The list's Set Inactive (or Active) of a record: its status update by key, a unit of one;
// false with the reason in error when not written.
bool SetStatusByKey(const QString& updateSql, QString* error);

struct ReferredDeleteSteps {
    // What refers to the record, in words ("3 trips, a GPS device"; empty: nothing);
    // nothing: not answered.
    std::function<std::optional<QString>()> read;
    std::function<int(QString* error)> remove; // DeleteUnreferred's outcome
    std::function<bool(QString* error)> setInactive;
};
// A list's Delete of what ("The vehicle 7"): referred, it names the rows and offers Set
// Inactive; else it asks message 26 and deletes, and a reference added meanwhile is read
// again and said. Every message has title message 27. True when it deleted the record or
// set it inactive: the list is then read again.
bool DeleteOrOfferInactive(const QString& what, const ReferredDeleteSteps& steps);
