#pragma once
// A customer payment on an invoice: spread over the invoice's open trips oldest first, one
// receipt row (ARReceipts) per payment, the surplus booked as account credit or as a
// surcharge line, and the void that takes a receipt's amount back off its trips. Amounts
// are carried in whole cents. Every statement goes to gstrCompanyID; one that the data
// service does not answer OK raises VbError with the reason, and the statements after it
// are not sent.
//
// Several stations may book on one invoice at once, and a booking may be cut off midway.
// The receipt's PendingBooking says what it still has to do; one receipt of an invoice at a
// time holds steps, each step is written only while the trip or the credit still holds
// what the step was planned on, and any station carries a cut-off booking on from there,
// so each amount is booked once.
#include <QString>
#include <QStringList>

// Applies amount to invoice invoiceNum with reference (approval code or the cash word).
// receiptNum 0 takes the next receipt number and hands it back. The receipt is written
// before any trip changes, also when no trip is open: the whole amount is then surplus,
// booked on the account of any trip of the invoice. cardText and expiryText (one blank each
// for cash) are stored scrambled with the card key. A booking that stopped after the receipt
// raises and is finished by FinishUnbookedReceipts, or by the next payment or void. Gives
// what the user must know of the finished booking (a trip changed elsewhere, a surplus
// with no account): information, the money is booked.
QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText);
// The same with the amount as a text: the number at its start.
QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference,
    const QString& amount, qint32& receiptNum, const QString& cardText, const QString& expiryText);

// Adds a paid line of amount to the invoice (the card surcharge), dated on the invoice date
// at 23:59, as the trip save writes it, on the invoice from the start.
void AddSurchargeLine(qint32 invoiceNum, const QString& accountId, double amount);

// Takes amount back off the invoice's paid trips and marks the receipt 'VOIDED': first
// from the trips that carry the receipt's number, newest first, then from the other paid
// trips oldest first. The amount taken is at most the receipt's own amount; a receipt
// already voided, or one that does not exist, raises and changes nothing. reference is
// accepted and not used. Gives what the user must know of the finished void, as the payment.
// claim: the one this station took for a card void (ClaimReceiptForVoid); any other void of
// a claimed receipt is refused.
QStringList VoidInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32 receiptNum, const QString& claim = {});

// Takes a receipt for a card void before the card processor is called, so that no two
// stations give one receipt back to the card: the claim's text, or VbError saying that the
// receipt is voided already or being voided elsewhere. The receipt's own payment is
// finished first. A claim whose void did not go through is given back by
// ReleaseReceiptClaim; one whose void went through is ended by VoidInvoicePayment.
QString ClaimReceiptForVoid(qint32 invoiceNum, qint32 receiptNum);
void ReleaseReceiptClaim(qint32 invoiceNum, qint32 receiptNum, const QString& claim);

// What is open on the invoice's trips as a payment would spread it now, in cents; raises
// VbError when it cannot be read.
qint64 InvoiceOpenCents(qint32 invoiceNum);

// Finishes every booking of the invoice's receipts that was cut off (or is still under way
// on another station): one line for the user per receipt finished, and any warning.
// Empty when every receipt was booked in full.
QStringList FinishUnbookedReceipts(qint32 invoiceNum);

// A card sale is recorded (as receipt receiptNum, not yet standing) before the processor is
// asked, so that a sale approved and then cut off is on record for every station. Approved,
// ApplyInvoicePayment under the same number turns it into the receipt; one that took nothing
// is removed by EndPendingSale. Raises VbError when it cannot be recorded: then nothing may
// be charged.
void RecordPendingSale(qint32 invoiceNum, qint32 receiptNum, double amount,
    const QString& cardText, const QString& expiryText);
void EndPendingSale(qint32 invoiceNum, qint32 receiptNum);
// One line per card sale of the invoice still recorded as asked of the processor.
QStringList PendingSaleNotes(qint32 invoiceNum);
