#pragma once
// The trip charges as the editor prices them: base amount, account discount, fuel
// surcharge, gratuity, subtotal and tax, total, outstanding amount and pay status. Each
// function reads and writes box texts; "formatted" is "#.00" (halves away from zero on
// the decimal value), "plain" the 15-digit text.
#include "queryresult.h"
#include "tripchargeboxes.h"

#include <QList>
#include <QStringList>

// The settings from the live options window (and the 12-hour switch).
ChargeSettings CurrentChargeSettings();

// The billed hours of a per-hour trip, in single precision, from the minutes of the day of
// pickup and dismiss: a dismiss at or before the pickup is the next day unless either is
// 00:00 (not given); then the minimum hour and the half-hour steps.
float BilledHours(double pickupMinute, double dismissMinute, const ChargeSettings& settings);

// The base amount before discount, formatted: the rate box with "Flat Rate", else rate x
// billed hours in single precision.
QString CalcBaseAmount(
    const TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings);

// The discount steps: txtAmount(0) and txtDiscountAmount (plain) from the base amount.
void DiscountBaseAmount(
    TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings);

// The new text of the fuel surcharge box.
QString CalcFuelSurcharge(const QString& baseText, const QString& fuelText,
    bool overridden, const QString& surchargeSetting);

// "0" for a text that, less leading blanks, is neither empty nor numeric; true when changed.
bool NumericOrZero(QString& text);

// The charge boxes summed: 0 to 6 (0 to 5 when tax is not charged on gratuity) and 8.
double AddTotal(const TripChargeBoxes& boxes, const ChargeSettings& settings);

// The recalculation run when charge box `index` is left (every other caller passes 0),
// ending with the driver commission.
void RecalculateCharges(TripChargeBoxes& boxes, int index, const ChargeSettings& settings,
    const DriverFigures& driver);

// The discount steps, then the recalculation; also what a changed rate box runs.
void ApplyAccountDiscount(TripChargeBoxes& boxes, const TripTimes& times,
    const ChargeSettings& settings, const DriverFigures& driver);
// The rate box left: formatted, then the discount steps (no recalculation).
void RegionRateLostFocus(
    TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings);

// The outstanding amount and the pay status, run when the current payment is left and at
// save. A status that no test matches (more outstanding than the total) stays.
void CurrentPayLostFocus(TripChargeBoxes& boxes);

// The billing regions as the editor lists them: names, hourly rate texts and flat fees
// (Single), in name order.
struct RegionList {
    QStringList names;
    QStringList rates;
    QList<float> flatFees;
};
RegionList RegionsFromResult(const QueryResult& result);
// Through GetRegions; no names when there is no region.
RegionList LoadRegionList();

// The rate box text for the region at listIndex: its flat fee with "Flat Rate", else its
// hourly rate, formatted.
QString RegionRateText(const RegionList& regions, int listIndex, bool flatRate);

// "Flat Rate" ticked or cleared for region item (list index + 1): the texts that the rate
// box takes, in order (each runs the rate box's change handler when it differs). Ticked
// remembers the rate box text in remembered; cleared writes it back first. Nothing while
// the editor's first activation runs or there is no region.
QStringList FlatRateRateTexts(bool ticked, const RegionList& regions, int regionItem,
    const QString& rateNow, QString& remembered, bool firstActivation);
// Label24 beside the rate box.
QString FlatRateLabel(bool ticked);
