/*
 * Checks how a payment is spread over the trips of an invoice, what happens to a surplus, and how
 * a void gives the money back. Most tests make a fresh account and invoice, book through the pay
 * helper and compare the trips' paid state, receipts and account credit as read back from the data
 * service. Others cover the text in which an unfinished booking is kept on its receipt, the guards
 * against another station's writes, and statements the service refuses. Clock, receipt counter and
 * surplus choice are shared by all tests, and the first test relies on an unused counter.
 */
#include "../invoicing/invoicingfixture.h"
#include "bookscheck.h"
#include "frmOverageReason.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoicePayments.h"
#include "modNextNum.h"
#include "modPaymentSpread.h"
#include "modPaymentStatements.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"
#include "writeunit.h"

namespace {

// The clock is fixed to this day, so the receipt date can be compared exactly.
const QDate kPaymentsToday(2026, 8, 3);
// A yyyymmdd number, on purpose a different day from the clock's: the surcharge line must take the
// invoice's date and not today's.
const int kInvoiceDate = 20260731;

// A trip of the invoice: its gross is amount + gratuity.
struct TripSpec {
    // A yyyymmdd number. Together with the pickup time it decides which trip is the oldest and is
    // paid first.
    int date;
    QString pickup;
    double amount;
    // Part of what the trip owes: 0.1 with a gratuity of 0.2 is settled by a payment of 0.3.
    double gratuity = 0;
};

// The invoice's trips, each "PaidYN AmtPaid AmtOutstanding" in the order they were made.
QStringList States(const QList<qint32>& orders)
{
    // The result has one entry per trip, in the order of the numbers passed in and not in the
    // order of payment, so states[i] belongs to orders[i].
    QStringList states;
    for (qint32 order : orders) {
        const QStringList r = Row(
            QString("SELECT PaidYN, AmtPaid, AmtOutstanding FROM Invoices WHERE OrderNum = %1")
                .arg(order));
        // Two decimals make "50" and "50.00" from the database compare as the same amount.
        const QString money = QStringLiteral("0.00");
        // A trip of 50 with 20 paid reads "PARTIAL 20.00 30.00".
        QString state = r[0] + " " + vb::Format(vb::Val(r[1]), money) + " "
            + vb::Format(vb::Val(r[2]), money);
        // A settled trip owes exactly nothing, no floating residue.
        if (r[0] == "FULL" && vb::Val(r[2]) != 0)
            state += " residue " + r[2];
        states << state;
    }
    return states;
}

} // namespace

// Qt Test keeps column values in QVariant, which needs this type declared. It has to stand at
// global scope, after TripSpec is complete and before the first addColumn that uses it.
Q_DECLARE_METATYPE(QList<TripSpec>)

