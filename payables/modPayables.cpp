#include "modPayables.h"

#include "globals.h"
#include "modMain.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "sqltext.h"

QString PaymentListSQL(int paymentId, bool byPayee, const QString& payeeId, int showPrinted)
{
    QString sql = QStringLiteral(
        "SELECT P.PaymentID, P.Payee, P.PayeeName as [Name], P.Amount, P.ChequeNumber as "
        "[Cheque #], P.PaymentDate as [Chq Date], P.Notes as [Memo], P.PaymentStatus FROM "
        "PaymentsHeader as P LEFT OUTER JOIN VendorMaster as A ");
    sql += showPrinted == 1
        ? QStringLiteral("ON P.Payee = A.VendorID WHERE PaymentID > 0 ")
        : QStringLiteral("ON P.Payee = A.VendorID WHERE P.PaymentStatus not in ('Printed', "
                         "'Voided') ");
    if (paymentId != 0)
        sql += QStringLiteral(" AND P.PaymentID = ") + QString::number(paymentId);
    if (byPayee)
        sql += QStringLiteral(" AND P.Payee = ") + SqlText(payeeId);
    return sql + QStringLiteral(" ORDER BY P.ChequeNumber, P.PaymentID");
}

QString BuildPaymentListQuery(int paymentId, const QString& payeeName, int showPrinted)
{
    const bool byPayee = !payeeName.isEmpty();
    return PaymentListSQL(
        paymentId, byPayee, byPayee ? GetVendorIdByName(payeeName) : QString(), showPrinted);
}

QString ReleaseTripsSQL(int paymentId)
{
    return QStringLiteral(
               "UPDATE Invoices SET CommissionPaymentID = 0 WHERE CommissionPaymentID = ")
        + QString::number(paymentId);
}

QStringList DeletePaymentSQL(int paymentId)
{
    const QString n = QString::number(paymentId);
    // The claim shuts out a print on another station (it refuses a payment being deleted),
    // so no cheque is printed once a line is gone or a trip freed. The rest runs only while
    // the claim holds, or on what a header already deleted left behind.
    const QString claimed
        = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ") + n
        + QStringLiteral(" AND (PaymentStatus IS NULL OR PaymentStatus <> '")
        + QLatin1String(kPaymentDeleting) + QStringLiteral("'))");
    return { QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = '")
            + QLatin1String(kPaymentDeleting) + QStringLiteral("' WHERE PaymentID = ") + n
            + QStringLiteral(" AND (PaymentStatus IS NULL OR PaymentStatus NOT IN ('Printed', "
                             "'Voided'))"),
        QStringLiteral("DELETE FROM PaymentsDetail WHERE PaymentID = ") + n + claimed,
        QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n + claimed,
        ReleaseTripsSQL(paymentId) + claimed,
        QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + n + claimed };
}

QString PaymentServiceReason()
{
    return NoOnlineAnswer() ? ServiceUnreachableText() : LastOnlineError();
}

bool RunPaymentStatements(const QStringList& statements, QString* error)
{
    for (const QString& sql : statements) {
        ExecuteOnlineSQL(gstrCompanyID, sql);
        if (LastOnlineStatus() != OnlineStatus::Done) {
            if (error)
                *error = PaymentServiceReason();
            return false;
        }
    }
    return true;
}

bool RunGuardedPaymentStatements(const QStringList& statements, QString* error, bool* refused)
{
    *refused = false;
    for (const QString& sql : statements) {
        const int changed = ExecuteOnlineSQLCount(gstrCompanyID, sql);
        if (changed < 0) {
            if (error)
                *error = PaymentServiceReason();
            return false;
        }
        if (changed == 0 && sql.startsWith(QLatin1String("INSERT"))) {
            *refused = true;
            return false;
        }
    }
    return true;
}

bool DeletePayment(int paymentId)
{
    if (MsgBox(QStringLiteral("Are you sure you want to delete this payment and all its details?"),
            vbYesNo, QStringLiteral("Delete Confirm"))
        != vbYes)
        return false;
    // The list may be older than the row: the stored status decides.
    QueryResult stored;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT PaymentStatus, PaymentID FROM PaymentsHeader WHERE PaymentID = ")
            + QString::number(paymentId),
        stored);
    QString error;
    if (LastOnlineStatus() != OnlineStatus::Done) {
        error = PaymentServiceReason();
    } else {
        const QString status = stored(1, 1).trimmed();
        if (status == QLatin1String(kPaymentVoided)) {
            MsgBox(MessageText(116), vbOKOnly, MessageText(117));
            return false;
        }
        if (status == QLatin1String(kPaymentPrinted)) {
            MsgBox(QStringLiteral("The cheque of payment %1 was printed: void the payment "
                                  "instead of deleting it.")
                       .arg(paymentId),
                vbOKOnly, MessageText(117));
            return false;
        }
        if (RunPaymentStatements(DeletePaymentSQL(paymentId), &error)) {
            GetOnlineRecords(gstrCompanyID,
                QStringLiteral("SELECT PaymentID FROM PaymentsHeader WHERE PaymentID = ")
                    + QString::number(paymentId),
                stored);
            if (LastOnlineStatus() == OnlineStatus::Done && stored.IsNoRows())
                return true;
            error = LastOnlineStatus() == OnlineStatus::Done
                ? QStringLiteral("it was printed or voided on another station meanwhile")
                : PaymentServiceReason();
        }
    }
    MsgBox(QStringLiteral("Payment %1 was not deleted, or only in part: delete it again.\n\n%2")
               .arg(paymentId)
               .arg(error),
        vbOKOnly | vbExclamation, MessageText(21));
    return false;
}
