#include "../trips/tripeditorfixture.h"
#include "bookscheck.h"
#include "faultproxy.h"
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "globals.h"
#include "installation.h"
#include "invoicingfixture.h"
#include "modAccountCredit.h"
#include "modInvoiceRun.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "tripselection.h"
#include "tripwindows.h"
#include "vbruntime.h"


#include <QTemporaryDir>
#include <memory>

namespace creditstations {

// The run's credit and its trip, before another station lowers the trip.
constexpr double kCredit = 80;
constexpr double kTrip = 100;

// The other station: this test program started with "--station host company". "lower
// <trip> <rate> <dir>" opens the trip in its editor, waits for <dir>/go, types the rate
// as the trip's flat rate, saves, writes <dir>/done and answers "saved beside <the account's
// credit lines it found before its save> lines", or "refused <what the editor said>".
int RunCreditStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    LoadTripEditorOptions();
    RegisterTripWindows();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        if (w.value(0) != "lower")
            return "error " + line;
        const QString trip = w.value(1);
        TripListSelection::selectedTripText = [trip] { return trip; };
        gstrTripEditMode = "U";
        frmEdit editor;
        editor.show();
        const QString dir = w.value(3);
        AwaitFile(dir + "/go");
        // Whether the credit line stands already, for the test to tell a line made before.
        const QString lines = Value("SELECT Count(*) FROM Invoices WHERE AmtOutstanding < 0 AND "
                                    "AccountID = (SELECT AccountID FROM Invoices WHERE OrderNum = "
            + trip + ")");
        msgbox::ClearShown();
        editor.chkAirport->setChecked(true);
        editor.txtRegionRate->setText(w.value(2));
        editor.txtRegionRate_LostFocus();
        editor.txtTotalPlusGST_LostFocus();
        editor.cmdEdit_Click();
        if (!testenv::WriteFile(dir + "/done", "done"))
            return "error the barrier cannot be written";
        if (!msgbox::Shown().isEmpty() || editor.isVisible())
            // One line: a prompt of several lines would be read as later answers.
            return QString("refused beside %1 lines: ").arg(lines)
                + msgbox::ShownPrompts().join(" | ").simplified();
        return QString("saved beside %1 lines").arg(lines);
    });
}

// What no credit line may leave: an invoice of the account (or its open trips, invoice 0)
// whose trips owe less than its unsettled credit lines give. "invoice N owes X", one each.
QStringList CreditLinesAboveOpen(const QString& account)
{
    QStringList faults;
    for (const QString& row : Column(QString("SELECT IIf(InvoiceNum Is Null Or InvoiceNum < 1, 0, "
                                             "InvoiceNum) & ' ' & Round(Sum(IIf(AmtOutstanding > 0 Or "
                                             "AmtPaid = 0, AmtOutstanding, 0)), 2) FROM Invoices WHERE "
                                             "AccountID = '%1' GROUP BY IIf(InvoiceNum Is Null Or "
                                             "InvoiceNum < 1, 0, InvoiceNum)")
                                         .arg(account))) {
        const QStringList c = row.split(' ');
        if (c.size() == 2 && c[1].toDouble() < -0.005)
            faults << QString("invoice %1 owes %2").arg(c[0], c[1]);
    }
    return faults;
}

// An account holding the run's credit, with one open trip; gives the trip.
qint32 AddCreditedTrip(const QString& account)
{
    AddAccount(account, kCredit);
    Trip t;
    t.amount = kTrip;
    return AddTrip(account, t);
}

} // namespace creditstations

