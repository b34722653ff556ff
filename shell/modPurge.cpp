/*
 * Builds the two DELETE statements of a purge as text, then runs them in a single write unit and
 * puts the outcome into words.
 */
#include "modPurge.h"

#include "sqltext.h"
#include "unitwords.h"
#include "writeunit.h"

PurgeStatements PurgeSql(const QDate& cutoff, const QString& accountId)
{
    // An empty accountId adds no condition, so both deletes then cover every account.
    const QString account = accountId.isEmpty()
        ? QString()
        : QStringLiteral(" AND AccountID = ") + SqlText(accountId);
    PurgeStatements sql;
    // The two tables take the day differently: 5 March 2024 is 20240305 here and #03/05/2024# for
    // Reservations.
    sql.trips = QStringLiteral("DELETE FROM Invoices WHERE [Date] <= ")
        + cutoff.toString(QStringLiteral("yyyyMMdd")) + account;
    sql.reservations = QStringLiteral("DELETE FROM Reservations WHERE EventDate <= #")
        + cutoff.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#') + account;
    return sql;
}

WriteTold PurgeTripsAndReservations(const QDate& cutoff, const QString& accountId)
{
    const PurgeStatements sql = PurgeSql(cutoff, accountId);
    WriteUnit unit;
    unit.add(sql.trips);
    unit.add(sql.reservations);
    unit.commit();
    return TellWrite(unit, QStringLiteral("the purge"), QStringLiteral("completed"),
        QStringLiteral("Purging again once the service answers deletes nothing twice."));
}
