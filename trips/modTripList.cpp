/*
 * Works out what the trips list shows: the from date it opens with, the grid's headings, widths
 * and alignments, the cells of a row, and whether a row passes the filters. The functions keep no
 * state of their own; the date cells last made and the typed key buffer belong to the caller, who
 * passes them in again each time. TripListHeadings, TripListWidths, TripListAlignments and
 * TripListCells share one column order, so a column moved in one must move in the others.
 */
#include "modTripList.h"

#include "modDateFunctions.h"
#include "modMessages.h"
#include "money.h"
#include "vbruntime.h"

#include <cmath>

QString DefaultTripListFrom(
    const QString& cutoffSetting, const QDate& today, const QString& appDateFormat)
{
    // A setting ending in "2000" itself is not above the limit and falls through to the two-month
    // default.
    if (!cutoffSetting.isEmpty() && vb::Right(cutoffSetting, 4) > QLatin1String("2000"))
        return cutoffSetting;
    const QDate from = today.addMonths(-2); // a day past the shorter month's end is its last
    return NormalizeDate(
        QStringLiteral("%1/%2/%3").arg(from.month()).arg(from.day()).arg(from.year()),
        appDateFormat);
}

QString NarrowedTripListFrom(int fromNumber, const QDate& today, const QString& appDateFormat)
{
    // 20240315 splits into 2024, 3 and 15.
    const QDate from(fromNumber / 10000, fromNumber / 100 % 100, fromNumber % 100);
    // With one day left, half the span is 0 and the same from date would come back, so a caller
    // narrowing again would get no further. A from date after today gives a negative span and
    // stops here too.
    if (!from.isValid() || from.daysTo(today) < 2)
        return {};
    // Whole days, rounded down: 1 March to 11 March is 10 days and gives 6 March.
    const QDate half = from.addDays(from.daysTo(today) / 2);
    return NormalizeDate(
        QStringLiteral("%1/%2/%3").arg(half.month()).arg(half.day()).arg(half.year()),
        appDateFormat);
}

QStringList TripListHeadings()
{
    return { QStringLiteral("Trip #"), QStringLiteral("Date"), QStringLiteral("Acct ID"),
        QStringLiteral("Account Name 1"), QStringLiteral("Account Name 2"),
        QStringLiteral("Region"), QStringLiteral("Hrs Worked"), QStringLiteral("Amount"),
        QStringLiteral("Misc"), QStringLiteral("Total"), QStringLiteral("Invoice #"),
        QStringLiteral("Invoice Date"), QStringLiteral("Passenger"), QStringLiteral("Pay Status"),
        QStringLiteral("Amt Paid"), QStringLiteral("Balance"), QStringLiteral("Driver") };
}

QList<int> TripListWidths(int rowHeight, float gridScale)
{
    // Column factors; 0 hides a column. The trip number gets a factor of its own, so its
    // numbers and heading show (a fixed 100 twips is narrower than one digit).
    const int factors[kTripListCols]
        = { 0, 6, 10, 9, 14, 14, 16, 0, 0, 0, 8, 8, 10, 20, 9, 9, 9, 19 };
    // Column 0 is 500 twips whatever its factor. Columns 7 to 9 (hours, amount, misc) come out 0
    // wide, yet TripListCells still fills them.
    QList<int> widths;
    for (int c = 0; c < kTripListCols; ++c)
        widths << (c == 0 ? 500
                          : int(std::lround(double(rowHeight) * double(gridScale) * factors[c])));
    return widths;
}

QList<int> TripListAlignments()
{
    constexpr int left = 1, centre = 4, right = 6, general = 9;
    return { general, centre, centre, centre, left, left, left, centre, right, right, right, right,
        centre, general, centre, right, right, left };
}

