#pragma once
// A customer payment on an invoice: spread over the invoice's open trips oldest first, one
// receipt row (ARReceipts) per payment, the surplus booked as account credit or as a
// surcharge line, and the void that takes a receipt's amount back off its trips. Amounts
// are carried in whole cents. Every statement goes to gstrCompanyID; one that the data
// service does not answer OK raises VbError with the reason, and the statements after it
// are not sent.
//
// Several stations may book on one invoice at once, and a station or the service may stop
// at any request. Every booking is one write unit (writeunit.h), all or nothing, guarded by
// what it was planned on: the invoice's open trips as read, the card sales under way (which
// hold their amount as not open), the receipt's state. A guard that fails means another
// station was first: the booking reads again. Receipts that earlier programs left with a
// booking under way (ARReceipts.PendingBooking NEW, PAY, CREDIT, LINE, VOID) are still
// finished step by step, by FinishUnbookedReceipts and before any booking of the invoice.
#include "cardprocessor.h"
#include "vberror.h"

#include <QString>
#include <QStringList>
#include <functional>

// The surplus choice as gstrOverageReason holds it: 'C' account credit, 'L' surcharge line,
// 'N' none.
char SurplusChoice();

struct PaymentRequest {
    qint32 invoiceNum = 0;
    QString reference; // the approval code or the cash word
    qint64 cents = 0;
    qint32 receiptNum = 0; // 0: the next number is taken (and set here)
    // Stored scrambled; one blank each for cash. A null cardText keeps what a card sale under
    // way recorded.
    QString cardText = QStringLiteral(" ");
    QString expiryText = QStringLiteral(" ");
    char surplus = 'N';
    // The open amount in cents that the clerk saw and was asked about; -1: no one was asked.
    qint64 askedOpen = -1;
};
struct PaymentBooking {
    // False: nothing written, the surplus is not the one the clerk was asked about (another
    // station took a payment meanwhile); ask again against openNow.
    bool booked = false;
    // Booked already: the receipt of the number stood (an earlier send, whose answer was
    // lost, wrote it); nothing was written now.
    bool before = false;
    qint64 openNow = 0; // open, less what card sales under way hold
    QStringList notes; // what the user must know of the booking
};
// Raised when a booking's unit got no answer: it may stand or not. Sent again under the same
// receipt number (or claim) it is found booked, or booked once; a fresh number could book it
// twice.
class BookingNotKnown : public VbError {
public:
    using VbError::VbError;
};

// Books the payment as one unit: the receipt, the trips oldest first, the surplus as the
// choice says (with no choice it stands on the receipt only, told). A receipt of that number
// that stands already is this payment, booked before: nothing is written again. A card sale
// under way under the number becomes the receipt. Raises VbError when the service refused or
// did not answer.
PaymentBooking BookInvoicePayment(PaymentRequest& request);

// BookInvoicePayment with the surplus choice of gstrOverageReason and no one asked: the
// whole amount is surplus when nothing is open, booked on the account of any trip of the
// invoice. Gives what the user must know of the booking.
QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText);
// The same with the amount as a text: the number at its start.
QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference,
    const QString& amount, qint32& receiptNum, const QString& cardText, const QString& expiryText);

// Adds a paid line of amount to the invoice (the card surcharge), dated on the invoice date
// at 23:59, as the trip save writes it, on the invoice from the start.
void AddSurchargeLine(qint32 invoiceNum, const QString& accountId, double amount);

// Gives amount of the receipt back: the account credit the receipt made first (refused,
// with nothing changed, when the account no longer holds it), then off the invoice's paid
// trips: first from the trips that carry the receipt's number, newest first, then from the
// other paid trips oldest first. All of the receipt marks it 'VOIDED'; part of it leaves the
// receipt standing for the rest. The amount taken is at most the receipt's own amount; a
// receipt already voided, or one that does not exist, raises and changes nothing. The unit
// ends with the invoice's books checked. reference is accepted and not used. Gives what the user must know of the finished void, as the payment.
// claim: the one this station took for a card void (ClaimReceiptForVoid); any other void of
// a claimed receipt is refused.
QStringList VoidInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32 receiptNum, const QString& claim = {});

