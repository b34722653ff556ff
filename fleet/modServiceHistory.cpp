/*
 * Lists, loads, saves and deletes a vehicle's service records and works out when the next
 * maintenance is due. A record is identified by VehicleID and SequenceNo together, and the read
 * queries return a record version with it. WriteServiceRecord takes that version back when a
 * record is edited and refuses the save if the record has changed since. Adding a record and
 * scheduling a follow-up share ServiceInsertSQL, which assigns the sequence number itself.
 */
#include "modServiceHistory.h"

#include "recordversion.h"
#include "writeunit.h"

#include "modDateFunctions.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QStringList>

namespace {

QString WhereVehicle(const QString& vehicleId)
{
    return QStringLiteral(" WHERE VehicleID = ") + SqlText(vehicleId);
}

QString WhereRecord(const QString& vehicleId, int sequenceNo)
{
    return WhereVehicle(vehicleId) + QStringLiteral(" AND SequenceNo = ")
        + QString::number(sequenceNo);
}

} // namespace

QString ServiceGridSQL(const QString& vehicleId, const QString& appDateFormat)
{
    // Day and month of two digits, as the record's boxes show the same date.
    const QString date = appDateFormat == QLatin1String("DD/MM/YYYY")
        ? QStringLiteral("Format(ServiceDate, 'dd/mm/yyyy')")
        : QStringLiteral("Format(ServiceDate, 'mm/dd/yyyy')");
    // [Date] is formatted text, so the order uses the ServiceDate column: as text, 12/01/2009
    // would sort above 01/05/2010.
    return QStringLiteral("SELECT ") + date
        + QStringLiteral(" as [Date], Status, ServiceType as Type, "
                         "SequenceNo as [SeqNo], ")
        + RecordVersionOfSql(QStringLiteral("VehicleServiceHistory"),
            QStringLiteral(
                "VehicleServiceHistory.VehicleID & '|' & VehicleServiceHistory.SequenceNo"))
        + QStringLiteral(" FROM VehicleServiceHistory") + WhereVehicle(vehicleId)
        + QStringLiteral(" ORDER BY ServiceDate DESC");
}

QString ServiceRecordSQL(const QString& vehicleId, int sequenceNo)
{
    return QStringLiteral("SELECT ServiceDate, AvailableDate, ServiceType, Status, GrossAmount, "
                          "Details, ServiceMileage, ")
        + RecordVersionSql(QStringLiteral("VehicleServiceHistory"), RecordKey(vehicleId, sequenceNo))
        + QStringLiteral(" FROM VehicleServiceHistory") + WhereRecord(vehicleId, sequenceNo);
}

QString ServiceInsertSQL(const ServiceRecord& r)
{
    // The insert names no columns, so these values must stay in the table's column order. Max
    // without grouping returns one row even for a vehicle with no records: the first record gets
    // 1, and after 1, 2 and 5 the next gets 6. The sequenceNo in r is not used.
    const QStringList values = { SqlText(r.vehicleId),
        QStringLiteral("IIf(Max(SequenceNo) Is Null, 0, Max(SequenceNo)) + 1"),
        SqlDate(r.serviceDate), SqlText(r.serviceType), SqlText(r.details), SqlText(r.status),
        SqlNumber(r.grossAmount), SqlDate(r.availableDate), SqlNumber(r.serviceMileage) };
    return QStringLiteral("INSERT INTO VehicleServiceHistory SELECT ")
        + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM VehicleServiceHistory")
        + WhereVehicle(r.vehicleId);
}

QString ServiceUpdateSQL(const ServiceRecord& r)
{
    // The vehicle and the sequence number stand only in the condition, so an edit cannot move a
    // record to another vehicle.
    return QStringLiteral("UPDATE VehicleServiceHistory SET ServiceMileage = ")
        + SqlNumber(r.serviceMileage) + QStringLiteral(", ServiceDate = ") + SqlDate(r.serviceDate)
        + QStringLiteral(", ServiceType = ") + SqlText(r.serviceType)
        + QStringLiteral(", Details = ") + SqlText(r.details) + QStringLiteral(", Status = ")
        + SqlText(r.status) + QStringLiteral(", GrossAmount = ") + SqlNumber(r.grossAmount)
        + QStringLiteral(", AvailableDate = ") + SqlDate(r.availableDate)
        + WhereRecord(r.vehicleId, r.sequenceNo);
}

QString MaintenanceFrequencySQL(const QString& vehicleId)
{
    // The vehicle's column is called Vehicle in this table, so WhereVehicle does not fit here.
    return QStringLiteral("SELECT MaintenanceFrequency FROM VehicleMaster WHERE Vehicle = ")
        + SqlText(vehicleId);
}

