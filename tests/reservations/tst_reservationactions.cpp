/*
 * Triggers the toolbar buttons of the reservation list and checks its rows and panels, the message
 * boxes, the database and the programs launched. What lies behind the buttons is replaced: the
 * EditReservation command records its hand-over, TripEditorDouble takes the place of frmEdit, and
 * launcher::Recording collects launches. Before each test, init() stores the same six reservations
 * and builds a new list; tests then pick a row with select() and trigger a button by number. Much
 * of the hand-over goes through globals, so the doubles note their values while they are being
 * called.
 */
#include "ShowCrystalReport.h"
#include "Tessalin.h"
#include "commandregistry.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmBrowseReservations.h"
#include "globals.h"
#include "launcher.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modReservationList.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Looks for the number in column 1, starting below the heading. 0 means not found and cannot be
// mistaken for a record, so callers test for > 0 or == 0.
int ActionRowOf(const Tessalin* grid, int id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == QString::number(id))
            return r;
    return 0;
}

// What an opened editor saw of the hand-over.
struct EditorOpening {
    // 0 asks for a new reservation.
    int argument;
    // lngReserv as it stood during the call.
    int listReserv;
    // glngCopyReservationID during the call: the reservation to copy, or 0 for a plain edit.
    int copyId;
};

// A trip editor that records the settle mode and closes at once.
class TripEditorDouble : public QDialog {
public:
    // Static because the factory creates the window and a test looks only after it has closed.
    // init() empties it, so size() and last() speak of the current test.
    static inline QStringList modes;

protected:
    void showEvent(QShowEvent* event) override
    {
        modes << gstrTripEditMode;
        // The zero timer rejects the dialog once the event loop runs again, after showing is
        // finished. Without it a modal dialog would wait for a user and the test would hang.
        QTimer::singleShot(0, this, &QDialog::reject);
        QDialog::showEvent(event);
    }
};

} // namespace

