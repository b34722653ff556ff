#pragma once
// What the availability board computes: the month's shape, the hour labels, the cells a
// booking takes, the statements that read the bookings, and the texts of a pick. The
// board's columns 2..25 are the hours 0..23; row r is day r - 1.
#include <QDate>
#include <QString>
#include <QStringList>

// Which chooser a paint reads: the vehicle type (Combo3) or the driver (cboDriver).
enum class BoardChooser { VehicleType = 1, Driver = 2 };

constexpr int kBoardFirstHourCol = 2;
constexpr int kBoardLastHourCol = 25;

int DaysInMonth(int month, int year);
// The labels of row 1 over the hour columns: "12", "01".."11", "12", "01".."11" in 12-hour
// display, else "00".."23".
QStringList BoardHourLabels(bool standardTime);
// The years the year chooser lists: 2000 to the year after this one.
QStringList BoardYears(int thisYear);

// The columns one booking takes on its own day, and on the next day when it runs past
// midnight (nextDayEndCol 1 or less marks nothing there).
struct BookingCells {
    int startCol = 0;
    int endCol = 0;
    bool overnight = false;
    int nextDayEndCol = 0;
};
// A booking of the month's days (the overnight part goes on the next row, when there is one).
BookingCells MonthBookingCells(const QString& pickup, const QString& dismiss);
// A booking of the first day of the next month: it ends with its day at the latest.
BookingCells NextMonthDayCells(const QString& pickup, const QString& dismiss);
// The end column on day 1 of a previous day's booking that ran past midnight; 0 when it
// did not, or ended exactly at midnight.
int CarryOverEndCol(const QString& pickup, const QString& dismiss);
// The end column of a job's final dismiss: its hour's column, the one before on a full hour.
int DismissEndCol(const QString& dismiss);
// Day of month of an EventDate as the service answers it (month/day/year); 0 when none.
int EventDay(const QString& eventDate);

// The active bookings of the chooser's choice in a range of days (inclusive), on one day,
// and the ones of one day that run past midnight (written as a #...# literal).
QString BoardMonthSQL(BoardChooser chooser, const QString& choice, const QDate& first,
    const QDate& last);
QString BoardDaySQL(BoardChooser chooser, const QString& choice, const QDate& day);
QString BoardPreviousDaySQL(
    BoardChooser chooser, const QString& choice, const QDate& day, bool overnightOnly);

// ---- The pick ------------------------------------------------------------------------------

// " AM"/" PM" of the start and the end of a pressed hour column ("" in 24-hour display).
QString BoardStartMark(int col, bool standardTime);
QString BoardEndMark(int col, bool standardTime);
// The hour after a column's label: the next hour, 1 after "12" in 12-hour display.
int BoardEndHour(const QString& hourLabel, bool standardTime);
// "AM" or "PM" of a start column and of an end column (column 25 ends at midnight).
QString StartAmPm(int startCol);
QString EndAmPm(int endCol);
// The start time of a start column and the end time of an end column, as stored (24-hour
// "HH:00"; the end of column 25 is "24:00").
QString StartTimeOfCol(int startCol);
QString EndTimeOfCol(int endCol);
// A shown time ("hh:mm AM" in 12-hour display) as handed to the editor: 24-hour text.
QString BoardHandOverTime(const QString& shown, bool standardTime);
// "January 5, 2010"
QString BoardDayText(const QString& monthName, int day, int year);
