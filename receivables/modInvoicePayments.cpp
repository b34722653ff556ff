#include "modInvoicePayments.h"

#include "frmOverageReason.h"
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoiceFiles.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPaymentSpread.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "money.h"
#include "sqltext.h"
#include "tripcolumns.h"
#include "vberror.h"
#include "vbruntime.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void Raise(const QString& what)
{
    throw VbError(VbError::ServiceUnavailable, what + QStringLiteral(": ") + OnlineFailureReason());
}

QueryResult Read(const QString& sql, const QString& what)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    if (LastOnlineStatus() != OnlineStatus::Done || table.IsRowLimit())
        Raise(what);
    return table;
}

void Write(const QString& sql, const QString& what)
{
    if (!ExecuteOnlineSQLOK(gstrCompanyID, sql))
        Raise(what);
}

QString TripKey(qint32 invoiceNum, qint32 orderNum)
{
    return QStringLiteral(" WHERE InvoiceNum = %1 AND OrderNum = %2").arg(invoiceNum).arg(orderNum);
}

QString ReceiptSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount, const QString& reference,
    const QString& cardText, const QString& expiryText)
{
    const QString key = CardScrambleKey();
    return QStringLiteral("INSERT INTO ARReceipts VALUES (%1, %2, %3, %4, %5, ' ', %6, %7)")
        .arg(invoiceNum)
        .arg(receiptNum)
        .arg(SqlDateText(Today()), money::SqlLiteral(amount), SqlText(reference),
            SqlText(ScrambleText(cardText, key)), SqlText(ScrambleText(expiryText, key)));
}

QString PaymentSQL(qint32 invoiceNum, const TripPayment& p, const QString& reference, qint32 receiptNum)
{
    const QString outstanding = p.full
        ? QStringLiteral("0")
        : QStringLiteral("ROUND(AmtOutstanding - %1, 2)").arg(money::SqlLiteral(p.taken));
    return QStringLiteral("UPDATE Invoices SET PaidYN = '%1', AmtPaid = %2, AmtOutstanding = %3, "
                          "UserDefinedRef6 = %4, UserDefinedAmount5 = %5")
               .arg(p.full ? QStringLiteral("FULL") : QStringLiteral("PARTIAL"),
                   money::SqlLiteral(p.paidAfter), outstanding, SqlText(reference))
               .arg(receiptNum)
        + TripKey(invoiceNum, p.orderNum);
}

QString RefundSQL(qint32 invoiceNum, const TripRefund& r)
{
    const QString common = QStringLiteral("AmtPaid = %1, AmtOutstanding = ROUND(AmtOutstanding + %2, 2)")
                               .arg(money::SqlLiteral(r.paidAfter), money::SqlLiteral(r.taken));
    // A trip given back whole no longer carries the payment's trail.
    return QStringLiteral("UPDATE Invoices SET PaidYN = ")
        + (r.cleared ? QStringLiteral("'NIL', ") + common
                  + QStringLiteral(", UserDefinedRef6 = ' ', UserDefinedAmount5 = 0")
                     : QStringLiteral("'PARTIAL', ") + common)
        + TripKey(invoiceNum, r.orderNum);
}

void BookSurplus(qint32 invoiceNum, const QString& accountId, qint64 surplus, qint32 receiptNum)
{
    const bool credit = gstrOverageReason == QLatin1String("ACCOUNTCREDIT");
    const bool surcharge = gstrOverageReason == QLatin1String("CCSURCHARGE");
    if (surplus <= 0 || (!credit && !surcharge))
        return;
    if (accountId.isEmpty())
        throw VbError(VbError::ServiceUnavailable,
            QStringLiteral("Receipt %1 was written, but no account was found for invoice %2: the "
                           "overpayment of %3 stands only on the receipt")
                .arg(receiptNum)
                .arg(invoiceNum)
                .arg(money::Formatted(money::Amount(surplus))));
    if (credit)
        Write(QStringLiteral("UPDATE Accounts SET AccountCredit = AccountCredit + ") + money::SqlLiteral(surplus)
                + QStringLiteral(" WHERE AccountID = ") + SqlText(accountId),
            QStringLiteral("Receipt %1 was written, but the overpayment was not credited to the account")
                .arg(receiptNum));
    else
        AddSurchargeLine(invoiceNum, accountId, money::Amount(surplus));
}

QList<PaidTrip> PaidTrips(const QString& sql)
{
    const QueryResult table = Read(sql, QStringLiteral("The paid trips could not be read"));
    QList<PaidTrip> trips;
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r)
            trips << PaidTrip { vb::CLng(table.Value(r, 1)).value_or(0), money::CentsOf(table.Value(r, 2)) };
    return trips;
}

} // namespace

void ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText)
{
    if (receiptNum == 0)
        receiptNum = NextReceiptNum();
    const QueryResult table = Read(
        QStringLiteral("SELECT OrderNum, %1 as AmtOut, AccountID, AmtPaid FROM Invoices WHERE "
                       "InvoiceNum = %2 AND AmtOutstanding > 0 ORDER BY Date, PickupTime, OrderNum")
            .arg(TripGrossSql())
            .arg(invoiceNum),
        QStringLiteral("The open trips of invoice %1 could not be read").arg(invoiceNum));
    QList<OpenTrip> trips;
    QString accountId;
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r) {
            trips << OpenTrip { vb::CLng(table.Value(r, 1)).value_or(0), money::CentsOf(table.Value(r, 2)),
                money::CentsOf(table.Value(r, 4)) };
            accountId = table.Value(r, 3);
        }
    const qint64 received = money::Cents(amount);
    const PaymentSpread spread = SpreadPayment(trips, received);
    // The receipt first: money taken is on the books even when a trip change is refused.
    Write(ReceiptSQL(invoiceNum, receiptNum, received, reference, cardText, expiryText),
        QStringLiteral("Receipt %1 of invoice %2 was not written").arg(receiptNum).arg(invoiceNum));
    for (const TripPayment& payment : spread.trips)
        Write(PaymentSQL(invoiceNum, payment, reference, receiptNum),
            QStringLiteral("Receipt %1 was written, but trip %2 was not marked paid")
                .arg(receiptNum)
                .arg(payment.orderNum));
    if (trips.isEmpty() && spread.surplus > 0) {
        accountId = GetInvoiceAccountID(invoiceNum);
        if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsRowLimit())
            Raise(QStringLiteral("Receipt %1 was written, but the account of invoice %2 could not be read")
                      .arg(receiptNum)
                      .arg(invoiceNum));
    }
    BookSurplus(invoiceNum, accountId, spread.surplus, receiptNum);
}

void ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, const QString& amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText)
{
    ApplyInvoicePayment(invoiceNum, reference, vb::Val(amount), receiptNum, cardText, expiryText);
}

void AddSurchargeLine(qint32 invoiceNum, const QString& accountId, double amount)
{
    const QueryResult date = Read(
        QStringLiteral("SELECT MAX(UserDefinedAmount2) as INVDAT FROM Invoices WHERE InvoiceNum = ")
            + QString::number(invoiceNum),
        QStringLiteral("The date of invoice %1 could not be read").arg(invoiceNum));
    const qint32 invoiceDate = vb::CLng(vb::Val(date.Value(1, 1))).value_or(0);
    const qint64 cents = money::Cents(amount);
    TripRow row = SystemTripRow();
    row.Date = invoiceDate;
    row.AccountID = accountId;
    row.PickupTime = row.DismissTime = QStringLiteral("23:59");
    // The line carries the exact surcharge, its total too.
    row.Amount = row.TotalAmount = float(money::Amount(cents));
    row.RegionRate = row.AmtPaid = money::SqlLiteral(cents);
    row.AmtOutstanding = QStringLiteral("0");
    row.PaidYN = MessageText(142);
    row.LocationFrom = MessageText(342);
    row.Region = QString::fromLatin1(kDefaultRegion);
    row.GratuityPC = QStringLiteral("0");
    row.TaxAmount = row.OtherAmount1 = row.OtherAmount2 = QStringLiteral("0");

    // The trip editor's settlement link must never mark a reservation from this line.
    const qint32 keptLink = std::exchange(lngCrtAcctReservNum, 0);
    QString error;
    const qint32 orderNum = SaveOrderRecord(QStringLiteral("ADD"), 0, row, &error);
    lngCrtAcctReservNum = keptLink;
    if (orderNum == 0)
        throw VbError(VbError::ServiceUnavailable,
            QStringLiteral("The surcharge line of invoice %1 was not added: %2").arg(invoiceNum).arg(error));
    Write(QStringLiteral("UPDATE Invoices  Set InvoiceNum = %1, UserDefinedAmount2 = %2, "
                         "UserDefinedAmount1 = 1  WHERE OrderNum = %3")
              .arg(invoiceNum)
              .arg(invoiceDate)
              .arg(orderNum),
        QStringLiteral("Trip %1 holds the surcharge line but was not put on invoice %2")
            .arg(orderNum)
            .arg(invoiceNum));
}

void VoidInvoicePayment(qint32 invoiceNum, const QString& reference, double amount, qint32 receiptNum)
{
    Q_UNUSED(reference);
    const QString receiptKey
        = QStringLiteral(" WHERE InvoiceNum = %1 and ReceiptNum = %2").arg(invoiceNum).arg(receiptNum);
    const QueryResult receipt
        = Read(QStringLiteral("SELECT Amount, Voided FROM ARReceipts") + receiptKey,
            QStringLiteral("Receipt %1 could not be read").arg(receiptNum));
    qint64 takeBack = money::Cents(amount);
    if (!receipt.IsNoRows()) {
        // A void gives back what its receipt took, once.
        if (vb::Trim(receipt.Value(1, 2)) == QLatin1String("VOIDED"))
            throw VbError(VbError::ServiceUnavailable,
                QStringLiteral("Receipt %1 is voided already; nothing was changed").arg(receiptNum));
        takeBack = std::min(takeBack, money::CentsOf(receipt.Value(1, 1)));
    }
    const QString paid
        = QStringLiteral("SELECT OrderNum, AmtPaid FROM Invoices WHERE InvoiceNum = %1 AND AmtPaid > 0")
              .arg(invoiceNum);
    QList<PaidTrip> trips = PaidTrips(
        paid + QStringLiteral(" AND UserDefinedAmount5 = %1 ORDER BY Date DESC, PickupTime DESC, OrderNum DESC")
                   .arg(receiptNum));
    for (const PaidTrip& other : PaidTrips(paid + QStringLiteral(" ORDER BY Date, OrderNum")))
        if (std::none_of(trips.cbegin(), trips.cend(),
                [&](const PaidTrip& t) { return t.orderNum == other.orderNum; }))
            trips << other;
    for (const TripRefund& refund : SpreadVoid(trips, takeBack))
        Write(RefundSQL(invoiceNum, refund),
            QStringLiteral("The void of receipt %1 stopped at trip %2").arg(receiptNum).arg(refund.orderNum));
    Write(QStringLiteral("UPDATE ARReceipts SET Voided = 'VOIDED'") + receiptKey,
        QStringLiteral("The trips were given back, but receipt %1 was not marked voided").arg(receiptNum));
}
