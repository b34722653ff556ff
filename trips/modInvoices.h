#pragma once
// The trip rows (table Invoices, key OrderNum) and their link to the reservation that a
// trip settles. Every statement goes to gstrCompanyID through the data service client;
// every text value goes into SQL through SqlText, once, here: callers hand over the texts
// as typed.
#include "invoicenumber.h"
#include "modReservations.h"
#include "queryresult.h"
#include "seenrow.h"
#include "tripreceipts.h"
#include "unitwords.h"
#include "writeunit.h"

#include <QString>
#include <QStringList>
#include <optional>

// The reservation that the trip editor's current opening settles, 0 at every other opening:
// a trip added while it is set marks that reservation converted.
extern qint32 lngCrtAcctReservNum;
// The trip that reservation named when the editor read it (RelatedOrderNum): it is marked
// only while it still names that one, so two stations never settle it twice at once.
extern qint32 lngCrtAcctReservRelated;
// That reservation as the list showed it when Settle was clicked (table empty when the editor
// was opened otherwise): the add is guarded by it, its count and the trip it named, rather
// than by lngCrtAcctReservRelated.
extern SeenRow lngCrtAcctReservListed;

// One trip row as SaveOrderRecord writes it: a member per column, named after it, in
// table order (OrderNum is the procedure's).
struct TripRow {
    qint32 Date = 0; // YYYYMMDD
    QString AccountID, PickupTime, DismissTime;
    // Single columns, written with the Single's own 7 digits.
    float Amount = 0, Stop = 0, Waiting = 0, Toll = 0, PhoneUse = 0, Gratuity = 0, MiscAmount = 0,
          TotalAmount = 0;
    QString LocationFrom, LocationTo, Passenger;
    QString PaidYN = QStringLiteral("NIL");
    // Box texts: each is written as the number at its start (0 when it starts with none).
    QString AmtPaid, AmtOutstanding;
    QString Region;
    QString GratuityPC, RegionRate;
    qint16 FlatRateYN = 0;
    QString Notes, OrderStatus, VehicleID, DriverID;
    double DriverCommission = 0;
    qint32 AmtEndorsed = 0;
    qint32 UserDefinedAmount1 = 0, UserDefinedAmount2 = 0, UserDefinedAmount3 = 0,
           UserDefinedAmount4 = 0, UserDefinedAmount5 = 0;
    QString UserDefinedRef1, UserDefinedRef2, UserDefinedRef3, UserDefinedRef4, UserDefinedRef5;
    QString UserDefinedRef6 = QStringLiteral(" ");
    QString UserDefinedRef7, UserDefinedRef8, UserDefinedRef9;
    QString UserDefinedRef10 = QStringLiteral(" "), UserDefinedRef11 = QStringLiteral(" "),
            UserDefinedRef12 = QStringLiteral(" "), UserDefinedRef13 = QStringLiteral(" "),
            UserDefinedRef14 = QStringLiteral(" ");
    // UserDefinedRef15 in clear: the card number and its expiry (MMYY), kept apart.
    QString CardNumber, CardExpiry;
    QString OrderedBy = QStringLiteral(" ");
    QString TaxAmount, OtherAmount1, OtherAmount2;
};

// A line that the system adds to an invoice itself (a credit or surcharge line): flat rate,
// no vehicle and no driver (empty), and the reference texts that a typed trip holds as one
// blank left empty.
TripRow SystemTripRow();
// What a vehicle or driver list's text stores: "" for its placeholder ("-- Vehicle --",
// message 157; "-- Driver --", message 148) or a blank text, else the text.
QString StoredChoice(const QString& shown, const QString& placeholder);

// The card column: number padded with blanks (or cut) to 26 characters, then the expiry,
// scrambled with the card key.
QString ProtectTripCard(const QString& number, const QString& expiry);
// A stored card column by the reading rule of every card field: number (first 26
// characters, trimmed) and expiry (the rest).
struct TripCard {
    QString number;
    QString expiry;
};
TripCard ReadTripCard(const QString& stored);

// The statements of SaveOrderRecord: the insert of a new trip, and the two statements of
// a rewrite. A rewrite leaves the payment trail (UserDefinedAmount5, UserDefinedRef6) to
// the payments that wrote it.
QString TripInsertSQL(const TripRow& row, qint32 orderNum);
// The same with the trip number given as SQL (an expression of a unit's {{k}}).
QString TripInsertSQL(const TripRow& row, const QString& orderNumSql);
// The insert of a trip that is born on invoice invoiceNum, made only while no trip has the
// number and condition (an SQL condition, or empty) holds, so a retry never adds it twice.
QString TripInsertOnceSQL(
    const TripRow& row, qint32 orderNum, qint32 invoiceNum, const QString& condition);
