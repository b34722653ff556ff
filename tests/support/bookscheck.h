#pragma once
// The books read whole with plain SQL through the test's own connection, after any round of
// any station: what does not hold, one line each, empty when the books hold.
//
//     QVERIFY2(BooksFaults().isEmpty(), qPrintable(where + ": " + BooksFaults()));
//
// - every invoice's standing receipts (those taken on its trips before it included), less
//   the account credit they booked, are what its trips hold paid, and a trip not invoiced
//   holds what was received on it (a receipt's surplus left on it alone breaks this: such tests check it
//   as they expect);
// - every payable's ledger lines add up to its header, and no cheque printed is below zero;
// - no payment's cheque printed twice, of the payments the cheque printer logged.
// CardsAgainstProcessor (below) reads the card processor's own record beside them.
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "sqlitedb.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace books {

inline QStringList Lines(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return { QStringLiteral("the books could not be read: ") + OnlineFailureReason() };
    QStringList lines;
    for (int r = 1; r <= rows.Rows() && !rows.IsNoRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= rows.Columns(); ++c)
            cells << rows(r, c);
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

// "invoice N: receipts less credit R, trips P"; "trip N: ..." for a trip not invoiced whose
// receipts were taken on it. A receipt taken on a trip (InvoiceNum = -OrderNum) counts
// with the trip's invoice once it has one.
inline QStringList ReceiptsAgainstTrips()
{
    const QString receipts = QStringLiteral(
        "SELECT Owner AS Inv, Sum(Took) AS Took FROM (SELECT IIf(R.InvoiceNum < 0, "
        "IIf((SELECT IIf(I.InvoiceNum <> 0, I.InvoiceNum, 0 - I.OrderNum) FROM Invoices I WHERE "
        "I.OrderNum = 0 - R.InvoiceNum) Is Null, R.InvoiceNum, (SELECT IIf(I.InvoiceNum <> 0, "
        "I.InvoiceNum, 0 - I.OrderNum) FROM Invoices I WHERE I.OrderNum = 0 - R.InvoiceNum)), "
        "R.InvoiceNum) AS Owner, R.Amount - IIf(R.CreditBooked Is Null, 0, R.CreditBooked) AS "
        "Took FROM ARReceipts R WHERE (R.Voided Is Null OR R.Voided <> 'VOIDED') AND "
        "(R.PendingBooking Is Null OR R.PendingBooking NOT LIKE 'SALE:%')) AS O GROUP BY Owner");
    const QString trips = QStringLiteral(
        "SELECT IIf(InvoiceNum <> 0, InvoiceNum, 0 - OrderNum) AS Inv, Sum(AmtPaid) AS Paid FROM "
        "Invoices WHERE InvoiceNum <> 0 OR EXISTS (SELECT 1 FROM ARReceipts G WHERE "
        "G.InvoiceNum = 0 - Invoices.OrderNum) GROUP BY IIf(InvoiceNum <> 0, InvoiceNum, 0 - "
        "OrderNum)");
    QStringList faults;
    for (const QString& line : Lines(QStringLiteral(
             "SELECT R.Inv, Round(R.Took, 2), Round(IIf(T.Paid Is Null, 0, T.Paid), 2) FROM (")
             + receipts + QStringLiteral(") AS R LEFT JOIN (") + trips
             + QStringLiteral(") AS T ON T.Inv = R.Inv WHERE Abs(R.Took - IIf(T.Paid Is Null, 0, "
                              "T.Paid)) > 0.005 UNION ALL SELECT T.Inv, 0, Round(T.Paid, 2) FROM (")
             + trips + QStringLiteral(") AS T WHERE Abs(T.Paid) > 0.005 AND T.Inv NOT IN (SELECT "
                                      "Inv FROM (") + receipts + QStringLiteral("))"))) {
        const QStringList c = line.split(QLatin1Char(' '));
        const bool trip = c.value(0).startsWith(QLatin1Char('-'));
        faults << (c.size() == 3 ? QStringLiteral("%1 %2: receipts less credit %3, trips %4")
                                       .arg(trip ? QStringLiteral("trip") : QStringLiteral("invoice"),
                                           trip ? c[0].mid(1) : c[0], c[1], c[2])
                                 : line);
    }
    return faults;
}

// "account A: credit C, booked by its receipts B", for the accounts named: credit that no
// standing receipt booked, or booked and gone.
inline QStringList CreditAgainstReceipts(const QStringList& accounts)
{
    QStringList faults;
    for (const QString& account : accounts) {
        const QString a = QString(account).replace(QLatin1Char('\''), QStringLiteral("''"));
        for (const QString& line : Lines(QStringLiteral(
                 "SELECT Round(IIf(AccountCredit Is Null, 0, AccountCredit), 2), Round((SELECT "
                 "IIf(Sum(R.CreditBooked) Is Null, 0, Sum(R.CreditBooked)) FROM ARReceipts R, "
                 "(SELECT DISTINCT InvoiceNum FROM Invoices WHERE AccountID = '%1' AND "
                 "InvoiceNum <> 0) AS I WHERE R.InvoiceNum = I.InvoiceNum AND (R.Voided Is Null "
                 "OR R.Voided <> 'VOIDED')), 2) FROM Accounts WHERE AccountID = '%1'")
                                                     .arg(a))) {
            const QStringList c = line.split(QLatin1Char(' '));
            if (c.size() == 2 && qAbs(c[0].toDouble() - c[1].toDouble()) > 0.005)
                faults << QStringLiteral("account %1: credit %2, booked by its receipts %3")
                              .arg(account, c[0], c[1]);
            else if (c.size() != 2)
                faults << line;
        }
    }
    return faults;
}

// "payment N: header H, lines L" and "payment N: cheque C printed for H".
inline QStringList PayablesFaults()
{
    QStringList faults;
    for (const QString& line : Lines(QStringLiteral(
             "SELECT P.PaymentID, P.Amount, Round(IIf((SELECT Sum(L.GrossAmt) FROM APLedger L "
             "WHERE L.PaymentID = P.PaymentID) Is Null, 0, (SELECT Sum(L.GrossAmt) FROM APLedger "
             "L WHERE L.PaymentID = P.PaymentID)), 2) FROM PaymentsHeader P WHERE Abs(P.Amount - "
             "IIf((SELECT Sum(L.GrossAmt) FROM APLedger L WHERE L.PaymentID = P.PaymentID) Is "
             "Null, 0, (SELECT Sum(L.GrossAmt) FROM APLedger L WHERE L.PaymentID = "
             "P.PaymentID))) > 0.001"))) {
        const QStringList c = line.split(QLatin1Char(' '));
        faults << (c.size() == 3 ? QStringLiteral("payment %1: header %2, lines %3").arg(c[0], c[1], c[2])
                                 : line);
    }
    for (const QString& line : Lines(QStringLiteral(
             "SELECT PaymentID, ChequeNumber, Amount FROM PaymentsHeader WHERE PaymentStatus = "
             "'Printed' AND Amount < 0"))) {
        const QStringList c = line.split(QLatin1Char(' '));
        faults << (c.size() == 3 ? QStringLiteral("payment %1: cheque %2 printed for %3").arg(c[0], c[1], c[2])
                                 : line);
    }
    return faults;
}

// "payment N: printed K times", of the payment ids of the cheques printed (one per cheque).
inline QStringList PrintedTwice(const QStringList& printedPayments)
{
    QMap<QString, int> times;
    for (const QString& payment : printedPayments)
        ++times[payment];
    QStringList faults;
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        if (it.value() > 1)
            faults << QStringLiteral("payment %1: printed %2 times").arg(it.key()).arg(it.value());
    return faults;
}

} // namespace books

