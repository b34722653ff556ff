/*
 * Prices a trip by rewriting the box texts that the caller hands over, keeping nothing between
 * calls. Each figure is read from text and written back as text, so a later step works from what
 * an earlier one wrote, rounding included. Rate and times give the base amount, the account
 * discount turns it into charge box 0, and RecalculateCharges carries that on to the outstanding
 * amount and the commission step. The pay status is settled apart, in CurrentPayLostFocus, which
 * needs the total already in its box. The region lists supply the texts for the rate box.
 */
#include "modTripCharges.h"

#include "modDateFunctions.h"
#include "modDriverCommission.h"
#include "modRegions.h"
#include "money.h"
#include "optionboxes.h"
#include "vbruntime.h"

namespace {

using money::Formatted;
using money::FormattedText;

// A figure written as plain text, as the boxes hold it between steps.
QString Plain(double value)
{
    return vb::CStr(value);
}

// A Single as its own 7 digits, never its widened binary tail.
double SingleValue(float value)
{
    // 19.99 held as a Single widens to about 19.98999977; read back through its own text it is
    // 19.99 again.
    return vb::Val(vb::CStrSingle(value));
}

double MinuteOfDay(const QString& hour, const QString& minute)
{
    return vb::Val(hour) * 60 + vb::Val(minute);
}

} // namespace

ChargeSettings CurrentChargeSettings()
{
    ChargeSettings s;
    s.includeMisc = option::IncludeMisc();
    s.doNotApplyTaxOnGratuity = option::DoNotApplyTaxOnGratuity();
    s.minOneHourCharge = option::MinOneHourCharge();
    s.halfHrIncrement = option::HalfHourIncrement();
    s.fuelSurcharge = option::FuelSurcharge();
    s.standardTime = CurrentDisplayOptions().standardTime;
    return s;
}

float BilledHours(double pickupMinute, double dismissMinute, const ChargeSettings& settings)
{
    // Pickup 23:00 (1380) and dismiss 01:00 (60): the dismiss becomes 1500, so 120 minutes or 2
    // hours are billed. Equal times other than 00:00 bill a full day.
    if (dismissMinute <= pickupMinute && pickupMinute != 0 && dismissMinute != 0)
        dismissMinute += 1440;
    // A difference for which CInt gives no value counts as 0 minutes.
    const int minutes = vb::CInt(dismissMinute - pickupMinute).value_or(0);
    auto hours = static_cast<float>(minutes / 60.0);
    // 20 minutes become 1 hour here and, with no fraction left, pass the half-hour step unchanged.
    if (settings.minOneHourCharge && hours < 1)
        hours = 1;
    // Rounds up to the next half hour: 2.25 becomes 2.5 and 2.75 becomes 3, while 2 and 2.5 stay.
    if (settings.halfHrIncrement) {
        const QString text = vb::CStrSingle(hours);
        const qsizetype point = text.indexOf(u'.');
        const auto fraction = point < 0 ? 0.0f : static_cast<float>(vb::Val(text.mid(point)));
        // The steps mix the Single with Double constants, and the sum goes back into a Single.
        if (fraction > 0 && fraction <= 0.5)
            hours = static_cast<float>(hours + (0.5 - fraction));
        else if (fraction > 0.5 && fraction <= 0.99)
            hours = static_cast<float>(hours + (1 - fraction));
    }
    return hours;
}

QString CalcBaseAmount(
    const TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings)
{
    // A flat rate is the whole base amount, so the times are not looked at.
    if (boxes.chkAirport)
        return FormattedText(boxes.txtRegionRate);
    QString hour = times.txtHour, minute = times.txtMinute;
    QString dismissHour = times.txtDismissHr, dismissMinute = times.txtDismissMin;
    StandardTimeToMilitary(times.txtStdTime[0], times.txtStdTime[1], times.cboAMPM[0], hour, minute,
        settings.standardTime);
    StandardTimeToMilitary(times.txtStdTime[2], times.txtStdTime[3], times.cboAMPM[1], dismissHour,
        dismissMinute, settings.standardTime);
    const float hours
        = BilledHours(MinuteOfDay(hour, minute), MinuteOfDay(dismissHour, dismissMinute), settings);
    // A rate of 50 for 2.5 hours gives 125. The product is cut to a Single first, and its 7-digit
    // text is what gets formatted.
    const auto base = static_cast<float>(vb::Val(boxes.txtRegionRate) * hours);
    return FormattedText(vb::CStrSingle(base));
}

