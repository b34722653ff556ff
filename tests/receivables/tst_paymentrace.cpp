#include "../invoicing/invoicingfixture.h"
#include "bookscheck.h"
#include "frmOverageReason.h"
#include "globals.h"
#include "installation.h"
#include "faultproxy.h"
#include "modAccountCredit.h"
#include "modInvoicePayments.h"
#include "recordversion.h"
#include "modInvoices.h"
#include "modNextNum.h"
#include "modOnlineReports.h"
#include "modDateFunctions.h"
#include "money.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QScopeGuard>
#include <functional>
#include <utility>

namespace {

void StationMessages()
{
    SetMessages({ { 95, "Cash" }, { 142, "Paid" }, { 148, "-- Driver --" },
        { 157, "-- Vehicle --" }, { 342, "Card surcharge" } });
}

// The other station: this test program started with "--station host company". It reads
// "pay <invoice> <amount> <overage reason>" or "void <invoice> <receipt> <amount>" lines
// and answers each with "ok <receipt>" or "error <description>".
int RunStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    StationMessages();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        try {
            if (w.value(0) == "pay") {
                gstrOverageReason = w.value(3);
                qint32 receipt = 0;
                ApplyInvoicePayment(w[1].toInt(), "APP", w[2].toDouble(), receipt, " ", " ");
                return "ok " + QString::number(receipt);
            }
            if (w.value(0) == "sale") {
                // A card sale recorded as the terminal records it: the clerk asked where a
                // surplus goes (and choosing w[3]) when the amount passes what is open.
                const qint32 invoice = w[1].toInt();
                const qint32 receipt = NextReceiptNum();
                PendingSaleRequest sale { invoice, receipt, money::Cents(w[2].toDouble()), "XXXX 1111",
                    "0627", 'N', InvoiceOpenCents(invoice, receipt) };
                bool asked = false;
                if (sale.cents > sale.askedOpen) {
                    gstrOverageReason = w.value(3);
                    sale.surplus = SurplusChoice();
                    asked = true;
                } else {
                    gstrOverageReason.clear();
                }
                for (;;) {
                    const PaymentBooking held = RecordPendingSale(sale);
                    if (held.booked)
                        return QString("ok %1 asked %2").arg(receipt).arg(int(asked));
                    gstrOverageReason = w.value(3);
                    sale.surplus = SurplusChoice();
                    sale.askedOpen = held.openNow;
                    asked = true;
                }
            }
            if (w.value(0) == "book") {
                // The sale approved: booked as the window books it at the approval.
                PaymentRequest in { w[1].toInt(), "APP", money::Cents(w[3].toDouble()),
                    w[2].toInt(), QString(), QString(), SurplusChoice(),
                    money::Cents(w[3].toDouble()) };
                const PaymentBooking booked = BookInvoicePayment(in);
                return QString("ok %1 %2").arg(in.receiptNum).arg(booked.notes.join(' '));
            }
            VoidInvoicePayment(w[1].toInt(), "VOID", w[3].toDouble(), w[2].toInt());
            return "ok " + w[2];
        } catch (const VbError& e) {
            return "error " + e.description().simplified();
        }
    });
}

// The trips' gross, written as the payment reads it.
const QString kGross
    = "Amount+Toll+Stop+PhoneUse+Waiting+MiscAmount+Gratuity+TaxAmount+OtherAmount1";

bool Same(double a, double b)
{
    return qAbs(a - b) < 0.005;
}

double Number(const QString& sql)
{
    return vb::RoundHalfAway(vb::Val(Value(sql)), 2);
}

} // namespace

