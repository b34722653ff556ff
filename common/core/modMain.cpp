#include "modMain.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "writeunit.h"

namespace {

// The first cell of the first row of a one-column query; "" when no row matched.
QString firstValue(const QString& sql)
{
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    return gastrQueryResult.Value(1, 1);
}

// One statement by its key, a unit of one.
bool WriteByKey(const QString& sql)
{
    return WriteUnit::sendOne(sql).outcome() == WriteUnit::Outcome::Done;
}

} // namespace

QString VehicleInfoSQL(int vehicle)
{
    return QStringLiteral("SELECT Description, ImageURL FROM VehicleMaster WHERE Vehicle = ")
        + SqlText(QString::number(vehicle));
}

QString VendorIdByNameSQL(const QString& firstLast)
{
    return QStringLiteral("SELECT VendorID FROM VendorMaster WHERE FirstName & ' ' & LastName = ")
        + SqlText(firstLast);
}

QString PassengerSQL(const QString& column, const QString& lastFirst)
{
    return QStringLiteral("SELECT ") + column
        + QStringLiteral(" FROM PassPickupLocation WHERE LastName & ', ' & FirstName = ")
        + SqlText(lastFirst);
}

QString GetVehicleInfo(int vehicle)
{
    GetOnlineRecords(gstrCompanyID, VehicleInfoSQL(vehicle), gastrQueryResult);
    return gastrQueryResult.Value(1, 1) + QLatin1Char('|') + gastrQueryResult.Value(1, 2);
}

QString GetVehicleImageUrl(const QString& description)
{
    const QString url
        = firstValue(QStringLiteral("SELECT ImageURL FROM VehicleMaster WHERE Description = ")
            + SqlText(description));
    return url.isEmpty() ? description : url;
}

int GetVehicleCode(const QString& description)
{
    return firstValue(QStringLiteral("SELECT Vehicle FROM VehicleMaster WHERE Description = ")
        + SqlText(description))
        .trimmed()
        .toInt();
}

QString GetVendorIdByName(const QString& firstLast)
{
    return firstValue(VendorIdByNameSQL(firstLast));
}

QString GetPassengerId(const QString& lastFirst)
{
    return firstValue(PassengerSQL(QStringLiteral("PassengerID"), lastFirst));
}

QString GetPassengerMobile(const QString& lastFirst, const QString& accountId)
{
    return firstValue(PassengerSQL(QStringLiteral("Fax"), lastFirst)
        + QStringLiteral(" AND Company = ") + SqlText(accountId));
}

QString GetPassengerCompany(const QString& lastFirst)
{
    return firstValue(PassengerSQL(QStringLiteral("Company"), lastFirst));
}

bool IsPassengerOnRelatedOrders(const QString& passenger, double tripNumber)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT txtPassenger1, txtPassenger2, txtPassenger3, txtPassenger4 "
                       "FROM Reservations WHERE RelatedOrderNum = ")
            + SqlNumber(tripNumber),
        gastrQueryResult);
    // Only the first reservation counts, and its first passenger may be empty: a reply
    // without rows is one empty field, a reservation has its four passenger fields.
    if (gastrQueryResult.Columns() < 4)
        return false;
    const QString wanted = passenger.toUpper();
    for (int c = 1; c <= 4; ++c) {
        if (gastrQueryResult.Value(1, c).trimmed().toUpper().contains(wanted))
            return true;
    }
    return false;
}

QString GetAccountAttention(const QString& accountId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT UserDefinedRef3 as Attn, FirstName as CompanyName FROM Accounts "
                       "WHERE AccountID = ")
            + SqlText(accountId),
        gastrQueryResult);
    const QString attn = gastrQueryResult.Value(1, 1);
    const QString company = gastrQueryResult.Value(1, 2);
    if (attn.isEmpty() && company.isEmpty())
        return MessageText(232);
    return attn.trimmed().isEmpty() ? company : attn;
}

void DeleteVendor(const QString& vendorId)
{
    WriteByKey(QStringLiteral("DELETE FROM VendorMaster WHERE VendorID = ") + SqlText(vendorId));
}

void DeleteAccountEmail(const QString& emailAddress)
{
    WriteByKey(
        QStringLiteral("DELETE FROM AccountEmails WHERE EmailAddress = ") + SqlText(emailAddress));
}

bool DeleteVehicle(const QString& vehicle)
{
    return WriteByKey(
        QStringLiteral("DELETE FROM VehicleMaster WHERE Vehicle = ") + SqlText(vehicle));
}

bool SetConfirmationStatus(int reservationId, const QString& status)
{
    return WriteByKey(QStringLiteral("UPDATE Reservations SET UserDefinedRef11 = ")
        + SqlText(status) + QStringLiteral(" WHERE ID = ") + QString::number(reservationId));
}
