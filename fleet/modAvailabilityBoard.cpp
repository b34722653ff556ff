/*
 * Holds the rules of the availability board that need no widgets: the queries for bookings, the
 * conversion of booking times to grid columns, and the way back from picked columns to times and
 * AM/PM marks. Start columns count from kBoardFirstHourCol, while an end column is the hour plus
 * one, so the two scales must not be mixed. Times are compared as text, which gives the right
 * order only for zero-padded 24-hour "hh:mm" values.
 */
#include "modAvailabilityBoard.h"

#include "modDateFunctions.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

const QString kMidnight = QStringLiteral("00:00");

int HourOf(const QString& time)
{
    return int(vb::Val(vb::Left(time, 2)));
}

QString Serial(const QDate& day)
{
    return QString::number(DaySerial(day));
}

// The parentheses around the OR matter: without them the choice and day conditions would apply to
// the second half alone. The day condition is pasted in as it stands, so callers pass finished
// SQL.
QString BookingsSQL(BoardChooser chooser, const QString& choice, const QString& dayCondition)
{
    const QString column = chooser == BoardChooser::VehicleType ? QStringLiteral("cboVehicleType")
                                                                : QStringLiteral("DriverID");
    // A blank or missing cancellation date is a standing reservation; web orders have none.
    return QStringLiteral("SELECT txtPickupTime1, FinalDismiss, EventDate FROM Reservations "
                          "WHERE (UserDefinedRef10 <= '_' OR UserDefinedRef10 IS NULL) AND ")
        + column + QStringLiteral(" = ") + SqlText(choice) + QStringLiteral(" AND ") + dayCondition
        + QStringLiteral(" ORDER BY EventDate");
}

} // namespace

// Gives 0 for a month or year that forms no valid date, and 29 for month 2 of 2024.
int DaysInMonth(int month, int year)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QStringList BoardHourLabels(bool standardTime)
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour) {
        int shown = hour;
        // Hours 0 and 12 both show as 12, and 13 shows as 01, so a label alone does not tell
        // morning from afternoon.
        if (standardTime)
            shown = hour % 12 == 0 ? 12 : hour % 12;
        labels << vb::Format(shown, u"00");
    }
    return labels;
}

QStringList BoardYears(int thisYear)
{
    QStringList years;
    // The lower bound keeps 2000 in the list even if the clock reports an earlier year.
    for (int year = 2000; year <= std::max(thisYear + 1, 2000); ++year)
        years << QString::number(year);
    return years;
}

// "17:00" gives 18 and "17:30" gives 19, as a started hour counts as taken.
int DismissEndCol(const QString& dismiss)
{
    // A job that ends on the full hour does not take that hour.
    return HourOf(dismiss) + (vb::Val(vb::Right(dismiss, 2)) > 0 ? 2 : 1);
}

// Splits a booking at midnight. Pickup "22:00" with dismissal "06:00" fills its own day to the
// last column and sets nextDayEndCol to 7. A dismissal at "00:00" ends with the day and is not
// overnight.
BookingCells MonthBookingCells(const QString& pickup, const QString& dismiss)
{
    BookingCells cells;
    cells.startCol = HourOf(pickup) + kBoardFirstHourCol;
    cells.endCol = DismissEndCol(dismiss);
    if (dismiss == kMidnight && !(pickup < dismiss))
        cells.endCol = kBoardLastHourCol;
    // An end that is not after the pickup (an equal one too) lies on the next day.
    if (dismiss != kMidnight && !(dismiss > pickup)) {
        // nextDayEndCol has to be saved before endCol is overwritten with the end of the day.
        cells.overnight = true;
        cells.nextDayEndCol = cells.endCol;
        cells.endCol = kBoardLastHourCol;
    }
    cells.endCol = std::min(cells.endCol, kBoardLastHourCol);
    return cells;
}

// Covers one day only and reports no overnight part. An end column left of the start, as with
// "22:00" to "06:00", means the job runs on, so the day is filled to its last column.
BookingCells NextMonthDayCells(const QString& pickup, const QString& dismiss)
{
    BookingCells cells;
    cells.startCol = HourOf(pickup) + kBoardFirstHourCol;
    cells.endCol = DismissEndCol(dismiss);
    if (dismiss == kMidnight || cells.endCol < cells.startCol || cells.endCol > kBoardLastHourCol)
        cells.endCol = kBoardLastHourCol;
    return cells;
}

