#include "../invoicing/invoicingfixture.h"
#include "bookscheck.h"
#include "cardprocessor.h"
#include "faultproxy.h"
#include "modInvoicePayments.h"
#include "modPaymentDialogs.h"
#include "msgbox.h"
#include "paymentwindows.h"
#include "processorfixture.h"
#include "stationprocess.h"
#include "vberror.h"

#include <QDir>
#include <QScopeGuard>

// Named, so that its helpers keep to this file in a unity build of the tests.
namespace voidstations {

using namespace paymentstations;

// The card on file covers 30.00 of any sale; the clerk enters this one for the rest.
const QString kPartialCard = "4000000000000051";
const QString kSecondCard = "5555555555554444";

// Voids made through the window of another station, killed after each of its requests in
// turn and finished by this station; one office processor, one data service. A split card
// payment: station 1 keeps the account's card on file, station 2 takes the payment on that
// card and a second one, station 3 gives back one card's receipt, all or part; the card
// charged is the one paid back, and the processor's record matches the books card by card
// after every round. An overpaid cash receipt: its credit goes back with it.
class TestVoidStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    ProcessorFixture processor;
    StationProcess keeper, payer, voider;
    QString token; // the card on file
    qint32 nextInvoice = 7000;

    template <class On> QString startOnOffice(StationProcess& station, const On& host)
    {
        if (!station.start(host, gstrCompanyID))
            return "the station did not start";
        station.send("office " + processor.connection());
        return station.answer();
    }

