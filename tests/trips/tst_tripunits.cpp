#include "companyfixture.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "sqlitedb.h"
#include "globals.h"
#include "modInvoices.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "requestcut.h"
#include "testenv.h"
#include "triprows.h"

#include <QtTest>

namespace {

constexpr qint32 kSettled = 4001;

TripRow UnitTrip(const QString& notes)
{
    TripRow t;
    t.Date = 20260704;
    t.AccountID = "ACME";
    t.PickupTime = "09:00";
    t.AmtPaid = "50.00";
    t.Notes = notes;
    t.LocationFrom = notes + " from";
    return t;
}

QString UnitValue(const QString& sql)
{
    return FirstRowCells(sql).value(0);
}

// The state of the settled reservation and its trips: every trip's notes, places, paid
// amount and receipt, the receipts taken on it, the reservation's link, its mark and status.
QString SettleState()
{
    QueryResult trips;
    GetOnlineRecords(gstrCompanyID,
        "SELECT OrderNum, Notes, LocationFrom, AmtPaid, UserDefinedAmount5, (SELECT Count(*) "
        "FROM ARReceipts R WHERE R.InvoiceNum = 0 - OrderNum), (SELECT Max(R.ReceiptNum) FROM "
        "ARReceipts R WHERE R.InvoiceNum = 0 - OrderNum), (SELECT Sum(R.Amount) FROM ARReceipts "
        "R WHERE R.InvoiceNum = 0 - OrderNum) FROM Invoices ORDER BY OrderNum",
        trips);
    QStringList state;
    for (int r = 1; trips.HasRows() && r <= trips.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 8; ++c)
            cells << trips.Value(r, c);
        state << cells.join(":");
    }
    state << FirstRowCells(QString("SELECT RelatedOrderNum, ConvertedToOrderYN, UserDefinedRef11 "
                                   "FROM Reservations WHERE ID = %1")
                               .arg(kSettled))
                 .join(":");
    return state.join(" / ");
}

} // namespace

