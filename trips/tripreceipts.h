#pragma once
// The receipt row (ARReceipts) as every payment writes it, and the receipts a trip holds
// before it is invoiced. A payment taken in the trip editor is booked on the trip itself:
// its receipt's InvoiceNum is the trip's number negated (TripReceiptOwner), and the trip
// carries the receipt's number (UserDefinedAmount5) as a payment on an invoice leaves it.
// Receipts are never changed but for their booking state and void, so the receipt keeps
// that owner once the trip is invoiced: an invoice's receipts are its own and those of its
// trips (ReceiptOwnersSql), wherever a receipt of an invoice is listed, read or voided.
#include <QString>

// The receipt's row with what it still has to book (empty: booked in full).
QString ReceiptInsertSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& booking);

// The InvoiceNum of a receipt taken on trip orderNum before its invoice.
qint32 TripReceiptOwner(qint32 orderNum);
// "(InvoiceNum = n OR InvoiceNum IN (<its trips' owners>))", with column for InvoiceNum (an
// alias's "G.InvoiceNum"): the receipts of invoice n.
QString ReceiptOwnersSql(qint32 invoiceNum, const QString& column = QStringLiteral("InvoiceNum"));

// The books' gap as an aggregate's expression over trip rows: the standing receipts of
// receipts (a condition on ARReceipts) less the credit they booked, less Sum(AmtPaid).
QString BooksGapOf(const QString& receipts);

// A payment taken with a trip's save, in cents, booked as cash under receiptNum (0: the next
// receipt number is taken and set here, and kept by the caller for a save sent again).
struct EditorPayment {
    qint64 cents = 0;
    qint32 receiptNum = 0;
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
// The standing receipts of a trip not invoiced: a trip that holds one is not deleted.
QString TripStandingReceiptsCondition(qint32 orderNum);
