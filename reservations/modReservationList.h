#pragma once
// What the reservation list sends and shows, as plain values: the filter text of its
// statement, the column list, the status colours and the tests its actions make on the
// cells of the current row.
#include <QList>
#include <QString>
#include <QStringList>

// The filter boxes and check boxes as the list window holds them, texts as typed.
struct ReservationListFilters {
    bool showConverted = false; // chkShowConvertedReserv
    QString eventDate; // txtFilterEventDate, application date format
    QString eventDateTo; // txtFilterEventDateTO
    QString reservNo; // txtFilterReservNo
    QString relOrdNum; // txtFilterRelOrdNum
    QString vehicle; // cboVehicles
    QString driver; // cboDrivers
    QString accountId; // txtAccountID
    bool showWebOnly = false; // chkShowWebReservations
    bool showCancelled = false; // chkShowCancelled
    QString status; // cboStatus
    QString passenger; // cboPassengers
    QString address; // txtAddressFilter
    // The list entries that mean "no choice": messages 157, 148 and 287.
    QString vehiclePlaceholder;
    QString driverPlaceholder;
    QString passengerPlaceholder;
};

// The number that the leading digits of the trimmed text form, as plain decimal digits;
// "0" when it starts with none.
QString LeadingNumberText(const QString& text);

// The filter text W, from " WHERE ID > 0" on.
QString ReservationListWhere(const ReservationListFilters& filters, const QString& appDateFormat);
// "SELECT ... as [Dispatch] ": the 15 columns, the event date day first for "DD/MM/YYYY".
QString ReservationListColumns(const QString& appDateFormat);
// The whole statement: columns, table, filter text and order.
QString ReservationListSQL(const ReservationListFilters& filters, const QString& appDateFormat);

// Pairs "text,number" of status entries 2, 3, 4, 7, 9, 10, 11, 13 and 5 joined by "|";
// entry 7 takes the number of entry 2. texts and indexes are indexed by entry (0 unused);
// an entry without a text is left out, so no row with an empty status is coloured.
QString ReservationStatusColours(const QStringList& texts, const QStringList& indexes);

// The widths in twips of grid columns 0 to 14 at each refresh.
const QList<int>& ReservationListWidths();

// A cancel-date cell holds a date: it sorts at or after "0" by character code, so a single
// blank or an empty cell does not.
bool HasCancelDate(const QString& cancelDateCell);

// "Number of Records: n" for a grid of rows (heading row included) whose first cell is
// firstCell.
// The status line after a web import: what it brought in (the new reservation numbers,
// at most ten named), and whether it ended with an error. idsRead false: the numbers
// could not be read.
QString WebImportOutcomeText(int exitStatus, const QList<qint32>& ids, bool idsRead);
// Panel 2 once Dispatch Now's program has ended: the reservation's status as the list now
// shows it ("" when the row is not shown), or that it failed.
QString DispatchOutcomeText(qint32 reservation, int exitStatus, const QString& statusShown);
// The web reservations numbered above the one given, as the import adds them.
QString WebImportedSQL(qint32 above);
QString RecordCountText(int gridRows, const QString& firstCell);