// Takes a receipt for a card void before the card processor is called, so that no two
// stations give one receipt back to the card: the claim's text, or VbError saying that the
// receipt is voided already or being voided elsewhere. The receipt's own payment is
// finished first. A claim whose void did not go through is given back by
// ReleaseReceiptClaim; one whose void went through is ended by VoidInvoicePayment.
// cash: a cash void's claim, which no processor knows of: left by a stopped station, it is
// given back (its void was not booked, so no cash was paid out of it).
// shownVersion: the receipt's change count as the list showed it (-1: not known); changed
// since, nothing is claimed. A claim whose answer was lost is this window's: found standing
// at the next try, it is taken up, not told as another station's.
QString ClaimReceiptForVoid(
    qint32 invoiceNum, qint32 receiptNum, bool cash = false, qint64 shownVersion = -1);
// Why a void of the receipt cannot begin now (voided already, voided on another station, a
// card sale not booked yet, changed since shown), or empty. shownVersion: the receipt's
// change count as the list showed it (-1: not known).
QString VoidRefusal(qint32 invoiceNum, qint32 receiptNum, qint64 shownVersion = -1);
void ReleaseReceiptClaim(qint32 invoiceNum, qint32 receiptNum, const QString& claim);
// Whether the receipt stands voided; raises VbError when it cannot be read.
bool ReceiptVoided(qint32 invoiceNum, qint32 receiptNum);

// What is open on the invoice's trips, less what card sales under way hold (but receiptNum's
// own), in cents; raises VbError when it cannot be read.
qint64 InvoiceOpenCents(qint32 invoiceNum, qint32 receiptNum = 0);

// Finishes every booking of the invoice's receipts that was cut off (or is still under way
// on another station): one line for the user per receipt finished, and any warning.
// Empty when every receipt was booked in full.
QStringList FinishUnbookedReceipts(qint32 invoiceNum);

// A card sale is recorded (as receipt receiptNum, not yet standing, with this station and
// the time) before the processor is asked, in a unit guarded by the open amount as the
// clerk was asked about it: from then on it holds its amount as not open. Not recorded
// (booked false): ask again against openNow. Approved, BookInvoicePayment under the same
// number turns it into the receipt; one that took nothing is removed by EndPendingSale. Raises
// VbError when it cannot be recorded: then nothing may be charged.
struct PendingSaleRequest {
    qint32 invoiceNum = 0;
    qint32 receiptNum = 0;
    qint64 cents = 0;
    QString cardText, expiryText;
    char surplus = 'N';
    qint64 askedOpen = -1;
};
PaymentBooking RecordPendingSale(const PendingSaleRequest& request);
void RecordPendingSale(qint32 invoiceNum, qint32 receiptNum, double amount,
    const QString& cardText, const QString& expiryText);
void EndPendingSale(qint32 invoiceNum, qint32 receiptNum);
// One line per card sale of the invoice still recorded as asked of the processor.
QStringList PendingSaleNotes(qint32 invoiceNum);

// Card work left on receipts: sales recorded before the processor was asked and claims for
// a card void. Work of a station is finished once the station has given no sign of life in
// the service (its claim, its beat while it waits for the processor, modCardWorkBeat.h) for
// silentSeconds (at most takeoverSeconds), by the service's clock; this station's own as
// any other's, since an id may be held twice; an earlier program's, which only carries its
// station's clock, once it is older than takeoverSeconds (one naming no station at once);
// work this process holds at once (it is asked for when that work is over, as after a
// processor failure). It is finished by what the processor says it did under the receipt
// number: a sale it charged is booked as a card receipt with its approval, one it never
// charged is removed, a void it made is booked, a claim it never gave back is released.
// One plain line per receipt for the clerk.
struct CardWorkCheck {
    std::function<CardTransaction::Outcome(qint32 receiptNum)> lookup; // empty: no software
    qint64 takeoverSeconds = 600;
    qint64 silentSeconds = 60;
};
// underWay: the lines of work another station may still be at (too young to take over).
QStringList FinishCardWork(
    qint32 invoiceNum, const CardWorkCheck& check, QStringList* underWay = nullptr);
// This station's own, on every invoice (after a restart).
QStringList FinishOwnCardWork(const CardWorkCheck& check);
