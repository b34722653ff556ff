#include "commandregistry.h"
#include "faultproxy.h"
#include "frmChequeMain.h"
#include "bookscheck.h"
#include "frmEndorse.h"
#include "globals.h"
#include "installation.h"
#include "modCommissionPayable.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "stationprocess.h"
#include "testenv.h"

#include <QFile>
#include <QTextStream>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <memory>
#include <QtTest>

// One payment of 15.75 on two, three stations of Payment Details, through the real data
// service: each payment's ledger lines always add up to its header, and no payment ever
// gets a second cheque unless the user asked for a reprint.
namespace {

const QString kStationDriver = "Ann O'Able";

void MakePayment()
{
    ResetPayables();
    AddTrip(1, kStationDriver, 3, 10.5);
    AddTrip(2, kStationDriver, 4, 5.25);
    const CommissionOutcome made = WriteCommissionPayable(
        { kStationDriver, "11/01/2026", "11/30/2026" }, "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
    QCOMPARE(made.kind, CommissionOutcome::Created);
}

// The printed cheque's payment, the header's amount and its lines' sum, as stored when the
// cheque printed: one line a cheque, in the file. As the cheque printer, it prints nothing
// when it cannot read the payment.
bool LogCheque(const QString& file, int paymentId)
{
    const QString n = QString::number(paymentId);
    const QString amount = Value("SELECT Amount FROM PaymentsHeader WHERE PaymentID = " + n);
    const bool read = LastOnlineStatus() == OnlineStatus::Done;
    const QString lines
        = Value("SELECT Round(Sum(GrossAmt), 2) FROM APLedger WHERE PaymentID = " + n);
    if (!read || LastOnlineStatus() != OnlineStatus::Done)
        return false;
    QFile log(file);
    if (!log.open(QIODevice::Append))
        qFatal("the cheque log %s cannot be written", qPrintable(file));
    log.write(QString("%1 %2 %3\n").arg(n, amount, lines).toUtf8());
    return true;
}

std::unique_ptr<frmEndorse> OpenDetails(int paymentId)
{
    frmChequeMain::strAPFormMode = "UPDATE";
    frmChequeMain::lngAPPaymentID = paymentId;
    return std::make_unique<frmEndorse>();
}

void SetLines(frmEndorse& details, const QStringList& amounts)
{
    details.DataGrid1->setRowCount(0);
    details.DataGrid1->setRowCount(int(amounts.size()));
    for (int r = 0; r < amounts.size(); ++r)
        details.DataGrid1->setItem(r, 0, new QTableWidgetItem(amounts[r]));
}

// The clerk of "print-asked": a Retry/Cancel question goes to the test as "asked <prompt>",
// and its next line ("retry" or "cancel") answers it; every other box is seen and answered
// OK. Boxes are all recorded.
struct AskingClerk : msgbox::Presenter {
    QStringList seen;
    VbMsgBoxResult showMessage(const msgbox::Box& box) override
    {
        seen << box.prompt;
        if ((box.buttons & 7) != vbRetryCancel)
            return vbOK;
        QTextStream out(stdout);
        out << "asked " << QString(box.prompt).simplified() << Qt::endl;
        return QTextStream(stdin).readLine() == "retry" ? vbRetry : vbCancel;
    }
    bool showInput(const msgbox::Box&, QString&) override { return false; }
    void setBusy(bool) override {}
};

// A station of Payment Details. "open <payment>", "lines <amount> ...", "save", and
// "print <cheque number> <cheque log> [yes]", which answers a reprint question No (Yes) and
// answers "printed", or "not printed" and what the user was told; "print-asked <cheque
// number> <cheque log>" prints the number typed, its questions asked of the test.
int RunDetailsStation(const QString& host, const QString& company)
{
    StartPayablesStation(host, company);
    static std::unique_ptr<frmEndorse> details;
    static QString chequeLog;
    static bool printed = false;
    RegisterCommand("PrintCheque", [](const QVariantList& arguments) {
        printed = LogCheque(chequeLog, arguments.value(0).toInt());
        return QVariant(printed);
    });
    return ServeStation([](const QString& command) {
        const QStringList w = command.split(' ');
        const auto told = [] { return msgbox::ShownPrompts().join(' ').simplified(); };
        msgbox::ClearShown();
        if (w.value(0) == "open") {
            details = OpenDetails(w.value(1).toInt());
            return details->Opened() ? QStringLiteral("opened") : "not opened " + told();
        }
        if (w.value(0) == "lines") {
            SetLines(*details, w.mid(1));
            return QStringLiteral("lines");
        }
        if (w.value(0) == "save")
            return details->SavePayment() ? QStringLiteral("saved") : "refused " + told();
        if (w.value(0) == "amount")
            return details->txtChequeAmt->text();
        // "ini": this station's settings file; "adopt <file>": what another start of the
        // station kept of its prints there, as the same program folder started again.
        if (w.value(0) == "ini")
            return installation::File();
        if (w.value(0) == "adopt") {
            QSettings from(w.value(1), QSettings::IniFormat);
            from.beginGroup("UnansweredPrints");
            for (const QString& key : from.childKeys())
                installation::SetValue("UnansweredPrints", key, from.value(key));
            return QStringLiteral("adopted %1").arg(from.childKeys().size());
        }
        chequeLog = w.value(2);
        printed = false;
        if (w.value(0) == "print-asked") {
            AskingClerk clerk;
            msgbox::SetPresenter(&clerk);
            details->txtChequeNumber->setText(w.value(1));
            details->PrintPaymentCheque();
            msgbox::SetPresenter(nullptr);
            return (printed ? QStringLiteral("printed ") : QStringLiteral("not printed "))
                + clerk.seen.join(" | ").simplified();
        }
        msgbox::QueueAnswer(w.value(3) == "yes" ? vbYes : vbNo);
        msgbox::QueueInput(w.value(1));
        details->txtChequeNumber->setText("0");
        details->PrintPaymentCheque();
        return printed ? QStringLiteral("printed") : "not printed " + told();
    });
}

// Kills the service once it has answered `answered` more requests of the company, reads and
// writes alike, from then on: what the caller asks after that gets no answer.
class KillAfterRequests {
public:
    KillAfterRequests(DataServiceFixture& service, int answered)
        : m_service(service), m_stopAt(Requests() + answered)
    {
        // The timer runs inside the client's waits, which let timers through.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (!m_killed && m_service.isRunning() && Requests() >= m_stopAt) {
                m_killed = true;
                m_service.kill();
            }
        });
        m_poll.start(1);
    }
    bool killed() const { return m_killed; }
    int Requests() const
    {
        int requests = 0;
        for (const char* action : { "SEL", "SIN", "EXE", "UNI", "UNQ" })
            requests += m_service.loggedRequests(gstrCompanyID, action);
        return requests;
    }

