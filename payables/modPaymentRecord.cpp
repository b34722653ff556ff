#include "modPaymentRecord.h"

#include "modInvoicesStaging.h"
#include "modPayables.h"
#include "sqltext.h"

QStringList SavePaymentSQL(const PaymentRecord& payment, bool voiding)
{
    const QString n = QString::number(payment.paymentId);
    QStringList sql { QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n };
    int number = 0;
    for (const PaymentLine& line : payment.lines) {
        ++number;
        if (line.amount.trimmed().isEmpty())
            continue;
        sql << QStringLiteral("INSERT INTO APLedger (DocumentNumber, VendorInvoice, Description, "
                              "GrossAmt, Payee, Status, DateCreated, PaymentID)  VALUES (")
                + QString::number(number) + QStringLiteral(", ") + SqlText(line.vendorInvoice)
                + QStringLiteral(", ") + SqlText(line.description) + QStringLiteral(", ")
                + SqlNumber(LeadingNumber(line.amount)) + QStringLiteral(", ")
                + SqlText(payment.payeeId) + QStringLiteral(", 'A', ") + SqlText(payment.chequeDate)
                + QStringLiteral(", ") + n + QStringLiteral(")");
    }
    sql << QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + n;
    sql << QStringLiteral("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, "
                          "Notes, PaymentStatus, ChequeNumber, PayeeName) VALUES (")
            + n + QStringLiteral(", ") + SqlText(payment.payeeId) + QStringLiteral(", ")
            + SqlNumber(LeadingNumber(payment.amount)) + QStringLiteral(", ")
            + SqlText(payment.chequeDate) + QStringLiteral(", ") + SqlText(payment.notes)
            + QStringLiteral(", ")
            + SqlText(voiding ? QString::fromLatin1(kPaymentVoided) : payment.status)
            + QStringLiteral(", ") + SqlNumber(LeadingNumber(payment.chequeNumber))
            + QStringLiteral(", ") + SqlText(payment.payeeName) + QStringLiteral(")");
    if (voiding)
        sql << ReleaseTripsSQL(payment.paymentId);
    return sql;
}

QStringList RestorePaymentSQL(const PaymentRecord& loaded, bool wasStored, int paymentId)
{
    if (wasStored)
        return SavePaymentSQL(loaded, false);
    const QString n = QString::number(paymentId);
    return { QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n,
        QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + n };
}

QString MarkPrintedSQL(int paymentId, int chequeNumber)
{
    return QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = 'Printed', ChequeNumber = ")
        + QString::number(chequeNumber) + QStringLiteral(" WHERE PaymentID = ")
        + QString::number(paymentId);
}

QString PaymentHeaderSQL(int paymentId)
{
    return QStringLiteral("SELECT PaymentID, PayeeName, PaymentDate, Notes, Amount, ChequeNumber, "
                          "PaymentStatus, Payee FROM PaymentsHeader as PH LEFT OUTER JOIN "
                          "VendorMaster as V ON PH.Payee = V.VendorID WHERE PaymentID = ")
        + QString::number(paymentId);
}

QString PaymentLinesSQL(int paymentId)
{
    return QStringLiteral("SELECT GrossAmt, Description, VendorInvoice FROM APLedger WHERE "
                          "PaymentID = ")
        + QString::number(paymentId) + QStringLiteral(" ORDER BY DocumentNumber");
}
