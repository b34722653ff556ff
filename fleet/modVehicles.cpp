#include "modVehicles.h"

#include "globals.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

QString Number(const QString& box)
{
    return SqlNumber(vb::Val(box));
}

// The fourteen values after the id, in stored order, as the statements write them.
QStringList Values(const VehicleRecord& v)
{
    return { SqlText(WithoutApostrophes(v.description)), SqlText(WithoutApostrophes(v.imageUrl)),
        Number(v.year), SqlText(v.make), SqlText(v.model), SqlText(v.colour),
        SqlText(v.vehicleClass), Number(v.maintenanceFrequency), Number(v.seatingCapacity),
        SqlText(v.licensePlate), SqlText(v.vin), Number(v.mileage),
        v.active ? QStringLiteral("1") : QStringLiteral("0"), Number(v.maintenanceFrequencyMiles) };
}

const QStringList& Columns()
{
    static const QStringList columns = { QStringLiteral("Description"), QStringLiteral("ImageURL"),
        QStringLiteral("Year"), QStringLiteral("Make"), QStringLiteral("Model"),
        QStringLiteral("Colour"), QStringLiteral("Class"), QStringLiteral("MaintenanceFrequency"),
        QStringLiteral("SeatingCapacity"), QStringLiteral("LicensePlate"), QStringLiteral("VIN"),
        QStringLiteral("Mileage"), QStringLiteral("Status"),
        QStringLiteral("MaintenanceFrequencyMiles") };
    return columns;
}

QString WhereVehicleIs(const QString& id)
{
    return QStringLiteral(" WHERE ") + VehicleKeySQL(id);
}

} // namespace

QString VehicleKeySQL(const QString& id)
{
    return QStringLiteral("Vehicle = ") + SqlText(id);
}

QString WithoutApostrophes(const QString& text)
{
    return QString(text).remove(QLatin1Char('\''));
}

QString VehicleListSQL()
{
    return QStringLiteral("SELECT Vehicle as [ID], Description as [Code (Internal Use)], "
                          "ImageURL as [Description (External Use)], ")
        + RecordVersionOfSql(QStringLiteral("VehicleMaster"), QStringLiteral("Vehicle"))
        + QStringLiteral(" FROM VehicleMaster ORDER BY Description");
}

QString VehicleLoadSQL(const QString& id)
{
    return QStringLiteral("SELECT ") + Columns().join(QStringLiteral(", ")) + QStringLiteral(", ")
        + RecordVersionSql(QStringLiteral("VehicleMaster"), RecordKey(id))
        + QStringLiteral(" FROM VehicleMaster") + WhereVehicleIs(id);
}

QString VehicleCountSQL(const QString& id)
{
    return QStringLiteral("SELECT COUNT(*) FROM VehicleMaster") + WhereVehicleIs(id);
}

QString VehicleUpdateSQL(const VehicleRecord& vehicle)
{
    const QStringList values = Values(vehicle);
    QStringList sets;
    for (int i = 0; i < values.size(); ++i)
        sets << Columns()[i] + QStringLiteral(" = ") + values[i];
    return QStringLiteral("UPDATE VehicleMaster SET ") + sets.join(QStringLiteral(", "))
        + WhereVehicleIs(vehicle.id);
}

QString VehicleInsertSQL(const VehicleRecord& vehicle)
{
    return QStringLiteral("INSERT INTO VehicleMaster (Vehicle, ")
        + Columns().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + SqlText(vehicle.id)
        + QStringLiteral(", ") + Values(vehicle).join(QStringLiteral(", ")) + QStringLiteral(")");
}

QStringList DefaultVehicleColours()
{
    return { QStringLiteral("Black"), QStringLiteral("White"), QStringLiteral("Silver"),
        QStringLiteral("Champaign"), QStringLiteral("Red"), QStringLiteral("Green"),
        QStringLiteral("Yellow"), QStringLiteral("Other") };
}

namespace {

// A reservation's or trip's vehicle column naming it, by description or id.
QString BookedWhere(const QString& column, const QString& id, const QString& description)
{
    return QStringLiteral("(%1 = %2 OR %1 = %3)").arg(column, SqlText(id), SqlText(description));
}

QString ServiceWhere(const QString& id)
{
    return QStringLiteral("VehicleID = ") + SqlText(id);
}

} // namespace

