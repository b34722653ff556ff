/*
 * Checks the group rate update from the typed entry to the stored regions. The functions that
 * format the entry, build the SQL and word the question are first called directly with tables of
 * values. The window itself is then run with queued message box answers, and the Locations table
 * is read back through Regions(). For updates that collide, a FaultProxy lets another change in
 * before a chosen request or loses a reply, and a second process running RunRateStation plays the
 * other manager. init() puts the same two regions back before each test, so the expected figures
 * all start from hourly 10 and 50 and fees 20 and 4 unless a test changes them.
 */
#include "companyfixture.h"
#include "companystatements.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "frmMassRegionRateUpdate.h"
#include "globals.h"
#include "installation.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace massrate {

// The other manager: this test program started with "--station host company". "raise
// <dir>" opens the group update, types +10% on the hourly rates, waits for <dir>/go, applies
// it, writes <dir>/done and answers "applied", or "refused <what the window said>".
int RunRateStation(const QString& host, const QString& company)
{
    // The station is a separate process with globals of its own, so host, company and language are
    // set here before the messages are loaded and any command is served.
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    gstrLanguage = "English";
    LoadMessages();
    return ServeStation([](const QString& line) -> QString {
        if (!line.startsWith("raise "))
            return "error " + line;
        // Takes everything after the first space, so a directory name that contains spaces stays
        // whole.
        const QString dir = line.section(' ', 1);
        frmMassRegionRateUpdate window;
        window.show();
        window.Text1->setText("1.1");
        window.chkHourlyRate->setChecked(true);
        // The window waits with its entry typed but OK not yet pressed, so the test decides at
        // which moment this update runs.
        AwaitFile(dir + "/go");
        // One process serves several rounds. An update that goes through uses only the Yes, so the
        // OK meant for a refusal can be left over and would answer the next round's question.
        DrainAnswers();
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window.cmdOK_Click();
        // Written after a refusal as well as after a success: it says that the attempt has ended,
        // and the returned text says how.
        if (!testenv::WriteFile(dir + "/done", "done"))
            return "error the barrier cannot be written";
        // Line breaks in the prompts become spaces so that the answer remains a single line.
        return window.result() == QDialog::Accepted
            ? QString("applied")
            : "refused " + msgbox::ShownPrompts().join(" | ").replace('\n', ' ');
    });
}

} // namespace massrate