// The list's toolbar actions on the rows of a real company database.
class TestReservationActions : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Built anew by init(), so no filter, selection or click carries over from one test to the
    // next.
    std::unique_ptr<frmBrowseReservations> list;
    QList<EditorOpening> openings;

    // %1 is used twice, as the ID and as the pickup time, and the second arg() call fills the
    // remaining %2 to %4. trip goes in without quotes, so "7" is stored as a number and "NULL" as
    // a real SQL NULL. A failed check returns from this helper only, not from its caller.
    void addReservation(int id, const QString& driver, const QString& trip, const QString& cancel)
    {
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            QString(
                "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, DriverID, "
                "RelatedOrderNum, UserDefinedRef10, UserDefinedRef11) VALUES (%1, #06/01/2026#, "
                "'%1', '%2', %3, '%4', 'Order Created')")
                .arg(id)
                .arg(driver, trip, cancel))
                    .startsWith("OK||"));
    }
    // Moves the current row but does not count as a click on the grid; settle() depends on that
    // difference and emits Click itself.
    void select(int id)
    {
        const int r = ActionRowOf(list->CustomGrid1, id);
        QVERIFY(r > 0);
        list->CustomGrid1->setRow(r);
    }
    // Asks the database, not the grid, which tells a deleted reservation from one that merely left
    // the view.
    int stored(int id) const
    {
        return GetOnlineValue(QString("SELECT Count(*) FROM Reservations WHERE ID = %1").arg(id))
            .value(0)
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // Set first, so that the language is in place when LoadMessages runs.
        gstrLanguage = "English";
        LoadMessages();
        LoadReservationStatuses();
        SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(9, 0)); });
        // First and last name together give "Jo Smith", the text that the reservations keep in
        // DriverID. Dispatching has to get from that name to the number 17.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) VALUES ('17', "
            "'Jo', 'Smith', 'E')")
                    .startsWith("OK||"));
        // The globals must be noted inside the command, because the list changes them again
        // afterwards: the copy number is back at 0 once the button has done its work.
        RegisterCommand("EditReservation", [this](const QVariantList& arguments) {
            openings.append({ arguments.value(0).toInt(), frmBrowseReservations::lngReserv,
                glngCopyReservationID });
            // A new reservation saved in the editor shows after the refresh.
            if (arguments.value(0).toInt() == 0)
                ExecuteOnlineSQL(gstrCompanyID,
                    "INSERT INTO Reservations (ID, EventDate, UserDefinedRef10) VALUES (1300, "
                    "#06/02/2026#, ' ')");
            return QVariant();
        });
        RegisterWindow("frmEdit", [] { return new TripEditorDouble; });
    }
    void init()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        // 1234 is the plain case, 1235 already has trip 7, 1236 has no driver, 1237 carries a
        // cancellation date, and 1238 names a driver who has no vendor record.
        addReservation(1234, "Jo Smith", "0", " ");
        addReservation(1235, "Jo Smith", "7", " ");
        addReservation(1236, "", "0", " ");
        addReservation(1237, "Jo Smith", "0", "05/30/2026");
        addReservation(1238, "Nobody Here", "0", " ");
        // As the web import left it before: no trip number at all.
        addReservation(1239, "Jo Smith", "NULL", " ");
        // Cancelled and completed rows are listed so that their actions can be tried.
        list = std::make_unique<frmBrowseReservations>();
        list->chkShowCancelled->setChecked(true);
        list->chkShowConvertedReserv->setChecked(true);
        list->RefreshReservationGrid();
        // Six reservations and the heading.
        QCOMPARE(list->CustomGrid1->Rows(), 7);
        openings.clear();
        TripEditorDouble::modes.clear();
        msgbox::ClearShown();
        // -1 is no reservation number, so a 0 or 1234 found here later must have been written by
        // the list.
        frmBrowseReservations::lngReserv = -1;
    }
    void cleanup()
    {
        // An answer left in the queue means that a question the test expected was never asked.
        QCOMPARE(msgbox::PendingAnswers(), 0);
        list.reset();
    }

    void newEditAndCopyHandOver()
    {
        // New hands over 0 as the argument and in lngReserv, which init() had left at -1.
        list->ToolbarButton(1)->trigger();
        QCOMPARE(openings.size(), 1);
        QCOMPARE(openings[0].argument, 0);
        QCOMPARE(openings[0].listReserv, 0);
        QVERIFY(ActionRowOf(list->CustomGrid1, 1300) > 0); // refreshed after new

        select(1235);
        list->ToolbarButton(3)->trigger();
        QCOMPARE(openings.size(), 2);
        QCOMPARE(openings[1].argument, 1235);
        QCOMPARE(openings[1].listReserv, 1235);
        // The argument is the number of the selected reservation for an edit and for a copy alike,
        // so copyId is what tells them apart.
        QCOMPARE(openings[1].copyId, 0);

        select(1234);
        // Copying asks first: No leaves the count of openings at 2, Yes brings the third.
        msgbox::QueueAnswer(vbNo);
        list->ToolbarButton(2)->trigger();
        QCOMPARE(openings.size(), 2);
        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(2)->trigger();
        QCOMPARE(openings.size(), 3);
        QCOMPARE(openings[2].argument, 1234);
        QCOMPARE(openings[2].copyId, 1234);
        // Cleared after the copy, so the next plain edit is not taken for another copy.
        QCOMPARE(glngCopyReservationID, 0);
        QCOMPARE(msgbox::Shown().last().prompt, MessageText(10));

        // Nothing is selected after a refresh: edit does nothing.
        list->RefreshReservationGrid();
        // Row 0 is the heading and so stands for no selection.
        list->CustomGrid1->setRow(0);
        list->ToolbarButton(3)->trigger();
        QCOMPARE(openings.size(), 3);
    }

    void deleteRemovesTheRow()
    {
        select(1236);
        msgbox::QueueAnswer(vbNo);
        list->ToolbarButton(4)->trigger();
        QCOMPARE(stored(1236), 1);

        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(4)->trigger();
        QCOMPARE(stored(1236), 0);
        // A neighbouring reservation survives, so the delete was limited to the selected number.
        QCOMPARE(stored(1234), 1);
        QVERIFY(ActionRowOf(list->CustomGrid1, 1236) == 0);
        QCOMPARE(list->CustomGrid1->Rows(), 6);
        QCOMPARE(list->PanelText(1), MessageText(6));

        // The only row: the list is fetched again, and shows none.
        list->txtFilterReservNo->setText("1234");
        list->RefreshReservationGrid();
        select(1234);
        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(4)->trigger();
        QCOMPARE(list->PanelText(1), QString("Number of Records: 0"));
        QCOMPARE(stored(1234), 0);
    }

    void failedDeleteKeepsTheRow()
    {
        select(1234);
        const QString company = gstrCompanyID;
        // A company that does not exist makes the delete fail. The real name is put back before
        // the first check, because a failing check returns at once and would leave the wrong
        // company set for the tests that follow.
        gstrCompanyID = "NoSuchCompany1";
        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(4)->trigger();
        gstrCompanyID = company;
        QCOMPARE(stored(1234), 1);
        QVERIFY(ActionRowOf(list->CustomGrid1, 1234) > 0);
        QVERIFY2(list->PanelText(1).startsWith("Reservation 1234 was not deleted"),
            qPrintable(list->PanelText(1)));
    }

    void settle()
    {
        select(1234);
        // No click on the grid since the refresh: the user is told to pick a row.
        list->ToolbarButton(12)->trigger();
        QVERIFY(TripEditorDouble::modes.isEmpty());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList("Please select the reservation to settle in the list first."));
        msgbox::ClearShown();

        emit list->CustomGrid1->Click();
        list->ToolbarButton(12)->trigger();
        // The mode is an R followed by the reservation number.
        QCOMPARE(TripEditorDouble::modes, QStringList { "R1234" });
        QCOMPARE(frmBrowseReservations::lngReserv, 1234);
        QVERIFY(msgbox::Shown().isEmpty());
        // The refresh forgets the click, which is why each case below emits Click again.
        QVERIFY(!list->RowClicked()); // refreshed

        // A row with a trip asks first; No leaves everything as it was.
        select(1235);
        emit list->CustomGrid1->Click();
        msgbox::QueueAnswer(vbNo);
        list->ToolbarButton(12)->trigger();
        // Still the one opening from before: No kept the editor closed.
        QCOMPARE(TripEditorDouble::modes.size(), 1);
        QCOMPARE(msgbox::Shown().last().prompt, MessageText(0));

        select(1237);
        emit list->CustomGrid1->Click();
        // A cancelled reservation brings up message 2 where one with a trip brought up message 0;
        // Yes goes on to the editor.
        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(12)->trigger();
        QCOMPARE(msgbox::Shown().last().prompt, MessageText(2));
        QCOMPARE(TripEditorDouble::modes.last(), QString("R1237"));

        // No trip number is no trip: nothing is asked.
        msgbox::ClearShown();
        select(1239);
        emit list->CustomGrid1->Click();
        list->ToolbarButton(12)->trigger();
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(TripEditorDouble::modes.last(), QString("R1239"));
    }

    void dispatch()
    {
        launcher::Recording recording;
        select(1234);
        list->ToolbarButton(10)->trigger();
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches()[0].program, programfolder::Executable("pellmark"));
        // 17 is the VendorID found for Jo Smith, and the reservation number follows with a # in
        // front.
        QCOMPARE(recording.launches()[0].arguments, QStringList({ "17", "#1234" }));
        QCOMPARE(list->PanelText(2), MessageText(8));
        QCOMPARE(list->CustomGrid1->Rows(), 7); // not refreshed
        // Once the program has ended the list shows what it did (it marked the job).
        ExecuteOnlineSQL(
            gstrCompanyID, "UPDATE Reservations SET UserDefinedRef11 = 'Dispatched' WHERE ID = 1234");
        // The end of the program is noticed later, not inside trigger(), so QTRY_ keeps the event
        // loop running until the text appears or the time runs out.
        QTRY_VERIFY2(list->PanelText(2).startsWith("Reservation 1234: Dispatched (at "),
            qPrintable(list->PanelText(2)));

        // The driver comes from the database, not from the grid: a row changed since it was
        // listed is not sent; listed again, it has no driver.
        ExecuteOnlineSQL(gstrCompanyID, "UPDATE Reservations SET DriverID = '' WHERE ID = 1234");
        // Emptied so that the check below sees only the second attempt.
        recording.clear();
        select(1234);
        list->ToolbarButton(10)->trigger();
        QVERIFY(recording.launches().isEmpty());
        // What changed is named, and the list is read again.
        QCOMPARE(msgbox::Shown().last().prompt,
            QString("Reservation 1234 was not dispatched: since it was listed, on another "
                    "station, DriverID (now blank). Nothing was sent; the list now shows what is "
                    "stored."));
        // Now the grid and the database agree that there is no driver, so the reason changes from
        // a row altered since it was listed to a missing driver.
        list->RefreshReservationGrid();
        select(1234);
        list->ToolbarButton(10)->trigger();
        QVERIFY(recording.launches().isEmpty());
        QCOMPARE(msgbox::Shown().last().prompt, QString("Not dispatched.  No driver assigned."));
        QCOMPARE(msgbox::Shown().last().title, MessageText(23));
    }

    void dispatchRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("panel2");
        QTest::addColumn<QString>("prompt");
        // Qt Test runs initTestCase before the data functions, so the message texts are already
        // loaded here. A settled reservation is refused in panel 2 without a box; the other two
        // rows get a box and leave the panel empty.
        QTest::newRow("settled") << 1235 << MessageText(9) << QString();
        QTest::newRow("no driver") << 1236 << QString() << "Not dispatched.  No driver assigned.";
        // DriverID is filled, but no vendor has that name, so the result is the same as for an
        // empty driver.
        QTest::newRow("not a driver's name")
            << 1238 << QString() << "Not dispatched.  No driver assigned.";
    }
    void dispatchRefused()
    {
        QFETCH(int, id);
        QFETCH(QString, panel2);
        QFETCH(QString, prompt);
        launcher::Recording recording;
        select(id);
        list->ToolbarButton(10)->trigger();
        QVERIFY(recording.launches().isEmpty());
        QCOMPARE(list->PanelText(2), panel2);
        // An empty prompt in the data means no box at all, not a box without text.
        QCOMPARE(msgbox::ShownPrompts(), prompt.isEmpty() ? QStringList() : QStringList { prompt });
    }

    void dispatchOfCancelledAsksAndSaysWhenNotStarted()
    {
        // With false the start fails: the attempt is still recorded, but the panel reports that
        // the program could not be started.
        launcher::Recording recording(false);
        select(1237);
        msgbox::QueueAnswer(vbNo);
        list->ToolbarButton(10)->trigger();
        QVERIFY(recording.launches().isEmpty());
        msgbox::QueueAnswer(vbYes);
        list->ToolbarButton(10)->trigger();
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches()[0].arguments, QStringList({ "17", "#1237" }));
        QVERIFY(list->PanelText(2).startsWith("The dispatch program could not be started"));
    }

    void laterWindowsByName()
    {
        select(1235);
        list->ToolbarButton(8)->trigger();
        // The number is handed over even though the window cannot open: neither print window is
        // registered in this test, so each button ends in a box saying so.
        QCOMPARE(frmBrowseReservations::strGreetSignReservNo, QString("1235"));
        // A value is put in first, so that finding it empty afterwards shows that button 7 cleared
        // it.
        gstrReportMode = "RESERVATION HISTORY";
        list->ToolbarButton(7)->trigger();
        QCOMPARE(gstrReportMode, QString());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList(
                { "frmPrintGreetSign is not available.", "frmPrintRunSheets is not available." }));
    }

    void webDownload()
    {
        launcher::Recording recording;
        list->ToolbarButton(13)->trigger();
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches()[0].program, programfolder::Executable("inboxer"));
        QVERIFY(recording.launches()[0].arguments.isEmpty());
        QCOMPARE(list->PanelText(1), MessageText(12));
        // While it runs, a second start is refused; the import adds its reservations.
        list->ToolbarButton(13)->trigger();
        // Still 1: the refused second start did not reach the launcher.
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(list->PanelText(1), QString("The web reservation import is still running."));
        // These rows play the part of the import, stored after the launch and before the list has
        // noticed its end.
        for (const int id : { 1240, 1241 })
            QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
                QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, DriverID, "
                        "UserDefinedRef6, UserDefinedRef10, UserDefinedRef11) VALUES (%1, "
                        "#06/01/2026#, '10:00', '', 'Y', ' ', 'Order Created')")
                    .arg(id))
                        .startsWith("OK||"));
        // Once it has ended, the list shows them and says what came.
        QTRY_COMPARE(list->PanelText(1),
            QString("The web reservation import brought in 2 new reservations: 1240, 1241."));
        QVERIFY(ActionRowOf(list->CustomGrid1, 1240) > 0);
        QVERIFY(ActionRowOf(list->CustomGrid1, 1241) > 0);
        QCOMPARE(list->CustomGrid1->TextMatrix(ActionRowOf(list->CustomGrid1, 1240), 0), QString("Web"));
        QCOMPARE(list->CustomGrid1->TextMatrix(ActionRowOf(list->CustomGrid1, 1240), 5), QString());
        // Nothing new the next time: said so.
        list->ToolbarButton(13)->trigger();
        // 1240 and 1241 are still stored but no longer count as new: a run reports only what came
        // since it was started.
        QTRY_COMPARE(list->PanelText(1),
            QString("The web reservation import brought in no new reservation."));
    }

    void webImportOutcome_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QList<qint32>>("ids");
        // unlisted is a part of ids, not an addition to it: in the row "outside the dates", 8
        // appears in both and the total stays 2.
        QTest::addColumn<QStringList>("unlisted");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 0 << QList<qint32> { 7 } << QStringList() << QStringList() << ""
                             << "The web reservation import brought in 1 new reservation: 7.";
        QList<qint32> many;
        // Twelve ids are more than the text spells out: it names the first ten, then puts three
        // dots for the last two, followed by the full stop of the sentence.
        for (int i = 1; i <= 12; ++i)
            many << i;
        QTest::newRow("twelve") << 0 << many << QStringList() << QStringList() << ""
                                << "The web reservation import brought in 12 new reservations: "
                                   "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ....";
        // Nothing came: the run's own finding says why.
        QTest::newRow("empty mailbox")
            << 0 << QList<qint32> {} << QStringList() << QStringList()
            << "The mailbox held no message."
            << "The web reservation import brought in no new reservation: The mailbox held no "
               "message.";
        QTest::newRow("outside the dates")
            << 0 << QList<qint32> { 7, 8 } << QStringList { "8 (3/5/2027)" } << QStringList() << ""
            << "The web reservation import brought in 2 new reservations: 7, 8. Not in the "
               "list's dates or filters: 8 (3/5/2027).";
        // Status 1 with a logged problem gives the number of problems and no word about the
        // status. The row "error" has the same status with nothing logged, and there the status
        // itself is named.
        QTest::newRow("a message left")
            << 1 << QList<qint32> { 7 } << QStringList() << QStringList { "Error 13: ..." } << ""
            << "The web reservation import brought in 1 new reservation: 7. 1 problem: see the "
               "message.";
        // An error the run did not log is not taken for a message left behind.
        QTest::newRow("error") << 1 << QList<qint32> {} << QStringList() << QStringList() << ""
                               << "The web reservation import brought in no new reservation. It "
                                  "ended with an error (status 1).";
    }
    void webImportOutcome()
    {
        QFETCH(int, exitStatus);
        QFETCH(QList<qint32>, ids);
        QFETCH(QStringList, unlisted);
        QFETCH(QStringList, problems);
        QFETCH(QString, summary);
        QFETCH(QString, text);
        // The braces fill the record by position, so their order must follow its members; the
        // third is true in each case. The function is called directly, with no import launched.
        QCOMPARE(WebImportOutcomeText({ exitStatus, ids, true, unlisted, problems, summary }), text);
    }
};

TAVELLE_TEST_MAIN(TestReservationActions)
#include "tst_reservationactions.moc"