QString VehicleReferences::words() const
{
    QStringList parts;
    if (serviceRecords > 0)
        parts << CountedRows(serviceRecords, "service record", "service records");
    if (reservations > 0)
        parts << CountedRows(reservations, "reservation", "reservations");
    if (trips > 0)
        parts << CountedRows(trips, "trip", "trips");
    return parts.join(QStringLiteral(", "));
}

std::optional<VehicleReferences> ReadVehicleReferences(const QString& id)
{
    QueryResult vehicle;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Description, ")
            + RecordVersionSql(QStringLiteral("VehicleMaster"), id)
            + QStringLiteral(" FROM VehicleMaster WHERE Vehicle = ") + SqlText(id),
        vehicle);
    if (LastOnlineStatus() != OnlineStatus::Done || vehicle.IsNoAnswer())
        return std::nullopt;
    VehicleReferences refs;
    if (!vehicle.HasRows())
        return refs;
    refs.description = vehicle.Value(1, 1);
    refs.version = ReadRecordVersion(vehicle.Value(1, 2));
    QueryResult counts;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT (SELECT Count(*) FROM VehicleServiceHistory WHERE ")
            + ServiceWhere(id) + QStringLiteral("), (SELECT Count(*) FROM Reservations WHERE ")
            + BookedWhere(QStringLiteral("cboVehicleType"), id, refs.description)
            + QStringLiteral("), (SELECT Count(*) FROM Invoices WHERE ")
            + BookedWhere(QStringLiteral("VehicleID"), id, refs.description)
            + QStringLiteral(") FROM VehicleMaster WHERE Vehicle = ") + SqlText(id),
        counts);
    if (LastOnlineStatus() != OnlineStatus::Done || !counts.HasRows())
        return std::nullopt;
    refs.serviceRecords = int(vb::Val(counts.Value(1, 1)));
    refs.reservations = int(vb::Val(counts.Value(1, 2)));
    refs.trips = int(vb::Val(counts.Value(1, 3)));
    return refs;
}

WriteUnit DeleteUnreferredVehicle(const SeenRow& row, const VehicleReferences& read)
{
    const QString id = row.keyParts.value(0);
    const Referrers referrers = { { QStringLiteral("VehicleServiceHistory"), ServiceWhere(id) },
        { QStringLiteral("Reservations"),
            BookedWhere(QStringLiteral("cboVehicleType"), id, read.description) },
        { QStringLiteral("Invoices"), BookedWhere(QStringLiteral("VehicleID"), id, read.description) } };
    return DeleteUnreferred(row, referrers);
}

WriteUnit SetVehicleInactive(SeenRow& row)
{
    WriteUnit unit;
    unit.updateSeen(row, QStringLiteral("Status = 0"));
    const int back = readVersionBack(unit, row.table, row.key());
    if (unit.commitOrAsk() == WriteUnit::Outcome::Done)
        row.count = ReadRecordVersion(unit.value(back));
    return unit;
}

LostSave VehicleLostSave(const QString& id, const QStringList& loaded)
{
    static const QStringList captions = { QStringLiteral("Code"), QStringLiteral("Description"),
        QStringLiteral("Year"), QStringLiteral("Make"), QStringLiteral("Model"),
        QStringLiteral("Colour"), QStringLiteral("Class"), QStringLiteral("Maintenance months"),
        QStringLiteral("Seating capacity"), QStringLiteral("Licence plate"), QStringLiteral("VIN"),
        QStringLiteral("Mileage"), QStringLiteral("Active"), QStringLiteral("Maintenance miles") };
    QueryResult row;
    GetOnlineRecords(gstrCompanyID, VehicleLoadSQL(id), row);
    const auto cells = [](const QueryResult& r) {
        QStringList stored;
        for (int c = 1; c <= captions.size(); ++c)
            stored.append(r.Value(1, c));
        return stored;
    };
    return LostSaveOfRow(QStringLiteral("Vehicle %1").arg(id), captions, loaded, row, cells,
        int(captions.size()) + 1);
}

std::optional<KeyedSave> SaveVehicleRecord(const VehicleRecord& vehicle, KeyedVersion* version)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, VehicleCountSQL(vehicle.id), count);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return std::nullopt;
    // Without the count it is not known whether to insert or update: nothing is written.
    const std::optional<double> existing = vb::CDbl(count.Value(1, 1));
    if (!existing)
        return std::nullopt;
    return SaveKeyedRow(*existing != 0, VehicleUpdateSQL(vehicle), VehicleInsertSQL(vehicle),
        QStringLiteral("VehicleMaster"), VehicleKeySQL(vehicle.id), version);
}
