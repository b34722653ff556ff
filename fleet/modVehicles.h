#pragma once
#include "unitwords.h"
// The vehicle rows of VehicleMaster: the statements of the fleet list and of the vehicle
// editor, built from the editor's texts. The id is a text column and is always quoted.
#include "keyedsave.h"
#include "recordversion.h"
#include "seenrow.h"

#include <QString>
#include <QStringList>
#include <optional>

// The editor's boxes as typed; the numbers are read with Val when the statement is built.
struct VehicleRecord {
    QString id;
    QString description; // the internal code, the vehicle type of reservations and trips
    QString imageUrl; // the description customers see
    QString year;
    QString make;
    QString model;
    QString colour;
    QString vehicleClass;
    QString maintenanceFrequency; // months
    QString seatingCapacity;
    QString licensePlate;
    QString vin;
    QString mileage;
    bool active = false;
    QString maintenanceFrequencyMiles;
};

// Codes and definitions are kept free of apostrophes.
QString WithoutApostrophes(const QString& text);

QString VehicleListSQL();
// The fourteen columns after the id, in stored order, then the vehicle's change count.
QString VehicleLoadSQL(const QString& id);
QString VehicleCountSQL(const QString& id);
// The condition of the vehicle's row: "Vehicle = '<id>'".
QString VehicleKeySQL(const QString& id);
QString VehicleUpdateSQL(const VehicleRecord& vehicle);
QString VehicleInsertSQL(const VehicleRecord& vehicle);

// The colours offered while translation is off.
QStringList DefaultVehicleColours();

// What refers to a vehicle: its service records, and the reservations and trips that book
// it (by its description, as the lists name it, or its id); its change count as read.
// Nothing when the service did not answer.
struct VehicleReferences {
    QString description;
    int serviceRecords = 0, reservations = 0, trips = 0;
    qint64 version = 0;
    QString words() const;
};
std::optional<VehicleReferences> ReadVehicleReferences(const QString& id);
// Deletes the vehicle as the list showed it, in one unit guarded by what was read: nothing
// refers to it (DeleteUnreferred), and it is as listed.
WriteUnit DeleteUnreferredVehicle(const SeenRow& row, const VehicleReferences& read);
// A new vehicle that the Service History tab's Save stored, its editor cancelled: the vehicle
// (at the count that save left) and its service records taken back in one unit, only while no
// reservation or trip books it and nobody changed it since; told in the clerk's words.
WriteTold TakeBackNewVehicle(const QString& id, const QString& code, qint64 count);
// The vehicle's change count as stored now: nothing without an answer or a row.
std::optional<qint64> StoredVehicleCount(const QString& id);
// Sets the vehicle as listed inactive (Status 0), sent; after Done the row holds its count now.
WriteUnit SetVehicleInactive(SeenRow& row);

// How the vehicle editor's save ended.
enum class VehicleSave {
    Saved,
    Failed, // not answered or refused: LastOnlineStatus() and OnlineFailureReason() say why
    IdTaken, // another station stored a vehicle of this id first: nothing written
    Changed, // saved or deleted on another station since it was loaded: nothing written
    CodeTaken, // another vehicle has the code (codeHolder): nothing written
    NotKnown, // sent, with no answer: whether it was written is not known (asked at the next save)
};
struct VehicleSaveResult {
    VehicleSave outcome = VehicleSave::Failed;
    QString codeHolder; // CodeTaken: the id of the vehicle that has the code
};

// What names a code in bookings: reservations and trips, counted only while the code is
// this vehicle's alone (else they are the other vehicle's, and a rename leaves them).
struct CodeBookings {
    int reservations = 0, trips = 0;
    QString words() const;
};
// Nothing when the service did not answer.
std::optional<CodeBookings> ReadCodeBookings(const QString& id, const QString& code);
// "The code LIM1 becomes LIMX: its 1 reservation and 2 trips are renamed with it. ..."
QString VehicleRenameQuestion(const QString& from, const QString& to, const CodeBookings& bookings);
QString VehicleCodeTakenText(const QString& code, const QString& holder);

// The vehicle editor's save, one unit: the vehicle's row updated or inserted where no row of
// its id is stored, only while no other vehicle has its code; a code changed from loadedCode
// carries the reservations and trips that name the old code with it (unless another vehicle
// has it too). With version (the count the editor loaded): Changed when it was saved or
// deleted elsewhere since; an unanswered earlier save is asked about first.
VehicleSaveResult SaveVehicleRecord(
    const VehicleRecord& vehicle, const QString& loadedCode, KeyedVersion* version = nullptr);
// After Changed: the vehicle read again, told against the fourteen cells the editor loaded.
LostSave VehicleLostSave(const QString& id, const QStringList& loaded);
