#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modInvoicePayments.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "stationidentity.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vberror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

// Named, so that its helpers keep to this file in a unity build of the tests.
namespace cardclaims {

// The stations beat every second here; their work is taken over after six quiet ones (a
// margin for a loaded machine).
constexpr int kQuietSeconds = 6;

// A processor that never charged nor gave back anything under any number.
CardWorkCheck QuietCheck(qint64 silentSeconds)
{
    CardWorkCheck check;
    check.silentSeconds = silentSeconds;
    check.lookup = [](qint32) {
        CardTransaction::Outcome outcome;
        outcome.answered = true;
        return outcome;
    };
    return check;
}

// A station: a process of its own, with its own program folder, HOME and XDG folders
// (testenv::Init gave it fresh ones). It reads "machine <file>" (the machine id it runs
// on), "adopt <installation.ini>" (another folder's station settings, as a folder copied),
// "same <id>" (another station's id, bound here: a cloned disk), "id", "ini", "sale
// <invoice> <receipt>" (a card sale recorded, and held as if inside the processor call),
// "claim <invoice> <receipt>" (a receipt claimed for a card void, held the same way), "end
// <invoice> <receipt>" and "finish <invoice> <quiet seconds>".
int RunStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        try {
            if (w.value(0) == "machine") {
                qputenv("TAVELLE_MACHINE_ID_FILE", w.value(1).toUtf8());
                return "ok";
            }
            if (w.value(0) == "adopt") {
                const QSettings from(w.value(1), QSettings::IniFormat);
                installation::SetValue("Station", "Id", from.value("Station/Id"));
                installation::SetValue("Station", "Bound", from.value("Station/Bound"));
                return "ok";
            }
            if (w.value(0) == "same") {
                installation::SetValue("Station", "Id", w.value(1));
                installation::SetValue("Station", "Bound", StationBinding());
                return "ok";
            }
            if (w.value(0) == "id")
                return StationId();
            if (w.value(0) == "ini")
                return installation::File();
            if (w.value(0) == "sale") {
                RecordPendingSale(w.value(1).toInt(), w.value(2).toInt(), 50.0, "XXXX 1111", "0627");
                return "ok";
            }
            if (w.value(0) == "claim")
                return ClaimReceiptForVoid(w.value(1).toInt(), w.value(2).toInt()).isEmpty()
                    ? "no claim"
                    : "ok";
            if (w.value(0) == "end") {
                EndPendingSale(w.value(1).toInt(), w.value(2).toInt());
                return "ok";
            }
            if (w.value(0) == "finish") {
                QStringList underWay;
                const QStringList done
                    = FinishCardWork(w.value(1).toInt(), QuietCheck(w.value(2).toInt()), &underWay);
                return QString("finished %1 under way %2").arg(done.size()).arg(underWay.size());
            }
        } catch (const VbError& error) {
            return "error " + error.displayText().simplified();
        }
        return QString("unknown command");
    });
}

} // namespace cardclaims

