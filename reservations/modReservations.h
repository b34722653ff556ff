#pragma once
// The reservation row (table Reservations, key ID) and the procedures that write and read
// it whole. The row is reached only through the data service client; every text value
// goes into SQL through SqlText, once, here: callers hand over the texts as typed.
#include "modCreditCardPayment.h"
#include "queryresult.h"
#include "reservationcolumns.h"
#include "seenrow.h"
#include "unitwords.h"
#include "writeunit.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One reservation, one member per column of the stored row, named after it.
struct ReservationRow {
    qint32 ID = 0;
    QString txtCompany, txtFirstName, txtLastName, txtBillToAddress, txtBillToCity,
        txtBillToProvince, txtBillToZip, txtBillToPhone, txtBillToFax, txtBillToEmail;
    QString txtPassenger1, txtPassenger2, txtPassenger3, txtPassenger4;
    QString cboVehicleType;
    QString txtPickupTime1, txtAddressFrom1, txtAddressTo1;
    QString txtPickupTime2, txtAddressFrom2, txtAddressTo2;
    QString txtPickupTime3, txtAddressFrom3, txtAddressTo3;
    QString txtPickupTime4, txtAddressFrom4, txtAddressTo4;
    QString txtAirportName = QStringLiteral("N/A");
    QString cboAirline, cboTerminal, txtFlightNo, txtSpecialInstructions;
    // In the application date format ("MM/DD/YYYY" or "DD/MM/YYYY"), as the editor shows
    // it; the writer turns it month-first and LoadReservation turns the stored date back.
    QString EventDate;
    QString ConvertedToOrderYN = QStringLiteral("N");
    QString AccountID;
    qint32 RelatedOrderNum = 0;
    QString DriverID, FinalDismiss;
    qint16 UserDefinedAmount1 = 0; // pre-arranged pickup, 0 or 1
    QString UserDefinedRef1, UserDefinedRef2, UserDefinedRef3, UserDefinedRef4, UserDefinedRef5,
        UserDefinedRef6, UserDefinedRef7, UserDefinedRef8, UserDefinedRef9, UserDefinedRef10,
        UserDefinedRef11, UserDefinedRef12, UserDefinedRef13, UserDefinedRef14;
    // UserDefinedRef15 in clear: the card number and its expiry (MMYY), kept apart.
    QString CardNumber, CardExpiry;
    QString OrderedBy;
    std::array<double, 4> WaitHours {}; // WaitHours1 .. WaitHours4
    std::array<qint16, 4> Stops {}; // Stops1 .. Stops4
    std::array<qint32, 4> TollDistance {}; // TollDistance1 .. TollDistance4
    // Read by the loader only; no save writes them.
    QString UserDefinedAmount2, UserDefinedAmount3, UserDefinedAmount4, UserDefinedAmount5;
    QString UserDefinedDecimal1, UserDefinedDecimal2, UserDefinedDecimal3, UserDefinedDecimal4,
        UserDefinedDecimal5;
    QString UserDefinedRef16, UserDefinedRef17, UserDefinedRef18, UserDefinedRef19,
        UserDefinedRef20;
};

// "ADMIN - 5 Dec 2026": the user, the day without a leading zero, the month's first three
// letters in the locale's language and the year.
QString ReservationStamp(
    const QString& userId, const QDate& day, const QLocale& locale = QLocale::system());
// The typed event date month-first with two-digit month and day: 7/4/2026 is 07/04/2026
// in "MM/DD/YYYY" and 04/07/2026 in "DD/MM/YYYY".
QString RebuildEventDate(const QString& text, const QString& appDateFormat);

// The existence query of a save.
QString ReservationExistsQuery(qint32 id);
// The three action statements of a save, in order. rowExists picks the insert or the
// update path; lastUpdatedStamp goes into UserDefinedRef14 on the update path.
QStringList ReservationSaveStatements(const ReservationRow& row, bool rowExists,
    const QString& appDateFormat, const QString& lastUpdatedStamp);

// A row's version: every stored column, as the service renders it, in one text, so that a
// save can be written only over the row as it was read, whoever changed it since (another
// editor, a settled trip, a driver's answer). statusOverride, when given, stands for the
// status column (UserDefinedRef11) as an SQL value.
QString ReservationVersionSql(const QString& statusOverride = {});

// What an editor read of its reservation: whether the row was there, and its version.
// A save that got no answer keeps its unit, so that the next save first learns whether
// it was written.
struct ReservationSeen {
    bool read = false; // false: nothing read yet; a save reads the row first
    bool exists = false;
    QString version;
    std::optional<WriteUnit> unanswered; // a save sent without an answer
    // The vehicle and the driver as the editor's lists or pickers offered them (empty: typed
    // or none): the save is refused while either is no longer on file under that name, as
    // when another station renamed or removed it since the lists were read.
    QString vehicleOnFile;
    QString driverOnFile;

