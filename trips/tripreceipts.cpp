#include "tripreceipts.h"

#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "money.h"
#include "sqltext.h"

QString ReceiptInsertSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& booking)
{
    // A cash receipt's blank card is stored empty: scrambled, blanks give the key away.
    return QStringLiteral("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                          "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY, "
                          "PendingBooking) VALUES (%1, %2, %3, %4, %5, ' ', %6, %7, %8)")
        .arg(invoiceNum)
        .arg(receiptNum)
        .arg(SqlDateText(Today()), money::SqlLiteral(amount), SqlText(reference),
            SqlText(ProtectReservationCard(cardText)), SqlText(ProtectReservationCard(expiryText)),
            SqlText(booking));
}

qint32 TripReceiptOwner(qint32 orderNum)
{
    return -orderNum;
}

QString ReceiptOwnersSql(qint32 invoiceNum, const QString& column)
{
    return QStringLiteral("(%1 = %2 OR %1 IN (SELECT 0 - OrderNum FROM Invoices WHERE "
                          "InvoiceNum = %2 AND OrderNum > 0))")
        .arg(column)
        .arg(invoiceNum);
}

namespace {

const QLatin1String kReceiptStands(
    " AND (Voided IS NULL OR Voided <> 'VOIDED') AND (PendingBooking IS NULL OR PendingBooking "
    "NOT LIKE 'SALE:%')");

QString TripBooksGap(qint32 orderNum)
{
    return BooksGapOf(QStringLiteral("InvoiceNum = %1").arg(TripReceiptOwner(orderNum)));
}

} // namespace

QString BooksGapOf(const QString& receipts)
{
    const QString took = QStringLiteral(
        "(SELECT Sum(Amount - IIf(CreditBooked Is Null, 0, CreditBooked)) FROM ARReceipts WHERE ")
        + receipts + kReceiptStands + u')';
    return QStringLiteral("IIf(%1 Is Null, 0, %1) - IIf(Sum(AmtPaid) Is Null, 0, Sum(AmtPaid))")
        .arg(took);
}

QString TripBooksGapSQL(qint32 orderNum)
{
    return QStringLiteral("SELECT ROUND(%1, 2) FROM Invoices WHERE OrderNum = %2")
        .arg(TripBooksGap(orderNum))
        .arg(orderNum);
}

QString TripBooksHoldSQL(qint32 orderNum, const QString& before)
{
    return QStringLiteral("SELECT Count(*) FROM Invoices WHERE OrderNum = %1 HAVING "
                          "Abs(%2 - (%3)) < 0.005")
        .arg(orderNum)
        .arg(TripBooksGap(orderNum), before);
}

QString TripReceiptInsertSQL(qint32 orderNum, const EditorPayment& payment)
{
    return ReceiptInsertSQL(TripReceiptOwner(orderNum), payment.receiptNum, payment.cents,
        MessageText(95), QStringLiteral(" "), QStringLiteral(" "), QString());
}

QString TripPaymentTrailSQL(qint32 orderNum, const EditorPayment& payment)
{
    return QStringLiteral("UPDATE Invoices SET UserDefinedAmount5 = %1, UserDefinedRef6 = ")
               .arg(payment.receiptNum)
        + SqlText(MessageText(95)) + QStringLiteral(" WHERE OrderNum = %1").arg(orderNum);
}

QString TripStandingReceiptsCondition(qint32 orderNum)
{
    return QStringLiteral("InvoiceNum = %1").arg(TripReceiptOwner(orderNum)) + kReceiptStands;
}
