#pragma once
// The statements of a booking on an invoice, as modInvoicePayments sends them. Every write
// is guarded: it changes its row only while the row still holds what the booking was
// planned on (a trip its AmtPaid, the account its credit) and the receipt still holds the
// booking, so that a write another station made first is refused (0 rows) instead of made
// twice. Amounts are whole cents.
#include "modPaymentSpread.h"
#include "tripreceipts.h"

#include <QList>
#include <optional>
#include <QString>
#include <utility>

// A part given back of a receipt is a row of its own (GiveBackMark, GiveBackInsertSQL:
// tripreceipts.h).
// The receipt as a booking reads it: ReceiptNum, Amount, Voided, PendingBooking,
// ApprovalCode, CreditBooked (the account credit it made), its change count and the count of
// its give-back rows; the amount and credit less what was given back of it.
QString ReceiptReadSQL(qint32 invoiceNum, qint32 receiptNum);

// The invoice's card sales recorded before the processor was asked and not answered since
// (ReceiptNum, Amount, ReceiptDate).
QString PendingSalesSQL(qint32 invoiceNum);
// The approved sale: the receipt's amount, approval and card (a null cardText keeps the card
// recorded with the sale), and its booking (to), while it still holds the pending sale (from).
QString SaleApprovedSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& from, const QString& to);
// A pending sale that took nothing is no receipt: its row goes.
QString SaleEndedSQL(qint32 invoiceNum, qint32 receiptNum);

// The trips a payment plans on (OrderNum, gross, AccountID, AmtPaid), oldest first.
QString OpenTripsSQL(qint32 invoiceNum);
// The paid trips a void plans on (OrderNum, AmtPaid): those that carry the receipt's
// number, newest first, then every paid trip, oldest first.
QString ReceiptPaidTripsSQL(qint32 invoiceNum, qint32 receiptNum);
QString PaidTripsSQL(qint32 invoiceNum);
// The trips of the steps as they stand (OrderNum, AmtPaid, UserDefinedAmount5).
QString StepTripsSQL(qint32 invoiceNum, const QList<BookingStep>& steps);

// A trip's AmtPaid after the step, in cents.
qint64 StepPaidAfter(const BookingStep& step, bool paying);
// The trip's change of one step of a payment (paying) or of a void.
// An empty booking: the step of a unit, guarded by the trip alone.
QString BookingStepSQL(qint32 invoiceNum, qint32 receiptNum, const BookingStep& step, bool paying,
    const QString& reference, const QString& booking);

// The conditions a booking's write of the receipt is made under, each starting " AND ":
// the receipt still holds booking; no other receipt of the invoice holds steps; a void's
// first plan, on a receipt booked in full (or holding this station's card-void claim), not
// voided and alone in holding steps.
QString StillHoldsCondition(const QString& booking);
QString NoOtherHolderCondition(qint32 invoiceNum, qint32 receiptNum);
QString VoidableCondition(qint32 invoiceNum, qint32 receiptNum, const QString& claim = {});
// Takes the receipt for a card void: only while it is booked in full and not voided.
QString ClaimReceiptSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim);
// The receipt of the invoice that holds steps instead of receiptNum (ReceiptNum).
QString StepHolderSQL(qint32 invoiceNum, qint32 receiptNum);
// The invoice's receipts not booked in full (ReceiptNum, Amount, PendingBooking); a card
// void's claim is no booking.
QString UnbookedReceiptsSQL(qint32 invoiceNum);

// Stores plan as the receipt's booking where condition holds and every trip of steps still
// holds the AmtPaid its step was planned on.
QString StorePlanSQL(qint32 invoiceNum, qint32 receiptNum, const QString& plan,
    const QString& condition, const QList<BookingStep>& steps);
// Moves the receipt's booking from one text to the next.
QString AdvanceBookingSQL(
    qint32 invoiceNum, qint32 receiptNum, const QString& from, const QString& to);
// Adds the overpayment to the account's credit while the credit still holds before (as SQL
// writes it) and the receipt the booking.
QString CreditOverpaymentSQL(qint32 invoiceNum, qint32 receiptNum, const QString& accountId,
    qint64 amount, const QString& before, const QString& booking);
// One credit step of an account at a time: no receipt of the account's invoices but
// receiptNum holds one (a condition starting " AND "), and the one that does (InvoiceNum,
// ReceiptNum).
QString NoOtherCreditStepCondition(const QString& accountId, qint32 invoiceNum, qint32 receiptNum);
QString OtherCreditStepSQL(const QString& accountId, qint32 invoiceNum, qint32 receiptNum);
// The account's credit still holds before (as SQL writes it), a condition starting " AND ".
QString CreditStillHoldsCondition(const QString& accountId, const QString& before);
// Marks the receipt voided and booked once its void has given its trips back.
QString MarkVoidedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& booking);