// A trip save is one unit: an added trip and the mark of the reservation it settles, or a
// rewrite's two statements, are written whole or not at all wherever the service stops,
// and a retry after no answer never adds the trip twice.
class TestTripUnits : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    void Reset()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Invoices");
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM ARReceipts");
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        ReservationRow r;
        r.ID = kSettled;
        r.EventDate = "07/04/2026";
        r.AccountID = "ACME";
        const WriteTold saved = SaveReservation(r);
        QVERIFY2(saved.written(), qPrintable(saved.told));
        lngCrtAcctReservNum = 0;
        lngCrtAcctReservRelated = 0;
    }

    // The save of the test: an add that settles the reservation, or a rewrite of the trip
    // added before it, as opened.
    // payment (when given): 20.00 taken with the save (cents -2000: given back), the trip's
    // paid amount moved by it.
    qint32 Save(bool adding, qint32 stored, TripUnanswered& unanswered, QString& error,
        EditorPayment* payment = nullptr, qint64 cents = 2000)
    {
        lngCrtAcctReservNum = adding ? kSettled : 0;
        const TripOpened opened { "50.00", "0" };
        TripRow row = UnitTrip("New");
        if (payment) {
            payment->cents = cents;
            row.AmtPaid = adding ? "20.00" : cents > 0 ? "70.00" : "30.00";
        }
        return adding ? SaveOrderRecord(
                   "ADD", 0, row, &error, nullptr, &unanswered, nullptr, payment)
                      : SaveOrderRecord(
                          "EDIT", stored, row, &error, &opened, &unanswered, nullptr, payment);
    }

    // received: the stored trip's 50.00 paid by a receipt of its own (its number in
    // m_received), else by none.
    qint32 Prepare(bool adding, bool received = false)
    {
        Reset();
        if (adding)
            return 0;
        QString error;
        EditorPayment paid { 5000 };
        const qint32 stored = SaveOrderRecord("ADD", 0, UnitTrip("Old"), &error, nullptr, nullptr,
            nullptr, received ? &paid : nullptr);
        [&] { QVERIFY2(stored > 0, qPrintable(error)); }();
        m_received = paid.receiptNum;
        return stored;
    }
    qint32 m_received = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({ { 326, "Converted to Trip" } });
    }
    void init()
    {
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
    }

    void saveCutOffAtEveryRequest_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("paying");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("cents"); // of the payment (below zero: given back)
        for (const int cents : { 0, 2000, -2000 })
            for (const bool adding : { true, false }) {
                // Nothing is given back on a trip not stored yet.
                if (adding && cents < 0)
                    continue;
                const bool paying = cents != 0;
                const qint32 stored = Prepare(adding, cents < 0);
                TripUnanswered unanswered;
                QString error;
                EditorPayment payment;
                const int before = CompanyRequestCount(service, gstrCompanyID);
                QVERIFY2(
                    Save(adding, stored, unanswered, error, paying ? &payment : nullptr, cents) > 0,
                    qPrintable(error));
                const int requests = CompanyRequestCount(service, gstrCompanyID) - before;
                for (int k = 0; k < requests; ++k)
                    QTest::addRow("%s%s, killed after %d", adding ? "settling add" : "rewrite",
                        cents > 0       ? " with a payment"
                            : cents < 0 ? " with a give-back"
                                        : "",
                        k)
                        << adding << paying << k << cents;
            }
    }
    void saveCutOffAtEveryRequest()
    {
        QFETCH(bool, adding);
        QFETCH(bool, paying);
        QFETCH(int, answered);
        QFETCH(int, cents);
        const qint32 stored = Prepare(adding, cents < 0);
        const QString before = SettleState();
        TripUnanswered unanswered;
        QString error;
        qint32 saved = 0;
        // The editor keeps the payment (its receipt number) from one save to the next.
        EditorPayment payment;
        EditorPayment* pays = paying ? &payment : nullptr;
        {
            RequestCut cut(service, gstrCompanyID, answered);
            saved = Save(adding, stored, unanswered, error, pays, cents);
            QVERIFY(cut.killed() || saved > 0);
        }
        QString between;
        if (saved == 0) {
            QVERIFY(!error.isEmpty());
            QVERIFY(service.start(service.dataDir()));
            between = SettleState();
            saved = Save(adding, stored, unanswered, error, pays, cents);
            QVERIFY2(saved > 0, qPrintable(error));
        }
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
        const QString after = SettleState();
        const QString number = QString::number(saved);
        // Paid by one receipt, the one the trip names; unpaid, the trip as typed; given
        // back, its receipt and one give-back row beside it, the trip still naming it.
        const QString receipt = QString::number(payment.receiptNum);
        const QString received = QString::number(m_received);
        const QString paid = !paying ? "50:0:0::"
            : cents < 0              ? "30:" + received + ":2:" + receipt + ":30"
                                     : (adding ? "20:" : "70:") + receipt + ":1:" + receipt + ":20";
        QCOMPARE(after,
            number + ":New:New from:" + paid + " / "
                + (adding ? number + ":Y:Converted to Trip" : "0:N:Order Created"));
        if (!between.isEmpty())
            QVERIFY2(between == before || between == after, qPrintable(between));
        if (cents < 0)
            QCOMPARE(payment.givenBack.size(), 1);
    }

    // A save with a payment applied whose reply was lost: the next save asks, finds it
    // written and writes over the trip alone; the payment stands once, on its receipt (given
    // back, once, beside its receipt).
    void aPaymentWhoseReplyWasLostIsBookedOnce_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("cents");
        QTest::newRow("add") << true << 2000;
        QTest::newRow("rewrite") << false << 2000;
        QTest::newRow("rewrite giving back") << false << -2000;
    }
    void aPaymentWhoseReplyWasLostIsBookedOnce()
    {
        QFETCH(bool, adding);
        QFETCH(int, cents);
        const qint32 stored = Prepare(adding, cents < 0);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The receipt's number, the trip's number (an add), then the save.
        proxy.failAt(adding ? 3 : 2, FaultProxy::Point::ReplyLost, service.processId(),
            gstrCompanyID, "UNI");
        TripUnanswered unanswered;
        QString error;
        EditorPayment payment;
        QCOMPARE(Save(adding, stored, unanswered, error, &payment, cents), 0);
        QVERIFY(proxy.failed());
        QVERIFY2(error.contains("not known"), qPrintable(error));
        QVERIFY(service.restart());
        const qint32 saved = Save(adding, stored, unanswered, error, &payment, cents);
        QVERIFY2(saved > 0, qPrintable(error));
        const QString receipt = QString::number(cents < 0 ? m_received : payment.receiptNum);
        QCOMPARE(FirstRowCells("SELECT COUNT(*), Max(ReceiptNum), Max(InvoiceNum), Sum(Amount) "
                               "FROM ARReceipts"),
            QStringList({ cents < 0 ? "2" : "1", QString::number(payment.receiptNum),
                QString::number(-saved), cents < 0 ? "30" : "20" }));
        QCOMPARE(FirstRowCells(QString("SELECT AmtPaid, UserDefinedAmount5 FROM Invoices WHERE "
                                       "OrderNum = %1")
                                   .arg(saved)),
            QStringList({ adding ? "20"
                    : cents < 0  ? "30"
                                 : "70",
                receipt }));
    }

    void secondSettleIsTold()
    {
        Reset();
        TripUnanswered first, second;
        QString error;
        // Both editors read the reservation unsettled.
        QVERIFY(Save(true, 0, first, error) > 0);
        const qint32 settled = UnitValue("SELECT MAX(OrderNum) FROM Invoices").toInt();
        QCOMPARE(Save(true, 0, second, error), 0);
        QVERIFY2(error.contains("settled or deleted on another station"), qPrintable(error));
        QCOMPARE(UnitValue("SELECT COUNT(*) FROM Invoices"), QString("1"));
        // The refused settle spent no trip number: the next add takes the one after the first.
        lngCrtAcctReservNum = 0;
        TripUnanswered third;
        QCOMPARE(SaveOrderRecord("ADD", 0, UnitTrip("Next"), &error, nullptr, &third), settled + 1);
    }

    // An add applied whose reply was lost, and the service's record of the unit pruned
    // before the editor's next save asks about it: that save sends the add again, which
    // finds its own trip under the number and adds nothing.
    void anAddSentAgainAfterItsRecordWasPrunedIsStoredOnce_data()
    {
        QTest::addColumn<bool>("settling");
        QTest::newRow("plain add") << false;
        QTest::newRow("add that settles a reservation") << true;
    }
    void anAddSentAgainAfterItsRecordWasPrunedIsStoredOnce()
    {
        QFETCH(bool, settling);
        Reset();
        lngCrtAcctReservNum = settling ? kSettled : 0;
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The first unit takes the trip's number; the second is the add.
        proxy.failAt(2, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID, "UNI");
        TripUnanswered unanswered;
        QString error;
        QCOMPARE(SaveOrderRecord("ADD", 0, UnitTrip("Once"), &error, nullptr, &unanswered), 0);
        QVERIFY(proxy.failed());
        QVERIFY(unanswered.unit.has_value());
        service.kill();
        {
            SqliteDb db;
            QVERIFY(db.open(service.dataDir() + "/" + gstrCompanyID + ".db"));
            QVERIFY(db.exec("DELETE FROM WriteUnits"));
        }
        QVERIFY(service.restart());
        const qint32 number
            = SaveOrderRecord("ADD", 0, UnitTrip("Once"), &error, nullptr, &unanswered);
        QVERIFY2(number > 0, qPrintable(error));
        QCOMPARE(UnitValue("SELECT COUNT(*) FROM Invoices WHERE Notes = 'Once'"), QString("1"));
        QCOMPARE(UnitValue("SELECT OrderNum FROM Invoices"), QString::number(number));
        if (settling)
            QCOMPARE(UnitValue(QString("SELECT RelatedOrderNum FROM Reservations WHERE ID = %1")
                                   .arg(kSettled)),
                QString::number(number));
    }
};

TAVELLE_TEST_MAIN(TestTripUnits)
#include "tst_tripunits.moc"
