/*
 * Writes the SQL for receipts and give-backs, and plans in memory how money given back is spread
 * over a trip's receipts. For a give-back, the rows of TripReceiptRowsSQL go through
 * StandingTripReceipts and SpreadTripGiveBack, and each planned part becomes a
 * TripGiveBackInsertSQL. The guards (TripBooksHoldSQL, TripReceiptCoveredSQL) answer by whether a
 * row comes back, so they belong after the changes they check. Plans count in whole cents, while
 * SQL comparisons allow half a cent.
 */
#include "tripreceipts.h"

#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "money.h"
#include "sqltext.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

// The last arg call fills %3 to %8 in one pass, so a percent sign typed in the reference is not
// taken for a marker.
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
    // Trip 512 owns its receipts as -512, which cannot meet a positive invoice number.
    return -orderNum;
}

QString ReceiptOwnersSql(qint32 invoiceNum, const QString& column)
{
    // For invoice 40 with trips 512 and 513 this matches 40, -512 and -513. The outer brackets let
    // callers add AND conditions.
    return QStringLiteral("(%1 = %2 OR %1 IN (SELECT 0 - OrderNum FROM Invoices WHERE "
                          "InvoiceNum = %2 AND OrderNum > 0))")
        .arg(column)
        .arg(invoiceNum);
}

QString GiveBackMark(qint32 receiptNum)
{
    return QStringLiteral("RETURN %1").arg(receiptNum);
}

bool IsGiveBackMark(const QString& voided)
{
    // The blank after RETURN is part of the mark: StandingTripReceipts skips these seven
    // characters to read the number.
    return voided.trimmed().startsWith(QLatin1String("RETURN "));
}

QString GiveBackRowsSql(const QString& owners, qint32 receiptNum)
{
    return QStringLiteral(" FROM ARReceipts G WHERE ") + owners + QStringLiteral(" AND G.Voided = ")
        + SqlText(GiveBackMark(receiptNum));
}

QString GiveBackInsertSQL(qint32 invoiceNum, qint32 receiptNum, qint32 giveBackNum, qint64 cents,
    qint64 creditCents, const QString& reference)
{
    // Dated the day it was given back, its card as the receipt's (sealed as stored).
    const QString approval
        = reference.trimmed().isEmpty() ? QStringLiteral("ApprovalCode") : SqlText(reference);
    // INSERT from SELECT takes the owner and the card from the receipt's own row, so a receipt
    // taken on a trip gives a row under the same negated number, even when asked for by invoice.
    // Where the receipt is not found, nothing is inserted.
    return QStringLiteral("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                          "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY, "
                          "PendingBooking, CreditBooked) SELECT InvoiceNum, %1, %2, 0 - %3, %4, ")
               .arg(giveBackNum)
               .arg(SqlDateText(Today()), money::SqlLiteral(cents), approval)
        + SqlText(GiveBackMark(receiptNum))
        + QStringLiteral(", CreditCardNumber, CreditCardExpiryMMYY, '', 0 - %1 FROM ARReceipts")
              .arg(money::SqlLiteral(creditCents))
        + QStringLiteral(" WHERE ReceiptNum = %1 AND ").arg(receiptNum)
        + ReceiptOwnersSql(invoiceNum)
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ARReceipts G WHERE ")
        + ReceiptOwnersSql(invoiceNum, QStringLiteral("G.InvoiceNum"))
        + QStringLiteral(" AND G.ReceiptNum = %1)").arg(giveBackNum);
}

namespace {

// NULL is tested by name because NULL <> 'VOIDED' is not true in SQL. Give-back rows pass this
// condition, so their negative amounts count in the sums.
const QLatin1String kReceiptStands(
    " AND (Voided IS NULL OR Voided <> 'VOIDED') AND (PendingBooking IS NULL OR PendingBooking "
    "NOT LIKE 'SALE:%')");

QString TripBooksGap(qint32 orderNum)
{
    return BooksGapOf(QStringLiteral("InvoiceNum = %1").arg(TripReceiptOwner(orderNum)));
}

} // namespace

// The condition is joined to kReceiptStands with AND, so one containing OR must come bracketed.
// Receipts of 50.00 with 10.00 booked as credit, against 40.00 paid, give a gap of 0. Sums over no
// rows are NULL and are turned into 0.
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
    // A receipt of 20.00 and an AmtPaid raised by 20.00 leave the gap as it was and give one row;
    // either change alone moves it by 20.00 and gives none.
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
    // The same message text as the receipt's approval in TripReceiptInsertSQL; the two change
    // together.
    return QStringLiteral("UPDATE Invoices SET UserDefinedAmount5 = %1, UserDefinedRef6 = ")
               .arg(payment.receiptNum)
        + SqlText(MessageText(95)) + QStringLiteral(" WHERE OrderNum = %1").arg(orderNum);
}

QString TripReceivedSQL(qint32 orderNum)
{
    // Without receipts the sum is NULL, the HAVING is not true and no row comes; 50.00 received
    // and 50.00 given back sum to 0 and give none either.
    return QStringLiteral("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1")
               .arg(TripReceiptOwner(orderNum))
        + kReceiptStands + QStringLiteral(" HAVING Abs(Sum(Amount)) >= 0.005");
}

QString TripReceiptRowsSQL(qint32 orderNum)
{
    // Only the editor's cash payments are taken on a trip before its invoice.
    return QStringLiteral("SELECT ReceiptNum, Amount, Voided FROM ARReceipts WHERE InvoiceNum = %1")
               .arg(TripReceiptOwner(orderNum))
        + kReceiptStands + QStringLiteral(" ORDER BY ReceiptNum DESC");
}

