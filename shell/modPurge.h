#pragma once
// The purge: the trips and reservations up to and including a cut-off day, of every account
// or of one, deleted together.
#include <QDate>
#include <QString>

// The two deletes of a purge; the account goes in as an SQL text, the day as a date
// number and a month-first date literal.
struct PurgeStatements {
    QString trips;
    QString reservations;
};
PurgeStatements PurgeSql(const QDate& cutoff, const QString& accountId);

// Both deletes in one unit, all or nothing; false with the clerk's words in error when it was
// not written.
bool PurgeTripsAndReservations(const QDate& cutoff, const QString& accountId, QString* error);