// What the trip editor read when it opened a stored trip: a rewrite given it writes only
// while the trip still holds that paid amount and invoice number, so that a payment booked
// or an invoice stamped on another station since then is not written over.
struct TripOpened {
    QString amtPaid;
    QString invoiceNum;
    // The trip's change count as opened (0: not known, then only the two above guard), and
    // the cells of LoadOrderRecordSQL as opened, to tell what another station changed.
    qint64 version = 0;
    QStringList cells {};
};
// TripOpened of a trip read by LoadOrderRecordSQL (row 1).
TripOpened OpenedTrip(const QueryResult& table);
QStringList TripRewriteSQL(const TripRow& row, qint32 orderNum, const TripOpened* opened = nullptr);

// A save of the trip editor that got no answer: its next save first asks whether it was
// written, so a retry never adds the trip twice nor takes its own rewrite for a payment.
struct TripUnanswered {
    std::optional<WriteUnit> unit;
    qint32 number = 0; // the trip it wrote
    TripOpened written; // what it left in AmtPaid and InvoiceNum
    std::optional<TripRow> added; // the row of an add, to know it again under its number
    std::optional<EditorPayment> payment; // the payment it booked with the trip, if any
};

// mode "ADD" inserts the row under a new trip number, and marks the reservation of
// lngCrtAcctReservNum (when not 0) converted, in one unit; any other mode rewrites trip
// orderNum in one unit. Returns the trip number only when the unit was written, else 0
// with the reason in error and nothing written: a reservation settled on another station
// meanwhile, or a rewrite given opened of a trip paid or invoiced since. A save without an
// answer is kept in unanswered (when given), for the next save to ask about.
// A rewrite given opened with its version writes only over the trip as opened: one saved,
// paid or invoiced on another station since is refused with what changed in error, and
// *changed (when given) set, so the editor may offer to load the stored trip; an add takes
// its number only where no trip holds it.
// payment (when given, cents not 0): the money taken with the save, booked in the same unit
// as a cash receipt of the trip (tripreceipts.h) under payment->receiptNum (taken when 0, and
// kept there), the trip carrying the receipt's number; row.AmtPaid, AmtOutstanding and PaidYN
// are the trip's with the payment. The unit ends with the trip's books held (its receipts
// less its AmtPaid as before). Below zero, a rewrite gives the money back in cash: a
// give-back row on each of the trip's standing receipts, the latest first, planned on them as
// read before the unit (payment->givenBack, numbered there) and refused when they stand for
// less (error: TripGiveBackRefusal); an add gives nothing back. A save sent again after no
// answer books it once: found written, the receipt (or give-back) stands and *payment is the
// one booked then.
qint32 SaveOrderRecord(const QString& mode, qint32 orderNum, const TripRow& row,
    QString* error = nullptr, const TripOpened* opened = nullptr,
    TripUnanswered* unanswered = nullptr, bool* changed = nullptr, EditorPayment* payment = nullptr);

// The trip as a list showed it: its change count (TripListCountSql's column) and its
// number.
SeenRow TripAsListed(qint32 orderNum, const QString& countCell);
// Deletes the trip and unlinks the reservation that it settled, in one unit, only while the
// trip is as listed: invoiced, paid, settled again or its commission put on a payable since
// (each raises its count), it stays; one whose receipts stand for money received stays too
// (once all of it is given back, it goes). words: the clerk's words of any outcome but Done,
// naming what changed (a lost answer: not known).
ListedAction DeleteOrderRecord(const SeenRow& listed, QString* words);

// The 45 columns of the trip editor, the trip joined to its account, and its change count
// (column 46) into table; cell (1, 1) is empty when there is no such trip (or its account
// row is missing).
QString LoadOrderRecordSQL(qint32 orderNum);
void LoadOrderRecord(qint32 orderNum, QueryResult& table);

// The account's GratuityPC and discount percent (UserDefinedAmount2); "" when there is no
// such account. *answered is false when the service did not answer: a box then keeps
// what it shows. gastrQueryResult is left as it was.
QString GetAccountGratuityPC(const QString& accountId, bool* answered = nullptr);
QString GetAccountDiscountPC(const QString& accountId, bool* answered = nullptr);

// Carries a driver's new name into every trip and reservation that named the old one;
// nothing is sent for an empty old name (written). Written, refused (why) or not known.
WriteTold RenameDriverID(const QString& oldName, const QString& newName);

// Records on the reservation that trip orderNum settled it: the trip's account, the link,
// 'Y' and the status text of message 326, in one unit that writes nothing unless the trip
// row is there; false (reason in error) when it is not, or the unit was not written.
bool MarkReservationConverted(qint32 reservationId, qint32 orderNum, QString* error = nullptr);