QList<std::pair<qint32, qint64>> StandingTripReceipts(const QList<TripReceiptRow>& rows)
{
    QList<std::pair<qint32, qint64>> standing;
    for (const TripReceiptRow& row : rows)
        if (!IsGiveBackMark(row.voided))
            standing.append({ row.receiptNum, row.cents });
    // A second pass, since the rows come latest first and a give-back can stand before its
    // receipt. Receipt 1001 of 5000 cents with a row of -2000 marked "RETURN 1001" is left at
    // 3000. A mark naming a receipt not in the list changes nothing.
    for (const TripReceiptRow& row : rows) {
        if (!IsGiveBackMark(row.voided))
            continue;
        const qint32 of = row.voided.trimmed().mid(7).toInt();
        for (auto& [receipt, cents] : standing)
            if (receipt == of)
                cents += row.cents;
    }
    // SpreadTripGiveBack takes the receipts in the order given, so this sort decides that the
    // latest is drawn on first.
    std::sort(standing.begin(), standing.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    standing.removeIf([](const auto& receipt) { return receipt.second <= 0; });
    return standing;
}

QList<TripGiveBack> SpreadTripGiveBack(
    const QList<std::pair<qint32, qint64>>& standing, qint64 cents)
{
    qint64 received = 0;
    for (const auto& receipt : standing)
        received += receipt.second;
    QList<TripGiveBack> rows;
    // All or nothing: a sum larger than what stands is not partly planned.
    if (cents <= 0 || received < cents)
        return rows;
    for (const auto& [receipt, stands] : standing) {
        if (cents == 0)
            break;
        // 3000 cents over receipt 1003 standing for 2000 and 1001 for 5000 gives 2000 on 1003 and
        // 1000 on 1001. The row's own number stays 0 for the caller to set.
        const qint64 part = std::min(stands, cents);
        rows.append({ receipt, part, 0 });
        cents -= part;
    }
    return rows;
}

QString TripGiveBackRefusal(qint64 received, qint32 orderNum)
{
    const QLatin1String kept(" Nothing was saved; what you typed is kept.");
    if (orderNum == 0)
        return QStringLiteral("Nothing was received on a trip not yet saved: there is nothing "
                              "to give back.")
            + kept;
    return QStringLiteral("Only %1 received on trip %2 can be given back here.")
               .arg(money::FormattedWithZero(money::Amount(received)))
               .arg(orderNum)
        + kept;
}

QString TripGiveBackInsertSQL(qint32 orderNum, const TripGiveBack& giveBack)
{
    // The receipt's own approval (the cash word) on the row; no credit stands on a trip.
    return GiveBackInsertSQL(TripReceiptOwner(orderNum), giveBack.onReceipt, giveBack.receiptNum,
        giveBack.cents, 0, QString());
}

QString TripReceiptCoveredSQL(qint32 orderNum, qint32 receiptNum)
{
    // The give-back amounts are negative, so they are added: 50.00 with -20.00 and -30.00 leaves 0
    // and passes, a further -10.00 gives no row. A receipt voided meanwhile gives no row either.
    const QString givenBack = QStringLiteral("(SELECT Sum(G.Amount)")
        + GiveBackRowsSql(QStringLiteral("G.InvoiceNum = %1").arg(TripReceiptOwner(orderNum)),
            receiptNum)
        + u')';
    return QStringLiteral(
               "SELECT ReceiptNum FROM ARReceipts WHERE ReceiptNum = %1 AND InvoiceNum = %2")
               .arg(receiptNum)
               .arg(TripReceiptOwner(orderNum))
        + kReceiptStands
        + QStringLiteral(" AND Amount + IIf(%1 Is Null, 0, %1) > -0.005").arg(givenBack);
}

QString TripTrailClearedSQL(qint32 orderNum)
{
    // Reads AmtPaid as it stands in the table, so it must run after the new AmtPaid is written;
    // while something is still paid it changes nothing.
    return QStringLiteral("UPDATE Invoices SET UserDefinedRef6 = ' ', UserDefinedAmount5 = 0 "
                          "WHERE OrderNum = %1 AND Abs(AmtPaid) < 0.005")
        .arg(orderNum);
}

QString TripPaymentTold(const EditorPayment& payment, qint32 orderNum)
{
    if (payment.cents == 0)
        return {};
    const QString amount = money::FormattedWithZero(money::Amount(std::abs(payment.cents)));
    if (payment.cents > 0)
        return QStringLiteral("Receipt %1: %2 received in cash on trip %3.")
            .arg(payment.receiptNum)
            .arg(amount)
            .arg(orderNum);
    // Both lists keep the plan's order, so the first give-back number belongs to the first
    // receipt: "Receipts 1004, 1005: 30.00 given back in cash on trip 512 (on receipts 1003,
    // 1001)."
    QStringList rows, receipts;
    for (const TripGiveBack& row : payment.givenBack) {
        rows << QString::number(row.receiptNum);
        receipts << QString::number(row.onReceipt);
    }
    const QString plural = rows.size() > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("Receipt%1 %2: %3 given back in cash on trip %4 (on receipt%1 %5).")
        .arg(plural, rows.join(QStringLiteral(", ")), amount)
        .arg(orderNum)
        .arg(receipts.join(QStringLiteral(", ")));
}