    // A new number (no row yet), or the row read with its version.
    static ReservationSeen NoRow() { return Read(false, {}); }
    static ReservationSeen Read(bool exists, const QString& version)
    {
        ReservationSeen seen;
        seen.read = true;
        seen.exists = exists;
        seen.version = version;
        return seen;
    }
};

enum class ReservationSave {
    Saved, // written; seen holds the row as written
    Changed, // the row is no longer what was seen (or a new number is taken): nothing written
    NoAnswer, // the service did not answer: written or not, unknown; try again
    Failed, // not written (error says why)
};

// Writes the reservation from the editor as one unit on gstrCompanyID: guarded by seen
// (the row as read, or no row for a new reservation), the three action statements, and
// the version as written read back into seen. An empty taken-by text (UserDefinedRef13)
// becomes today's stamp of gstrUserID and an empty status (UserDefinedRef11) "Order
// Created", in row itself. All or nothing: a save cut off anywhere leaves the row as seen.
ReservationSave SaveReservation(ReservationRow& row, ReservationSeen& seen, QString* error);
// The same for a caller that read nothing: it reads the row's version first. Written,
// refused (why), or not known when its answer was lost.
WriteTold SaveReservation(ReservationRow& row);
// A four-way save as written, refused or not known, error its words.
WriteTold ReservationSaveTold(ReservationSave saved, const QString& error);
// Reads the version of reservation id into seen; false when the service did not answer.
bool ReadReservationSeen(qint32 id, ReservationSeen& seen);
// After a status write of this station's own (the confirmation mail's) that followed a
// save: seen takes the row as it is now when it differs from what was seen in its status
// alone. A change of another station is not taken, so the next save is still told.
void AdoptReservationStatus(qint32 id, ReservationSeen& seen, const QString& savedStatus);

// Stores the bill-to address typed for a mail sent again (the failed-mail queue), a unit of
// one: written, refused or not known, in the clerk's words when not written.
WriteTold StoreReservationBillToEmail(qint32 id, const QString& email);

int ReservationVersionColumn();
// The query of LoadReservationRecord.
QString LoadReservationQuery(qint32 id);
// Reads the row with all 82 columns in stored order, and its version after them
// (ReservationVersionColumn()), into gastrQueryResult and copies it into table; cell (1, 1)
// is empty when there is no such reservation.
void LoadReservationRecord(qint32 id, QueryResult& table);
// Row r of a table of all 82 columns as a ReservationRow: the card field by the reading
// rule, EventDate in appDateFormat.
ReservationRow ReservationFromRecord(const QueryResult& table, int r, const QString& appDateFormat);
// LoadReservationRecord into a row; false when the reservation does not exist or the
// service did not answer (row is then left as it was).
bool LoadReservation(qint32 id, ReservationRow& row);

// A reservation as a list showed it with an action on it: its change count (the list's
// hidden column, kReservationListCountCol) and the trip it named (0: none), the state the action needs.
SeenRow ReservationAsListed(qint32 id, const QString& countCell, qint32 tripShown);
// The list's hand-over to the trip editor that settles: the reservation as the list showed
// it when Settle was clicked (table empty at every other opening).
extern SeenRow gReservationToSettle;

// What an action on a listed row came to, as its window tells it: done; not done (changed
// since it was listed, or refused by the service); or not known (no answer came).
// Changed: refused because the row is no longer as listed (DeleteReservation only).
enum class ListedAction { Done, NotDone, NotKnown, Changed };
ListedAction ListedActionOf(WriteUnit::Outcome outcome);

// Whether the reservation is still as the list showed it (its count, and the trip it named or
// none): nothing when the service did not answer.
std::optional<bool> ReservationStillAsListed(const SeenRow& listed);

// Deletes the reservation only while it is as the list showed it (at its count, settled or
// not as shown): one settled, answered by its driver or changed on another station since is
// kept. words: the clerk's words of any outcome but Done (a lost answer: not known).
ListedAction DeleteReservation(const SeenRow& listed, QString* words);

// After the confirmation mail of the row as the mail carried it: its status (message 190 or
// 191) written only while the reservation still names the trip it named then, so a job
// settled meanwhile keeps its own status. words: the clerk's words when it was not written.
ListedAction StoreConfirmationStatus(
    const ReservationRow& mailed, const QString& status, QString* words);
