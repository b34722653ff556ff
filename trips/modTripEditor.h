#pragma once
// The rules of the trip editor that need no window: the lock of a loaded trip, the
// captions that carry the tax percent, the date and time boxes of a stored trip or a
// pick, and the charge that the airport pickup fills.
#include <QString>
#include <QStringList>
#include <array>

// A loaded trip is locked (no save) when nothing is outstanding on a total that is not 0,
// or when it carries an invoice number.
bool TripLocked(
    const QString& amtOutstanding, const QString& totalPlusTax, const QString& invoiceNum);

// lblTotalPlusGST: messages 124, the tax percent and 125; message 126 when tax is not
// charged on gratuity.
QString TotalLabelText(bool doNotApplyTaxOnGratuity, const QString& taxPercent);
// Label16 under "Do Not Apply Taxes on Gratuity": head, the tax percent without leading
// blanks, "% " and the tax name.
QString SubtotalLabelText(const QString& head, const QString& taxPercent, const QString& taxName);

// The three date boxes and the hidden date text: the first box holds the first part of the
// application date format.
struct TripDateBoxes {
    QString txtMonth, txtDay, txtYear, txtDate;
};
// A stored date number YYYYMMDD.
TripDateBoxes StoredTripDate(int dateNumber, const QString& appDateFormat);
// A pick of the calendar: day and month as two-digit texts, the year.
TripDateBoxes PickedTripDate(
    const QString& day, const QString& month, const QString& year, const QString& appDateFormat);

// A stored 24-hour time as the 12-hour boxes take it (hour, minute, AM/PM), read as
// ConvertDBTimeToStandard shows it.
struct StdTimeParts {
    QString hour, minute, amPm;
};
StdTimeParts StoredStdTime(const QString& storedTime, bool standardTime);

// The charge box (1 to 5) that the airport pickup fills with the fee: the first whose label,
// upper-cased, contains the airport word and whose amount is 0; -1 when none.
int AirportChargeBox(const std::array<QString, 5>& labels, const std::array<QString, 9>& amounts,
    const QString& airportWord);

// A settled reservation's information lines: waiting hours ("0.0"), stops and toll
// distance (whole numbers), each empty when its sum is nothing.
struct SettledLines {
    QString wait, stops, tollDistance;
};
SettledLines SettledReservationLines(
    const QStringList& waits, const QStringList& stops, const QStringList& tollDistances);
// The first passenger, with " +" when any other slot holds one.
QString SettledPassengerText(const QStringList& passengers);
// The to-address of the last leg that has one (leg 1's as it is).
QString SettledDestination(const QStringList& toAddresses);