// Two stations booking on one invoice at the same moment, and bookings cut off midway,
// through the real data service: every amount received is booked once.
class TestPaymentRace : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    qint32 nextInvoice = 3000;
    StationProcess first, second;

    // An invoice of the trips on a new account, or on account when it is given.
    qint32 makeInvoice(const QList<double>& trips, QString& account)
    {
        const qint32 invoice = ++nextInvoice;
        if (account.isEmpty()) {
            account = QString("RACE%1").arg(invoice);
            AddAccount(account);
        }
        int minute = 0;
        for (double amount : trips) {
            Trip t;
            t.amount = amount;
            t.invoice = invoice;
            t.pickup = QString("08:%1").arg(++minute, 2, 10, QChar('0'));
            AddTrip(account, t);
        }
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260731 WHERE InvoiceNum = %1")
                .arg(invoice));
        return invoice;
    }

    // Round k's action with the proxy armed at its k-th request again (what came before it
    // was made unarmed); the lost reply's error is the round's to check after.
    void failingAt(FaultProxy& proxy, int k, const std::function<void()>& action)
    {
        proxy.failAt(k, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID);
        try {
            action();
        } catch (const VbError&) {
        }
    }

    qint32 pay(qint32 invoice, double amount, const QString& reason = QString())
    {
        gstrOverageReason = reason;
        qint32 receipt = 0;
        ApplyInvoicePayment(invoice, "APP", amount, receipt, " ", " ");
        return receipt;
    }

    // What a receipt stands for: its amount less the rows of what was given back of it.
    double Standing(qint32 invoice, qint32 receipt) const
    {
        return Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                              "(ReceiptNum = %2 OR Voided = 'RETURN %2')")
                          .arg(invoice)
                          .arg(receipt));
    }

    // The Financial Snapshot's receipts figure of each month of the year, as its page shows it.
    QStringList SnapshotReceipts(int year) const
    {
        const QString signed_ = SignedReportAddress(
            SnapshotReportPage(QString::number(year), "English"), gstrCompanyID);
        const QString body = QString::fromLatin1(
            service.get(("/Kp/t4v3113qu0rv1k0n11n3/" + signed_).toLatin1()).body);
        QStringList figures;
        static const QRegularExpression row("<td>(\\d\\d)</td>((?:<td align=\"right\">[^<]*</td>){5})");
        static const QRegularExpression cell("<td align=\"right\">([^<]*)</td>");
        for (auto m = row.globalMatch(body); m.hasNext();) {
            const auto month = m.next();
            QStringList cells;
            for (auto c = cell.globalMatch(month.captured(2)); c.hasNext();)
                cells << c.next().captured(1);
            figures << cells.value(3);
        }
        return figures;
    }

    // What the invoice's trips and the account hold against what its standing receipts
    // brought in, and the trips' own consistency.
    void checkBookedOnce(qint32 invoice, const QString& account, const QString& round)
    {
        const QString trips = QString(" FROM Invoices WHERE InvoiceNum = %1").arg(invoice);
        const double received
            = Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                             "Voided <> 'VOIDED'")
                         .arg(invoice));
        const double booked = Number("SELECT Sum(AmtPaid)" + trips)
            + vb::RoundHalfAway(vb::Val(Credit(account)), 2);
        QVERIFY2(qAbs(received - booked) < 0.005,
            qPrintable(QString("%1: receipts %2, booked %3").arg(round).arg(received).arg(booked)));
        QCOMPARE(
            Value(QString(
                "SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1 AND PendingBooking <> ''")
                      .arg(invoice)),
            "0");
        QCOMPARE(Value("SELECT Count(*)" + trips + " AND (AmtPaid > " + kGross + " + 0.005 OR Abs("
                     + kGross + " - AmtPaid - AmtOutstanding) > 0.005)"),
            "0");
    }

    // Both stations get their command at once; their answers in order.
    QStringList race(const QString& a, const QString& b)
    {
        first.send(a);
        second.send(b);
        return { first.answer(), second.answer() };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        StationMessages();
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
    }

    void twoPaymentsAtOnce_data()
    {
        QTest::addColumn<QList<double>>("trips");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("reason");
        QTest::newRow("two part payments")
            << QList<double> { 100 } << 30.0 << 30.0 << "ACCOUNTCREDIT";
        QTest::newRow("two full payments")
            << QList<double> { 100 } << 100.0 << 100.0 << "ACCOUNTCREDIT";
        QTest::newRow("over three trips")
            << QList<double> { 50, 30, 20 } << 60.0 << 55.0 << "ACCOUNTCREDIT";
        QTest::newRow("surcharge lines") << QList<double> { 100 } << 80.0 << 70.0 << "CCSURCHARGE";
    }
    void twoPaymentsAtOnce()
    {
        QFETCH(QList<double>, trips);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, reason);
        for (int round = 0; round < 25; ++round) {
            QString account;
            const qint32 invoice = makeInvoice(trips, account);
            const QStringList answers
                = race(QString("pay %1 %2 %3").arg(invoice).arg(a).arg(reason),
                    QString("pay %1 %2 %3").arg(invoice).arg(b).arg(reason));
            for (const QString& answer : answers)
                QVERIFY2(answer.startsWith("ok "), qPrintable(answer));
            checkBookedOnce(invoice, account, QString("round %1").arg(round));
            if (reason == "CCSURCHARGE") {
                // One line per receipt that paid more than was open.
                const double lines = Number(QString("SELECT Sum(Amount) FROM Invoices WHERE "
                                                    "InvoiceNum = %1 AND UserDefinedAmount1 = 1")
                                                .arg(invoice));
                QCOMPARE(lines, a + b - 100);
            }
        }
    }

    void twoVoidsAtOnce_data()
    {
        QTest::addColumn<bool>("sameReceipt");
        QTest::newRow("of one receipt") << true;
        QTest::newRow("of two receipts") << false;
    }
    void twoVoidsAtOnce()
    {
        QFETCH(bool, sameReceipt);
        for (int round = 0; round < 25; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 60, 40 }, account);
            const qint32 r1 = pay(invoice, 30);
            const qint32 r2 = pay(invoice, 45);
            const QStringList answers = race(QString("void %1 %2 30").arg(invoice).arg(r1),
                QString("void %1 %2 45").arg(invoice).arg(sameReceipt ? r1 : r2));
            if (sameReceipt) {
                // One void gives the receipt back; the other is told and changes nothing.
                QCOMPARE(answers.filter(QRegularExpression("^ok ")).size(), 1);
                QCOMPARE(answers.filter("is voided already").size(), 1);
                QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                    .arg(invoice)),
                    45.0);
            } else {
                for (const QString& answer : answers)
                    QVERIFY2(answer.startsWith("ok "), qPrintable(answer));
                QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                    .arg(invoice)),
                    0.0);
            }
            checkBookedOnce(invoice, account, QString("round %1").arg(round));
        }
    }

    // Two card sales of the invoice recorded at once, the second measured behind the first
    // (its clerk asked where its surplus goes); approved and booked in either order.
    QStringList twoSalesRecorded(qint32 invoice, double a, double b, const QString& reason)
    {
        first.send(QString("sale %1 %2 %3").arg(invoice).arg(a).arg(reason));
        const QString recordedA = first.answer();
        second.send(QString("sale %1 %2 %3").arg(invoice).arg(b).arg(reason));
        const QString recordedB = second.answer();
        return { recordedA, recordedB };
    }
    qint32 SaleReceipt(const QString& recorded) const
    {
        return recorded.section(' ', 1, 1).toInt();
    }
    // The books of the invoice hold: its standing receipts less their credit are what its
    // trips hold, and the account's credit is what its receipts made.
    QString InvoiceBooksFaults(qint32 invoice, const QString& account) const
    {
        QStringList faults;
        for (const QString& fault : books::ReceiptsAgainstTrips())
            if (fault.startsWith(QString("invoice %1:").arg(invoice)))
                faults << fault;
        return (faults + books::CreditAgainstReceipts({ account })).join("; ");
    }

    // 50.00 open, both clerks charge 50.00 (or 30.00 each) at once: the clerk who was asked
    // chose the account's credit, and the surplus goes there, whichever sale is booked first.
    void cardSalesAtOnceGoWhereTheirClerksChose_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("firstBookedFirst");
        QTest::addColumn<double>("credit");
        QTest::newRow("50 and 50, the first booked first") << 50.0 << 50.0 << true << 50.0;
        QTest::newRow("50 and 50, the second booked first") << 50.0 << 50.0 << false << 50.0;
        QTest::newRow("30 and 30, the first booked first") << 30.0 << 30.0 << true << 10.0;
        QTest::newRow("30 and 30, the second booked first") << 30.0 << 30.0 << false << 10.0;
    }
    void cardSalesAtOnceGoWhereTheirClerksChose()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, firstBookedFirst);
        QFETCH(double, credit);
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        const QStringList recorded = twoSalesRecorded(invoice, a, b, "ACCOUNTCREDIT");
        QVERIFY2(recorded[0].endsWith("asked 0"), qPrintable(recorded[0]));
        QVERIFY2(recorded[1].endsWith("asked 1"), qPrintable(recorded[1]));
        const auto book = [&](StationProcess& station, const QString& sale, double amount) {
            station.send(
                QString("book %1 %2 %3").arg(invoice).arg(SaleReceipt(sale)).arg(amount));
            return station.answer();
        };
        const QString bookedA = firstBookedFirst ? book(first, recorded[0], a) : QString();
        const QString bookedB = book(second, recorded[1], b);
        const QString later = firstBookedFirst ? QString() : book(first, recorded[0], a);
        for (const QString& answer : { bookedA, bookedB, later })
            QVERIFY2(answer.isEmpty() || answer.startsWith("ok "), qPrintable(answer));
        // No surplus stands on a receipt alone: the one its clerk sent to credit is there.
        QVERIFY2(!(bookedA + bookedB + later).contains("no use was chosen"),
            qPrintable(bookedA + bookedB + later));
        QVERIFY2(Same(vb::Val(Credit(account)), credit), qPrintable(Credit(account)));
        const QString faults = InvoiceBooksFaults(invoice, account);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        checkBookedOnce(invoice, account, "both booked");
    }

    // The first sale's booking with the reply lost at each of its requests (the service
    // killed there), then sent again under its number: booked once, and the second sale's
    // surplus still goes to the credit its clerk chose.
    void cardSaleBookingCutAtEveryRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QString account;
        qint32 invoice = 0;
        QStringList recorded;
        const auto bookFirst = [&] {
            PaymentRequest in { invoice, "APP", 5000, SaleReceipt(recorded[0]), QString(),
                QString(), 'N', 5000 };
            return BookInvoicePayment(in);
        };
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                account.clear();
                proxy.disarm();
                invoice = makeInvoice({ 50 }, account);
                recorded = twoSalesRecorded(invoice, 50, 50, "ACCOUNTCREDIT");
                failingAt(proxy, k, bookFirst);
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                QVERIFY2(InvoiceBooksFaults(invoice, account).isEmpty(),
                    qPrintable(round + ": " + InvoiceBooksFaults(invoice, account)));
                const PaymentBooking again = bookFirst();
                QVERIFY2(again.booked && again.notes.isEmpty(),
                    qPrintable(round + ": " + again.notes.join(' ')));
                second.send(QString("book %1 %2 50").arg(invoice).arg(SaleReceipt(recorded[1])));
                const QString booked = second.answer();
                QVERIFY2(booked.startsWith("ok ") && !booked.contains("no use was chosen"),
                    qPrintable(round + ": " + booked));
                QVERIFY2(Same(vb::Val(Credit(account)), 50), qPrintable(round + ": " + Credit(account)));
                QVERIFY2(InvoiceBooksFaults(invoice, account).isEmpty(),
                    qPrintable(round + ": " + InvoiceBooksFaults(invoice, account)));
                checkBookedOnce(invoice, account, round);
            });
        QVERIFY2(rounds >= 3, qPrintable(QString::number(rounds)));
    }

    // A card approved, then the booking's first reads get no answer: the clerk is told the
    // card was charged and not to take it again (its sale stands on record), and the same
    // booking sent again once the service answers books it once.
    void anApprovedCardWhoseBookingGotNoAnswer()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        const qint32 receipt = NextReceiptNum();
        RecordPendingSale(invoice, receipt, 50.0, "XXXX 1111", "0627");
        PaymentRequest in { invoice, "APP", 5000, receipt, "XXXX 1111", "0627", 'N', 5000 };
        service.stop();
        QString told;
        bool notKnown = false;
        try {
            BookInvoicePayment(in);
        } catch (const BookingNotKnown& error) {
            notKnown = true;
            told = error.description();
        } catch (const VbError& error) {
            told = error.description();
        }
        QVERIFY(service.restart());
        QVERIFY2(notKnown && told.contains("The card was charged") && told.contains("do not take "
                                                                                 "the payment again")
                && !told.contains("Nothing was written"),
            qPrintable(told));
        QVERIFY(BookInvoicePayment(in).booked);
        checkBookedOnce(invoice, account, "sent again");
        QVERIFY2(InvoiceBooksFaults(invoice, account).isEmpty(),
            qPrintable(InvoiceBooksFaults(invoice, account)));
    }

    // An invoice's standing receipts, less the credit they made, equal what its trips hold
    // paid; and the account holds the credit its receipts made.
    void checkBooks(qint32 invoice, const QString& account, const QString& round)
    {
        const QString standing
            = QString(" FROM ARReceipts WHERE InvoiceNum = %1 AND Voided <> 'VOIDED'").arg(invoice);
        const double received = Number("SELECT Sum(Amount - CreditBooked)" + standing);
        const double paid = Number(
            QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice));
        QVERIFY2(Same(received, paid),
            qPrintable(QString("%1: receipts %2, trips %3").arg(round).arg(received).arg(paid)));
        QVERIFY2(Same(Number("SELECT Sum(CreditBooked)" + standing), vb::Val(Credit(account))),
            qPrintable(QString("%1: credit %2").arg(round, Credit(account))));
    }

    // 100.00 on an 82.58 invoice makes 17.42 of credit; the void on the other station gives
    // back the credit first, then the trips: all of it, or part (the receipt standing for the
    // rest, which the first station voids in turn).
    void voidGivesBackTheCreditItMade_data()
    {
        QTest::addColumn<double>("voided");
        QTest::addColumn<double>("creditAfter");
        QTest::addColumn<double>("paidAfter");
        QTest::newRow("all of it") << 100.0 << 0.0 << 0.0;
        QTest::newRow("part, more than the credit") << 20.0 << 0.0 << 80.0;
        QTest::newRow("part, less than the credit") << 10.0 << 7.42 << 82.58;
    }
    void voidGivesBackTheCreditItMade()
    {
        QFETCH(double, voided);
        QFETCH(double, creditAfter);
        QFETCH(double, paidAfter);
        QString account;
        const qint32 invoice = makeInvoice({ 82.58 }, account);
        first.send(QString("pay %1 100 ACCOUNTCREDIT").arg(invoice));
        const QString paid = first.answer();
        QVERIFY2(paid.startsWith("ok "), qPrintable(paid));
        const qint32 receipt = paid.mid(3).toInt();
        QVERIFY(Same(vb::Val(Credit(account)), 17.42));
        checkBooks(invoice, account, "paid");
        const QString tripsPaid
            = QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice);
        const QString receiptRow
            = QString("SELECT Amount, Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt);

        second.send(QString("void %1 %2 %3").arg(invoice).arg(receipt).arg(voided));
        QCOMPARE(second.answer(), "ok " + QString::number(receipt));
        QVERIFY2(Same(vb::Val(Credit(account)), creditAfter), qPrintable(Credit(account)));
        QVERIFY2(Same(Number(tripsPaid), paidAfter), qPrintable(Value(tripsPaid)));
        checkBooks(invoice, account, "after the first void");
        checkBookedOnce(invoice, account, "after the first void");
        if (voided < 100) {
            // The receipt keeps its amount; what was given back is a row of its own.
            QCOMPARE(Row(receiptRow), (QStringList { "100", " " }));
            QVERIFY(Same(Standing(invoice, receipt), 100 - voided));
            first.send(QString("void %1 %2 %3").arg(invoice).arg(receipt).arg(100 - voided));
            QCOMPARE(first.answer(), "ok " + QString::number(receipt));
        }
        QCOMPARE(Row(receiptRow).value(1), "VOIDED");
        // Voided whole, it takes the rows of what was given back of it along.
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1 AND Voided "
                               "<> 'VOIDED'")
                           .arg(invoice)),
            "0");
        QVERIFY(Same(vb::Val(Credit(account)), 0));
        QVERIFY(Same(Number(tripsPaid), 0));
        checkBookedOnce(invoice, account, "voided");
        // A second void of it is told and changes nothing.
        second.send(QString("void %1 %2 1").arg(invoice).arg(receipt));
        QVERIFY(second.answer().contains("is voided already"));
    }

    // The credit a receipt made was spent on the account's next invoice (its credit line)
    // before the void: the void is refused, saying so, and nothing changes.
    void voidOfSpentCreditIsRefused()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 82.58 }, account);
        const qint32 receipt = pay(invoice, 100, "ACCOUNTCREDIT");
        Trip later;
        later.amount = 50;
        AddTrip(account, later);
        QCOMPARE(ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026").outcome,
            CreditOutcome::Applied);
        QVERIFY(Same(vb::Val(Credit(account)), 0));
        second.send(QString("void %1 %2 100").arg(invoice).arg(receipt));
        const QString told = second.answer();
        QVERIFY2(told.startsWith("error ") && told.contains("the credit was spent"), qPrintable(told));
        QCOMPARE(Row(QString("SELECT Amount, Voided, CreditBooked FROM ARReceipts WHERE "
                             "ReceiptNum = %1")
                         .arg(receipt)),
            (QStringList { "100", " ", "17.42" }));
        QVERIFY(Same(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
            82.58));
    }

    // 220.00 received in cash on 31 March, 50.00 of it given back on 2 April, the service
    // killed after it ran each request of the claim and the void: the receipt keeps its
    // 220.00 and its date; what was given back is a row of its own, dated 2 April; the
    // Snapshot counts 220.00 in March and the 50.00 given back in April (a closed March stays
    // as it was); the books hold at every round, and sent again the void is made once.
    void cashPartVoidIsItsOwnDatedRow()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        const auto clock = qScopeGuard([] { SetClock({}); });
        QString account, claim;
        qint32 invoice = 0, receipt = 0, year = 0;
        const auto day = [&](int month, int d) {
            SetClock([=] { return QDateTime(QDate(year, month, d), QTime(10, 0)); });
        };
        const auto voidPart = [&] {
            day(4, 2);
            if (claim.isEmpty())
                claim = ClaimReceiptForVoid(invoice, receipt, true, -1);
            VoidInvoicePayment(invoice, "Cash", 50, receipt, claim);
        };
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                account.clear();
                claim.clear();
                proxy.disarm();
                year = 2000 + k; // a year of its own, so the Snapshot shows this round alone
                day(3, 31);
                invoice = makeInvoice({ 220 }, account);
                receipt = pay(invoice, 220);
                failingAt(proxy, k, voidPart);
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                checkBooks(invoice, account, round);
                const QString faults = InvoiceBooksFaults(invoice, account);
                QVERIFY2(faults.isEmpty(), qPrintable(round + ": " + faults));
                const double standing = Standing(invoice, receipt);
                QVERIFY2(Same(standing, 220) || Same(standing, 170),
                    qPrintable(round + QString(": %1").arg(standing)));
                if (Same(standing, 220))
                    voidPart();
                QCOMPARE(Row(QString("SELECT Amount, ReceiptDate, Voided, PendingBooking FROM "
                                     "ARReceipts WHERE ReceiptNum = %1")
                                 .arg(receipt)),
                    (QStringList { "220", "3/31/" + QString::number(year), " ", "" }));
                const QString givenBack = QString(" FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                                  "Voided = 'RETURN %2'")
                                              .arg(invoice)
                                              .arg(receipt);
                QCOMPARE(Column("SELECT Amount" + givenBack), (QStringList { "-50" }));
                QCOMPARE(Column("SELECT ReceiptDate" + givenBack),
                    (QStringList { "4/2/" + QString::number(year) }));
                QVERIFY(Same(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE "
                                            "InvoiceNum = %1")
                                        .arg(invoice)),
                    170));
                QVERIFY2(InvoiceBooksFaults(invoice, account).isEmpty(),
                    qPrintable(round + ": " + InvoiceBooksFaults(invoice, account)));
                checkBooks(invoice, account, round + ", sent again");
                const QStringList months = SnapshotReceipts(year);
                QCOMPARE(months.size(), 12);
                QCOMPARE(months.value(2), "220.00");
                QCOMPARE(months.value(3), "-50.00");
            });
        QVERIFY2(rounds >= 4, qPrintable(QString::number(rounds)));
    }

    // The service killed after it ran each request of a part void of an overpaid receipt
    // (its reply lost): the void stands whole or not at all, and sent again it is made once.
    void partVoidKilledAtEveryRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QString account;
        qint32 invoice = 0, receipt = 0;
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                account.clear();
                proxy.disarm();
                invoice = makeInvoice({ 82.58 }, account);
                receipt = pay(invoice, 100, "ACCOUNTCREDIT");
                failingAt(proxy, k, [&] { VoidInvoicePayment(invoice, "VOID", 20, receipt); });
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                checkBooks(invoice, account, round);
                const double standing = Standing(invoice, receipt);
                QVERIFY2(Same(standing, 100) || Same(standing, 80), qPrintable(round));
                if (Same(standing, 100))
                    VoidInvoicePayment(invoice, "VOID", 20, receipt);
                QVERIFY(Same(Standing(invoice, receipt), 80));
                QVERIFY(Same(Number(QString("SELECT Amount FROM ARReceipts WHERE ReceiptNum = %1")
                                        .arg(receipt)),
                    100));
                QVERIFY(Same(vb::Val(Credit(account)), 0));
                checkBooks(invoice, account, round + ", sent again");
            });
        QVERIFY2(rounds >= 3, qPrintable(QString::number(rounds)));
    }

    // The service killed after it ran each request of the whole void of a card payment whose
    // surplus made a surcharge line: the void and the line's going stand together or not at
    // all, the books hold, and sent again the invoice owes its trip alone.
    void surchargeVoidKilledAtEveryRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QString account;
        qint32 invoice = 0, receipt = 0;
        const QString line("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1 AND "
                           "UserDefinedAmount1 = 1");
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                account.clear();
                proxy.disarm();
                invoice = makeInvoice({ 100 }, account);
                receipt = pay(invoice, 103.5, "CCSURCHARGE");
                failingAt(proxy, k, [&] { VoidInvoicePayment(invoice, "VOID", 103.5, receipt); });
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                checkBooks(invoice, account, round);
                const bool voided = Value(QString("SELECT Voided FROM ARReceipts WHERE "
                                                  "ReceiptNum = %1")
                                              .arg(receipt))
                                        .trimmed()
                    == "VOIDED";
                QVERIFY2(Value(line.arg(invoice)) == (voided ? "0" : "1"), qPrintable(round));
                if (!voided)
                    VoidInvoicePayment(invoice, "VOID", 103.5, receipt);
                QCOMPARE(Value(line.arg(invoice)), QString("0"));
                QVERIFY(Same(Number(QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE "
                                            "InvoiceNum = %1")
                                        .arg(invoice)),
                    100));
                checkBooks(invoice, account, round + ", sent again");
            });
        QVERIFY2(rounds >= 3, qPrintable(QString::number(rounds)));
    }

    // The service killed after it ran each request of a cash void's claim and void: a claim
    // whose answer was lost is this station's own, taken up at the next try (never told as
    // being voided on another station), and the receipt is voided once.
    void cashVoidClaimKilledAtEveryRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QString account, claim;
        qint32 invoice = 0, receipt = 0;
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                account.clear();
                claim.clear();
                proxy.disarm();
                invoice = makeInvoice({ 60 }, account);
                receipt = pay(invoice, 60);
                failingAt(proxy, k, [&] {
                    claim = ClaimReceiptForVoid(invoice, receipt, true);
                    VoidInvoicePayment(invoice, "VOID", 60, receipt, claim);
                });
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                checkBooks(invoice, account, round);
                const QString voided = QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1")
                                           .arg(receipt);
                if (Value(voided).trimmed() != "VOIDED") {
                    try {
                        if (claim.isEmpty())
                            claim = ClaimReceiptForVoid(invoice, receipt, true);
                        VoidInvoicePayment(invoice, "VOID", 60, receipt, claim);
                    } catch (const VbError& e) {
                        QFAIL(qPrintable(round + ": " + e.displayText()));
                    }
                }
                QCOMPARE(Value(voided).trimmed(), QString("VOIDED"));
                checkBooks(invoice, account, round + ", sent again");
            });
        QVERIFY2(rounds >= 3, qPrintable(QString::number(rounds)));
    }

    // The receipts list showed a 60.00 receipt; another station gives back 20.00 of it after
    // this station's check and before its claim: the claim is refused, saying what it stands
    // for now, and nothing is given back on the listed amount.
    void partGivenBackBetweenCheckAndClaim()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 60 }, account);
        const qint32 receipt = pay(invoice, 60);
        const qint64 listed = qint64(vb::Val(Value(QString("SELECT %1 FROM ARReceipts WHERE "
                                                           "ReceiptNum = %2")
                                                       .arg(RecordVersionSql("ARReceipts",
                                                                RecordKey(receipt)))
                                                       .arg(receipt))));
        QVERIFY(VoidRefusal(invoice, receipt, listed).isEmpty());
        VoidInvoicePayment(invoice, "ELSEWHERE", 20, receipt);
        try {
            const QString claim = ClaimReceiptForVoid(invoice, receipt, true, listed);
            QFAIL(qPrintable("claimed: " + claim));
        } catch (const VbError& e) {
            QVERIFY2(e.displayText().contains("stands now for 40.00"), qPrintable(e.displayText()));
        }
        QCOMPARE(Value(QString("SELECT PendingBooking FROM ARReceipts WHERE ReceiptNum = %1")
                           .arg(receipt))
                     .trimmed(),
            QString());
        checkBooks(invoice, account, "after the refused claim");
    }

    // Two invoices of one account paid at once on two stations, each paying more than is
    // open: the account's credit takes both surpluses.
    void twoInvoicesOfOneAccountAtOnce()
    {
        for (int round = 0; round < 25; ++round) {
            QString account;
            const qint32 a = makeInvoice({ 100 }, account);
            const qint32 b = makeInvoice({ 100 }, account);
            const QStringList answers = race(QString("pay %1 125 ACCOUNTCREDIT").arg(a),
                QString("pay %1 125 ACCOUNTCREDIT").arg(b));
            for (const QString& answer : answers)
                QVERIFY2(answer.startsWith("ok "), qPrintable(answer));
            QVERIFY2(Same(vb::Val(Credit(account)), 50),
                qPrintable(QString("round %1: credit %2").arg(round).arg(Credit(account))));
        }
    }

    // A payment whose credit is refused writes nothing; another invoice of the account is paid
    // meanwhile, then the first again: each surplus is added once, neither taken for the other's.
    void refusedCreditAndAnotherInvoicesCredit()
    {
        QString account;
        const qint32 a = makeInvoice({ 100 }, account);
        const qint32 b = makeInvoice({ 100 }, account);
        {
            RefusedWrites refused(service, "UPDATE", "Accounts", "accounts locked");
            QVERIFY_THROWS_EXCEPTION(VbError, pay(a, 125, "ACCOUNTCREDIT"));
        }
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(a)), "0");
        pay(b, 125, "ACCOUNTCREDIT");
        pay(a, 125, "ACCOUNTCREDIT");
        QCOMPARE(vb::Val(Credit(account)), 50.0);
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum IN (%1, %2)")
                            .arg(a)
                            .arg(b)),
            200.0);
    }

    // The credit moved by someone else (the account's own edit) inside the payment's unit:
    // the surplus is added to the credit as it stands, once.
    void creditMovedDuringThePayment()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 100 }, account);
        RunAsOperator(service,
            "CREATE TRIGGER moved_credit AFTER INSERT ON ARReceipts BEGIN UPDATE Accounts SET "
            "AccountCredit = IFNULL(AccountCredit, 0) + 10 WHERE AccountID = '"
                + account + "'; END");
        const auto dropped
            = qScopeGuard([&] { RunAsOperator(service, "DROP TRIGGER moved_credit"); });
        gstrOverageReason = "ACCOUNTCREDIT";
        qint32 receipt = 0;
        const QStringList told = ApplyInvoicePayment(invoice, "APP", 125, receipt, " ", " ");
        QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
        QCOMPARE(vb::Val(Credit(account)), 35.0);
        QCOMPARE(Value(QString("SELECT PendingBooking FROM ARReceipts WHERE ReceiptNum = %1")
                           .arg(receipt)),
            "");
    }

    void paymentRacingAVoid()
    {
        for (int round = 0; round < 25; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 60, 40 }, account);
            const qint32 r1 = pay(invoice, 30);
            const QStringList answers = race(QString("pay %1 50 ACCOUNTCREDIT").arg(invoice),
                QString("void %1 %2 30").arg(invoice).arg(r1));
            for (const QString& answer : answers)
                QVERIFY2(answer.startsWith("ok "), qPrintable(answer));
            QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
                50.0);
            checkBookedOnce(invoice, account, QString("round %1").arg(round));
        }
    }

    // The trip editor opened a trip before another station invoiced it and booked a payment
    // on it: the editor's save is refused and the payment stays booked once.
    void tripEditorSaveKeepsAPayment_data()
    {
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("cancelled"); // the invoice given back after the payment
        QTest::newRow("nothing meanwhile") << false << false << false;
        QTest::newRow("invoiced") << true << false << false;
        QTest::newRow("invoiced and paid") << true << true << false;
        QTest::newRow("paid, invoice cancelled") << true << true << true;
    }
    void tripEditorSaveKeepsAPayment()
    {
        QFETCH(bool, invoiced);
        QFETCH(bool, paid);
        QFETCH(bool, cancelled);
        const qint32 invoice = ++nextInvoice;
        const QString account = QString("EDIT%1").arg(invoice);
        AddAccount(account);
        Trip t;
        t.amount = 100;
        const qint32 order = AddTrip(account, t);
        // What the editor reads when it opens the trip.
        QueryResult opening;
        LoadOrderRecord(order, opening);
        const TripOpened opened { opening(1, 39), opening(1, 3) };
        QCOMPARE(opened.invoiceNum, QString("0"));

        if (invoiced)
            Run(QString("UPDATE Invoices SET InvoiceNum = %1, UserDefinedAmount2 = 20260731 WHERE "
                        "OrderNum = %2")
                    .arg(invoice)
                    .arg(order));
        if (paid) {
            first.send(QString("pay %1 30 ACCOUNTCREDIT").arg(invoice));
            const QString answer = first.answer();
            QVERIFY2(answer.startsWith("ok "), qPrintable(answer));
        }
        if (cancelled)
            Run(QString("UPDATE Invoices SET InvoiceNum = 0, UserDefinedAmount2 = 0 WHERE "
                        "InvoiceNum = %1")
                    .arg(invoice));
        const QString trip
            = QString("SELECT AmtPaid, AmtOutstanding, PaidYN, InvoiceNum, UserDefinedAmount2, "
                      "Notes FROM Invoices WHERE OrderNum = %1")
                  .arg(order);
        const QStringList booked = Row(trip);

        // The row the editor saves from what it showed, a note changed.
        TripRow row;
        row.Date = t.date;
        row.AccountID = account;
        row.PickupTime = t.pickup;
        row.DismissTime = "10:00";
        row.Amount = 100;
        row.PaidYN = "NIL";
        row.AmtPaid = "0";
        row.AmtOutstanding = "100";
        row.Notes = "Edited";
        row.OrderStatus = "Not Invoiced";
        QString error;
        const qint32 saved = SaveOrderRecord("EDIT", order, row, &error, &opened);
        if (!invoiced) {
            QVERIFY2(saved == order, qPrintable(error));
            QCOMPARE(Value(QString("SELECT Notes FROM Invoices WHERE OrderNum = %1").arg(order)),
                "Edited");
            return;
        }
        QCOMPARE(saved, 0);
        QVERIFY2(error.contains("on another station"), qPrintable(error));
        QCOMPARE(Row(trip), booked);
        const double received = Number(
            QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice));
        QCOMPARE(received, paid ? 30.0 : 0.0);
        QCOMPARE(Number(QString("SELECT AmtPaid FROM Invoices WHERE OrderNum = %1").arg(order)),
            received);
    }

    // Any statement of a payment's or void's unit refused: nothing of it is written; the
    // same action again (the same receipt number) books it once.
    void refusedUnitWritesNothing_data()
    {
        QTest::addColumn<QString>("refusal"); // the trigger's event
        QTest::addColumn<QString>("action"); // pay or void
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the receipt") << "INSERT ON ARReceipts" << "pay" << 130.0 << "ACCOUNTCREDIT";
        QTest::newRow("the trips") << "UPDATE ON Invoices" << "pay" << 130.0 << "ACCOUNTCREDIT";
        QTest::newRow("the credit") << "UPDATE ON Accounts" << "pay" << 130.0 << "ACCOUNTCREDIT";
        QTest::newRow("the surcharge line") << "INSERT ON Invoices" << "pay" << 130.0 << "CCSURCHARGE";
        QTest::newRow("void, the trips") << "UPDATE ON Invoices" << "void" << 70.0 << "";
        QTest::newRow("void, its mark") << "UPDATE OF Voided ON ARReceipts" << "void" << 70.0 << "";
    }
    void refusedUnitWritesNothing()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, action);
        QFETCH(double, amount);
        QFETCH(QString, reason);
        QString account;
        const qint32 invoice = makeInvoice({ 60, 40 }, account);
        qint32 receipt = action == "void" ? pay(invoice, amount) : NextReceiptNum();
        const QString state = QString("SELECT Sum(AmtPaid) & '|' & Count(*) FROM Invoices WHERE "
                                      "InvoiceNum = %1")
                                  .arg(invoice);
        const QString receipts
            = QString("SELECT Count(*) & '|' & Max(Voided) FROM ARReceipts WHERE InvoiceNum = %1")
                  .arg(invoice);
        const QString before = Value(state), had = Value(receipts);
        RunAsOperator(service,
            "CREATE TRIGGER refused_step BEFORE " + refusal
                + " BEGIN SELECT RAISE(ABORT, 'step refused'); END");
        bool refusing = true;
        const auto allow = [&] {
            if (std::exchange(refusing, false))
                RunAsOperator(service, "DROP TRIGGER refused_step");
        };
        const auto dropped = qScopeGuard(allow);
        const auto act = [&] {
            if (action == "pay") {
                gstrOverageReason = reason;
                ApplyInvoicePayment(invoice, "APP", amount, receipt, " ", " ");
            } else {
                VoidInvoicePayment(invoice, "VOID", amount, receipt);
            }
        };
        try {
            act();
            QFAIL("the refused statement raised nothing");
        } catch (const VbError& e) {
            QVERIFY2(e.description().contains("step refused"), qPrintable(e.description()));
        }
        QCOMPARE(Value(state), before);
        QCOMPARE(Value(receipts), had);
        QCOMPARE(vb::Val(Credit(account)), 0.0);
        allow();
        act();
        if (action == "pay")
            act(); // as after an answer lost: the same receipt again is booked already
        checkBookedOnce(invoice, account, "after the retry");
        QCOMPARE(
            Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            "1");
        const QString trips
            = QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice);
        if (action == "void") {
            QCOMPARE(Number(trips), 0.0);
        } else if (reason == "CCSURCHARGE") {
            QCOMPARE(Value(QString("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1 AND "
                                   "UserDefinedAmount1 = 1")
                               .arg(invoice)),
                "1");
            QCOMPARE(Number(trips), 130.0);
        } else {
            QCOMPARE(Number(trips), 100.0);
            QCOMPARE(vb::Val(Credit(account)), 30.0);
        }
    }

    // Bookings that an earlier program left under way on a receipt are finished once, by
    // FinishUnbookedReceipts as by the next payment of the invoice.
    void earlierProgramsBookingIsFinishedOnce_data()
    {
        QTest::addColumn<QString>("left"); // %1, %2: the trips
        QTest::addColumn<bool>("byPayment");
        QTest::newRow("new, credit") << "NEW:C" << false;
        QTest::newRow("new, by the next payment") << "NEW:C" << true;
        QTest::newRow("steps half made") << "PAY:C:0;%1@0:6000:F;%2@0:4000:F" << false;
        QTest::newRow("credit step, by the next payment") << "CREDIT:0:3000" << true;
    }
    void earlierProgramsBookingIsFinishedOnce()
    {
        QFETCH(QString, left);
        QFETCH(bool, byPayment);
        QString account;
        const qint32 invoice = makeInvoice({ 60, 40 }, account);
        const QStringList orders
            = Column(QString("SELECT OrderNum FROM Invoices WHERE InvoiceNum = %1 ORDER BY "
                             "PickupTime")
                         .arg(invoice));
        if (left.startsWith("CREDIT"))
            Run(QString("UPDATE Invoices SET PaidYN = 'FULL', AmtPaid = " + kGross
                    + ", AmtOutstanding = 0 WHERE InvoiceNum = %1")
                    .arg(invoice));
        Run(QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                    "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY, "
                    "PendingBooking) VALUES (%1, %2, '08/03/2026', 130, 'OLD', ' ', ' ', ' ', '%3')")
                .arg(invoice)
                .arg(invoice * 10)
                .arg(left.arg(orders.value(0), orders.value(1))));
        if (byPayment) {
            pay(invoice, 20, "ACCOUNTCREDIT");
            QCOMPARE(vb::Val(Credit(account)), 50.0);
        } else {
            QCOMPARE(FinishUnbookedReceipts(invoice).size(), 1);
            QVERIFY(FinishUnbookedReceipts(invoice).isEmpty());
            QCOMPARE(vb::Val(Credit(account)), 30.0);
        }
        checkBookedOnce(invoice, account, "finished");
    }

    // A company file of before the booking column: its receipts count as booked in full,
    // its positional receipt rows read as before, and it books and voids as any other.
    void olderCompanyFile()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 60, 40 }, account);
        service.stop();
        // The file is brought to a version before the column last: an operator's command
        // upgrades an older file as the service does.
        // The index of the bookings under way came after the column.
        RunAsOperator(service, "DROP INDEX ARReceipts_Pending");
        RunAsOperator(service, "ALTER TABLE ARReceipts DROP COLUMN CreditBooked");
        RunAsOperator(service, "ALTER TABLE ARReceipts DROP COLUMN PendingBooking");
        RunAsOperator(service,
            QString("INSERT INTO ARReceipts VALUES (%1, 900, '07/31/2026', 60, 'OLD', ' ', "
                    "' ', ' ')")
                .arg(invoice));
        RunAsOperator(service,
            QString("UPDATE Invoices SET AmtPaid = 60, AmtOutstanding = 0, PaidYN = 'FULL', "
                    "UserDefinedAmount5 = 900 WHERE InvoiceNum = %1 AND PickupTime = '08:01'")
                .arg(invoice));
        RunAsOperator(service, "PRAGMA user_version = 2");
        QVERIFY(service.start(service.dataDir()));
        QVERIFY(FinishUnbookedReceipts(invoice).isEmpty());
        QCOMPARE(
            Row(QString(
                "SELECT ReceiptNum, Amount, ApprovalCode, PendingBooking FROM ARReceipts WHERE "
                "InvoiceNum = %1")
                    .arg(invoice)),
            (QStringList { "900", "60", "OLD", "" }));
        pay(invoice, 25);
        VoidInvoicePayment(invoice, "VOID", 60, 900);
        checkBookedOnce(invoice, account, "older file");
        QCOMPARE(
            Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice)),
            25.0);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestPaymentRace, RunStation)

#include "tst_paymentrace.moc"
