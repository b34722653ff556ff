/*
 * Turns stored, typed or picked texts into what the trip editor shows or decides. The functions do
 * not call one another and return new values, leaving their arguments untouched, so they can run
 * in any order. Numbers are read from text with vb::Val, so a blank box or column counts as 0.
 */
#include "modTripEditor.h"

#include "modDateFunctions.h"
#include "modMessages.h"
#include "vbruntime.h"

bool TripLocked(
    const QString& amtOutstanding, const QString& totalPlusTax, const QString& invoiceNum)
{
    // The test on the total keeps a trip without charges open, as its outstanding amount is 0 too.
    // An invoice number locks even a trip with money still owed.
    return (vb::Val(amtOutstanding) == 0 && vb::Val(totalPlusTax) != 0) || vb::Val(invoiceNum) != 0;
}

QString TotalLabelText(bool doNotApplyTaxOnGratuity, const QString& taxPercent)
{
    if (doNotApplyTaxOnGratuity)
        return MessageText(126);
    return MessageText(124) + u' ' + taxPercent + MessageText(125);
}

QString SubtotalLabelText(const QString& head, const QString& taxPercent, const QString& taxName)
{
    return head + u' ' + vb::LTrim(taxPercent) + QStringLiteral("% ") + taxName;
}

TripDateBoxes StoredTripDate(int dateNumber, const QString& appDateFormat)
{
    const QString d = DateNumberToText(dateNumber);
    TripDateBoxes boxes;
    boxes.txtDate = NormalizeDate(d, appDateFormat);
    // Any other format is taken as month first. For 31 January under DD/MM/YYYY, d starts with
    // 01/31, so txtMonth takes 31 and txtDay 01.
    const bool dayFirst = appDateFormat == u"DD/MM/YYYY";
    boxes.txtMonth = vb::Mid(d, dayFirst ? 4 : 1, 2);
    boxes.txtDay = vb::Mid(d, dayFirst ? 1 : 4, 2);
    boxes.txtYear = vb::Mid(d, 7, 4);
    return boxes;
}

TripDateBoxes PickedTripDate(
    const QString& day, const QString& month, const QString& year, const QString& appDateFormat)
{
    TripDateBoxes boxes;
    const bool dayFirst = appDateFormat == u"DD/MM/YYYY";
    boxes.txtMonth = dayFirst ? day : month;
    boxes.txtDay = dayFirst ? month : day;
    boxes.txtYear = year;
    boxes.txtDate = boxes.txtMonth + u'/' + boxes.txtDay + u'/' + year;
    return boxes;
}

StdTimeParts StoredStdTime(const QString& storedTime, bool standardTime)
{
    const QString t = ConvertDBTimeToStandard(storedTime, standardTime);
    // Cuts by position: "02:30 PM" gives "02", "30" and "PM", so the converted text must keep that
    // layout.
    return { vb::Mid(t, 1, 2), vb::Mid(t, 4, 2), vb::Right(t, 2) };
}

// Label k belongs to amount k + 1, because amount 0 is the base. The airport word must come in
// upper case, since only the labels are converted. A box already holding an amount is passed over,
// so its figure is not replaced.
int AirportChargeBox(const std::array<QString, 5>& labels, const std::array<QString, 9>& amounts,
    const QString& airportWord)
{
    for (int k = 0; k < 5; ++k)
        if (vb::UCase(labels[k]).contains(airportWord) && vb::Val(amounts[k + 1]) == 0)
            return k + 1;
    return -1;
}

SettledLines SettledReservationLines(
    const QStringList& waits, const QStringList& stops, const QStringList& tollDistances)
{
    auto sum = [](const QStringList& texts) {
        double total = 0;
        for (const QString& t : texts)
            total += vb::Val(t);
        return total;
    };
    SettledLines lines;
    const double wait = sum(waits);
    if (wait > 0)
        lines.wait = QStringLiteral(">> ") + MessageText(339) + QStringLiteral(" -   ")
            + vb::Format(wait, u"0.0");
    // Rounded once, after summing, and a sum for which CInt gives no value counts as 0. For the
    // distances below, 0.4 and 0.4 make 0.8 and show as 1, where rounding each leg would show
    // nothing.
    const int stopCount = vb::CInt(sum(stops)).value_or(0);
    if (stopCount >= 1)
        lines.stops = QStringLiteral(">> ") + MessageText(340) + QStringLiteral(" -   ")
            + QString::number(stopCount);
    const int distance = vb::CInt(sum(tollDistances)).value_or(0);
    if (distance >= 1)
        lines.tollDistance = QStringLiteral(">> ") + MessageText(341) + QStringLiteral(" -   ")
            + QString::number(distance);
    return lines;
}

QString SettledPassengerText(const QStringList& passengers)
{
    // value(0) gives an empty text for an empty list, where indexing would be out of range.
    QString text = passengers.value(0);
    for (int k = 1; k < passengers.size(); ++k)
        if (!vb::LTrim(passengers[k]).isEmpty())
            return text + QStringLiteral(" +");
    return text;
}

QString SettledDestination(const QStringList& toAddresses)
{
    QString to;
    // Later addresses overwrite earlier ones and blank ones are skipped: "A", "", "C", "" ends as
    // "C". Only the first is taken even when blank.
    for (int k = 0; k < toAddresses.size(); ++k)
        if (k == 0 || !vb::LTrim(toAddresses[k]).isEmpty())
            to = toAddresses[k];
    return to;
}
