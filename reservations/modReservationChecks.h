#pragma once
// The checks the reservation editor runs before it writes a reservation, as plain
// functions over the editor's values: the time boxes, the required fields, the schedule
// conflict of the driver or the vehicle, the driver's operator permit and the save step
// that runs them in order. The window copies its boxes in and applies what comes back.
#include "modReservations.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// ---- Time boxes ----

// The typed time tidied as the editor keeps it: "9" -> "09:00", "9:30" -> "09:30",
// "14:" -> "14:00"; "" for a blank text. twelveHourBox: a box of the 12-hour group, whose
// hours must be 1 to 12; the 24-hour boxes take hours 0 to 23. Returns true when the time
// is not valid (the box is then marked red), false when it is valid or empty.
bool CheckPickupTime(QString& time, bool twelveHourBox = false);

// The final dismiss that the save fills in when it is blank: one hour after the first
// pickup, counted past midnight as 24 ("23:30" -> "24:30"); "" for a blank pickup.
QString DefaultDismiss(const QString& firstPickup);
// The same on the 12-hour boxes: the hour after the pickup and its half of the day.
void DefaultStandardDismiss(
    const QString& pickup12, const QString& amPm, QString& dismiss12, QString& dismissAmPm);

// ---- Required fields ----

struct RequiredFindings {
    bool eventDateRed = false;
    bool firstPickupRed = false; // both the 24-hour and the 12-hour first pickup box
    bool firstNameRed = false; // bill-to first name
    bool missing() const { return eventDateRed || firstPickupRed || firstNameRed; }
};
// Marks what is missing and fills the placeholders of an empty vehicle, driver and
// account in row whether or not anything is missing.
RequiredFindings CheckRequiredFields(ReservationRow& row);

// ---- Schedule conflicts ----

// One job as the check sees it: start and end in minutes from midnight of the event date
// the check runs for.
struct JobInterval {
    int start = 0;
    int end = 0;
};
// The interval of a job dayOffset days from the checked date: the pickup to the final
// dismiss, a dismiss before the pickup meaning the next day, no dismiss meaning one hour,
// hours 24 to 47 the next day. No interval without a readable pickup.
std::optional<JobInterval> JobTimes(int dayOffset, const QString& pickup, const QString& dismiss);
// Jobs that touch at a minute still conflict: the driver cannot be at both.
bool JobsOverlap(const JobInterval& a, const JobInterval& b);

struct ScheduleJob {
    QString eventDate; // in the application date format
    QString pickup; // 24-hour, first pickup
    QString dismiss; // 24-hour final dismiss
    qint32 reservationId = 0;
    QString vehicle; // description, or the placeholder
    QString driver; // "First Last", or the placeholder
};

struct ScheduleFindings {
    bool driverBooked = false;
    bool vehicleBooked = false;
    bool vehicleInService = false;
    bool failed = false; // the check could not be completed: the save must not go on
    QString error;
    // The first other reservation that books the driver or the vehicle, in the user's words.
    QString driverOther;
    QString vehicleOther;
    bool any() const { return driverBooked || vehicleBooked || vehicleInService; }
    // The message the error label shows: 197 before 196 before 195; 0 for none.
    int message() const;
    // That message with the reservation it concerns.
    QString caption() const;
};

// The rows of the other reservations around the date and the service records, on
// gstrCompanyID. Cancelled reservations and the reservation itself never count.
ScheduleFindings FindScheduleConflicts(const ScheduleJob& job, const QString& appDateFormat);

struct CheckResult {
    bool stop = false; // true: do not save
    bool labelVisible = false;
    QString caption; // the error label's caption when labelChanged
    bool labelChanged = false;
};
// The window's question whether to save over a finding (the finding's words given); true:
// save anyway.
using SaveOverConflict = std::function<bool(const QString& finding)>;
// The whole check with its setting: with errorSetting a finding stops the save, otherwise
// saveAnyway decides (none given: the save stops). A check that failed stops the save and
// says why.
CheckResult CheckScheduleConflicts(const ScheduleJob& job, bool errorSetting,
    const QString& appDateFormat, const SaveOverConflict& saveAnyway = {});

// ---- Operator permit ----

struct DriverPermits {
    std::array<QString, 4> held; // ClassAPermit .. ClassDPermit
    std::array<QString, 4> expiry; // ClassAExpiry .. ClassDExpiry, last valid day
};
// A stored expiry text as a date: month first ("MM/DD/YYYY", also with a time) or
// "YYYY-MM-DD"; an invalid date when it reads as neither.
QDate PermitExpiryDate(const QString& text);
// Whether the driver holds the permit of the vehicle's class on the day: the class is
// matched against messages 38 to 41 (A to D); valid through its expiry day.
bool PermitInOrder(const QString& vehicleClass, const DriverPermits& permits, const QDate& today);
// True when the permit is in order or the check does not apply; otherwise the warning is
// shown and false comes back.
bool CheckOperatorPermit(const QString& vehicle, const QString& driver, bool enabled);

// ---- The save step ----

// The editor's values that the save step reads and fills besides the row.
struct EditorSaveValues {
    ReservationRow row; // every box as typed; the save's result goes back from here
    QString pickup12; // txtPickupTime element 5
    QString amPm0; // cboAMPM element 0
    QString dismiss12; // txtPickupTime element 9
    QString amPm4; // cboAMPM element 4
};

struct SaveSettings {
    QString appDateFormat = QStringLiteral("MM/DD/YYYY");
    bool conflictIsError = false; // chkDateConflictErrType
    bool permitValidation = false; // chkEnablePermitValidation
    SaveOverConflict saveOverConflict; // the editor's question 198
};

struct SaveOutcome {
    bool saved = false;
    bool labelVisible = false; // lblErrors
    QString caption; // lblErrors' caption when captionChanged
    bool captionChanged = false;
    bool firstPickupRed = false;
    RequiredFindings required;
};

// The save step in its order: default dismiss, first pickup, required fields, schedule
// conflicts, permit, vehicle and driver tidied, then write. write defaults to
// SaveReservation; a write not done keeps the label visible with its reason, one whose
// answer was lost with the words that it is not known whether it was saved.
SaveOutcome ValidateAndSaveReservation(EditorSaveValues& values, const SaveSettings& settings,
    const std::function<WriteTold(ReservationRow&)>& write = {});

// After a save: whether to ask question 149 about sending the confirmation (an e-mail
// list that holds a text and the "do not prompt" option off).
bool OfferConfirmationAfterSave(const QString& emailList, bool doNotPrompt);

// Asked at a save naming an account that is not on file, with Yes (make it), No (choose
// one) and Cancel: such a booking could be settled but never invoiced.
QString MissingAccountQuestion(const QString& account);
