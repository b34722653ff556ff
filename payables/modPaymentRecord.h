#pragma once
// One payment as the details window holds it, and the units that write it whole: a save
// (its header, its lines deleted and written again, a void's trips freed) and a print's mark,
// each sent as one unit and guarded by the payment as the window loaded it. Every write of a
// header raises its ChangeCount, so a window that loaded the payment before another
// station's save, print, void or delete writes nothing and is told. Amounts come from the
// number at the start of a box's text.
#include "writeunit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct PaymentLine {
    QString amount; // as typed; an empty amount is not written but keeps its line number
    QString description;
    QString vendorInvoice;
};

struct PaymentRecord {
    int paymentId = 0;
    QString payeeName;
    QString payeeId;
    QString amount;
    QString chequeDate; // "MM/DD/YYYY"
    QString notes;
    QString status;
    QString chequeNumber;
    int changeCount = 0; // the header's ChangeCount as stored
    QList<PaymentLine> lines;
};

// What a payment's unit did, for the details window: written, or not, in the clerk's words.
// changed: another station changed the payment since it was loaded, so the window shows it
// again as stored.
struct PaymentWrite {
    bool written = false;
    bool changed = false;
    QString told; // empty when written
};

// The header's condition of being the payment as loaded: its change count and its status.
QString PaymentUnchangedCondition(const PaymentRecord& loaded);

// The statements of a save, the header first: written with payment.status and the change
// count after loaded's, only while the stored payment is loaded (loaded null, a new payment:
// while no payment of the number is stored); then the lines deleted and written again, and
// the trips freed when payment.status is "Voided". The first statement is the unit's guard.
QStringList SavePaymentSQL(const PaymentRecord& payment, const PaymentRecord* loaded);

// The status a save writes: "Voided" for a void, a printed payment stays printed (its cheque
// is out; only a void or a reprint changes that), otherwise the open status.
QString SavedPaymentStatus(const PaymentRecord* loaded, bool voiding, const QString& openStatus);

// Saves the payment in one unit (SavePaymentSQL). Written: payment now holds what is stored
// (status, change count). Changed: another station changed the payment since it was loaded,
// nothing was written. Otherwise told says why, or that it is not known whether it was.
PaymentWrite WritePayment(PaymentRecord& payment, const PaymentRecord* loaded);

// A payment pays someone: why one that names no payee is refused ("" when it names one, or
// is being voided). Every save and print is refused so, nothing written.
QString PayeeRefusal(const PaymentRecord& payment);

// Marks a payment printed with its cheque number, in the same unit as its save, so that
// the cheque is printed only from lines stored with it, and only by the one station whose
// unit found the payment as it loaded it: two stations never give one payment two cheques.
// A payment loaded printed is marked again only on a reprint the user asked for.
// With no answer the unit is asked about by its id at once, and again while askAgain says
// so: written (the mark stands), not (nothing was written) or, only when no answer came at
// all, told that it is not known; told always begins with the cheque not printed.
PaymentWrite WritePrintedPayment(PaymentRecord& payment, const PaymentRecord* loaded,
    qint64 chequeNumber, const std::function<bool()>& askAgain = {});
// Takes the mark back after a cheque that did not print, while the payment is still the one
// this station marked: status and cheque number as before.
PaymentWrite UnmarkPrintedPayment(
    PaymentRecord& marked, const QString& status, const QString& chequeNumber);

// The mark as one statement of another program's station: printed with the cheque number
// only while it is neither printed nor voided nor being deleted.
QString MarkPrintedSQL(int paymentId, int chequeNumber);
// The statement of UnmarkPrintedPayment.
QString UnmarkPrintedSQL(const PaymentRecord& marked, const QString& status, const QString& number);

// The stored payment (its payee id, the vendor's cheque name columns and its change count
// after the designed columns) and its lines in line order.
QString PaymentHeaderSQL(int paymentId);
QString PaymentLinesSQL(int paymentId);
