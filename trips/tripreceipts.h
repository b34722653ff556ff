#pragma once
// The receipt row (ARReceipts) as every payment writes it, and the receipts a trip holds
// before it is invoiced. A payment taken in the trip editor is booked on the trip itself:
// its receipt's InvoiceNum is the trip's number negated (TripReceiptOwner), and the trip
// carries the receipt's number (UserDefinedAmount5) as a payment on an invoice leaves it.
// Receipts are never changed but for their booking state and void, so the receipt keeps
// that owner once the trip is invoiced: an invoice's receipts are its own and those of its
// trips (ReceiptOwnersSql), wherever a receipt of an invoice is listed, read or voided.
#include <QList>
#include <QString>
#include <utility>

// The receipt's row with what it still has to book (empty: booked in full).
QString ReceiptInsertSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& booking);

// A part given back of a receipt is a row of its own, dated the day it was given back:
// the amount and credit given back, negative, and in Voided the receipt's mark
// ("RETURN 1001"). The receipt itself keeps its amount and date; it stands for the rest.
QString GiveBackMark(qint32 receiptNum);
bool IsGiveBackMark(const QString& voided);
// " FROM ARReceipts G WHERE <owners> AND G.Voided = <the mark>": the give-back rows of receipt
// receiptNum among the receipts of owners (a condition on G.InvoiceNum).
QString GiveBackRowsSql(const QString& owners, qint32 receiptNum);
// The give-back row of receipt receiptNum of invoice invoiceNum (ReceiptOwnersSql), numbered
// giveBackNum (cents and creditCents of it given back; reference its approval, else the
// receipt's); written once: nothing where a row of that number stands.
QString GiveBackInsertSQL(qint32 invoiceNum, qint32 receiptNum, qint32 giveBackNum, qint64 cents,
    qint64 creditCents, const QString& reference);

// The InvoiceNum of a receipt taken on trip orderNum before its invoice.
qint32 TripReceiptOwner(qint32 orderNum);
// "(InvoiceNum = n OR InvoiceNum IN (<its trips' owners>))", with column for InvoiceNum (an
// alias's "G.InvoiceNum"): the receipts of invoice n.
QString ReceiptOwnersSql(qint32 invoiceNum, const QString& column = QStringLiteral("InvoiceNum"));

// The books' gap as an aggregate's expression over trip rows: the standing receipts of
// receipts (a condition on ARReceipts) less the credit they booked, less Sum(AmtPaid).
QString BooksGapOf(const QString& receipts);

// Money given back in cash of one receipt of a trip: its give-back row (receiptNum, a number
// of its own) of cents.
struct TripGiveBack {
    qint32 onReceipt = 0;
    qint64 cents = 0;
    qint32 receiptNum = 0;
};
// A payment taken with a trip's save, in cents, booked as cash under receiptNum (0: the next
// receipt number is taken and set here, and kept by the caller for a save sent again).
// Below zero, money given back: givenBack holds its rows as planned (their numbers kept for a
// save sent again), receiptNum the first one's number.
struct EditorPayment {
    qint64 cents = 0;
    qint32 receiptNum = 0;
    QList<TripGiveBack> givenBack {};
};
// The trip's books: its standing receipts less their credit, less its AmtPaid; one row (0
// for a trip not there yet). A save that books a payment reads it first and ends with the
// guard that it is still what it was (before: an SQL value, "{{k}}" of that read, or "0"
// for a trip the unit adds; 1 row).
QString TripBooksGapSQL(qint32 orderNum);
QString TripBooksHoldSQL(qint32 orderNum, const QString& before);
// The receipt of a trip's payment, and the trail it leaves on the trip (the receipt's number
// and the cash word, as a payment on an invoice leaves them).
QString TripReceiptInsertSQL(qint32 orderNum, const EditorPayment& payment);
QString TripPaymentTrailSQL(qint32 orderNum, const EditorPayment& payment);
// What the trip's standing receipts still stand for, one row only when it is not nothing: a
// trip that holds money received is not deleted (a guard of 0 rows), one whose receipts were
// all given back may be.
QString TripReceivedSQL(qint32 orderNum);

// Money given back on a trip not invoiced, the form of a payment below zero: a give-back row
// on each of its standing cash receipts, the latest first, never more than each stands for.
// The rows read for the plan (ReceiptNum, Amount, Voided: the trip's standing cash receipts
// and their give-back rows).
QString TripReceiptRowsSQL(qint32 orderNum);
struct TripReceiptRow {
    qint32 receiptNum = 0;
    qint64 cents = 0;
    QString voided;
};
// What each receipt still stands for (its amount less its give-back rows), the latest first,
// those wholly given back left out.
QList<std::pair<qint32, qint64>> StandingTripReceipts(const QList<TripReceiptRow>& rows);
// cents given back off standing, the latest first (numbers unset); empty when they stand for
// less in all.
QList<TripGiveBack> SpreadTripGiveBack(
    const QList<std::pair<qint32, qint64>>& standing, qint64 cents);
// The clerk's words when less than cents stands received on the trip (0: a trip not saved).
QString TripGiveBackRefusal(qint64 received, qint32 orderNum);
// The row of one give-back, and the guard that its receipt stands for nothing below zero
// after it (1 row).
QString TripGiveBackInsertSQL(qint32 orderNum, const TripGiveBack& giveBack);
QString TripReceiptCoveredSQL(qint32 orderNum, qint32 receiptNum);
// A trip left with nothing paid no longer carries a payment's trail.
QString TripTrailClearedSQL(qint32 orderNum);
// "Receipt <n>: <amount> received in cash on trip <t>." or, given back, "Receipt <n>:
// <amount> given back in cash on trip <t> (on receipt <m>)."; empty for no payment.
QString TripPaymentTold(const EditorPayment& payment, qint32 orderNum);