// Every check above on the whole company; the credit of the accounts named, and the cheques
// of the payments printed, when given.
inline QString BooksFaults(const QStringList& accounts = {}, const QStringList& printedPayments = {})
{
    return (books::ReceiptsAgainstTrips() + books::CreditAgainstReceipts(accounts)
        + books::PayablesFaults() + books::PrintedTwice(printedPayments))
        .join(QStringLiteral("; "));
}

// The card processor's own record (its file) against the card receipts, card by card: what
// each card was charged and still stands, less what returns paid back to it, is what the
// standing receipts of that card hold. Cards are told apart by the last four digits of their
// masked number. "card 0051: the processor holds P, its receipts R", empty when all agree.
inline QString CardsAgainstProcessor(const QString& processorFile)
{
    QMap<QString, qint64> processor, receipts;
    const auto lastFour = [](const QString& number) {
        QString digits;
        for (const QChar c : number)
            if (c.isDigit())
                digits += c;
        return digits.right(4);
    };
    {
        SqliteDb db;
        if (!db.open(processorFile, SQLITE_OPEN_READONLY))
            return QStringLiteral("the processor's record could not be read");
        // A card is a vault entry or entered card data; a return names the card it paid.
        SqliteStatement held(db.handle(),
            "SELECT (SELECT MaskedNumber FROM Vault V WHERE V.Company = M.Company AND V.VaultID "
            "= M.Token UNION ALL SELECT MaskedNumber FROM CardData D WHERE D.Company = M.Company "
            "AND D.Code = M.Token LIMIT 1), Cents FROM (SELECT Company, Token, Cents FROM Sales "
            "WHERE Company = ?1 AND Reversed = 0 UNION ALL SELECT Company, Token, -Cents FROM "
            "GivenBack WHERE Company = ?1 AND Kind = 'RETURN') AS M");
        held.bind(1, gstrCompanyID);
        while (held.step() == SQLITE_ROW)
            processor[lastFour(held.text(0))] += held.integer(1);
    }
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT CreditCardNumber, Round(Amount * 100, 0) FROM ARReceipts WHERE "
                       "ApprovalCode <> 'Cash' AND (Voided Is Null OR Voided <> 'VOIDED') AND "
                       "(PendingBooking Is Null OR PendingBooking NOT LIKE 'SALE:%')"),
        rows);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return QStringLiteral("the receipts could not be read: ") + OnlineFailureReason();
    // The receipt keeps its card sealed, as the receipts list reads it.
    for (int r = 1; r <= rows.Rows() && !rows.IsNoRows(); ++r) {
        const QString card = lastFour(ReadCardText(rows(r, 1)));
        if (!card.isEmpty())
            receipts[card] += rows(r, 2).toLongLong();
    }
    QStringList faults;
    QStringList cards = processor.keys() + receipts.keys();
    cards.removeDuplicates();
    for (const QString& card : cards)
        if (processor.value(card) != receipts.value(card))
            faults << QStringLiteral("card %1: the processor holds %2, its receipts %3")
                          .arg(card.isEmpty() ? QStringLiteral("(none named)") : card)
                          .arg(processor.value(card) / 100.0, 0, 'f', 2)
                          .arg(receipts.value(card) / 100.0, 0, 'f', 2);
    return faults.join(QStringLiteral("; "));
}
