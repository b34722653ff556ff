/*
 * Builds the VehicleMaster statements and runs the fleet list's and the vehicle editor's reads,
 * saves and deletes against the online service. Bookings name a vehicle by its description or its
 * id, so a delete first counts what refers to it, and a changed description is carried into
 * Reservations and Invoices. Writes are gathered in a WriteUnit whose guards repeat the conditions
 * checked beforehand, because another station may write in between. Reads check LastOnlineStatus()
 * before they trust a result, so that no answer is not mistaken for no rows.
 */
#include "modVehicles.h"

#include "globals.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqltext.h"
#include "writeunit.h"
#include "vbruntime.h"

namespace {

// Turns a box's text into a number literal through Val, so an empty box is stored as 0 and
// trailing text is dropped ("12 seats" gives 12).
QString Number(const QString& box)
{
    return SqlNumber(vb::Val(box));
}

// The fourteen values after the id, in stored order, as the statements write them.
QStringList Values(const VehicleRecord& v)
{
    // Only the description and the image URL lose their apostrophes here; the other texts rely on
    // SqlText alone. SaveVehicleRecord strips the code the same way, so its guard compares the
    // text that is really stored.
    return { SqlText(WithoutApostrophes(v.description)), SqlText(WithoutApostrophes(v.imageUrl)),
        Number(v.year), SqlText(v.make), SqlText(v.model), SqlText(v.colour),
        SqlText(v.vehicleClass), Number(v.maintenanceFrequency), Number(v.seatingCapacity),
        SqlText(v.licensePlate), SqlText(v.vin), Number(v.mileage),
        v.active ? QStringLiteral("1") : QStringLiteral("0"), Number(v.maintenanceFrequencyMiles) };
}

// Paired with Values() by position: entry i here receives value i there. The load statement and
// the captions in VehicleLostSave follow the same order, so a column added or moved must be
// changed in all of them.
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
    // The change count comes after the fourteen columns, as column 15, which is where
    // VehicleLostSave looks for it.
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
    // The id is not among the columns set; it only picks the row, so an update cannot change a
    // vehicle's key.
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
    // One arg call fills all three places in a single pass, so a "%2" inside a description is not
    // taken for a placeholder. For column VehicleID, id 7 and description LIM1 it gives (VehicleID
    // = '7' OR VehicleID = 'LIM1').
    return QStringLiteral("(%1 = %2 OR %1 = %3)").arg(column, SqlText(id), SqlText(description));
}

QString ServiceWhere(const QString& id)
{
    return QStringLiteral("VehicleID = ") + SqlText(id);
}

} // namespace

// Kinds with a count of 0 are left out, so the text is empty when nothing refers to the vehicle.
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

// Reads in two steps: the description comes first because the booking counts need it. A vehicle
// that is not stored gives empty references with version 0, which differs from the nullopt of an
// unanswered read.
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
    // The counts are selected from the vehicle's own row, so a vehicle deleted between the two
    // reads gives no row here and ends as not known, rather than as zero references.
    if (LastOnlineStatus() != OnlineStatus::Done || !counts.HasRows())
        return std::nullopt;
    refs.serviceRecords = int(vb::Val(counts.Value(1, 1)));
    refs.reservations = int(vb::Val(counts.Value(1, 2)));
    refs.trips = int(vb::Val(counts.Value(1, 3)));
    return refs;
}

// The conditions are the ones ReadVehicleReferences counted with, including the description it
// read, so a booking made after that count is looked for in the same way.
WriteUnit DeleteUnreferredVehicle(const SeenRow& row, const VehicleReferences& read)
{
    const QString id = row.keyParts.value(0);
    const Referrers referrers = { { QStringLiteral("VehicleServiceHistory"), ServiceWhere(id) },
        { QStringLiteral("Reservations"),
            BookedWhere(QStringLiteral("cboVehicleType"), id, read.description) },
        { QStringLiteral("Invoices"), BookedWhere(QStringLiteral("VehicleID"), id, read.description) } };
    return DeleteUnreferred(row, referrers);
}

// The bookings are guarded by id and by code, as either may name the vehicle. Service records are
// no obstacle here: they are deleted in the same unit, so they stay if a guard fails or the
// vehicle has changed.
WriteTold TakeBackNewVehicle(const QString& id, const QString& code, qint64 count)
{
    SeenRow vehicle { QStringLiteral("VehicleMaster"), { id }, count,
        QStringLiteral("vehicle %1").arg(code), QString(), QString() };
    WriteUnit unit;
    guardNone(unit, QStringLiteral("Reservations"), BookedWhere(QStringLiteral("cboVehicleType"), id, code),
        QStringLiteral("a reservation books it"));
    guardNone(unit, QStringLiteral("Invoices"), BookedWhere(QStringLiteral("VehicleID"), id, code),
        QStringLiteral("a trip books it"));
    unit.add(QStringLiteral("DELETE FROM VehicleServiceHistory WHERE ") + ServiceWhere(id));
    unit.deleteSeen(vehicle);
    unit.commitOrAsk();
    return TellWrite(unit,
        QStringLiteral("the vehicle %1 and the service records its Service History tab saved").arg(code),
        QStringLiteral("taken back"));
}

