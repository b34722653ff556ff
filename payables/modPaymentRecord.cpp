#include "modPaymentRecord.h"

#include "modInvoicesStaging.h"
#include "modPayables.h"
#include "sqltext.h"

namespace {

QString StatusIs(const QString& status)
{
    return status.isEmpty() ? QStringLiteral("(PaymentStatus IS NULL OR PaymentStatus = '')")
                            : QStringLiteral("PaymentStatus = ") + SqlText(status);
}

} // namespace

QStringList SavePaymentSQL(const PaymentRecord& payment, bool voiding, const QString* storedStatus)
{
    const QString n = QString::number(payment.paymentId);
    const QList<std::pair<QString, QString>> header {
        { QStringLiteral("Payee"), SqlText(payment.payeeId) },
        { QStringLiteral("Amount"), SqlNumber(LeadingNumber(payment.amount)) },
        { QStringLiteral("PaymentDate"), SqlText(payment.chequeDate) },
        { QStringLiteral("Notes"), SqlText(payment.notes) },
        { QStringLiteral("PaymentStatus"),
            SqlText(voiding ? QString::fromLatin1(kPaymentVoided) : payment.status) },
        { QStringLiteral("ChequeNumber"), SqlNumber(LeadingNumber(payment.chequeNumber)) },
        { QStringLiteral("PayeeName"), SqlText(payment.payeeName) },
    };
    QStringList sql;
    if (storedStatus) {
        QStringList set;
        for (const auto& [column, value] : header)
            set << column + QStringLiteral(" = ") + value;
        sql << QStringLiteral("UPDATE PaymentsHeader SET ") + set.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE PaymentID = ") + n + QStringLiteral(" AND ")
                + StatusIs(*storedStatus);
    } else {
        QStringList columns { QStringLiteral("PaymentID") };
        QStringList values { n };
        for (const auto& [column, value] : header) {
            columns << column;
            values << value;
        }
        sql << QStringLiteral("INSERT INTO PaymentsHeader (") + columns.join(QStringLiteral(", "))
                + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", "))
                + QStringLiteral(
                    " WHERE NOT EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ")
                + n + QLatin1Char(')');
    }
    // The lines only while the header stands as this save wrote it: a delete (or print,
    // or void) on another station since then refuses them, so no line outlives its payment.
    const QString written
        = voiding ? QString::fromLatin1(kPaymentVoided) : payment.status;
    const QString held = QStringLiteral("EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ")
        + n + QStringLiteral(" AND ") + StatusIs(written) + QLatin1Char(')');
    sql << QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n + QStringLiteral(" AND ")
            + held;
    int number = 0;
    for (const PaymentLine& line : payment.lines) {
        ++number;
        if (line.amount.trimmed().isEmpty())
            continue;
        sql << QStringLiteral("INSERT INTO APLedger (DocumentNumber, VendorInvoice, Description, "
                              "GrossAmt, Payee, Status, DateCreated, PaymentID) SELECT ")
                + QString::number(number) + QStringLiteral(", ") + SqlText(line.vendorInvoice)
                + QStringLiteral(", ") + SqlText(line.description) + QStringLiteral(", ")
                + SqlNumber(LeadingNumber(line.amount)) + QStringLiteral(", ")
                + SqlText(payment.payeeId) + QStringLiteral(", 'A', ") + SqlText(payment.chequeDate)
                + QStringLiteral(", ") + n + QStringLiteral(" WHERE ") + held;
    }
    if (voiding)
        sql << ReleaseTripsSQL(payment.paymentId);
    return sql;
}

QStringList RestorePaymentSQL(
    const PaymentRecord& loaded, bool wasStored, int paymentId, const QString& written)
{
    if (wasStored)
        return SavePaymentSQL(loaded, false, &written);
    const QString n = QString::number(paymentId);
    return { QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n,
        QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + n };
}

QString MarkPrintedSQL(int paymentId, int chequeNumber)
{
    return QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = 'Printed', ChequeNumber = ")
        + QString::number(chequeNumber) + QStringLiteral(" WHERE PaymentID = ")
        + QString::number(paymentId)
        + QStringLiteral(
            " AND (PaymentStatus IS NULL OR PaymentStatus NOT IN ('Printed', 'Voided', "
            "'Deleting'))");
}

QString UnmarkPrintedSQL(
    int paymentId, int chequeNumber, const QString& status, const QString& number)
{
    return QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = ") + SqlText(status)
        + QStringLiteral(", ChequeNumber = ") + SqlNumber(LeadingNumber(number))
        + QStringLiteral(" WHERE PaymentID = ") + QString::number(paymentId)
        + QStringLiteral(" AND PaymentStatus = 'Printed' AND ChequeNumber = ")
        + QString::number(chequeNumber);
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
