/*
 * Builds the SQL sum of a trip's charge columns, the three public functions differing only in
 * which columns they leave out.
 */
#include "tripcolumns.h"

#include <QStringList>

namespace {

// Bit values, tested one by one in ChargeColumnsSum.
enum LeftOut { Surcharge = 1, Tax = 2 };

QString ChargeColumnsSum(QStringView prefix, int leaveOut)
{
    QStringList columns = { QStringLiteral("Amount"), QStringLiteral("Stop"),
        QStringLiteral("Waiting"), QStringLiteral("Toll"), QStringLiteral("PhoneUse"),
        QStringLiteral("MiscAmount"), QStringLiteral("Gratuity") };
    if (!(leaveOut & Tax))
        columns << QStringLiteral("TaxAmount");
    if (!(leaveOut & Surcharge))
        columns << QStringLiteral("OtherAmount1");
    for (QString& c : columns)
        c.prepend(prefix);
    // The sum comes without brackets, so a caller that subtracts or multiplies it must add them.
    return columns.join(QStringLiteral(" + "));
}

} // namespace

QString TripGrossSql(QStringView prefix)
{
    return ChargeColumnsSum(prefix, 0);
}

QString TripChargesSql(QStringView prefix)
{
    return ChargeColumnsSum(prefix, Tax);
}

QString TripGrossWithoutSurchargeSql(QStringView prefix)
{
    return ChargeColumnsSum(prefix, Surcharge);
}
