#pragma once
// The rules of the trips list that need no window: the default from date, the grid's
// columns, the client-side filters, and the hidden key sequence of the SQL tool.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

inline constexpr int kTripListCols = 18;

// The from date at opening: the cut-off setting when its last four characters are above
// "2000" (as text), else today less two calendar months in the application format.
QString DefaultTripListFrom(
    const QString& cutoffSetting, const QDate& today, const QString& appDateFormat);

// A later from date for an opening range that held more trips than one list takes: the day
// halfway from the from date (YYYYMMDD) to today, in the application format; "" when the
// range is one day or less already, or the from date is no date.
QString NarrowedTripListFrom(int fromNumber, const QDate& today, const QString& appDateFormat);

// The 17 headings of columns 1 to 17.
QStringList TripListHeadings();
// Widths in twips of columns 0 to 17 for the grid's row height and gsngGridScale.
QList<int> TripListWidths(int rowHeight, float gridScale);
// The flex grid's alignment code of each column (9: the grid's default).
QList<int> TripListAlignments();
// The date cells last made, kept by the caller from row to row: the rows of a list come by
// date, so a run of one day (and a month's invoice date) is worked out once.
struct TripListDateCells {
    QString tripNumber, tripText;
    QString invoiceNumber, invoiceText;
};
// The 18 cells of a grid row from the 17 result columns (index 0 = result column 1).
QStringList TripListCells(
    const QStringList& result, const QString& appDateFormat, TripListDateCells* dates = nullptr);

// The filters that the list applies to each fetched row.
struct TripListFilters {
    QString orderNum; // txtOrderNumberFilter
    QString driver; // cboFilterDriver
    QString passenger; // cboPassengers
    QString invoice; // txtFilterInvoice
};
// Whether a fetched row is listed. onRelatedReservation asks whether the passenger is on
// the reservation that the trip settled; it is asked only when a passenger filter is set
// and the trip number and driver filters passed.
bool TripRowListed(const TripListFilters& filters, const QStringList& result,
    const std::function<bool(const QString& passenger, double trip)>& onRelatedReservation);

// The hidden key sequence: the buffer after a key typed into the grid; complete is set when
// it made "GOSQL" (the buffer is then empty again).
QString TripListKeyBuffer(const QString& buffer, QChar typed, bool& complete);