// Replaces whatever charge box 0 held, a typed amount included. The discount is taken as base less
// discounted base: 10 percent on 200.00 leaves 180 and shows 20. A blank percent reads as 0 and
// leaves the full base.
void DiscountBaseAmount(
    TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings)
{
    const double base = vb::Val(CalcBaseAmount(boxes, times, settings));
    const double discount = vb::Val(boxes.txtAccountDiscount);
    boxes.txtAmount[0] = Plain((100 - discount) / 100 * base);
    boxes.txtDiscountAmount = Plain(base - vb::Val(boxes.txtAmount[0]));
}

// An overridden surcharge keeps the typed figure and only formats it. Otherwise the setting is a
// percentage of the base text: "5" on 120.00 gives 6.00. An empty or non-numeric setting charges
// nothing.
QString CalcFuelSurcharge(const QString& baseText, const QString& fuelText, bool overridden,
    const QString& surchargeSetting)
{
    if (overridden)
        return FormattedText(fuelText);
    if (!surchargeSetting.isEmpty() && vb::IsNumeric(surchargeSetting))
        return Formatted(vb::Val(surchargeSetting) / 100 * vb::Val(baseText));
    return Formatted(0);
}

// A blank box stays blank, since vb::Val reads it as 0 in the sums anyway.
bool NumericOrZero(QString& text)
{
    if (vb::LTrim(text).isEmpty() || vb::IsNumeric(text))
        return false;
    text = QStringLiteral("0");
    return true;
}

double AddTotal(const TripChargeBoxes& boxes, const ChargeSettings& settings)
{
    const int last = settings.doNotApplyTaxOnGratuity ? 5 : 6;
    double sum = 0;
    // Box 7 stays out because it holds the subtotal made from this sum; adding it would count the
    // earlier result again.
    for (int k = 0; k <= last; ++k)
        sum += vb::Val(boxes.txtAmount[k]);
    return sum + vb::Val(boxes.txtAmount[8]);
}

// The order matters: surcharge, gratuity, subtotal, tax, total, outstanding, each reading the
// boxes filled before it. With box 0 at 100, gratuity 15 percent, tax 13 percent and no surcharge
// or other charges, taxed gratuity gives subtotal 115.00, tax 14.95 and total 129.95. With untaxed
// gratuity the pre-tax subtotal is 100.00, tax 13.00, box 7 113.00 and the total 128.00.
void RecalculateCharges(
    TripChargeBoxes& boxes, int index, const ChargeSettings& settings, const DriverFigures& driver)
{
    auto& amount = boxes.txtAmount;
    // An index outside the charge boxes is treated as the base amount, which keeps the array
    // accesses below in range.
    if (index < 0 || index >= static_cast<int>(amount.size()))
        index = 0;
    const double tax = vb::Val(boxes.txtFederalTaxPC);
    NumericOrZero(amount[index]);

    // Must precede the gratuity, whose base takes in box 8 when includeMisc is set.
    amount[8] = CalcFuelSurcharge(
        amount[0], amount[8], boxes.chkOverrideFuelSurcharge, settings.fuelSurcharge);

    double gratuityBase = vb::Val(amount[0]);
    if (settings.includeMisc) {
        for (int k = 1; k <= 5; ++k)
            gratuityBase += vb::Val(amount[k]);
        gratuityBase += vb::Val(amount[8]);
    }
    if (!boxes.chkOverrideGratuity)
        amount[6] = Plain(vb::Val(boxes.txtGratuityPC) / 100 * gratuityBase);
    if (!settings.includeMisc)
        boxes.gratuityPCVisible = !boxes.chkOverrideGratuity;
    amount[6] = FormattedText(amount[6]);

    // Each figure is read back from the formatted text before it, so the tax comes from
    // the subtotal in cents, the total from the subtotal and gratuity in cents.
    const double sum = AddTotal(boxes, settings);
    // Box 7 means two things: the subtotal before tax when gratuity is taxed, the amount with tax
    // when it is not. The total below depends on the same setting and must change together with
    // this.
    if (!settings.doNotApplyTaxOnGratuity) {
        amount[7] = Formatted(sum);
        boxes.txtTaxAmount = Formatted(tax * vb::Val(amount[7]) / 100);
    } else {
        boxes.txtSubtotalPreTax = Formatted(sum);
        amount[7] = Formatted((tax / 100 + 1) * vb::Val(boxes.txtSubtotalPreTax));
        boxes.txtTaxAmount = Formatted(tax / 100 * vb::Val(boxes.txtSubtotalPreTax));
    }
    // Formatted only now, so for boxes 0 to 5 the sum above has read the text with all its digits.
    amount[index] = FormattedText(amount[index]);

    const double total = settings.doNotApplyTaxOnGratuity ? vb::Val(amount[7]) + vb::Val(amount[6])
                                                          : vb::Val(amount[7]) * (tax / 100 + 1);
    boxes.txtTotalPlusGST = FormattedText(Plain(total));
    boxes.txtAmtOutstand = Formatted(
        vb::Val(boxes.txtTotalPlusGST) - vb::Val(boxes.txtAmtPaid) - vb::Val(boxes.txtCurrentPay));

    CommissionStep(boxes, settings, driver);
}