// The invoice run's credit line on this station while another station lowers the trip it
// measures, through its trip editor, before each request of the run in turn, and with the
// service stopped at each request of the run: the line is never larger than what is open,
// and the credit the account gave up is the line's, once.
class TestCreditStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess other;
    int nextAccount = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartTripEditorCompany(service));
        SetMessages({ { 327, "Account Credit" }, { 328, "Credit applied" } });
        QVERIFY(other.start(service, gstrCompanyID));
    }

    void creditLineOnATripLoweredMeanwhile_data()
    {
        QTest::addColumn<bool>("killed"); // the service stopped at the request, its reply lost
        QTest::newRow("lowered before each request") << false;
        QTest::newRow("lowered before each request, the service stopped there") << true;
    }
    void creditLineOnATripLoweredMeanwhile()
    {
        QFETCH(bool, killed);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int rounds = 0;
        for (int k = 1; k < 40; ++k) {
            const QString account = QString("CREDIT %1").arg(++nextAccount);
            const qint32 trip = creditstations::AddCreditedTrip(account);
            CreditResult result;
            // When the run was over before request k, the trip is lowered after it.
            const HeldWrite write = StationWriteBeforeRequest(proxy, other, k, gstrCompanyID,
                QString("lower %1 30").arg(trip),
                [&] { result = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026"); },
                killed ? FaultProxy::Point::ReplyLost : FaultProxy::Point::AfterReply,
                killed ? service.processId() : 0);
            const bool met = write.first;
            const QString saved = write.answer;
            QString where = QString("round %1: %2; there %3").arg(k).arg(result.error, saved);
            QVERIFY2(saved.startsWith("saved beside ") || saved.startsWith("refused beside "),
                qPrintable(where));
            // Whether the run's line stood already when the other station saved the trip.
            const bool lineFirst = !saved.contains(" beside 0 lines");
            if (killed && met) {
                // The clerk runs it again once the service is back.
                QVERIFY(service.restart());
                result = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026");
                where += " / again: " + result.error;
                QVERIFY2(result.outcome != CreditOutcome::Failed, qPrintable(where));
            } else {
                QVERIFY2(result.outcome == CreditOutcome::Applied, qPrintable(where));
            }
            // What is open after the line, and the credit given up for it.
            const auto amount = [](const QString& sql) {
                return vb::RoundHalfAway(vb::Val(Value(sql)), 2);
            };
            const QString of = QString(" FROM Invoices WHERE AccountID = '%1'").arg(account);
            const double open = amount("SELECT Sum(AmtOutstanding)" + of + " AND InvoiceNum = 0");
            const double lines = amount("SELECT Sum(AmtOutstanding)" + of + " AND AmtOutstanding < 0");
            const double credit = amount(QString("SELECT AccountCredit FROM Accounts WHERE "
                                                 "AccountID = '%1'")
                                             .arg(account));
            where += QString("; open %1, line %2, credit %3%4")
                         .arg(open)
                         .arg(lines)
                         .arg(credit)
                         .arg(lineFirst ? ", saved after the line" : "");
            // A trip lowered under the line that stands is refused, and says why.
            if (lineFirst) {
                QVERIFY2(saved.startsWith("refused ") && saved.contains("credit line"),
                    qPrintable(where));
                QVERIFY2(qAbs(lines + creditstations::kCredit) < 0.005, qPrintable(where));
            }
            QVERIFY2(open > -0.005, qPrintable(where));
            QVERIFY2(qAbs(credit - lines - creditstations::kCredit) < 0.005, qPrintable(where));
            QVERIFY2(Value("SELECT Count(*)" + of + " AND AmtOutstanding < 0") == "1",
                qPrintable(where));
            const QStringList above = creditstations::CreditLinesAboveOpen(account);
            QVERIFY2(above.isEmpty(), qPrintable(where + ": " + above.join("; ")));
            const QString faults = BooksFaults();
            QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults));
            if (!met)
                break;
            ++rounds;
        }
        QVERIFY(rounds >= 2);
        qInfo("the credit run met the other station at %d requests", rounds);
    }

    // The whole invoice run (credit line, number, stamp) on this station while the other
    // lowers the trip in its editor before each request of the run in turn, and with the
    // service stopped there: the invoice never carries a credit line larger than its trips,
    // the account never owes below 0, and the credit given up is the line's, once.
    void invoiceRunOnATripLoweredMeanwhile_data() { creditLineOnATripLoweredMeanwhile_data(); }
    void invoiceRunOnATripLoweredMeanwhile()
    {
        QFETCH(bool, killed);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int rounds = 0, refused = 0;
        for (int k = 1; k < 60; ++k) {
            const QString account = QString("RUN %1").arg(++nextAccount);
            const qint32 trip = creditstations::AddCreditedTrip(account);
            const InvoiceRunInput in = JulyRun("I", account);
            InvoiceRunResult result;
            const HeldWrite write = StationWriteBeforeRequest(proxy, other, k, gstrCompanyID,
                QString("lower %1 30").arg(trip), [&] { result = RunInvoiceOrStatement(in); },
                killed ? FaultProxy::Point::ReplyLost : FaultProxy::Point::AfterReply,
                killed ? service.processId() : 0);
            QString where = QString("round %1: number %2, %3; there %4")
                                .arg(k)
                                .arg(result.number)
                                .arg(result.failure, write.answer);
            if (killed && write.first) {
                QVERIFY(service.restart());
                result = RunInvoiceOrStatement(in);
                where += QString(" / again: number %1, %2").arg(result.number).arg(result.failure);
            }
            refused += write.answer.startsWith("refused ");
            const QString of = QString(" FROM Invoices WHERE AccountID = '%1'").arg(account);
            const double lines = vb::RoundHalfAway(
                vb::Val(Value("SELECT Sum(AmtOutstanding)" + of + " AND AmtOutstanding < 0")), 2);
            const double credit = vb::RoundHalfAway(vb::Val(Credit(account)), 2);
            where += QString("; line %1, credit %2").arg(lines).arg(credit);
            // Every trip of the account is on one invoice or none, the line with them.
            QVERIFY2(Value("SELECT Count(*) FROM (SELECT DISTINCT InvoiceNum" + of + ") AS D") == "1",
                qPrintable(where));
            QVERIFY2(qAbs(credit - lines - creditstations::kCredit) < 0.005, qPrintable(where));
            QVERIFY2(Value("SELECT Count(*)" + of + " AND AmtOutstanding < 0").toInt() <= 1,
                qPrintable(where));
            const QStringList above = creditstations::CreditLinesAboveOpen(account);
            QVERIFY2(above.isEmpty(), qPrintable(where + ": " + above.join("; ")));
            const QString faults = BooksFaults();
            QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults));
            if (!write.first)
                break;
            ++rounds;
        }
        QVERIFY(rounds >= 4);
        qInfo("the invoice run met the other station at %d requests, %d saves refused", rounds,
            refused);
    }

    // An invoice made with its credit line: the other station's trip editor may lower the
    // trip as far as the line, not under it; refused, it says why and nothing is written.
    void aTripLoweredUnderItsInvoicesLineIsRefused()
    {
        const QString account = QString("LOWER %1").arg(++nextAccount);
        const qint32 trip = creditstations::AddCreditedTrip(account);
        const InvoiceRunInput in = JulyRun("I", account);
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.number > 0, qPrintable(result.failure));
        QCOMPARE(InvoiceOf(trip), QString::number(result.number));
        const auto lower = [&](int rate) {
            QTemporaryDir barrier;
            other.send(QString("lower %1 %2 %3").arg(trip).arg(rate).arg(barrier.path()));
            LetStationWrite(barrier.path());
            return other.answer();
        };
        const QString under = lower(30);
        QVERIFY2(under.startsWith("refused ") && under.contains("credit line"), qPrintable(under));
        QCOMPARE(vb::RoundHalfAway(vb::Val(Value(QString("SELECT Amount FROM Invoices WHERE "
                                                         "OrderNum = %1")
                                                     .arg(trip))),
                     2),
            creditstations::kTrip);
        const QString above = lower(90);
        QVERIFY2(above.startsWith("saved "), qPrintable(above));
        const QStringList faults = creditstations::CreditLinesAboveOpen(account);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestCreditStations, creditstations::RunCreditStation)
#include "tst_creditstations.moc"
