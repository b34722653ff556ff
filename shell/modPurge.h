#pragma once
// The purge: the trips and reservations up to and including a cut-off day, of every account
// or of one, deleted together.
#include "unitwords.h"

#include <QDate>
#include <QString>

// The two deletes of a purge; the account goes in as an SQL text, the day as a date
// number and a month-first date literal.
struct PurgeStatements {
    QString trips;
    QString reservations;
};
PurgeStatements PurgeSql(const QDate& cutoff, const QString& accountId);

// Both deletes in one unit, all or nothing: completed, refused or not known, in the clerk's
// words when not completed.
WriteTold PurgeTripsAndReservations(const QDate& cutoff, const QString& accountId);