// The discount goes first because it writes box 0, from which the recalculation then prices
// everything else; index 0 also gets that plain text formatted.
void ApplyAccountDiscount(TripChargeBoxes& boxes, const TripTimes& times,
    const ChargeSettings& settings, const DriverFigures& driver)
{
    DiscountBaseAmount(boxes, times, settings);
    RecalculateCharges(boxes, 0, settings, driver);
}

void RegionRateLostFocus(
    TripChargeBoxes& boxes, const TripTimes& times, const ChargeSettings& settings)
{
    // Formatted before it is multiplied, so the base agrees with the rate shown: 45.555 becomes
    // 45.56, and 2 hours give 91.12.
    boxes.txtRegionRate = FormattedText(boxes.txtRegionRate);
    DiscountBaseAmount(boxes, times, settings);
    // Shown with two decimals like every other amount, as the recalculation would.
    boxes.txtAmount[0] = FormattedText(boxes.txtAmount[0]);
}

void CurrentPayLostFocus(TripChargeBoxes& boxes)
{
    boxes.txtAmtOutstand = Plain(
        vb::Val(boxes.txtTotalPlusGST) - vb::Val(boxes.txtAmtPaid) - vb::Val(boxes.txtCurrentPay));
    // Compared in cents: the residue of a subtraction never leaves a paid trip PARTIAL.
    const qint64 outstanding = money::CentsOf(boxes.txtAmtOutstand);
    const qint64 total = money::CentsOf(boxes.txtTotalPlusGST);
    if (outstanding == total)
        boxes.txtPaidYN = QStringLiteral("NIL");
    if (outstanding > 0 && outstanding < total)
        boxes.txtPaidYN = QStringLiteral("PARTIAL");
    // The tests are separate and the last match wins: a trip with a total of 0 and nothing paid
    // matches NIL first and ends as FULL.
    if (outstanding <= 0)
        boxes.txtPaidYN = QStringLiteral("FULL");
    boxes.txtAmtPaid = FormattedText(boxes.txtAmtPaid);
    boxes.txtCurrentPay = FormattedText(boxes.txtCurrentPay);
    boxes.txtAmtOutstand = money::FormattedWithZero(vb::Val(boxes.txtAmtOutstand));
}

// The three lists grow together, one entry per row, so one index serves them all. A result that
// hit the row limit gives an empty list, just like no rows.
RegionList RegionsFromResult(const QueryResult& result)
{
    RegionList regions;
    if (result.IsNoRows() || result.IsRowLimit())
        return regions;
    for (int r = 1; r <= result.Rows(); ++r) {
        regions.names << result.Value(r, 1);
        regions.rates << result.Value(r, 2);
        regions.flatFees << static_cast<float>(vb::Val(result.Value(r, 3)));
    }
    return regions;
}

RegionList LoadRegionList()
{
    QueryResult result;
    GetRegions(result);
    return RegionsFromResult(result);
}

QString RegionRateText(const RegionList& regions, int listIndex, bool flatRate)
{
    // Checking names alone is enough for the other two lists only while all three have the same
    // length.
    if (listIndex < 0 || listIndex >= regions.names.size())
        return Formatted(0);
    return flatRate ? Formatted(SingleValue(regions.flatFees[listIndex]))
                    : FormattedText(regions.rates[listIndex]);
}

QStringList FlatRateRateTexts(bool ticked, const RegionList& regions, int regionItem,
    const QString& rateNow, QString& remembered, bool firstActivation)
{
    if (firstActivation || regions.names.isEmpty())
        return {};
    if (ticked) {
        remembered = rateNow;
        // A region without a flat fee has none to offer: the rate typed is the flat rate.
        const int index = regionItem - 1;
        // With 45.00 typed and a region fee of 0, the box keeps 45.00 instead of dropping to zero.
        if (index >= 0 && index < regions.flatFees.size() && regions.flatFees[index] == 0
            && vb::Val(rateNow) != 0)
            return { rateNow };
        return { RegionRateText(regions, index, true) };
    }
    // Two texts, to be applied in this order: the remembered rate, then the region's hourly rate,
    // which is what the box ends with.
    return { remembered, RegionRateText(regions, regionItem - 1, false) };
}

QString FlatRateLabel(bool ticked)
{
    return ticked ? QString() : QStringLiteral("/Hour");
}