namespace {

QString DateCell(const QString& number, const QString& appDateFormat)
{
    return NormalizeDate(DateNumberToText(int(vb::Val(number))), appDateFormat);
}

// The same, the last one made kept in (number, text).
QString DateCellOf(const QString& number, const QString& appDateFormat, QString* lastNumber, QString* lastText)
{
    if (!lastNumber)
        return DateCell(number, appDateFormat);
    // A fresh TripListDateCells holds null strings, and a null QString equals an empty one;
    // without the isNull test an empty first number would pass as already made. The format is not
    // part of the key, so one set of kept cells serves one date format.
    if (number != *lastNumber || lastText->isNull()) {
        *lastNumber = number;
        *lastText = DateCell(number, appDateFormat);
    }
    return *lastText;
}

// "#0.00" of whole cents: "0.50", "-12.30".
QString CentsCell(qint64 cents)
{
    // Digits are taken from the size and the sign is put back last: -5 / 100 is 0, which would
    // lose the minus of "-0.05".
    const qint64 size = cents < 0 ? -cents : cents;
    QString text = QString::number(size / 100);
    text += u'.';
    text += QChar(u'0' + int(size % 100 / 10));
    text += QChar(u'0' + int(size % 10));
    return cents < 0 ? u'-' + text : text;
}

QString AmountCell(const QString& text)
{
    // A plain amount and the general way give the same cell.
    const std::optional<qint64> cents = money::PlainCents(text.utf16(), text.size());
    return cents ? CentsCell(*cents) : money::FormattedWithZero(vb::Val(text));
}

QString SumCell(const QString& first, const QString& second)
{
    const std::optional<qint64> a = money::PlainCents(first.utf16(), first.size());
    const std::optional<qint64> b = money::PlainCents(second.utf16(), second.size());
    // Cents are added only when both texts are plain (1050 + 250 gives "13.00"); otherwise both go
    // through Val, so cents never meet whole units.
    if (a && b)
        return CentsCell(*a + *b);
    return money::FormattedWithZero(vb::Val(first) + vb::Val(second));
}

} // namespace

// Total is the balance (result column 14) plus the amount paid (13): 10.00 and 40.00 show 50.00.
QStringList TripListCells(const QStringList& result, const QString& appDateFormat, TripListDateCells* dates)
{
    // Columns count from 1 here; value() gives an empty string where a row is too short.
    auto r = [&result](int column) { return result.value(column - 1); };
    // A trip without an invoice date leaves the kept invoice date alone, so it does not break a
    // run.
    const QString invoiceDate = vb::Val(r(15)) != 0
        ? DateCellOf(r(15), appDateFormat, dates ? &dates->invoiceNumber : nullptr,
              dates ? &dates->invoiceText : nullptr)
        : QString();
    const QString tripDate = DateCellOf(
        r(5), appDateFormat, dates ? &dates->tripNumber : nullptr, dates ? &dates->tripText : nullptr);
    // "Account Name 1" is the account's main name, FirstName (result column 8).
    return { QString(), r(1), tripDate, r(6), r(8), r(7), r(9), r(10), AmountCell(r(11)),
        AmountCell(r(12)), SumCell(r(14), r(13)), r(4), invoiceDate, r(3), r(16), AmountCell(r(13)),
        vb::Format(r(14), u""), r(17) };
}

bool TripRowListed(const TripListFilters& filters, const QStringList& result,
    const std::function<bool(const QString&, double)>& onRelatedReservation)
{
    auto r = [&result](int column) { return result.value(column - 1); };
    if (!filters.orderNum.isEmpty() && r(1) != filters.orderNum)
        return false;
    const QString driver = vb::Trim(filters.driver);
    // The filter compares result column 2, while the Driver cell shows column 17.
    if (!driver.isEmpty() && filters.driver != u"-- Driver --" && vb::Trim(r(2)) != driver)
        return false;
    // Either match keeps the row. The callback comes first, so it runs even where the name would
    // match; the name test is a case-sensitive part match.
    const QString passenger = vb::Trim(filters.passenger);
    if (!passenger.isEmpty() && passenger != u"-- Passenger --"
        && !onRelatedReservation(filters.passenger, vb::Val(r(1)))
        && !vb::Trim(r(3)).contains(filters.passenger))
        return false;
    return filters.invoice.isEmpty() || r(4) == filters.invoice;
}

QString TripListKeyBuffer(const QString& buffer, QChar typed, bool& complete)
{
    const QString next = buffer + typed.toUpper();
    complete = next == u"GOSQL";
    // "GOS" and "q" give "GOSQ", which is kept. A wrong key empties the buffer and is dropped
    // itself: after "GO", a "G" leaves nothing.
    if (!complete && QStringLiteral("GOSQL").startsWith(next))
        return next;
    return QString();
}