class TestMassRate : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Gives each region as "name|hourly|flat", for example "North|50|4". The ORDER BY keeps the
    // list comparable as a whole. Figures appear without trailing zeros, so a rate of 71.50 reads
    // "71.5".
    QStringList Regions()
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT Region, RegionRate, AirportFee FROM Locations ORDER BY Region", rows);
        QStringList lines;
        for (int row = 1; row <= rows.Rows() && !rows(row, 1).isEmpty(); ++row)
            lines << rows(row, 1) + "|" + rows(row, 2) + "|" + rows(row, 3);
        return lines;
    }

    // The window shown with 10% typed for the hourly rates.
    static void TypeTenPercentOnHourly(frmMassRegionRateUpdate& window)
    {
        window.show();
        window.Text1->setText("1.1");
        window.chkHourlyRate->setChecked(true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        // Checks that the texts really loaded. If they were all empty, a later comparison with
        // MessageText could pass with nothing on either side.
        QVERIFY(!MessageText(234).isEmpty());
    }

    // Qt Test calls this before each test function and again for each data row. Loops inside a
    // test get no such reset, which is why twoManagersOnTwoStations calls it itself.
    void init()
    {
        DrainAnswers();
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Locations");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('1 - Default', 10, 20)");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('North', 50, 4)");
    }

    void entry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        // Entries are rounded to two decimals and lose the zero before the point: 0.876 becomes
        // ".88" and 0.004 becomes ".00". Text that is not a number is left as typed.
        QTest::newRow("factor rounded") << "0.876"
                                        << ".88" << true;
        QTest::newRow("rounded up") << "1.236"
                                    << "1.24" << true;
        QTest::newRow("raise") << "1.1"
                               << "1.10" << true;
        QTest::newRow("zero once rounded") << "0.004"
                                           << ".00" << false;
        QTest::newRow("negative amount") << "-5"
                                         << "-5.00" << true;
        QTest::newRow("not a number") << "abc"
                                      << "abc" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void entry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        QCOMPARE(MassRateEntryText(typed), shown);
        // The check is given the formatted text and not the typed one. That is why 0.004 is
        // refused: once rounded it is zero, and as a factor it would wipe out the rates.
        QCOMPARE(IsMassRateEntry(shown), accepted);
    }

    void statement_data()
    {
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("sql");
        // The entry goes into the SQL as a plain number: ".88" becomes 0.88, "1.10" becomes 1.1,
        // and "-5.00" is added as -5. Each ticked column gets its own Round to two decimals, and
        // with nothing ticked there is no statement at all.
        QTest::newRow("factor on both")
            << true << ".88" << true << true
            << "UPDATE Locations SET RegionRate = Round(RegionRate * 0.88, 2), AirportFee = "
               "Round(AirportFee * 0.88, 2)";
        QTest::newRow("factor on the rate") << true << "1.10" << true << false
                                            << "UPDATE Locations SET RegionRate = Round(RegionRate * 1.1, 2)";
        QTest::newRow("amount on the fee") << false << "-5.00" << false << true
                                           << "UPDATE Locations SET AirportFee = Round(AirportFee + -5, 2)";
        QTest::newRow("nothing ticked") << false << "2.00" << false << false << QString();
    }
    void statement()
    {
        QFETCH(bool, percentage);
        QFETCH(QString, entry);
        QFETCH(bool, hourly);
        QFETCH(bool, flat);
        QFETCH(QString, sql);
        QCOMPARE(MassRateUpdateSQL(percentage, entry, hourly, flat), sql);
    }

    // The question says in figures what each region's rates become.
    void question_data()
    {
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("question");
        // The figures shown are rounded just as the update rounds them: 33.33 * 1.10 is 36.663,
        // shown as 36.66. The percentage is the factor less one, so 1.10 reads +10% and .10 reads
        // -90%.
        QTest::newRow("+10 %") << true << "1.10" << true << true
                               << "Multiply the hourly and flat rates by 1.10 (+10%) of all 2 "
                                  "regions:\n\nCity: hourly 65.00 \u2192 71.50, flat 90.00 \u2192 "
                                  "99.00\nNorth: hourly 33.33 \u2192 36.66, flat 0.50 \u2192 0.55\n"
                                  "\nChange these rates?";
        // A factor typed for a percentage shows what it does: a tenth.
        QTest::newRow("a tenth") << true << ".10" << true << false
                                 << "Multiply the hourly rates by 0.10 (-90%) of all 2 regions:\n\n"
                                    "City: hourly 65.00 \u2192 6.50\nNorth: hourly 33.33 \u2192 3.33\n"
                                    "\nChange these rates?";
        // A negative amount is worded as "Take 5.00 off" without its sign. The result may fall
        // below zero: 0.50 less 5.00 is -4.50.
        QTest::newRow("amount off") << false << "-5.00" << false << true
                                    << "Take 5.00 off the flat rates of all 2 regions:\n\nCity: flat "
                                       "90.00 \u2192 85.00\nNorth: flat 0.50 \u2192 -4.50\n\nChange "
                                       "these rates?";
    }
    void question()
    {
        QFETCH(bool, percentage);
        QFETCH(QString, entry);
        QFETCH(bool, hourly);
        QFETCH(bool, flat);
        QFETCH(QString, question);
        // The regions are passed in as name, hourly rate and flat rate, so these figures do not
        // depend on the rows that init() stored.
        QCOMPARE(MassRateQuestion(percentage, entry, hourly, flat,
                     { { "City", 65, 90 }, { "North", 33.33, 0.5 } }),
            question);
    }

    // What the question showed is what is stored, in every region.
    void tenPercentReachesEveryRegion()
    {
        // Rates that do not divide evenly are stored first, so that the prompt and the table can
        // be compared on a rounded figure: 33.33 must be promised as 36.66 and stored as 36.66.
        ExecuteOnlineSQL(gstrCompanyID, "UPDATE Locations SET RegionRate = 65, AirportFee = 90 "
                                        "WHERE Region = 'North'");
        ExecuteOnlineSQL(gstrCompanyID, "UPDATE Locations SET RegionRate = 33.33 WHERE Region = "
                                        "'1 - Default'");
        frmMassRegionRateUpdate window;
        window.show();
        window.Text1->setText("1.1");
        window.chkHourlyRate->setChecked(true);
        window.chkFlatRate->setChecked(true);
        // One answer is enough, because an update that succeeds shows nothing after its question.
        // The comparison with a list of one prompt checks this.
        msgbox::QueueAnswer(vbYes);
        window.cmdOK_Click();
        // Pressing OK formats the entry too, even though the box never lost the focus.
        QCOMPARE(window.Text1->text(), QString("1.10"));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Multiply the hourly and flat rates by 1.10 (+10%) of all 2 regions:\n\n"
                          "1 - Default: hourly 33.33 \u2192 36.66, flat 20.00 \u2192 22.00\nNorth: "
                          "hourly 65.00 \u2192 71.50, flat 90.00 \u2192 99.00\n\nChange these rates?" });
        QCOMPARE(msgbox::Shown().first().title, MessageText(202));
        QCOMPARE(Regions(), (QStringList { "1 - Default|36.66|22", "North|71.5|99" }));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // Two managers apply the same 10% at once: the other's update lands after this window
    // read the rates and before its own write, which is then refused and says so; the
    // rates are raised once.
    void aSecondManagersUpdateIsRefused()
    {
        frmMassRegionRateUpdate window;
        TypeTenPercentOnHourly(window);
        // Created after the window has been filled in, so that the requests it counts are those
        // made by cmdOK_Click.
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The window's second request is its write: the first reads the rates it shows.
        proxy.otherFirstAt(2, [this] {
            OperatorStatement(service, gstrCompanyID,
                "UPDATE Locations SET RegionRate = Round(RegionRate * 1.1, 2)");
        }, gstrCompanyID);
        // Yes answers the question and OK answers the refusal that follows it.
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window.cmdOK_Click();
        QVERIFY(proxy.failed());
        // 10 and 50 raised once give 11 and 55. Had both updates gone through, the table would
        // hold 12.1 and 60.5.
        QCOMPARE(Regions(), (QStringList { "1 - Default|11|20", "North|55|4" }));
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY2(msgbox::ShownPrompts().last().contains("was changed on another station"),
            qPrintable(msgbox::ShownPrompts().last()));
        QVERIFY(window.isVisible());
    }

    // The update's answer lost: the manager is told it is not known whether the rates were
    // changed, and to look before applying again.
    void anUpdateWhoseAnswerIsLostIsToldNotKnown()
    {
        frmMassRegionRateUpdate window;
        TypeTenPercentOnHourly(window);
        {
            // The inner block ends the proxy's life before the table is read.
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            proxy.loseReplies({ "UPDATE Locations" });
            msgbox::QueueAnswer(vbYes);
            msgbox::QueueAnswer(vbOK);
            window.cmdOK_Click();
            // Proves that a reply was really lost. If the SQL no longer contained "UPDATE
            // Locations", nothing would match and the test would be checking an ordinary update.
            QCOMPARE(proxy.repliesLeftToLose(), 0);
        }
        // Points the setting back at the service itself, so that Regions() below does not go to
        // the proxy that has just gone.
        installation::SetValue("Installation", "ServiceHost", service.host());
        QCOMPARE(msgbox::Shown().size(), 2);
        const QString told = msgbox::ShownPrompts().last();
        QVERIFY2(told.contains("it is not known whether the group rate update was applied")
                && !told.contains("may or may not"),
            qPrintable(told));
        // Its commit lost with it, the unit was never carried out.
        QCOMPARE(Regions(), (QStringList { "1 - Default|11|20", "North|55|4" }));
        QVERIFY(window.isVisible());
    }

    // The same with the other manager a station of its own, through its own window, before
    // each request of this window's update in turn: when it came before the read, this
    // window shows and applies on its rates (raised twice, as both were shown); when it came
    // after, this one is refused. The rates are never raised on figures a window did not show.
    void twoManagersOnTwoStations()
    {
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int rounds = 0;
        // k is the request of this window before which the other manager's update is let in. The
        // limit of 10 only keeps the loop finite; it normally ends at the break, when k goes past
        // the window's last request.
        for (int k = 1; k < 10; ++k) {
            // Each round needs the starting rates and an empty answer queue again.
            init();
            frmMassRegionRateUpdate window;
            window.show();
            window.Text1->setText("1.1");
            window.chkHourlyRate->setChecked(true);
            msgbox::QueueAnswer(vbYes);
            msgbox::QueueAnswer(vbOK);
            const HeldWrite write = StationWriteBeforeRequest(
                proxy, other, k, gstrCompanyID, "raise", [&] { window.cmdOK_Click(); });
            // False when the window made fewer than k requests, so that the other update did not
            // come before any of them.
            const bool met = write.first;
            const QString there = write.answer;
            const QString here = msgbox::ShownPrompts().join(" | ").replace('\n', ' ');
            const QString where = QString("round %1: here %2; there %3").arg(k).arg(here, there);
            const bool applied = window.result() == QDialog::Accepted;
            // The question this window asked, with the figures it promised.
            const QString promised = msgbox::ShownPrompts().value(0);
            if (applied) {
                QVERIFY2(there == "applied", qPrintable(where));
                // Both updates went through, whichever came first: 10 becomes 11 and then 12.1,
                // and 50 becomes 55 and then 60.5.
                QCOMPARE(Regions(), (QStringList { "1 - Default|12.1|20", "North|60.5|4" }));
                // The promised figures tell the order. If the other update came before the read,
                // this window must offer 11.00 to 12.10; if it was never met, this window went
                // first and must offer 10.00 to 11.00.
                QVERIFY2(promised.contains(met ? "11.00 \u2192 12.10" : "10.00 \u2192 11.00"),
                    qPrintable(where));
            } else {
                QVERIFY2(there == "applied", qPrintable(where));
                QVERIFY2(here.contains("was changed on another station"), qPrintable(where));
                QCOMPARE(Regions(), (QStringList { "1 - Default|11|20", "North|55|4" }));
            }
            if (!met)
                break;
            ++rounds;
        }
        // The window makes two requests, the read and the write. Rounds 1 and 2 are met, and round
        // 3 finds no third request and stops the loop uncounted. A change in the number of
        // requests fails here.
        QCOMPARE(rounds, 2);
    }

    void amountOnTheFeeOnly()
    {
        frmMassRegionRateUpdate window;
        window.show();
        // Switches from a factor to an amount, so -5 is added to each fee: 20 becomes 15 and 4
        // becomes -1. The hourly rates stay as they were because only the flat rate is ticked.
        window.Option2->setChecked(true);
        window.Text1->setText("-5");
        window.chkFlatRate->setChecked(true);
        msgbox::QueueAnswer(vbYes);
        window.cmdOK_Click();
        QVERIFY(msgbox::ShownPrompts().value(0).startsWith("Take 5.00 off the flat rates"));
        // Fees may go below 0.
        QCOMPARE(Regions(), (QStringList { "1 - Default|10|15", "North|50|-1" }));
    }

    void refusedOrDeclinedChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("answerNo");
        QTest::addColumn<bool>("error");
        // The error column says whether lblError must appear. A bad entry shows it, whereas
        // nothing ticked or an answer of No ends the attempt without it.
        QTest::newRow("zero once rounded") << "0.004" << true << false << true;
        QTest::newRow("not a number") << "abc" << true << false << true;
        QTest::newRow("nothing ticked") << "1.1" << false << false << false;
        QTest::newRow("answered No") << "1.1" << true << true << false;
    }
    void refusedOrDeclinedChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ticked);
        QFETCH(bool, answerNo);
        QFETCH(bool, error);
        frmMassRegionRateUpdate window;
        window.show();
        window.Text1->setText(typed);
        window.chkHourlyRate->setChecked(ticked);
        // Only the declined case reaches the question, so only it gets an answer. The others must
        // show no message box, which the count below checks.
        if (answerNo)
            msgbox::QueueAnswer(vbNo);
        window.cmdOK_Click();
        // A child widget counts as visible only while its window is shown, so the show() above is
        // needed for this check to mean anything.
        QCOMPARE(window.lblError->isVisible(), error);
        QCOMPARE(msgbox::Shown().size(), answerNo ? 1 : 0);
        if (answerNo)
            QVERIFY(msgbox::ShownPrompts().first().startsWith(
                "Multiply the hourly rates by 1.10 (+10%) of all 2 regions:"));
        QVERIFY(window.isVisible());
        // The entry is reformatted even when it is refused: 0.004 stays in the box as ".00".
        QCOMPARE(window.Text1->text(), MassRateEntryText(typed));
        QCOMPARE(Regions(), (QStringList { "1 - Default|10|20", "North|50|4" }));
    }

    void leavingTheBoxFormatsTheEntry()
    {
        frmMassRegionRateUpdate window;
        window.Text1->setText("1.236");
        // The event is sent straight to the box because the window is not shown and has no real
        // focus to lose.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(window.Text1, &out);
        QCOMPARE(window.Text1->text(), QString("1.24"));
    }
};

// Also passes RunRateStation to the program's main, so that the same executable can act as the
// second station.
TAVELLE_TEST_MAIN_WITH_STATION(TestMassRate, massrate::RunRateStation)
#include "tst_massrate.moc"