// An unanswered read and a missing row both give nothing, so a caller cannot tell the two apart
// from this result.
std::optional<qint64> StoredVehicleCount(const QString& id)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT ")
            + RecordVersionOfSql(QStringLiteral("VehicleMaster"), QStringLiteral("Vehicle"))
            + QStringLiteral(" FROM VehicleMaster WHERE ") + VehicleKeySQL(id),
        row);
    if (LastOnlineStatus() != OnlineStatus::Done || !row.HasRows())
        return std::nullopt;
    return ReadRecordVersion(row.Value(1, 1));
}

WriteUnit SetVehicleInactive(SeenRow& row)
{
    return UpdateListedRow(row, QStringLiteral("Status = 0"));
}

LostSave VehicleLostSave(const QString& id, const QStringList& loaded)
{
    // The captions follow the columns of VehicleLoadSQL: "Code" stands over Description and
    // "Description" over ImageURL, as the editor's user knows them.
    static const QStringList captions = { QStringLiteral("Code"), QStringLiteral("Description"),
        QStringLiteral("Year"), QStringLiteral("Make"), QStringLiteral("Model"),
        QStringLiteral("Colour"), QStringLiteral("Class"), QStringLiteral("Maintenance months"),
        QStringLiteral("Seating capacity"), QStringLiteral("Licence plate"), QStringLiteral("VIN"),
        QStringLiteral("Mileage"), QStringLiteral("Active"), QStringLiteral("Maintenance miles") };
    QueryResult row;
    GetOnlineRecords(gstrCompanyID, VehicleLoadSQL(id), row);
    const auto cells = [](const QueryResult& r) {
        QStringList stored;
        // Result columns count from 1, so the fourteen captions match columns 1 to 14 and the
        // count passed below is column 15. The captions are static, so the lambda needs no
        // capture.
        for (int c = 1; c <= captions.size(); ++c)
            stored.append(r.Value(1, c));
        return stored;
    };
    return LostSaveOfRow(QStringLiteral("Vehicle %1").arg(id), captions, loaded, row, cells,
        int(captions.size()) + 1);
}

namespace {

// The vehicle's own row is excluded, so saving it with an unchanged code does not collide with
// itself.
QString CodeElsewhere(const QString& id, const QString& code)
{
    // A code stored with blanks around it (an older row) is the same code.
    return QStringLiteral("Trim(Description) = %1 AND Vehicle <> %2")
        .arg(SqlText(vb::Trim(code)), SqlText(id));
}

// The bookings of the old code, while no other vehicle holds it.
QString CodeBookedWhere(const QString& column, const QString& id, const QString& code)
{
    // If vehicle 9 also has the code LIM1, NOT EXISTS is false and no booking matches, so the
    // count is 0 and a rename leaves them alone. Bookings that name the vehicle by id are not
    // matched either; the id does not change, so they need no rename.
    return QStringLiteral("%1 = %2 AND NOT EXISTS (SELECT 1 FROM VehicleMaster WHERE %3)")
        .arg(column, SqlText(code), CodeElsewhere(id, code));
}

} // namespace

QString CodeBookings::words() const
{
    QStringList parts;
    if (reservations > 0)
        parts << CountedRows(reservations, "reservation", "reservations");
    if (trips > 0)
        parts << CountedRows(trips, "trip", "trips");
    return parts.join(QStringLiteral(" and "));
}

std::optional<CodeBookings> ReadCodeBookings(const QString& id, const QString& code)
{
    QueryResult counts;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT (SELECT Count(*) FROM Reservations WHERE ")
            + CodeBookedWhere(QStringLiteral("cboVehicleType"), id, code)
            + QStringLiteral("), (SELECT Count(*) FROM Invoices WHERE ")
            + CodeBookedWhere(QStringLiteral("VehicleID"), id, code) + QStringLiteral(")"),
        counts);
    // A select of two counts without a table gives one row even when both are 0, so a missing row
    // means there is no usable answer.
    if (LastOnlineStatus() != OnlineStatus::Done || !counts.HasRows())
        return std::nullopt;
    return CodeBookings { int(vb::Val(counts.Value(1, 1))), int(vb::Val(counts.Value(1, 2))) };
}