private:
    DataServiceFixture& m_service;
    int m_stopAt;
    QTimer m_poll;
    bool m_killed = false;
};

} // namespace

class TestChequeStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QString chequeLog;

    // The cheques printed since the round began, one "payment amount lines" each.
    // Payment 1 opened on a station through proxy and printed as cheque 5000, the mark's
    // reply lost with the service killed, then the service back: what the clerk was asked.
    QString printAskedWithItsMarkLost(FaultProxy& proxy, StationProcess& station)
    {
        if (!station.start(proxy.host(), gstrCompanyID))
            return QStringLiteral("the station did not start");
        station.send("open 1");
        if (const QString opened = station.answer(); opened != "opened")
            return opened;
        proxy.failAt(1, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID, "UNI");
        station.send(QString("print-asked 5000 %1").arg(chequeLog));
        const QString asked = station.answer();
        const bool failed = proxy.failed();
        proxy.disarm();
        if (!service.restart())
            return QStringLiteral("the service did not start again");
        return failed ? asked : "the mark's reply was not lost: " + asked;
    }
    QStringList Cheques() const
    {
        return QString::fromUtf8(testenv::ReadFile(chequeLog)).split('\n', Qt::SkipEmptyParts);
    }

    void CheckRound(const QString& where)
    {
        QStringList printed;
        for (const QString& cheque : Cheques())
            printed << cheque.section(' ', 0, 0);
        const QString faults
            = (books::PayablesFaults() + books::PrintedTwice(printed)).join("; ");
        QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults));
        const QStringList cheques = Cheques();
        QVERIFY2(cheques.size() <= 1, qPrintable(where + ": " + cheques.join(", ")));
        for (const QString& cheque : cheques) {
            const QStringList c = cheque.split(' ');
            QVERIFY2(c.value(1).toDouble() == c.value(2).toDouble() && !c.value(2).isEmpty(),
                qPrintable(where + ", printed " + cheque));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        QVERIFY(OpenLocalDatabases());
        UseDateFormat("MM/DD/YYYY");
        SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
        chequeLog = testenv::Dir() + "/cheques.txt";
        RegisterCommand("PrintCheque", [this](const QVariantList& arguments) {
            return QVariant(LogCheque(chequeLog, arguments.value(0).toInt()));
        });
    }

    void init()
    {
        // A round that failed with the service stopped leaves it so.
        if (!service.isRunning())
            QVERIFY(service.restart());
        QFile::remove(chequeLog);
        msgbox::ClearShown();
    }

    // Stations save or print one payment at the same moment, each with lines of its own:
    // one of them writes, the others are told and see the payment as stored.
    void stationsAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stations");
        QTest::newRow("two saves") << "save" << 2;
        QTest::newRow("three prints") << "print" << 3;
    }
    void stationsAtOnce()
    {
        QFETCH(QString, action);
        QFETCH(int, stations);
        const QStringList lines[] = { { "20.00" }, { "10.00", "20.00" }, { "5.25", "5.25", "5.25" } };
        std::vector<std::unique_ptr<StationProcess>> station;
        for (int s = 0; s < stations; ++s) {
            station.push_back(std::make_unique<StationProcess>());
            QVERIFY(station.back()->start(service, gstrCompanyID));
        }
        int told = 0;
        for (int round = 0; round < 8; ++round) {
            init();
            MakePayment();
            for (int s = 0; s < stations; ++s) {
                station[s]->send("open 1");
                QCOMPARE(station[s]->answer(), QString("opened"));
                station[s]->send("lines " + lines[s].join(' '));
                QCOMPARE(station[s]->answer(), QString("lines"));
            }
            for (int s = 0; s < stations; ++s)
                station[s]->send(action == "save" ? QString("save")
                                                  : QString("print %1 %2").arg(5000 + s).arg(chequeLog));
            QStringList answers;
            for (int s = 0; s < stations; ++s)
                answers << station[s]->answer();
            const QString where = QString("round %1: %2").arg(round).arg(answers.join("; "));
            CheckRound(where);
            if (QTest::currentTestFailed())
                return;
            const QString done = action == "save" ? "saved" : "printed";
            QVERIFY2(answers.count(done) == 1, qPrintable(where));
            for (const QString& answer : answers)
                if (answer != done) {
                    ++told;
                    QVERIFY2(answer.contains("on another station"), qPrintable(where));
                }
        }
        qInfo("%d stations told", told);
    }

    // The service killed at each request of a save or a print in turn, then the user tries
    // again on the same window once it is back: never a payment whose lines are not its
    // amount, never a cheque of lines that are not stored.
    void serviceKilledAtEveryRequest_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("save") << false;
        QTest::newRow("print") << true;
    }
    void serviceKilledAtEveryRequest()
    {
        QFETCH(bool, print);
        const auto act = [print](frmEndorse& details, int round) {
            if (!print)
                return details.SavePayment();
            msgbox::QueueAnswer(vbNo);
            msgbox::QueueInput(QString::number(5000 + round));
            details.txtChequeNumber->setText("0");
            details.PrintPaymentCheque();
            return true;
        };
        bool killed = true;
        int k = 0;
        for (; killed; ++k) {
            init();
            if (!service.isRunning())
                QVERIFY(service.start(service.dataDir()));
            MakePayment();
            std::unique_ptr<frmEndorse> details = OpenDetails(1);
            QVERIFY(details->Opened());
            SetLines(*details, { "20.00", "10.00" });
            {
                KillAfterRequests stop(service, k);
                act(*details, k);
                killed = stop.killed();
            }
            const QString where = QString("killed after %1 requests").arg(k);
            if (!service.isRunning())
                QVERIFY(service.start(service.dataDir()));
            CheckRound(where);
            if (QTest::currentTestFailed())
                return;
            if (details->isVisible() || details->Opened())
                act(*details, 100 + k);
            CheckRound(where + ", tried again");
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(k < 40, "the action never ran to its end");
        }
        qInfo("killed after each of %d requests", k - 1);
    }

    // Each request of a station's print in turn: the service runs it and dies before its
    // reply goes out, or the station is killed once it got its reply. Then another station
    // opens the payment and prints: the lines stay the payment's amount, and a payment
    // marked printed is not printed again without the question.
    void printCutAtEveryRequest_data()
    {
        QTest::addColumn<bool>("stationKilled");
        QTest::newRow("reply lost") << false;
        QTest::newRow("station killed") << true;
    }
    void printCutAtEveryRequest()
    {
        QFETCH(bool, stationKilled);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int k = 1;
        for (bool met = true; met; ++k) {
            init();
            MakePayment();
            StationProcess station, next;
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send("open 1");
            QCOMPARE(station.answer(), QString("opened"));
            station.send("lines 20.00 10.00");
            QCOMPARE(station.answer(), QString("lines"));
            proxy.failAt(k, stationKilled ? FaultProxy::Point::AfterReply : FaultProxy::Point::ReplyLost,
                stationKilled ? station.processId() : service.processId(), gstrCompanyID);
            station.send(QString("print 5000 %1").arg(chequeLog));
            const QString answer = station.answer();
            met = proxy.failed();
            proxy.disarm();
            if (met && !stationKilled)
                QVERIFY(service.restart());
            const QString where = QString("cut at request %1: %2").arg(k).arg(answer);
            CheckRound(where);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(next.start(proxy.host(), gstrCompanyID));
            next.send("open 1");
            QCOMPARE(next.answer(), QString("opened"));
            next.send(QString("print 5001 %1").arg(chequeLog));
            const QString again = next.answer();
            CheckRound(where + "; then " + again);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(k < 40, "the print never ran to its end");
        }
        qInfo("cut at each of %d requests", k - 2);
    }

    // The print's unit applied, its reply lost and the service gone: the station asks about
    // the unit by its id before it says anything or prints. Asked again once the service is
    // back (Retry), the cheque prints once; with Cancel nothing prints, and the clerk is told
    // that it is not known whether the mark stands. Another station then finds the payment
    // marked: asked before a reprint, it prints the one cheque only when told to.
    void printUnansweredIsAskedByItsId_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("asked again") << true;
        QTest::newRow("cancelled") << false;
    }
    void printUnansweredIsAskedByItsId()
    {
        QFETCH(bool, retry);
        MakePayment();
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station, other;
        const QString asked = printAskedWithItsMarkLost(proxy, station);
        QVERIFY2(asked.startsWith("asked The data service did not answer"), qPrintable(asked));
        station.send(retry ? "retry" : "cancel");
        const QString told = station.answer();
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|5000"));
        if (retry) {
            QVERIFY2(told.startsWith("printed "), qPrintable(told));
            QCOMPARE(Cheques().size(), 1);
        } else {
            QVERIFY(Cheques().isEmpty());
            QVERIFY2(told.startsWith("not printed ")
                    && told.contains("| No cheque was printed. No answer came from the data "
                                     "service")
                    && told.contains("not known whether payment 1 was marked printed with cheque "
                                     "number 5000. This station asks the data service again"),
                qPrintable(told));
        }
        CheckRound("asked by its id");
        if (!retry) {
            // The station that left it not known asks by the unit's id before it shows the
            // payment again: the mark stands with no cheque, and is taken back.
            station.send("open 1");
            const QString reopened = station.answer();
            QCOMPARE(reopened, QString("opened"));
            QCOMPARE(
                Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));
        }
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("open 1");
        QCOMPARE(other.answer(), QString("opened"));
        // No reprint is wanted: a payment whose cheque is out is not printed again, one whose
        // mark was taken back prints without the question.
        other.send(QString("print 5001 %1 no").arg(chequeLog));
        const QString again = other.answer();
        QVERIFY2(retry ? again.startsWith("not printed The cheque of payment 1 was printed already")
                       : again == "printed",
            qPrintable(again));
        QCOMPARE(Cheques().size(), 1);
        CheckRound("then on another station: " + again);
    }

    // A station started afresh opens payment 1 and prints cheque 5001 of it, not asked to print
    // it again: its answers, as "opened printed".
    QString startsAndPrints5001(StationProcess& station)
    {
        if (!station.start(service, gstrCompanyID))
            return "not started";
        station.send("open 1");
        const QString opened = station.answer();
        station.send(QString("print 5001 %1 no").arg(chequeLog));
        return opened + ' ' + station.answer();
    }

    // The print's mark left not known, and the station closed before the service answered:
    // started again on its program folder, it still asks by the unit's id before it shows
    // the payment, and takes the standing mark back; another station then prints the one
    // cheque without being asked whether to print it again.
    void printLeftNotKnownIsAskedAfterARestart()
    {
        MakePayment();
        QVERIFY(testenv::WriteFile(chequeLog, ""));
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station, other;
        const QString asked = printAskedWithItsMarkLost(proxy, station);
        QVERIFY2(asked.startsWith("asked The data service did not answer"), qPrintable(asked));
        station.send("cancel");
        const QString told = station.answer();
        QVERIFY2(told.startsWith("not printed ") && told.contains("not known"), qPrintable(told));
        station.send("ini");
        const QString ini = station.answer();
        station.kill();
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|5000"));
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("adopt " + ini);
        QVERIFY(station.answer().startsWith("adopted "));
        station.send("open 1");
        QCOMPARE(station.answer(), QString("opened"));
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));
        QVERIFY(Cheques().isEmpty());
        QCOMPARE(startsAndPrints5001(other), QString("opened printed"));
        CheckRound("after the restart");
        // Settled, nothing is kept: a later start asks nothing.
        station.send("ini");
        const QString kept = station.answer();
        QVERIFY(QSettings(kept, QSettings::IniFormat)
                    .value("UnansweredPrints/" + gstrCompanyID + "_1")
                    .isNull());
    }

    // A save on the station that left a print not known: the mark is taken back and the
    // window read again, so the save stops there and writes nothing the clerk did not see;
    // taken again on what is shown, it is written.
    void aSaveAfterAPrintLeftNotKnownStops()
    {
        MakePayment();
        const QString before = Value("SELECT Amount FROM PaymentsHeader WHERE PaymentID = 1");
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        const QString asked = printAskedWithItsMarkLost(proxy, station);
        QVERIFY2(asked.startsWith("asked "), qPrintable(asked));
        station.send("cancel");
        const QString cancelled = station.answer();
        QVERIFY2(cancelled.startsWith("not printed "), qPrintable(cancelled));
        station.send("lines 20");
        QCOMPARE(station.answer(), QString("lines"));
        station.send("save");
        const QString refused = station.answer();
        QVERIFY2(refused.startsWith("refused "), qPrintable(refused));
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));
        QCOMPARE(Value("SELECT Amount FROM PaymentsHeader WHERE PaymentID = 1"), before);
        station.send("lines 20");
        QCOMPARE(station.answer(), QString("lines"));
        station.send("save");
        QCOMPARE(station.answer(), QString("saved"));
        QCOMPARE(Value("SELECT Amount FROM PaymentsHeader WHERE PaymentID = 1").toDouble(), 20.0);
        CheckRound("saved after the print left not known");
    }

    // Over rounds: the print's mark applied with its reply lost, or never received, with the
    // service killed there so that no ask is answered either; the clerk cancels. Once the
    // service is back, the station asks by the unit's id before it shows the payment again,
    // and takes a standing mark back: another station then prints the one cheque without
    // being asked whether to print it again, and the payment is never left "Printed" without
    // a cheque.
    void printLeftNotKnownIsTakenBack_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("applied");
        QTest::newRow("reply lost") << int(FaultProxy::Point::ReplyLost) << true;
        QTest::newRow("never received") << int(FaultProxy::Point::BeforeService) << false;
    }
    void printLeftNotKnownIsTakenBack()
    {
        QFETCH(int, point);
        QFETCH(bool, applied);
        for (int round = 1; round <= 3; ++round) {
            const QString where = QString("round %1").arg(round);
            MakePayment();
            QVERIFY(testenv::WriteFile(chequeLog, ""));
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            StationProcess station, other;
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send("open 1");
            QCOMPARE(station.answer(), QString("opened"));
            proxy.failAt(1, FaultProxy::Point(point), service.processId(), gstrCompanyID, "UNI");
            station.send(QString("print-asked 5000 %1").arg(chequeLog));
            const QString asked = station.answer();
            QVERIFY2(asked.startsWith("asked The data service did not answer"), qPrintable(asked));
            station.send("cancel");
            const QString told = station.answer();
            QVERIFY2(told.startsWith("not printed ") && told.contains("not known"),
                qPrintable(where + ": " + told));
            proxy.disarm();
            QVERIFY(service.restart());
            QCOMPARE(Rows("SELECT PaymentStatus FROM PaymentsHeader"),
                QString(applied ? "Printed" : "Open"));
            station.send("open 1");
            QCOMPARE(station.answer(), QString("opened"));
            QCOMPARE(
                Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));
            QVERIFY(Cheques().isEmpty());
            QCOMPARE(startsAndPrints5001(other), QString("opened printed"));
            QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
                QString("Printed|5001"));
            CheckRound(where);
        }
    }

    // A cheque below zero is refused at Save and at Print, saying why, and nothing is written:
    // typed on one station, which another station then prints as stored; or stored so by
    // another program's station, and printed here.
    void chequeBelowZeroIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("save") << "save";
        QTest::newRow("print") << "print";
        QTest::newRow("stored elsewhere") << "stored";
    }
    void chequeBelowZeroIsRefused()
    {
        QFETCH(QString, how);
        MakePayment();
        if (how == "stored") {
            Run("UPDATE PaymentsHeader SET Amount = -150 WHERE PaymentID = 1");
            Run("DELETE FROM APLedger WHERE PaymentID = 1");
            for (const QString& line : { QString("1, 100"), QString("2, -250") })
                Run("INSERT INTO APLedger (DocumentNumber, GrossAmt, Payee, Status, DateCreated, "
                    "PaymentID) SELECT " + line + ", Payee, 'A', PaymentDate, 1 FROM PaymentsHeader "
                    "WHERE PaymentID = 1");
        }
        const QString stored = Rows("SELECT Amount, PaymentStatus FROM PaymentsHeader");
        StationProcess station, other;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("open 1");
        QCOMPARE(station.answer(), QString("opened"));
        if (how != "stored") {
            station.send("lines 100.00 -250.00");
            QCOMPARE(station.answer(), QString("lines"));
        }
        station.send(how == "save" ? QString("save") : QString("print 5000 %1").arg(chequeLog));
        const QString told = station.answer();
        QVERIFY2(told.startsWith(how == "save" ? "refused" : "not printed")
                && told.contains("a cheque cannot be for less than zero"),
            qPrintable(told));
        QVERIFY(Cheques().isEmpty());
        QCOMPARE(Rows("SELECT Amount, PaymentStatus FROM PaymentsHeader"), stored);
        CheckRound(how + ": " + told);
        station.send("amount");
        QCOMPARE(station.answer(), QString("-150.00"));
        // Lines that add up above zero show their cents.
        station.send("lines 200.25 50.25");
        QCOMPARE(station.answer(), QString("lines"));
        station.send("amount");
        QCOMPARE(station.answer(), QString("250.50"));
        if (how == "stored")
            return;
        // The other station prints the payment as it is stored, untouched.
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("open 1");
        QCOMPARE(other.answer(), QString("opened"));
        other.send(QString("print 5000 %1").arg(chequeLog));
        QCOMPARE(other.answer(), QString("printed"));
        QCOMPARE(Cheques(), QStringList("1 15.75 15.75"));
        CheckRound("then printed on another station");
    }

    // Three stations one after another print the payment's cheque: the first prints, the
    // others are asked whether to print it again (and say No).
    void printedPaymentAsksBeforeAReprint()
    {
        MakePayment();
        for (int s = 0; s < 3; ++s) {
            StationProcess station;
            QVERIFY(station.start(service, gstrCompanyID));
            station.send("open 1");
            QCOMPARE(station.answer(), QString("opened"));
            station.send(QString("print %1 %2").arg(5000 + s).arg(chequeLog));
            const QString answer = station.answer();
            if (s == 0)
                QCOMPARE(answer, QString("printed"));
            else
                QVERIFY2(answer.startsWith("not printed The cheque of payment 1 was printed "
                                           "already, cheque number 5000. Print it again?"),
                    qPrintable(answer));
        }
        CheckRound("three stations");
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|5000"));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestChequeStations, RunDetailsStation)
#include "tst_chequestations.moc"
