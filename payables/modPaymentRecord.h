#pragma once
// One payment as the details window holds it, and the statements that write it whole: its
// lines (deleted and written again) and its header. Amounts come from the number at the
// start of a box's text.
#include <QList>
#include <QString>
#include <QStringList>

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
    QList<PaymentLine> lines;
};

// Writes the header, then deletes and writes the lines; a void also frees the payment's
// trips. The header comes first and is written only while the stored payment is as this
// station loaded it: with the status storedStatus, or (storedStatus null, a new payment)
// not there at all. The caller checks that the first statement changed one row, so that a
// payment printed, voided or deleted on another station meanwhile is not written over.
QStringList SavePaymentSQL(const PaymentRecord& payment, bool voiding, const QString* storedStatus);
// What puts a payment back as it was loaded after a save that wrote its header with the
// status written: its statements without freeing trips, or, for a payment that was never
// stored, the deletes of what the failed save wrote.
QStringList RestorePaymentSQL(
    const PaymentRecord& loaded, bool wasStored, int paymentId, const QString& written);
// Marks the payment printed with the cheque number only while it is neither printed nor
// voided nor being deleted: the caller checks that one row changed before it prints, so that two
// stations never print one payment's cheque twice.
QString MarkPrintedSQL(int paymentId, int chequeNumber);
// Takes the mark back after a cheque that did not print, while it is still this one's.
QString UnmarkPrintedSQL(
    int paymentId, int chequeNumber, const QString& status, const QString& number);

// The stored payment (its payee id last) and its lines in line order.
QString PaymentHeaderSQL(int paymentId);
QString PaymentLinesSQL(int paymentId);
