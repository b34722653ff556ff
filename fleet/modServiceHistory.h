#pragma once
// The service records of one vehicle (VehicleServiceHistory, keyed by VehicleID and
// SequenceNo) and the two maintenance rules: the follow-up of a closed scheduled
// maintenance, a number of calendar months later, and the mileage past its interval.
#include "referreddelete.h"
#include "seenrow.h"
#include "unitwords.h"

#include <QDate>
#include <QString>
#include <optional>

struct ServiceRecord {
    QString vehicleId;
    int sequenceNo = 0;
    QDate serviceDate;
    QString serviceType;
    QString details;
    QString status;
    double grossAmount = 0;
    QDate availableDate;
    double serviceMileage = 0;
};

// The grid: the service date in the application date format's order as [Date], the status,
// the type and the sequence number, newest first.
QString ServiceGridSQL(const QString& vehicleId, const QString& appDateFormat);
// The record's boxes and, as column 8, its change count.
QString ServiceRecordSQL(const QString& vehicleId, int sequenceNo);
// A new record under the next sequence number of its vehicle, taken by the insert itself,
// so that two stations adding records to one vehicle at once never share a number
// (record.sequenceNo is not used).
QString ServiceInsertSQL(const ServiceRecord& record);
// Updates every field but the key.
QString ServiceUpdateSQL(const ServiceRecord& record);
QString MaintenanceFrequencySQL(const QString& vehicleId);
// The mileage of the newest record that has one.
QString LastServiceMileageSQL(const QString& vehicleId);

// A date box's text (application date format) as a date: it must split at "/" into
// month, day and year once made month-first, and name a real day.
std::optional<QDate> ServiceBoxDate(const QString& text, const QString& appDateFormat);

// The next scheduled maintenance after a saved record: only for the scheduled-maintenance
// type with the closed status (the texts of the current language) and an interval above 0
// months; calendar months keep the day where the month has it, else take its last day.
std::optional<QDate> NextMaintenanceDate(const QString& serviceType, const QString& status,
    const QString& scheduledType, const QString& closedStatus, int months,
    const QDate& availableDate);

// A save of the service window: a new record (adding) under the next sequence number, or
// the record loaded with its change count (ServiceRecordSQL's column 8), written only over
// that count. sequenceNo and version: the record as saved, so the window's next Save of it
// updates it, never adds it again. lost: saved or deleted on another station since.
struct ServiceSave {
    bool saved = false;
    bool lost = false;
    int sequenceNo = 0;
    QString error;
};
ServiceSave WriteServiceRecord(const ServiceRecord& record, bool adding, qint64 loaded);
// The follow-up of a saved record, a unit of one: scheduled, refused (why) or not known.
WriteTold WriteServiceFollowUp(const ServiceRecord& followUp);
// The delete of a record as the vehicle's service list showed it (ServiceGridSQL's count):
// saved or deleted elsewhere since, nothing is deleted.
SeenRowAction DeleteServiceRecordRow(const SeenRow& row);

// Due once the mileage is beyond the last service mileage plus the interval.
bool MileageMaintenanceDue(double currentMileage, double lastServiceMileage, double interval);