    qint32 makeInvoice(QString& account, double amount = 50)
    {
        const qint32 invoice = ++nextInvoice;
        account = QString("SV%1").arg(invoice);
        AddAccount(account);
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(token, account));
        Trip t;
        t.amount = amount;
        t.invoice = invoice;
        t.pickup = "08:01";
        AddTrip(account, t);
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260731 WHERE InvoiceNum = %1")
                .arg(invoice));
        return invoice;
    }

    // The books and the processor after a round: receipts against trips and credit, and
    // what each card holds on the processor against its standing receipts.
    static QString faults(const QString& account, const QString& processorFile)
    {
        QStringList all { BooksFaults({ account }), CardsAgainstProcessor(processorFile) };
        all.removeAll(QString());
        return all.join("; ");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(processor.start());
        SetUpStation();
        QVERIFY(PaymentsWindow());
        UseOfficeProcessor(gstrCompanyID);
        SetProcessorConnection(processor.connection());
        QCOMPARE(startOnOffice(keeper, service), QString("ok"));
        keeper.send("savecard " + kPartialCard);
        const QStringList saved = keeper.answer().split(' ');
        QVERIFY2(saved.value(0) == "vault", qPrintable(saved.join(' ')));
        token = saved.value(1);
        QCOMPARE(startOnOffice(payer, service), QString("ok"));
    }

    void cardGivenBackOnAnotherStation_data()
    {
        QTest::addColumn<int>("card"); // 0: the card on file (30.00), 1: the second (20.00)
        QTest::addColumn<QString>("typed"); // what the clerk gives back of it
        QTest::addColumn<QString>("calls"); // the processor's give-back calls of a whole void
        QTest::addColumn<double>("standing"); // the receipt after the void
        QTest::addColumn<bool>("killing"); // the voiding station killed at each request first
        QTest::newRow("second card, all of it") << 1 << "20.00" << "XCVoid" << 0.0 << true;
        QTest::newRow("second card, part of it") << 1 << "5.00" << "XCReturn" << 15.0 << true;
        // The same requests as the row above: once, whole.
        QTest::newRow("card on file, part of it") << 0 << "10.00" << "XCReturn" << 20.0 << false;
    }
    void cardGivenBackOnAnotherStation()
    {
        QFETCH(int, card);
        QFETCH(QString, typed);
        QFETCH(QString, calls);
        QFETCH(double, standing);
        QFETCH(bool, killing);
        const double charged = card == 0 ? 30 : 20;
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QCOMPARE(startOnOffice(voider, proxy.host()), QString("ok"));
        const auto takeover = TakeOverAtOnce();
        int killed = 0;
        for (int k = killing ? 1 : 0; k < 40; ++k) {
            QString account;
            const qint32 invoice = makeInvoice(account);
            payer.send("secondcard " + kSecondCard);
            QCOMPARE(payer.answer(), QString("ok"));
            payer.send(QString("windowpay %1 card 0").arg(invoice));
            const QString paid = payer.answer();
            // The card on file took 30.00, the second card the rest (which card each receipt
            // is on, the processor's record tells below).
            const QStringList receipts = Column(QString("SELECT ReceiptNum & '|' & Amount FROM "
                                                        "ARReceipts WHERE InvoiceNum = %1 ORDER "
                                                        "BY ReceiptNum")
                                                    .arg(invoice));
            QVERIFY2(receipts.size() == 2 && receipts[0].section('|', 1) == "30"
                    && receipts[1].section('|', 1) == "20",
                qPrintable(paid + " / " + receipts.join(", ")));
            const qint32 given = receipts[card].section('|', 0, 0).toInt();
            QString where = k > 0 ? QString("killed after request %1").arg(k) : QString("whole");
            const QString before = faults(account, processor.file());
            QVERIFY2(before.isEmpty(), qPrintable("paid: " + before));

            if (k > 0)
                proxy.failAt(k, FaultProxy::Point::AfterReply, voider.processId(), gstrCompanyID);
            voider.send(QString("cardvoid %1 %2 0 %3").arg(invoice).arg(given).arg(typed));
            const QString answer = voider.answer();
            const bool stopped = proxy.failed();
            proxy.disarm();
            if (stopped) {
                ++killed;
                voider.kill();
                QCOMPARE(startOnOffice(voider, proxy.host()), QString("ok"));
                // This station takes over what the stopped one left, then gives back what
                // the processor never did, as its clerk would.
                FinishCardWork(invoice, StationCardCheck());
                const double left = paymentstations::Number(
                    QString("SELECT Sum(Amount) FROM ARReceipts WHERE (ReceiptNum = %1 OR Voided = "
                            "'RETURN %1') AND Voided <> 'VOIDED'")
                        .arg(given));
                if (qAbs(left - charged) < 0.005) {
                    msgbox::ClearShown();
                    for (int i = 0; i < 4; ++i)
                        msgbox::QueueAnswer(vbOK);
                    const QString here = CardVoidThroughTheWindow(invoice, given, typed);
                    where += ", given back here: " + here + " | "
                        + msgbox::ShownPrompts().join(" | ");
                }
            } else {
                QVERIFY2(answer.startsWith("calls " + calls + " |"), qPrintable(answer));
            }
            where += "; there: " + answer;
            QCOMPARE(paymentstations::Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE (ReceiptNum = %1 "
                                    "OR Voided = 'RETURN %1') AND Voided <> 'VOIDED'")
                                .arg(given)),
                standing);
            QCOMPARE(paymentstations::Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
                50.0 - charged + standing);
            QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                   "PendingBooking <> ''")
                               .arg(invoice)),
                QString("0"));
            const QString after = faults(account, processor.file());
            QVERIFY2(after.isEmpty(), qPrintable(where + ": " + after));
            if (!stopped)
                break;
        }
        QVERIFY(!killing || killed >= 3);
        qInfo("split void stopped at %d requests", killed);
    }

    // 100.00 cash on an 82.58 invoice, 17.42 of it booked to credit; the other station's Cash
    // Void of it through its window, the station killed after each of its requests in turn,
    // then finished here and voided here when it was not: the void gives back the credit it
    // made with the trips, once, whoever made it.
    void overpaidCashVoidedOnAStoppedStation()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QCOMPARE(startOnOffice(voider, proxy.host()), QString("ok"));
        const auto takeover = TakeOverAtOnce();
        int killed = 0;
        for (int k = 1; k < 40; ++k) {
            QString account;
            const qint32 invoice = makeInvoice(account, 82.58);
            gstrOverageReason = "ACCOUNTCREDIT";
            qint32 receipt = 0;
            ApplyInvoicePayment(invoice, "Cash", 100.0, receipt, " ", " ");
            QCOMPARE(Credit(account), QString("17.42"));
            // No clerk to meet at ACCEPT: the other's mark is there already.
            const QString barrier = testenv::Dir() + QString("/cash-%1").arg(invoice);
            QVERIFY(QDir().mkpath(barrier) && testenv::WriteFile(barrier + "/b", "ready"));
            proxy.failAt(k, FaultProxy::Point::AfterReply, voider.processId(), gstrCompanyID);
            voider.send(QString("windowcashvoid %1 %2 %3").arg(invoice).arg(receipt).arg(barrier));
            const QString answer = voider.answer();
            const bool stopped = proxy.failed();
            proxy.disarm();
            QString where = QString("killed after request %1; there: %2").arg(k).arg(answer);
            if (stopped) {
                ++killed;
                voider.kill();
                QCOMPARE(startOnOffice(voider, proxy.host()), QString("ok"));
                FinishCardWork(invoice, StationCardCheck());
                if (Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt))
                    != "VOIDED") {
                    msgbox::ClearShown();
                    for (int i = 0; i < 6; ++i)
                        msgbox::QueueAnswer(vbOK);
                    const bool paidOut = CashVoidThroughTheWindow(invoice, receipt, barrier, "c", "b");
                    where += QString("; voided here, paid out %1: %2")
                                 .arg(int(paidOut))
                                 .arg(msgbox::ShownPrompts().join(" | "));
                }
            } else {
                QVERIFY2(answer.startsWith("paidout 1"), qPrintable(where));
            }
            QVERIFY2(Value(QString("SELECT Voided & '|' & PendingBooking FROM ARReceipts WHERE "
                                   "ReceiptNum = %1")
                               .arg(receipt))
                    == "VOIDED|",
                qPrintable(where));
            QVERIFY2(Credit(account) == "0", qPrintable(where + "; credit " + Credit(account)));
            QVERIFY2(paymentstations::Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE "
                                                     "InvoiceNum = %1")
                                                 .arg(invoice))
                    == 0,
                qPrintable(where));
            const QString faults = BooksFaults({ account });
            QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults));
            if (!stopped)
                break;
        }
        QVERIFY(killed >= 3);
        qInfo("cash void stopped at %d requests", killed);
    }
};

} // namespace voidstations

TAVELLE_TEST_MAIN_WITH_STATION(voidstations::TestVoidStations, paymentstations::RunStation)

#include "tst_voidstations.moc"
