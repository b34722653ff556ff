#include "modVehicles.h"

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
                          "ImageURL as [Description (External Use)] FROM VehicleMaster "
                          "ORDER BY Description");
}

QString VehicleLoadSQL(const QString& id)
{
    return QStringLiteral("SELECT ") + Columns().join(QStringLiteral(", "))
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