// Returns how far a job from the day before reaches into this one, or 0 if it does not. "22:00" to
// "06:30" gives 8.
int CarryOverEndCol(const QString& pickup, const QString& dismiss)
{
    if (dismiss == kMidnight || dismiss > pickup)
        return 0;
    // A job without an end time ends with its own day, as it does inside the month.
    if (dismiss.trimmed().isEmpty())
        return 0;
    const int end = DismissEndCol(dismiss);
    return end > kBoardLastHourCol || end < kBoardFirstHourCol ? kBoardLastHourCol : end;
}

// Takes the second part of a month/day/year text, so "3/15/2024" gives 15. Text with fewer than
// three parts gives 0.
int EventDay(const QString& eventDate)
{
    const QStringList parts = eventDate.split(QLatin1Char('/'));
    return parts.size() < 3 ? 0 : int(vb::Val(parts.at(1)));
}

QString BoardMonthSQL(
    BoardChooser chooser, const QString& choice, const QDate& first, const QDate& last)
{
    return BookingsSQL(chooser, choice,
        QStringLiteral("EventDate BETWEEN ") + Serial(first) + QStringLiteral(" AND ")
            + Serial(last));
}

QString BoardDaySQL(BoardChooser chooser, const QString& choice, const QDate& day)
{
    return BookingsSQL(chooser, choice, QStringLiteral("EventDate = ") + Serial(day));
}

QString BoardPreviousDaySQL(
    BoardChooser chooser, const QString& choice, const QDate& day, bool overnightOnly)
{
    QString condition = QStringLiteral("EventDate = ") + SqlDate(day);
    // Equal times count as overnight, as in MonthBookingCells. Midnight dismissals also pass this
    // filter, and CarryOverEndCol then returns 0 for them.
    if (overnightOnly)
        condition += QStringLiteral(" AND FinalDismiss <= txtPickupTime1");
    return BookingsSQL(chooser, choice, condition);
}

QString BoardStartMark(int col, bool standardTime)
{
    if (!standardTime)
        return {};
    return col <= 13 ? QStringLiteral(" AM") : QStringLiteral(" PM");
}

QString BoardEndMark(int col, bool standardTime)
{
    if (!standardTime)
        return {};
    // Noon as an end is column 13 and already PM, whereas a start in column 13 is still AM. The
    // last column is the midnight end, hence AM.
    return col <= 12 || col == kBoardLastHourCol ? QStringLiteral(" AM") : QStringLiteral(" PM");
}

// The end is the close of the clicked hour: "11" gives 12, and on the 12-hour clock "12" wraps to
// 1 instead of 13.
int BoardEndHour(const QString& hourLabel, bool standardTime)
{
    if (standardTime && hourLabel == u"12")
        return 1;
    return int(vb::Val(hourLabel)) + 1;
}

QString StartAmPm(int startCol)
{
    return startCol <= 13 ? QStringLiteral("AM") : QStringLiteral("PM");
}

QString EndAmPm(int endCol)
{
    return endCol <= 12 || endCol == kBoardLastHourCol ? QStringLiteral("AM")
                                                        : QStringLiteral("PM");
}

QString StartTimeOfCol(int startCol)
{
    return vb::Format(startCol - kBoardFirstHourCol, u"00") + QStringLiteral(":00");
}

// Reverses DismissEndCol for full hours: column 18 gives "17:00". A "17:30" dismissal, column 19,
// comes back as "18:00".
QString EndTimeOfCol(int endCol)
{
    return vb::Format(endCol - 1, u"00") + QStringLiteral(":00");
}

QString BoardHandOverTime(const QString& shown, bool standardTime)
{
    // A 24-hour time is already what the editor stores: noon stays "12:00".
    if (!standardTime)
        return shown;
    // Expects the time in the first five characters and the mark in the last two, so "05:00 PM" is
    // passed on as "05:00" and "PM".
    return ConvertStandardTimeToDB(vb::Left(shown, 5), vb::Right(shown, 2));
}

QString BoardDayText(const QString& monthName, int day, int year)
{
    return monthName + QLatin1Char(' ') + QString::number(day) + QStringLiteral(", ")
        + QString::number(year);
}
