#include "../invoicing/invoicingfixture.h"
#include "frmOverageReason.h"
#include "globals.h"
#include "installation.h"
#include "modInvoicePayments.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QScopeGuard>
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

    qint32 pay(qint32 invoice, double amount, const QString& reason = QString())
    {
        gstrOverageReason = reason;
        qint32 receipt = 0;
        ApplyInvoicePayment(invoice, "APP", amount, receipt, " ", " ");
        return receipt;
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

    // A receipt's credit step cut off before the credit, then another invoice of the
    // account paid with the same surplus: each surplus is added once, neither taken for the
    // other's.
    void cutOffCreditAndAnotherInvoicesCredit()
    {
        QString account;
        const qint32 a = makeInvoice({ 100 }, account);
        const qint32 b = makeInvoice({ 100 }, account);
        {
            RefusedWrites refused(service, "UPDATE", "Accounts", "accounts locked");
            QVERIFY_THROWS_EXCEPTION(VbError, pay(a, 125, "ACCOUNTCREDIT"));
        }
        pay(b, 125, "ACCOUNTCREDIT");
        QVERIFY(FinishUnbookedReceipts(a).isEmpty());
        QCOMPARE(vb::Val(Credit(account)), 50.0);
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum IN (%1, %2)")
                            .arg(a)
                            .arg(b)),
            200.0);
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum IN (%1, %2) AND "
                               "PendingBooking <> ''")
                           .arg(a)
                           .arg(b)),
            "0");
    }

    // The credit moved by someone else (the account's own edit) between the credit step's
    // start and its add: the surplus is still added, once, and nothing is to be checked.
    void creditMovedDuringItsStep()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 100 }, account);
        RunAsOperator(service,
            "CREATE TRIGGER moved_credit AFTER UPDATE OF PendingBooking ON ARReceipts WHEN "
            "OLD.PendingBooking LIKE 'PAY:%' AND NEW.PendingBooking LIKE 'CREDIT:%' BEGIN UPDATE "
            "Accounts SET AccountCredit = IFNULL(AccountCredit, 0) + 10 WHERE AccountID = '"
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

    // Each step refused once, the booking finished afterwards: nothing twice, nothing lost.
    // The "after" rows refuse the statement that follows a step, as when the service stops
    // after doing a step and before its answer arrives.
    void cutOffBookingIsFinishedOnce_data()
    {
        QTest::addColumn<QString>("refusal"); // the trigger's event
        QTest::addColumn<QString>("action"); // pay or void
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("left"); // how the booking was left
        const QString afterStep
            = "UPDATE OF PendingBooking ON ARReceipts WHEN OLD.PendingBooking LIKE '%1:%'";
        QTest::newRow("before the plan") << "UPDATE OF PendingBooking ON ARReceipts"
                                         << "pay" << 130.0 << "ACCOUNTCREDIT"
                                         << "NEW";
        QTest::newRow("before the trips") << "UPDATE ON Invoices"
                                          << "pay" << 130.0 << "ACCOUNTCREDIT"
                                          << "PAY";
        QTest::newRow("after the trips") << afterStep.arg("PAY") << "pay" << 70.0 << ""
                                         << "PAY";
        QTest::newRow("before the credit") << "UPDATE ON Accounts"
                                           << "pay" << 130.0 << "ACCOUNTCREDIT"
                                           << "CREDIT";
        QTest::newRow("after the credit")
            << afterStep.arg("CREDIT") << "pay" << 130.0 << "ACCOUNTCREDIT"
            << "CREDIT";
        QTest::newRow("before the surcharge line") << "INSERT ON Invoices"
                                                   << "pay" << 130.0 << "CCSURCHARGE"
                                                   << "LINE";
        QTest::newRow("after the surcharge line")
            << afterStep.arg("LINE") << "pay" << 130.0 << "CCSURCHARGE"
            << "LINE";
        QTest::newRow("void before the trips") << "UPDATE ON Invoices"
                                               << "void" << 70.0 << ""
                                               << "VOID";
        QTest::newRow("void before its mark") << "UPDATE OF Voided ON ARReceipts"
                                              << "void" << 70.0 << ""
                                              << "VOID";
    }
    void cutOffBookingIsFinishedOnce()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, action);
        QFETCH(double, amount);
        QFETCH(QString, reason);
        QFETCH(QString, left);
        QString account;
        const qint32 invoice = makeInvoice({ 60, 40 }, account);
        qint32 receipt = action == "void" ? pay(invoice, amount) : 0;
        RunAsOperator(service,
            "CREATE TRIGGER refused_step BEFORE " + refusal
                + " BEGIN SELECT RAISE(ABORT, 'step refused'); END");
        bool refusing = true;
        const auto allow = [&] {
            if (std::exchange(refusing, false))
                RunAsOperator(service, "DROP TRIGGER refused_step");
        };
        const auto dropped = qScopeGuard(allow);
        try {
            if (action == "pay")
                receipt = pay(invoice, amount, reason);
            else
                VoidInvoicePayment(invoice, "VOID", amount, receipt);
            QFAIL("the refused step raised nothing");
        } catch (const VbError& e) {
            QVERIFY2(e.description().contains("step refused"), qPrintable(e.description()));
        }
        const QString booking
            = QString("SELECT PendingBooking FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice);
        QVERIFY2(Value(booking).startsWith(left + ":"), qPrintable(Value(booking)));
        allow();

        // The retry finishes what was left, once, and says so.
        const QStringList told = FinishUnbookedReceipts(invoice);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QString::number(receipt)), qPrintable(told[0]));
        QVERIFY(FinishUnbookedReceipts(invoice).isEmpty());
        checkBookedOnce(invoice, account, "after the retry");
        QCOMPARE(
            Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            "1");
        const QString trips
            = QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice);
        if (action == "void") {
            QCOMPARE(
                Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt)),
                "VOIDED");
            QCOMPARE(Number(trips), 0.0);
        } else if (reason == "CCSURCHARGE") {
            QCOMPARE(Value(QString("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1 AND "
                                   "UserDefinedAmount1 = 1")
                               .arg(invoice)),
                "1");
            QCOMPARE(Number(trips), 130.0);
        } else {
            QCOMPARE(Number(trips), qMin(amount, 100.0));
            QCOMPARE(vb::Val(Credit(account)), reason.isEmpty() ? 0.0 : amount - 100);
        }
    }

    // A receipt left half-booked is finished by the next payment on the invoice, before that
    // payment's own booking.
    void nextPaymentFinishesACutOffOne()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 100 }, account);
        {
            RefusedWrites refused(service, "UPDATE", "Invoices", "trips locked");
            QVERIFY_THROWS_EXCEPTION(VbError, pay(invoice, 40));
        }
        pay(invoice, 70, "ACCOUNTCREDIT");
        checkBookedOnce(invoice, account, "after the next payment");
        QCOMPARE(Value(QString("SELECT AmtPaid FROM Invoices WHERE InvoiceNum = %1").arg(invoice)),
            "100");
        QCOMPARE(vb::Val(Credit(account)), 10.0);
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
