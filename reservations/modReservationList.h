#pragma once
// What the reservation list sends and shows, as plain values: the filter text of its
// statement, the column list, the status colours and the tests its actions make on the
// cells of the current row.
#include <QList>
#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QTime;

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
// "SELECT ... as [Dispatch], <count> ": the 15 columns, the event date day first for
// "DD/MM/YYYY", and a 16th, hidden: the row's change count (kReservationListCountCol).
QString ReservationListColumns(const QString& appDateFormat);
inline constexpr int kReservationListCountCol = 16;
// The whole statement: columns, table, filter text and order.
QString ReservationListSQL(const ReservationListFilters& filters, const QString& appDateFormat);

// The reservations a list of the filters would hold, counted; nothing without a whole answer.
using ReservationListCounter = std::function<std::optional<qint64>(const ReservationListFilters&)>;
// A list of the filters that passes limit rows ends earlier: the latest last day (in the
// application's format) from the first one on whose list fits, found by counting. Empty when
// the first day has no date, when its day alone passes the limit, or without an answer.
QString NarrowedReservationListTo(const ReservationListFilters& filters,
    const QString& appDateFormat, qint64 limit, const ReservationListCounter& count);

// Pairs "text,number" of status entries 2, 3, 4, 7, 9, 10, 11, 13 and 5 joined by "|";
// entry 7 takes the number of entry 2. texts and indexes are indexed by entry (0 unused);
// an entry without a text is left out, so no row with an empty status is coloured.
QString ReservationStatusColours(const QStringList& texts, const QStringList& indexes);

// The widths in twips of grid columns 0 to 16 at each refresh; the count's column hidden.
const QList<int>& ReservationListWidths();

// A cancel-date cell holds a date: it sorts at or after "0" by character code, so a single
// blank or an empty cell does not.
bool HasCancelDate(const QString& cancelDateCell);

// What one web import did, as the list learns it after the run.
struct WebImportOutcome {
    int exitStatus = 0;
    QList<qint32> ids; // the new reservations
    bool idsRead = true; // false: the numbers could not be read
    QStringList unlisted; // new ones the list's filters leave out, "number (event date)"
    QStringList problems; // the run's problems from its log: messages left, no mailbox
    QString summary; // the run's last log line: what the mailbox held
};
// The status line after a web import: what it brought in (at most ten numbers named), the
// new ones the list does not show, how many messages it left and why nothing came.
QString WebImportOutcomeText(const WebImportOutcome& outcome);
// The box that names each problem of the run; "" when there is none.
QString WebImportProblemsText(const QStringList& problems, const QString& logPath);
// The web reservations numbered above the one given, as the import adds them: the number
// and the event date in the application date format.
QString WebImportedSQL(qint32 above, const QString& appDateFormat);
// Panel 2 once Dispatch Now's program has ended: the reservation's status as the list now
// shows it ("" when the row is not shown), or that it failed.
QString DispatchOutcomeText(
    qint32 reservation, int exitStatus, const QString& statusShown, const QTime& at);
// "Number of Records: n" for a grid of rows (heading row included) whose first cell is
// firstCell.
QString RecordCountText(int gridRows, const QString& firstCell);

// A listed reservation whose action was refused, told against the row as stored now: done
// names the action ("deleted"); listedCells and captions are the list's row and headings
// (columns 1 to 15; the pickup in 12-hour form when standardTime, as the list shows it). "Reservation 12 was not deleted: since it was listed, on another station,
// Driver (now \"Bob\"). ..."; deleted, or changed only where the list shows nothing, said so;
// nothing when the row could not be read again.
std::optional<QString> ListedReservationRefusal(qint32 id, const QString& done,
    const QStringList& listedCells, const QStringList& captions, const QString& appDateFormat,
    bool standardTime);
