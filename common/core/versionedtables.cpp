#include "versionedtables.h"

#include <QHash>

// The records whose every write raises their count, each with its key's columns (two are
// joined by "|"): the triggers count writes of every writer, older stations included.
const char* const kVersionedTableList = R"(
Invoices: OrderNum
ARReceipts: ReceiptNum
Accounts: AccountID
Reservations: ID
VendorMaster: VendorID
VehicleMaster: Vehicle
VehicleServiceHistory: VehicleID, SequenceNo
Locations: Region
AccountEmails: AccountID, EmailAddress
PassPickupLocation: PassengerID
)";

QStringList VersionedKeyColumns(const QString& table)
{
    static const QHash<QString, QStringList> keys = [] {
        QHash<QString, QStringList> parsed;
        const QStringList lines = QString::fromLatin1(kVersionedTableList).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || colon < 0)
                continue;
            QStringList columns;
            for (const QString& column : line.mid(colon + 1).split(QLatin1Char(',')))
                columns.append(column.trimmed());
            parsed.insert(line.left(colon).trimmed().toLower(), columns);
        }
        return parsed;
    }();
    return keys.value(table.toLower());
}