// The invoice's account and date (UserDefinedAmount2), as the surplus is booked on them.
QString SurplusAccountSQL(qint32 invoiceNum);
QString InvoiceDateSQL(qint32 invoiceNum);
// Adds surcharge line orderNum of cents, paid, on the invoice dated invoiceDate, unless it
// is there, made by receipt receiptNum (0: none); while the receipt still holds booking
// (empty: no condition).
QString SurchargeLineSQL(qint32 invoiceNum, const QString& accountId, qint64 cents,
    qint32 invoiceDate, qint32 orderNum, qint32 receiptNum = 0, const QString& booking = {});
// A card surcharge line carries the receipt that made it (UserDefinedAmount5) and this mark
// (UserDefinedRef6): the receipt's whole void deletes it, while it holds what was read.
inline constexpr char kSurchargeMark[] = "CCSURCHARGE";
QString ReceiptSurchargeLinesSQL(qint32 invoiceNum, qint32 receiptNum);
QString SurchargeLineDeleteSQL(qint32 invoiceNum, qint32 orderNum, qint64 paidRead);

// A guard of a unit: a statement and the rows it must touch.
struct UnitGuard {
    QString sql;
    int rows = 0;
};
// A trip as the open amount was read: its AmtPaid and gross as the service gave them.
struct TripAsRead {
    qint32 orderNum = 0;
    QString paid;
    QString gross;
};
// The invoice's open trips are exactly those read, each still at the AmtPaid and the gross
// that were read: the open amount a station showed and asked about.
QList<UnitGuard> OpenTripsAsReadGuards(qint32 invoiceNum, const QList<TripAsRead>& trips);
// The invoice's card sales under way (ReceiptNum, Amount), but receiptNum's own; of behind
// only, when given.
QString PendingSaleRowsSQL(qint32 invoiceNum, qint32 receiptNum,
    const std::optional<QList<qint32>>& behind = std::nullopt);
// Those sales (of behind, when given) are exactly the ones read.
QList<UnitGuard> PendingSalesAsReadGuards(qint32 invoiceNum, qint32 receiptNum,
    const QList<qint32>& sales, const std::optional<QList<qint32>>& behind = std::nullopt);
// The receipt written unless the invoice holds a receipt of that number already.
QString ReceiptInsertOnceSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& booking);
// Adds cents to the account's credit.
QString CreditAddSQL(const QString& accountId, qint64 cents);
// Marks the receipt voided while it is voidable (VoidableCondition).
QString VoidReceiptSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim);
// A whole void takes the receipt's give-back rows with it.
QString GiveBacksVoidedSQL(qint32 invoiceNum, qint32 receiptNum);
// A void of part of the receipt: the receipt free again (its claim given back), unchanged
// otherwise, while it is voidable; the part given back written as its give-back row
// (GiveBackInsertSQL).
QString ReceiptFreedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim);
// The credit the receipt made, stored with it.
QString ReceiptCreditSQL(qint32 invoiceNum, qint32 receiptNum, qint64 cents);
// Takes cents off the account's credit only while it holds them (a void of a receipt whose
// credit was spent since is refused).
QString CreditTakenBackSQL(const QString& accountId, qint64 cents);

// The books of an invoice: its standing receipts less the credit they made, less what its
// trips hold paid, one row (the invoice's). A unit reads it first and ends with the guard
// that it moved by exactly changeCents (what a booking leaves on the receipt alone): the
// statement number of the read is first.
QString BooksGapSQL(qint32 invoiceNum);
QString BooksHoldSQL(qint32 invoiceNum, int gapStatement, qint64 changeCents);
// A card sale or claim given up: while the receipt still holds exactly that text, the sale's
// row goes, the claim's receipt is free again.
QString SaleRemovedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& sale);
// The receipts that hold card work of a station (InvoiceNum, ReceiptNum, Amount,
// PendingBooking, and the service's time): sales under way and claims for a card void; of
// one invoice, or (0) of every invoice, then only those whose text names station.
QString CardWorkSQL(qint32 invoiceNum, const QString& station = {});

// A station's signs of life, in the service's time (the Stations table): its row is made
// at its first card work (0 or 1 rows), then stamped while the installation's fingerprint
// is the one on it (1 row; 0: another installation holds the id). A beat names the card
// work the station holds, each receipt with its exact text, and stamps only while one of
// them stands.
struct HeldCardWork {
    qint32 invoiceNum = 0;
    qint32 receiptNum = 0;
    QString text;
};
QString StationKnownSQL(const QString& station, const QString& fingerprint, const QString& host);
QString StationSignSQL(const QString& station, const QString& fingerprint,
    const QList<HeldCardWork>& holding = {});
// The last sign of each of the stations (StationID, SignAt).
QString StationSignsSQL(const QStringList& stations);