// Stations as separate processes against one service: a claim is aged by the service's
// clock alone, kept alive by its station's beat, and taken over soon after the beat stops;
// a folder copied to another computer, or a cloned disk that keeps the id, takes no other
// station's work for its own.
class TestCardClaims : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess a, b;
    qint32 nextInvoice = 100;

    static QString Booking(qint32 invoice, qint32 receipt)
    {
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT PendingBooking FROM ARReceipts WHERE InvoiceNum = %1 AND "
                    "ReceiptNum = %2")
                .arg(invoice)
                .arg(receipt),
            row);
        return row.IsNoRows() ? QString("none") : row.Value(1, 1);
    }
    // A receipt of 50.00 booked in full, as a card void finds it.
    static void BookedReceipt(qint32 invoice, qint32 receipt)
    {
        QVERIFY(ExecuteOnlineSQLOK(gstrCompanyID,
            QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, Amount, ApprovalCode, "
                    "Voided, PendingBooking) VALUES (%1, %2, 50, 'APP', '', '')")
                .arg(invoice)
                .arg(receipt)));
    }
    bool startStations(DataServiceFixture& on)
    {
        return a.start(on, gstrCompanyID) && b.start(on, gstrCompanyID);
    }
    QString ask(StationProcess& station, const QString& command)
    {
        station.send(command);
        return station.answer();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TAVELLE_CARD_BEAT_SECONDS", "1");
        QVERIFY(StartCompany(service));
    }

    // The service's clock 20 minutes off the stations' either way: station A's sale, kept
    // alive by its beat, is never taken over; station B's claim is, once B stopped and
    // stayed quiet for the short wait, and not before.
    void claimsAgeByTheServiceClock_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("service 20 minutes ahead") << 1200;
        QTest::newRow("service 20 minutes behind") << -1200;
    }
    void claimsAgeByTheServiceClock()
    {
        QFETCH(int, offset);
        const QString company = gstrCompanyID;
        installation::SetValue("DataService", "ClockOffsetSeconds", offset);
        DataServiceFixture skewed;
        const bool started = StartCompany(skewed);
        installation::SetValue("DataService", "ClockOffsetSeconds", 0);
        const auto back = qScopeGuard([&] {
            gstrCompanyID = company;
            installation::SetValue("Installation", "ServiceHost", service.host());
        });
        QVERIFY(started);
        QVERIFY(startStations(skewed));
        const qint32 invoice = ++nextInvoice;
        BookedReceipt(invoice, 2);
        QCOMPARE(ask(a, QString("sale %1 1").arg(invoice)), QString("ok"));
        QCOMPARE(ask(b, QString("claim %1 2").arg(invoice)), QString("ok"));
        QElapsedTimer sinceClaims;
        sinceClaims.start();
        // The whole take-over time (ten minutes) is well inside the skew.
        QStringList underWay;
        QCOMPARE(FinishCardWork(invoice, cardclaims::QuietCheck(cardclaims::kQuietSeconds), &underWay), QStringList());
        QCOMPARE(underWay.size(), 2);
        b.kill();
        while (Booking(invoice, 2) != "" && sinceClaims.elapsed() < 30000) {
            underWay.clear();
            FinishCardWork(invoice, cardclaims::QuietCheck(cardclaims::kQuietSeconds), &underWay);
            QTest::qWait(200);
        }
        QCOMPARE(Booking(invoice, 2), QString(""));
        // Quiet for the short wait first (whole seconds of the service's clock).
        QVERIFY2(sinceClaims.elapsed() >= (cardclaims::kQuietSeconds - 1) * 1000,
            qPrintable(QString::number(sinceClaims.elapsed())));
        // A's sale, as old as B's claim, was kept alive by its beat.
        QVERIFY2(Booking(invoice, 1).startsWith("SALE:"), qPrintable(Booking(invoice, 1)));
        QCOMPARE(underWay.size(), 1);
        QCOMPARE(ask(a, QString("end %1 1").arg(invoice)), QString("ok"));
        QCOMPARE(Booking(invoice, 1), QString("none"));
        a.kill();
    }

    // A folder copied to another computer (its installation.ini, another machine id) is a
    // station of its own: it leaves the first one's sale under way alone and records its
    // own.
    void aFolderCopiedToANewComputerIsANewStation()
    {
        QVERIFY(startStations(service));
        const QString machine = testenv::Dir() + "/other-machine-id";
        QVERIFY(testenv::WriteFile(machine, "0123456789abcdef0123456789abcdef\n"));
        const qint32 invoice = ++nextInvoice;
        QCOMPARE(ask(a, QString("sale %1 1").arg(invoice)), QString("ok"));
        const QString first = ask(a, "id");
        QCOMPARE(ask(b, "machine " + machine), QString("ok"));
        QCOMPARE(ask(b, "adopt " + ask(a, "ini")), QString("ok"));
        const QString copy = ask(b, "id");
        QVERIFY2(IsStationId(copy) && copy != first, qPrintable(first + " " + copy));
        QCOMPARE(ask(b, QString("finish %1 60").arg(invoice)), QString("finished 0 under way 1"));
        QVERIFY(Booking(invoice, 1).startsWith("SALE:"));
        QCOMPARE(ask(b, QString("sale %1 2").arg(invoice)), QString("ok"));
        QCOMPARE(ask(a, QString("end %1 1").arg(invoice)), QString("ok"));
        QCOMPARE(ask(b, QString("end %1 2").arg(invoice)), QString("ok"));
    }

    // A cloned disk keeps the machine id and the folder, so the id too, on a computer of
    // another name (played here by another machine id, the host name being the test's): the
    // clone does not take the first station's live sale for its own, and at its own first
    // card work it is told, takes a new id and begins again.
    void aCloneWithTheSameIdTakesNothingAndIsTold()
    {
        QVERIFY(startStations(service));
        const QString machine = testenv::Dir() + "/clone-machine-id";
        QVERIFY(testenv::WriteFile(machine, "fedcba9876543210fedcba9876543210\n"));
        const qint32 invoice = ++nextInvoice;
        QCOMPARE(ask(a, QString("sale %1 1").arg(invoice)), QString("ok"));
        const QString first = ask(a, "id");
        QCOMPARE(ask(b, "machine " + machine), QString("ok"));
        QCOMPARE(ask(b, "same " + first), QString("ok"));
        QCOMPARE(ask(b, "id"), first);
        QCOMPARE(ask(b, QString("finish %1 60").arg(invoice)), QString("finished 0 under way 1"));
        QVERIFY(Booking(invoice, 1).startsWith("SALE:"));
        const QString told = ask(b, QString("sale %1 2").arg(invoice));
        QVERIFY2(told.startsWith("error Another installation holds this station's id (" + first),
            qPrintable(told));
        QCOMPARE(Booking(invoice, 2), QString("none"));
        const QString renewed = ask(b, "id");
        QVERIFY2(IsStationId(renewed) && renewed != first, qPrintable(renewed));
        QCOMPARE(ask(b, QString("sale %1 2").arg(invoice)), QString("ok"));
        QVERIFY(Booking(invoice, 1).startsWith("SALE:"));
        QCOMPARE(ask(a, QString("end %1 1").arg(invoice)), QString("ok"));
        QCOMPARE(ask(b, QString("end %1 2").arg(invoice)), QString("ok"));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestCardClaims, cardclaims::RunStation)
#include "tst_cardclaims.moc"