QString LastServiceMileageSQL(const QString& vehicleId)
{
    // Records without a mileage, 0 or Null, are passed over, so the figure may come from an older
    // service than the latest one.
    return QStringLiteral("SELECT TOP 1 ServiceMileage FROM VehicleServiceHistory")
        + WhereVehicle(vehicleId)
        + QStringLiteral(" AND ServiceMileage <> 0 ORDER BY ServiceDate DESC");
}

std::optional<QDate> ServiceBoxDate(const QString& text, const QString& appDateFormat)
{
    const QStringList parts = ReformatUserDateFormat(text, appDateFormat).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okMonth = false, okDay = false, okYear = false;
    // The parts are read as month, day, year whatever appDateFormat says; the reformatting before
    // the split has to deliver that order.
    const int month = parts[0].trimmed().toInt(&okMonth);
    const int day = parts[1].trimmed().toInt(&okDay);
    const int year = parts[2].trimmed().toInt(&okYear);
    const QDate date(year, month, day);
    if (!okMonth || !okDay || !okYear || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> NextMaintenanceDate(const QString& serviceType, const QString& status,
    const QString& scheduledType, const QString& closedStatus, int months,
    const QDate& availableDate)
{
    // An empty scheduledType is refused first, or it would match a record whose type is empty as
    // well.
    if (scheduledType.isEmpty() || serviceType != scheduledType || status != closedStatus
        || months <= 0 || !availableDate.isValid())
        return std::nullopt;
    // Qt keeps the result within the month: January 31 plus one month is the last day of February.
    return availableDate.addMonths(months);
}

bool MileageMaintenanceDue(double currentMileage, double lastServiceMileage, double interval)
{
    // Reaching the limit is not enough: with the last service at 40000 and an interval of 5000,
    // 45000 is not due and 45001 is.
    return currentMileage > lastServiceMileage + interval;
}

namespace {

QString UnitFailure(const WriteUnit& unit)
{
    // Without an answer the write may have gone through, so the text must not say that it failed.
    return unit.outcome() == WriteUnit::Outcome::NoAnswer
        ? QStringLiteral("No answer came from the data service (%1): it may or may not be "
                         "written.")
              .arg(unit.error())
        : unit.error();
}

} // namespace

ServiceSave WriteServiceRecord(const ServiceRecord& record, bool adding, qint64 loaded)
{
    ServiceSave save;
    const QString table = QStringLiteral("VehicleServiceHistory");
    WriteUnit unit;
    int number = 0;
    if (adding) {
        // The number is read back after the insert, in the same unit; before it, Max would give
        // the previous record's number.
        unit.add(ServiceInsertSQL(record));
        // In the unit's transaction: the number the insert just took.
        number = unit.add(QStringLiteral("SELECT Max(SequenceNo) FROM VehicleServiceHistory")
            + WhereVehicle(record.vehicleId));
    } else {
        guardVersion(unit, table, RecordKey(record.vehicleId, record.sequenceNo), loaded,
            QStringLiteral("service record as loaded"));
        // The update is itself a guard that expects one row, so a record that no longer exists
        // fails the unit instead of passing as saved.
        unit.guard(ServiceUpdateSQL(record), 1, QStringLiteral("service record stored"));
    }
    switch (unit.commitOrAsk()) {
    case WriteUnit::Outcome::Done:
        save.saved = true;
        // An added record reports the number it was given, an edited one keeps its own. On the
        // other outcomes sequenceNo is not set here.
        save.sequenceNo = adding ? int(vb::Val(unit.value(number))) : record.sequenceNo;
        return save;
    case WriteUnit::Outcome::GuardFailed:
        // lost marks a record changed or deleted elsewhere, apart from the failures below, which
        // set only error.
        save.lost = true;
        save.error = QStringLiteral("The service record was not saved: it was changed or deleted on "
                                    "another station since you opened it. What you typed is "
                                    "kept; choose the record in the list again to see it.");
        return save;
    default:
        save.error = UnitFailure(unit);
        return save;
    }
}

WriteTold WriteServiceFollowUp(const ServiceRecord& followUp)
{
    WriteUnit unit;
    // No version guard is needed, as a new row overwrites nothing.
    unit.add(ServiceInsertSQL(followUp));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the next maintenance of vehicle %1").arg(followUp.vehicleId),
        QStringLiteral("scheduled"),
        QStringLiteral("Look at the vehicle's Service History once the service answers."));
}

SeenRowAction DeleteServiceRecordRow(const SeenRow& row)
{
    return DeleteListedRow(row);
}