// Payments spread over an invoice's trips, their receipts, the surplus and the void,
// through the real data service.
class TestInvoicePayments : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Raised before use, so the first invoice is 701. Every invoice made keeps its rows for the
    // rest of the run.
    qint32 nextInvoice = 700;

    // A fresh account and invoice with the trips given; the trips' numbers in that order.
    QList<qint32> makeInvoice(const QList<TripSpec>& specs, qint32& invoice, QString& account)
    {
        // Invoice and account are handed back through the references; the trips' numbers are the
        // return value.
        invoice = ++nextInvoice;
        // The apostrophe would break any statement that puts the account between quotes without
        // doubling it, so the tests built on this helper exercise that quoting as well.
        account = QString("ACC'%1").arg(invoice);
        AddAccount(account);
        QList<qint32> orders;
        for (const TripSpec& s : specs) {
            Trip t;
            t.date = s.date;
            t.pickup = s.pickup;
            t.amount = s.amount;
            t.gratuity = s.gratuity;
            t.invoice = invoice;
            // Kept in the order of the specs, whatever their dates, so the expected states can be
            // written in the order the trips are listed.
            orders << AddTrip(account, t);
        }
        // Comes after the trips are added, because it stamps the rows that carry the invoice
        // number.
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = %1 WHERE InvoiceNum = %2")
                .arg(kInvoiceDate)
                .arg(invoice));
        return orders;
    }

    // Books one card payment with the fixed reference APP1 and returns the number of the receipt
    // it was given.
    qint32 pay(qint32 invoice, double amount, const QString& reason = QString())
    {
        // The choice for a surplus is a global that the booking reads. Setting it on each call, to
        // nothing by default, keeps the choice of an earlier payment from being applied to this
        // one.
        gstrOverageReason = reason;
        // Zero asks for a new receipt number, which comes back through the same variable.
        qint32 receipt = 0;
        ApplyInvoicePayment(invoice, "APP1", amount, receipt, "4111111111111111", "1228");
        return receipt;
    }

    // 180 in all, paid in the order 50, 100, 30. The listing differs from that order, so a spread
    // that merely followed the order of entry would be caught.
    static QList<TripSpec> threeTrips()
    {
        // The second trip is the oldest by its pickup time.
        return { { 20260701, "09:00", 100 }, { 20260701, "08:00", 50 }, { 20260702, "07:00", 30 } };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // Two of these texts end up in the books and are compared there: "Paid" as the state of a
        // surcharge line and "Card surcharge" as its pickup place.
        SetMessages({ { 95, "Cash" }, { 142, "Paid" }, { 148, "-- Driver --" },
            { 157, "-- Vehicle --" }, { 342, "Card surcharge" } });
        SetClock([] { return QDateTime(kPaymentsToday, QTime(9, 0)); });
    }

    // Has to stay the first test of the class: it expects the first receipt number of a new
    // company, and Qt Test runs the slots in the order they are declared.
    void receiptRowAndCounter()
    {
        qint32 invoice;
        QString account;
        makeInvoice(threeTrips(), invoice, account);
        const qint32 first = pay(invoice, 20);
        QCOMPARE(first, 1000);
        QStringList r
            = Row(QString("SELECT InvoiceNum, ReceiptNum, ReceiptDate, Amount, ApprovalCode, "
                          "Voided, CreditCardNumber, CreditCardExpiryMMYY FROM ARReceipts "
                          "WHERE ReceiptNum = %1")
                      .arg(first));
        QCOMPARE(r.mid(0, 2), (QStringList { QString::number(invoice), "1000" }));
        // The service answers the date month first.
        QCOMPARE(QDate::fromString(r[2].section(' ', 0, 0), "M/d/yyyy"), kPaymentsToday);
        // A receipt that stands has a single blank in Voided, not an empty text; other tests here
        // compare with the same blank.
        QCOMPARE(r.mid(3, 3), (QStringList { "20", "APP1", " " }));
        // The card is stored scrambled: ReadCardText gives the number back, while the column
        // itself must not contain it.
        QCOMPARE(ReadCardText(r[6]), "4111111111111111");
        QVERIFY(!r[6].contains("4111111111111111"));
        QCOMPARE(ReadCardText(r[7]), "1228");
        // One past the receipt just written, so the payment used exactly one number.
        QCOMPARE(NextReceiptNum(), 1001);

        // A number taken before a card sale is used as given; cash stores no card at all
        // (scrambled, its blanks would give the card key away).
        qint32 given = 2500;
        gstrOverageReason.clear();
        // The amount may come as text, of which the leading figure counts: "5.25 paid" books 5.25.
        ApplyInvoicePayment(invoice, "Cash", QString("5.25 paid"), given, " ", " ");
        QCOMPARE(given, 2500);
        r = Row("SELECT Amount, ApprovalCode, CreditCardNumber FROM ARReceipts WHERE ReceiptNum = "
                "2500");
        QCOMPARE(r[0], "5.25");
        QCOMPARE(r[1], "Cash");
        QCOMPARE(r[2], QString());
    }

    void paymentsSpreadOldestFirst_data()
    {
        // States are listed in the order of the trips: 100, 50, 30. Credit is what the account
        // holds afterwards; a surcharge of 0 means that no surcharge line may exist.
        QTest::addColumn<QList<TripSpec>>("trips");
        QTest::addColumn<QList<double>>("payments");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("surcharge");
        const QList<TripSpec> three = threeTrips();
        // 50, 100 and 30 use up the 180 exactly, so the choice of account credit has nothing to
        // act on.
        QTest::newRow("the open total")
            << three << QList<double> { 180 } << "ACCOUNTCREDIT"
            << QStringList { "FULL 100.00 0.00", "FULL 50.00 0.00", "FULL 30.00 0.00" } << 0.0
            << 0.0;
        QTest::newRow("exactly the oldest trip")
            << three << QList<double> { 50 } << ""
            << QStringList { "NIL 0.00 100.00", "FULL 50.00 0.00", "NIL 0.00 30.00" } << 0.0 << 0.0;
        // All 20 goes to the oldest trip, which still owes 30; the others are not touched.
        QTest::newRow("less than the oldest trip")
            << three << QList<double> { 20 } << ""
            << QStringList { "NIL 0.00 100.00", "PARTIAL 20.00 30.00", "NIL 0.00 30.00" } << 0.0
            << 0.0;
        // The first 20 leaves 30 open on the oldest trip. Of the next 60, 30 settles it and the
        // other 30 goes to the trip of 100, which then owes 70.
        QTest::newRow("a second payment on a part-paid trip")
            << three << QList<double> { 20, 60 } << ""
            << QStringList { "PARTIAL 30.00 70.00", "FULL 50.00 0.00", "NIL 0.00 30.00" } << 0.0
            << 0.0;
        // 200.10 less the 180 owed leaves 20.10 for the account.
        QTest::newRow("surplus to the account credit")
            << three << QList<double> { 200.1 } << "ACCOUNTCREDIT"
            << QStringList { "FULL 100.00 0.00", "FULL 50.00 0.00", "FULL 30.00 0.00" } << 20.1
            << 0.0;
        // 200.55 less 180 leaves 20.55, which becomes a line of its own on the invoice and not a
        // credit.
        QTest::newRow("surplus to a surcharge line")
            << three << QList<double> { 200.55 } << "CCSURCHARGE"
            << QStringList { "FULL 100.00 0.00", "FULL 50.00 0.00", "FULL 30.00 0.00" } << 0.0
            << 20.55;
        // With no choice made, the 20 left over goes neither to the account nor to a line; it
        // shows only in the receipt's amount of 200.
        QTest::newRow("surplus without a choice")
            << three << QList<double> { 200 } << ""
            << QStringList { "FULL 100.00 0.00", "FULL 50.00 0.00", "FULL 30.00 0.00" } << 0.0
            << 0.0;
        // 0.1 + 0.2 is 0.30000000000000004 in doubles; 10.3 - 10.1 is 0.20000000000000107.
        QTest::newRow("residue of a sum")
            << QList<TripSpec> { { 20260701, "09:00", 0.1, 0.2 } } << QList<double> { 0.3 } << ""
            << QStringList { "FULL 0.30 0.00" } << 0.0 << 0.0;
        // Two payments, 10.1 and then 0.2, must settle 10.3 exactly. A plain subtraction would
        // leave the trip a tiny amount short or over.
        QTest::newRow("residue of a difference")
            << QList<TripSpec> { { 20260701, "09:00", 10.3 } } << QList<double> { 10.1, 0.2 } << ""
            << QStringList { "FULL 10.30 0.00" } << 0.0 << 0.0;
        // The 40 settles the only trip, so the whole of the second payment, 15, goes to the
        // credit.
        QTest::newRow("no open trip: all surplus")
            << QList<TripSpec> { { 20260701, "09:00", 40 } } << QList<double> { 40, 15 }
            << "ACCOUNTCREDIT" << QStringList { "FULL 40.00 0.00" } << 15.0 << 0.0;
    }
    void paymentsSpreadOldestFirst()
    {
        QFETCH(QList<TripSpec>, trips);
        QFETCH(QList<double>, payments);
        QFETCH(QString, reason);
        QFETCH(QStringList, states);
        QFETCH(double, credit);
        QFETCH(double, surcharge);
        qint32 invoice;
        QString account;
        // The account is fresh for each row, so the credit read below comes from these payments
        // alone.
        const QList<qint32> orders = makeInvoice(trips, invoice, account);
        QList<qint32> receipts;
        // The same choice is used for each payment of the row; it matters only to one that leaves
        // a surplus.
        for (double amount : payments)
            receipts << pay(invoice, amount, reason);
        QCOMPARE(States(orders), states);
        QCOMPARE(vb::Val(Credit(account)), credit);
        // Each receipt holds the whole amount received, under its own number.
        for (int i = 0; i < receipts.size(); ++i)
            QCOMPARE(
                vb::Val(Value(QString("SELECT Amount FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                      "ReceiptNum = %2")
                                  .arg(invoice)
                                  .arg(receipts[i]))),
                payments[i]);
        // A trip paid carries the reference and the receipt of the last payment it took.
        for (int i = 0; i < orders.size(); ++i)
            if (!states[i].startsWith("NIL")) {
                // Trips that took nothing are skipped, as they have no payment to refer to.
                const QStringList trail
                    = Row(QString("SELECT UserDefinedRef6, UserDefinedAmount5 FROM "
                                  "Invoices WHERE OrderNum = %1")
                              .arg(orders[i]));
                QCOMPARE(trail[0], "APP1");
                // The number is read as text from a general amount column and has to be one of the
                // receipts made in this row.
                QVERIFY(receipts.contains(trail[1].toInt()));
            }

        // The surcharge line is an Invoices row like a trip and is told apart by
        // UserDefinedAmount1 = 1.
        const QStringList line
            = Row(QString("SELECT Amount, TotalAmount, AmtPaid, AmtOutstanding, PaidYN, "
                          "[Date], PickupTime, DismissTime, UserDefinedAmount1, "
                          "UserDefinedAmount2, LocationFrom, AccountID FROM Invoices "
                          "WHERE InvoiceNum = %1 AND UserDefinedAmount1 = 1")
                      .arg(invoice));
        if (surcharge == 0) {
            // With no such line the list of columns may be empty; value(0) then gives an empty
            // text, where line[0] would be out of range.
            QCOMPARE(line.value(0), "");
            return;
        }
        // Amount, total and paid all equal the surplus and nothing is outstanding: the line is
        // paid from the moment it is written, so it adds nothing to what the invoice owes.
        QCOMPARE(vb::Val(line[0]), surcharge);
        QCOMPARE(vb::Val(line[1]), surcharge);
        QCOMPARE(vb::Val(line[2]), surcharge);
        // From the fourth column on: outstanding, state, date, both times, the mark, the invoice
        // date, the text and the account.
        QCOMPARE(line.mid(3),
            (QStringList { "0", "Paid", QString::number(kInvoiceDate), "23:59", "23:59", "1",
                QString::number(kInvoiceDate), "Card surcharge", account }));
    }

    // A card payment whose surplus went to a surcharge line, voided whole: the line goes
    // with it, and the invoice owes its trips again, not the surcharge too. Given back in
    // part, the line stays, the trips giving back first.
    void surchargeGoesWithTheCardPaymentsVoid_data()
    {
        // The line is given as paid and outstanding joined by a blank; an empty text means that
        // the row is gone.
        QTest::addColumn<double>("given");
        QTest::addColumn<QString>("lineAfter");
        QTest::addColumn<double>("owedAfter");
        // The 200.55 is given back whole, so the three trips owe their 180 again. If the line
        // stayed behind as unpaid, the sum would be 200.55.
        QTest::newRow("voided whole") << 200.55 << "" << 180.0;
        // The 50 comes out of the trips alone, so they owe 50 and the line keeps its 20.55.
        QTest::newRow("given back in part") << 50.0 << "20.55 0" << 50.0;
    }
    void surchargeGoesWithTheCardPaymentsVoid()
    {
        QFETCH(double, given);
        QFETCH(QString, lineAfter);
        QFETCH(double, owedAfter);
        qint32 invoice;
        QString account;
        makeInvoice(threeTrips(), invoice, account);
        // Pays the 180 of the trips and puts the 20.55 left over on a surcharge line, which the
        // query below confirms before the void.
        const qint32 receipt = pay(invoice, 200.55, "CCSURCHARGE");
        const QString line = QString("SELECT AmtPaid & ' ' & AmtOutstanding FROM Invoices WHERE "
                                     "InvoiceNum = %1 AND UserDefinedAmount1 = 1")
                                 .arg(invoice);
        QCOMPARE(Value(line), QString("20.55 0"));
        // Caught here so that a failure shows the program's own error text.
        try {
            VoidInvoicePayment(invoice, "VOID1", given, receipt);
        } catch (const VbError& e) {
            QFAIL(qPrintable(e.displayText()));
        }
        QCOMPARE(Value(line), lineAfter);
        // Sums over all rows of the invoice, so a surcharge line left owing would show in the
        // total.
        QCOMPARE(vb::Val(Value(QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE "
                                       "InvoiceNum = %1")
                                   .arg(invoice))),
            owedAfter);
        // The books of this invoice (another test leaves a surplus on a receipt alone).
        const QString faults = BooksFaults({ account });
        QVERIFY2(!faults.contains(QString("invoice %1:").arg(invoice)), qPrintable(faults));
    }

    void paymentOnAnInvoiceWithoutTrips()
    {
        // Far above the numbers makeInvoice hands out, so no trip carries it.
        const qint32 invoice = 9999;
        const QString count
            = QString("SELECT COUNT(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice);
        // With no trip to pay and no choice for the surplus, the receipt is still written and no
        // error is raised.
        pay(invoice, 12);
        QCOMPARE(Value(count), "1");
        // A credit with no account to go to is said, the money standing on the receipt: the
        // booking is finished, so it is told, not raised.
        gstrOverageReason = "ACCOUNTCREDIT";
        qint32 receipt = 0;
        // The return value lists what the user has to be told about a booking that went through; a
        // booking that fails raises a VbError instead.
        const QStringList told = ApplyInvoicePayment(invoice, "APP1", 12, receipt, " ", " ");
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains("no account was found"), qPrintable(told.join('\n')));
        QCOMPARE(Value(count), "2");
        // An empty PendingBooking means that nothing of the booking is left to do, so it would not
        // be taken up again later.
        QCOMPARE(Value(QString("SELECT PendingBooking FROM ARReceipts WHERE ReceiptNum = %1")
                           .arg(receipt)),
            "");
    }

    void voidGivesBackItsReceipt_data()
    {
        QTest::addColumn<QList<double>>("payments");
        QTest::addColumn<int>("voided"); // which payment, from 0
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("states");
        // Trips of 100, 50 and 30 (the 50 oldest).
        QTest::newRow("the later receipt")
            << QList<double> { 70, 60 } << 1 << 60.0
            << QStringList { "PARTIAL 20.00 80.00", "FULL 50.00 0.00", "NIL 0.00 30.00" };
        // Taking back the 70 clears the oldest trip and removes 20 from the trip of 100, which
        // keeps the 60 of the later receipt.
        QTest::newRow("the earlier receipt")
            << QList<double> { 70, 60 } << 0 << 70.0
            << QStringList { "PARTIAL 60.00 40.00", "NIL 0.00 50.00", "NIL 0.00 30.00" };
        // Of the 200 only 180 went to trips, so the void clears the three trips and must not push
        // any of them below zero.
        QTest::newRow("more than was paid")
            << QList<double> { 200 } << 0 << 200.0
            << QStringList { "NIL 0.00 100.00", "NIL 0.00 50.00", "NIL 0.00 30.00" };
        // Money comes back from the newest trip first: 30 clears the trip of 30, and the other 10
        // comes off the trip of 100. The oldest stays paid.
        QTest::newRow("part of the receipt")
            << QList<double> { 180 } << 0 << 40.0
            << QStringList { "PARTIAL 90.00 10.00", "FULL 50.00 0.00", "NIL 0.00 30.00" };
        // The second receipt put its 30 on the trip of 100, which had 70. Asked for 500, the void
        // gives back just those 30 and leaves the money of the first receipt alone.
        QTest::newRow("beyond the receipt's amount")
            << QList<double> { 120, 30 } << 1 << 500.0
            << QStringList { "PARTIAL 70.00 30.00", "FULL 50.00 0.00", "NIL 0.00 30.00" };
    }
    void voidGivesBackItsReceipt()
    {
        QFETCH(QList<double>, payments);
        QFETCH(int, voided);
        QFETCH(double, amount);
        QFETCH(QStringList, states);
        qint32 invoice;
        QString account;
        const QList<qint32> orders = makeInvoice(threeTrips(), invoice, account);
        QList<qint32> receipts;
        // No choice is made for a surplus, so a void has only trips to take money back from.
        for (double a : payments)
            receipts << pay(invoice, a);
        // The money is found by the receipt's number, which lets a void of the earlier payment
        // leave the later one in place.
        VoidInvoicePayment(invoice, "VOID1", amount, receipts[voided]);
        QCOMPARE(States(orders), states);
        const QString receiptSql = QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1");
        // Part of a receipt given back leaves it standing for the rest.
        const double left = payments[voided] - amount;
        QCOMPARE(Value(receiptSql.arg(receipts[voided])), left > 0 ? " " : "VOIDED");
        // The receipt keeps its amount; what was given back is a row of its own against it.
        if (left > 0) {
            QCOMPARE(Value(QString("SELECT Amount FROM ARReceipts WHERE ReceiptNum = %1")
                               .arg(receipts[voided])),
                QString::number(payments[voided]));
            // The row for the money given back names its receipt as 'RETURN' and the number, and
            // counts as negative: 180 and -40 add up to the 140 left.
            QCOMPARE(Value(QString("SELECT Sum(Amount) FROM ARReceipts WHERE ReceiptNum = %1 OR "
                                   "Voided = 'RETURN %1'")
                               .arg(receipts[voided])),
                QString::number(left));
        }
        // The void must mark its own receipt and no other on the invoice.
        for (int i = 0; i < receipts.size(); ++i)
            if (i != voided)
                QCOMPARE(Value(receiptSql.arg(receipts[i])), " ");
        // A cleared trip carries no payment trail.
        for (int i = 0; i < orders.size(); ++i)
            if (states[i].startsWith("NIL")) {
                const QStringList trail
                    = Row(QString("SELECT UserDefinedRef6, UserDefinedAmount5 FROM "
                                  "Invoices WHERE OrderNum = %1")
                              .arg(orders[i]));
                // Trimmed, since a cleared reference may be a blank as well as an empty text.
                QCOMPARE(vb::Trim(trail[0]), "");
                QCOMPARE(vb::Val(trail[1]), 0.0);
            }

        // A second void of a voided receipt changes nothing.
        if (left <= 0) {
            // The refusal is an error and not a quiet return; the states are compared again to
            // show that it came before any trip was changed.
            QVERIFY_THROWS_EXCEPTION(
                VbError, VoidInvoicePayment(invoice, "VOID2", amount, receipts[voided]));
            QCOMPARE(States(orders), states);
        }
    }

    // The booking a receipt keeps: what this program writes reads back the same; anything
    // else is unknown, never a booking with guessed figures.
    void bookingTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::newRow("booked") << "" << true;
        QTest::newRow("new") << "NEW:C" << true;
        QTest::newRow("pay") << "PAY:L:0;5001@0:3000:F;5002@12.5:700" << true;
        QTest::newRow("pay, earlier steps") << "PAY:N:2500" << true;
        QTest::newRow("credit") << "CREDIT:-0.3:1510" << true;
        QTest::newRow("line") << "LINE:7001:55" << true;
        QTest::newRow("void") << "VOID:6000:0;5002@30:3000:F" << true;
        QTest::newRow("unknown word") << "HOLD:C" << false;
        QTest::newRow("bad choice") << "NEW:X" << false;
        QTest::newRow("step without amount") << "PAY:C:0;5001@0" << false;
        // A step that adds no cents is refused unless it is marked as whole; the rows further down
        // accept 0 and even -1000 with an F.
        QTest::newRow("step of nothing") << "PAY:C:0;5001@0:0" << false;
        QTest::newRow("credit of nothing") << "CREDIT:10:0" << false;
        // The mark at the end is optional, but once its colon is there it must not be empty or
        // hold a hyphen.
        QTest::newRow("credit, marked") << "CREDIT:12.5:2500:k3x9z" << true;
        QTest::newRow("credit, empty mark") << "CREDIT:12.5:2500:" << false;
        QTest::newRow("credit, bad mark") << "CREDIT:12.5:2500:a-b" << false;
        // As an earlier program planned a trip that was paid up already.
        QTest::newRow("whole step of nothing") << "PAY:N:0;5001@50:0:F" << true;
        QTest::newRow("whole step below nothing") << "PAY:N:0;5001@60:-1000:F" << true;
        QTest::newRow("part step below nothing") << "PAY:N:0;5001@60:-1000" << false;
        QTest::newRow("line without number") << "LINE:x:55" << false;
    }
    void bookingTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        // Text that cannot be read comes back with the kind Unknown instead of raising an error,
        // so callers have to test the kind before using the figures.
        const BookingState state = DecodeBooking(text);
        QCOMPARE(state.kind != BookingState::Unknown, known);
        // Compared letter by letter, so the way amounts are written, such as 12.5 or -0.3, is part
        // of the stored format.
        if (known)
            QCOMPARE(EncodeBooking(state), text);
    }

    // A trip whose outstanding column says open while it is paid up takes nothing of a
    // payment; a plan an earlier program stored with such a step is finished, not refused.
    void paidUpTripTakesNothing_data()
    {
        QTest::addColumn<double>("paid"); // on the oldest trip, of 50
        QTest::addColumn<QString>("stored"); // the plan found on the receipt, or none
        QTest::newRow("paid up") << 50.0 << "";
        QTest::newRow("paid beyond") << 60.0 << "";
        // In the plan %1 is the oldest trip and %2 the trip of 100, which takes 4000 cents, the
        // whole payment of 40.
        QTest::newRow("stored step of nothing") << 50.0 << "PAY:N:0;%1@50:0:F;%2@0:4000";
        // 60 paid on a trip of 50 gives a step of -1000 cents: the stored plan would take 10.00
        // back from the trip. It must finish without doing so.
        QTest::newRow("stored step below nothing") << 60.0 << "PAY:N:0;%1@60:-1000:F;%2@0:4000";
    }
    void paidUpTripTakesNothing()
    {
        QFETCH(double, paid);
        QFETCH(QString, stored);
        qint32 invoice;
        QString account;
        const QList<qint32> orders = makeInvoice(threeTrips(), invoice, account);
        // Makes the row contradict itself: 10 is said to be open although the 50 is covered, so
        // only a comparison of fare and paid amount shows that nothing is owed.
        Run(QString("UPDATE Invoices SET PaidYN = 'PARTIAL', AmtPaid = %1, AmtOutstanding = 10 "
                    "WHERE OrderNum = %2")
                .arg(paid)
                .arg(orders[1]));
        if (stored.isEmpty()) {
            pay(invoice, 40);
        } else {
            // Plays a receipt whose booking was interrupted: the money is received, the plan is
            // stored and the trips are not yet paid. The plan's own %1 and %2 are filled in before
            // it goes into the statement.
            Run(QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                        "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY, "
                        "PendingBooking) VALUES (%1, 5000, '08/03/2026', 40, 'OLD', ' ', ' ', ' ', "
                        "'%2')")
                    .arg(invoice)
                    .arg(stored.arg(orders[1]).arg(orders[0])));
            // One entry for the one receipt that was waiting on this invoice.
            QCOMPARE(FinishUnbookedReceipts(invoice).size(), 1);
        }
        // The wrong open amount of 10 is left as it was found: the payment skips the trip and does
        // not repair it.
        const QString held = QString("PARTIAL %1 10.00").arg(vb::Format(paid, QStringLiteral("0.00")));
        // Both ways give the same result: the 40 passes over the oldest trip and goes to the next
        // one by pickup, the trip of 100.
        QCOMPARE(States(orders), (QStringList { "PARTIAL 40.00 60.00", held, "NIL 0.00 30.00" }));
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                               "PendingBooking <> ''")
                           .arg(invoice)),
            "0");
    }

    // The guards of a booking hold the open amount as it was read: another station's write to
    // a trip in between (a payment, a fare edited, a trip taken off) fails the unit.
    void openAmountGuardsHoldTheRead_data()
    {
        QTest::addColumn<QString>("meanwhile"); // %1: the first trip
        QTest::addColumn<bool>("holds");
        QTest::newRow("nothing") << "" << true;
        // The notes have no part in what a trip owes, so an edit there must not make a payment
        // fail.
        QTest::newRow("a note edited") << "UPDATE Invoices SET Notes = 'x' WHERE OrderNum = %1"
                                       << true;
        QTest::newRow("paid elsewhere")
            << "UPDATE Invoices SET AmtPaid = 10, AmtOutstanding = 90 WHERE OrderNum = %1" << false;
        QTest::newRow("fare edited")
            << "UPDATE Invoices SET Amount = 120, AmtOutstanding = 120 WHERE OrderNum = %1"
            << false;
        // The fare itself stays at 100, so this is caught only if the guard compares the gross
        // with the gratuity in it.
        QTest::newRow("gratuity added")
            << "UPDATE Invoices SET Gratuity = 15, AmtOutstanding = 115 WHERE OrderNum = %1"
            << false;
        // The amounts are unchanged, but the trip no longer belongs to the invoice, so its money
        // must not be booked there.
        QTest::newRow("taken off the invoice")
            << "UPDATE Invoices SET InvoiceNum = 0 WHERE OrderNum = %1" << false;
    }
    void openAmountGuardsHoldTheRead()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, holds);
        qint32 invoice;
        QString account;
        const QList<qint32> orders = makeInvoice(threeTrips(), invoice, account);
        const QString open = OpenTripsSQL(invoice);
        // Columns are taken by position, so a change to the column order in OpenTripsSQL has to be
        // followed here.
        const QStringList order = Column(open, 1), gross = Column(open, 2), paid = Column(open, 4);
        QCOMPARE(order.size(), 3);
        QList<TripAsRead> read;
        // Paid and gross are handed on as the texts that were read, not turned into numbers first.
        for (int i = 0; i < order.size(); ++i)
            read << TripAsRead { order[i].toInt(), paid[i], gross[i] };
        // Stands between the read and the commit, where another station's write would fall. The
        // statement changes only the first trip; the others still match.
        if (!meanwhile.isEmpty())
            Run(meanwhile.arg(orders[0]));
        // The unit holds guards and no writes, so its outcome depends on the guards alone.
        WriteUnit unit;
        for (const UnitGuard& g : OpenTripsAsReadGuards(invoice, read))
            unit.guard(g.sql, g.rows);
        QCOMPARE(unit.commit() == WriteUnit::Outcome::Done, holds);
    }

    void refusedStatementsAreRaised()
    {
        qint32 invoice;
        QString account;
        const QList<qint32> orders = makeInvoice(threeTrips(), invoice, account);
        const QString receipts
            = QString("SELECT COUNT(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice);
        const QStringList untouched { "NIL 0.00 100.00", "NIL 0.00 50.00", "NIL 0.00 30.00" };
        {
            // The refusal lasts as long as this object, so each one has a block of its own; the
            // payment of 20 further down needs it to be over.
            RefusedWrites refused(service, "INSERT", "ARReceipts", "receipts closed");
            try {
                // Written with try and catch, where the cases below use the macro, because the
                // service's own text has to reach the user and is checked here.
                pay(invoice, 20);
                QFAIL("no error raised");
            } catch (const VbError& e) {
                QVERIFY2(e.description().contains("receipts closed"), qPrintable(e.description()));
            }
        }
        // Without its receipt no trip was marked paid.
        QCOMPARE(States(orders), untouched);
        QCOMPARE(Value(receipts), "0");
        {
            // Now the receipt could be written but the trips not, the case in which a booking in
            // separate steps would leave a receipt without its payment.
            RefusedWrites refused(service, "UPDATE", "Invoices", "trips locked");
            QVERIFY_THROWS_EXCEPTION(VbError, pay(invoice, 20));
        }
        // One unit: without its trips the receipt is not written either, nothing half done.
        QCOMPARE(Value(receipts), "0");
        QCOMPARE(States(orders), untouched);
        // With nothing refused the same payment goes through. It leaves 160 open and gives the
        // invoice a receipt for the void at the end.
        pay(invoice, 20);
        {
            RefusedWrites refused(service, "INSERT", "Invoices", "no new trips");
            // 200 against the 160 still open leaves 40 for a surcharge line, and the insert of
            // that line is refused. Three rows on the invoice means that no line was written.
            QVERIFY_THROWS_EXCEPTION(VbError, pay(invoice, 200, "CCSURCHARGE"));
        }
        QCOMPARE(Value(QString("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = %1").arg(invoice)),
            "3");
        {
            RefusedWrites refused(service, "UPDATE", "Accounts", "accounts locked");
            // 500 is more than the invoice can still owe, so a surplus is left for the account,
            // whose update is refused; the credit has to stay at 0.
            QVERIFY_THROWS_EXCEPTION(VbError, pay(invoice, 500, "ACCOUNTCREDIT"));
        }
        QCOMPARE(vb::Val(Credit(account)), 0.0);
        {
            RefusedWrites refused(service, "UPDATE", "ARReceipts", "receipts closed");
            const qint32 receipt = Value(
                QString("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice))
                                       .toInt();
            // A void also has to write to the receipt itself, so a refusal there is raised even
            // though the trips could be changed.
            QVERIFY_THROWS_EXCEPTION(VbError, VoidInvoicePayment(invoice, "V", 10, receipt));
        }
    }
};

// The moc file is included after the class, as a Q_OBJECT class inside a .cpp file needs.
TAVELLE_TEST_MAIN(TestInvoicePayments)
#include "tst_invoicepayments.moc"
