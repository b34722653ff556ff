#pragma once
// The vehicle rows of VehicleMaster: the statements of the fleet list and of the vehicle
// editor, built from the editor's texts. The id is a text column and is always quoted.
#include <QString>
#include <QStringList>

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
// The fourteen columns after the id, in stored order.
QString VehicleLoadSQL(const QString& id);
QString VehicleCountSQL(const QString& id);
// The condition of the vehicle's row: "Vehicle = '<id>'".
QString VehicleKeySQL(const QString& id);
QString VehicleUpdateSQL(const VehicleRecord& vehicle);
QString VehicleInsertSQL(const VehicleRecord& vehicle);

// The colours offered while translation is off.
QStringList DefaultVehicleColours();