QString VehicleRenameQuestion(const QString& from, const QString& to, const CodeBookings& bookings)
{
    // The verb follows the sum of both kinds: 1 reservation and no trip reads "is" and "it stays",
    // 1 reservation and 1 trip reads "are" and "they stay". With both counts 0 the words are
    // empty, so the question is meant for a code that has bookings.
    const bool one = bookings.reservations + bookings.trips == 1;
    return QStringLiteral("The code %1 becomes %2: its %3 %4 renamed with it, so %5 booked on "
                          "this vehicle.\n\nSave the new code?")
        .arg(from, to, bookings.words(), one ? QStringLiteral("is") : QStringLiteral("are"),
            one ? QStringLiteral("it stays") : QStringLiteral("they stay"));
}

QString VehicleCodeTakenText(const QString& code, const QString& holder)
{
    return QStringLiteral("The vehicle was not saved: vehicle %1 has the code \"%2\" already. "
                          "Bookings, the availability board and the lists know a vehicle by its "
                          "code, so each code names one vehicle. Choose another code.")
        .arg(holder, code);
}

// Reads whether the id is stored, settles an earlier unanswered save, then sends guards, renames
// and the row's write as one unit. The early returns give the default outcome, Failed.
VehicleSaveResult SaveVehicleRecord(
    const VehicleRecord& vehicle, const QString& loadedCode, KeyedVersion* version)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, VehicleCountSQL(vehicle.id), count);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return {};
    // Without the count it is not known whether to insert or update: nothing is written.
    const std::optional<double> existing = vb::CDbl(count.Value(1, 1));
    if (!existing)
        return {};
    const bool stored = *existing != 0;
    // An earlier save may have been written without an answer reaching the editor. While that
    // cannot be settled, nothing new is sent.
    if (version && !SettleUnansweredSave(*version).has_value())
        return {};
    const QString code = WithoutApostrophes(vehicle.description);
    const QString table = QStringLiteral("VehicleMaster");
    WriteUnit unit;
    // A record loaded without a count is only inserted where none is, as without a version.
    if (version && version->loaded > 0)
        guardVersion(unit, table, version->key, version->loaded,
            QStringLiteral("%1 as loaded").arg(version->key));
    // The guard's number is kept so that a failed unit can be told apart below: this guard means
    // CodeTaken, the version guard means Changed.
    const int codeFree = guardNone(unit, table, CodeElsewhere(vehicle.id, code),
        QStringLiteral("code %1 on no other vehicle").arg(code));
    // Bookings are renamed only for a stored vehicle whose loaded code is given and differs from
    // the new one. They go in the same unit as the row, so bookings and vehicle cannot end up with
    // different codes.
    if (stored && !loadedCode.isEmpty() && loadedCode != code) {
        unit.add(QStringLiteral("UPDATE Reservations SET cboVehicleType = %1 WHERE ").arg(SqlText(code))
            + CodeBookedWhere(QStringLiteral("cboVehicleType"), vehicle.id, loadedCode));
        unit.add(QStringLiteral("UPDATE Invoices SET VehicleID = %1 WHERE ").arg(SqlText(code))
            + CodeBookedWhere(QStringLiteral("VehicleID"), vehicle.id, loadedCode));
    }
    const int write = unit.add(stored
            ? VehicleUpdateSQL(vehicle)
            : SqlInsertIfMissing(VehicleInsertSQL(vehicle), table, VehicleKeySQL(vehicle.id)));
    // Read inside the unit, so the count is the one this save left and not that of a later save
    // elsewhere. Without a version the 0 is never used.
    const int back = version ? readVersionBack(unit, table, version->key) : 0;
    VehicleSaveResult result;
    switch (unit.commit()) {
    case WriteUnit::Outcome::Done:
        // The id was free when counted, but the insert wrote no row: another station stored that
        // id in between.
        if (!stored && unit.rows(write) == 0) {
            result.outcome = VehicleSave::IdTaken;
            return result;
        }
        if (version)
            version->loaded = ReadRecordVersion(unit.value(back));
        result.outcome = VehicleSave::Saved;
        return result;
    case WriteUnit::Outcome::GuardFailed:
        if (unit.failedGuard() != codeFree) {
            result.outcome = VehicleSave::Changed;
            return result;
        }
        {
            // Asked after the unit has failed, so the holder may be gone or the read unanswered;
            // the text "(another)" then takes the place of its id.
            QueryResult holder;
            GetOnlineRecords(gstrCompanyID,
                QStringLiteral("SELECT Vehicle FROM VehicleMaster WHERE ")
                    + CodeElsewhere(vehicle.id, code),
                holder);
            result.outcome = VehicleSave::CodeTaken;
            result.codeHolder = holder.HasRows() ? holder.Value(1, 1) : QStringLiteral("(another)");
        }
        return result;
    case WriteUnit::Outcome::NoAnswer:
        if (version) {
            // The whole unit and the position of its read-back are kept with the version, so the
            // next save can ask what became of this one before it writes.
            version->unanswered = unit;
            version->unansweredBack = back;
        }
        result.outcome = VehicleSave::NotKnown;
        return result;
    default:
        return result;
    }
}
