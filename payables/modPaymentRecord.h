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

// Deletes and writes the lines and the header; a void also frees the payment's trips.
QStringList SavePaymentSQL(const PaymentRecord& payment, bool voiding);
// What puts a payment back as it was loaded: its statements without freeing trips, or,
// for a payment that was never stored, the deletes of what a failed save wrote.
QStringList RestorePaymentSQL(const PaymentRecord& loaded, bool wasStored, int paymentId);
QString MarkPrintedSQL(int paymentId, int chequeNumber);

// The stored payment (its payee id last) and its lines in line order.
QString PaymentHeaderSQL(int paymentId);
QString PaymentLinesSQL(int paymentId);
