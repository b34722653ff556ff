/*
 * Drives the trip list window and the trip editor it opens against a data service that really
 * runs, with the clock held at 10 May 2026. Pure helpers such as the default from date, the row
 * filter, the key buffer and the cell texts are checked on their own first. The window tests then
 * read the grid, the status bar and the recorded message boxes. Qt Test runs the slots in the
 * order they are declared, and trips saved by one test are seen by the next, so the counts
 * expected further down depend on what earlier tests leave behind. The service is stopped and
 * started again on the same data along the way, and is stopped for good at the end.
 */
#include "flexgrid.h"
#include "frmBrowseReservations.h"
#include "frmCalendar.h"
#include "frmDataEntry.h"
#include "frmEdit.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "midwaystop.h"
#include "modInvoices.h"
#include "modTripList.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "tripeditorfixture.h"
#include "tripselection.h"
#include "tripwindows.h"
#include "vbruntime.h"
#include "windowcheck.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStatusBar>

namespace {

// Saves a trip through SaveOrderRecord, as a new order, and returns its number. The amounts belong
// together: 50 and 2.5 make the 52.50 outstanding by default, and with the 10 paid the list shows
// a total of 62.50. Changing one of them changes the cells expected in listsTheTrips.
qint32 AddTrip(
    int date, const QString& driver, const QString& passenger, const QString& outstanding = "52.50")
{
    TripRow row;
    row.Date = date;
    row.AccountID = "ACME";
    row.PickupTime = "09:00";
    row.DismissTime = "10:00";
    row.Amount = 50;
    row.MiscAmount = 2.5f;
    row.Region = "A Region";
    row.RegionRate = "50";
    row.AmtPaid = "10";
    row.AmtOutstanding = outstanding;
    row.DriverID = driver;
    row.Passenger = passenger;
    QString error;
    const qint32 number = SaveOrderRecord("ADD", 0, row, &error);
    // QVERIFY2 leaves with a plain return, which does not compile in a function that returns a
    // value, so it sits in a lambda of its own. A failure is recorded but ends just the lambda:
    // AddTrip still returns the number it got.
    [&] { QVERIFY2(number > 0, qPrintable(error)); }();
    return number;
}

// Row 0 of the grid holds the headings, so the trips are one fewer than the rows and are numbered
// from 1.
int Listed(const frmDataEntry& w)
{
    return w.Grid1->Rows() - 1;
}

} // namespace

// The number of trips from 03/10/2026 on is a rule between the tests. initTestCase leaves three,
// deleteAndCopy has to end with three again, and rowLimit adds two to reach the five it needs. A
// new test that saves a trip should delete it again or stand after those that count.
class TestTripList : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Set once by initTestCase and handed to ClearTripOptions before each test function and data
    // row.
    QWidget* options = nullptr;
    // Order number of the trip that gets invoice 3007. It is known at run time only, so
    // listsTheTrips compares the trip number cell with this field.
    qint32 invoiced = 0;

private slots:
    void initTestCase()
    {
        options = StartTripEditorCompany(service);
        QVERIFY(options);
        // The windows count their default dates from this clock. Two months back from 05/10 gives
        // the 03/10/2026 that the list opens on, which takes in the three May trips and leaves out
        // the one of 1 January.
        SetClock([] { return QDateTime(QDate(2026, 5, 10), QTime(9, 0)); });
        RegisterTripWindows();
        AddTrip(20260503, "Bob Driver", "Smith, John");
        invoiced = AddTrip(20260504, "Ann Other", "Doe, Jane");
        // The invoice is written straight into the table, after the trip was saved as an ordinary
        // one. InvoiceNum shows up in column 11 of the list and makes the trip undeletable;
        // UserDefinedAmount2 holds a date as a number, 20260505, which column 12 shows as
        // 05/05/2026.
        TripExec(QStringLiteral("UPDATE Invoices SET InvoiceNum = 3007, UserDefinedAmount2 = "
                                "20260505 WHERE OrderNum = %1")
                     .arg(invoiced));
        AddTrip(20260505, "Bob Driver", "Brown, Ann");
        // Before the default from date.
        AddTrip(20260101, "Bob Driver", "Old, Trip");
    }

    // Runs before each test function and each data row, so the prompts a test counts are its own
    // and not those of the test before.
    void init()
    {
        ClearTripOptions(options);
        msgbox::ClearShown();
    }

    void defaultFromDate_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("from");
        // A cut-off this old is passed over for the date two months before today. February 2026
        // has no 30th, so 04/30 goes back to the 28th.
        QTest::newRow("old cut-off") << "01/01/1990" << QDate(2026, 4, 30) << "MM/DD/YYYY"
                                     << "02/28/2026";
        QTest::newRow("day first") << "" << QDate(2026, 4, 30) << "DD/MM/YYYY"
                                   << "28/02/2026";
        // This cut-off is used as it stands, although it lies much further back than two months.
        QTest::newRow("recent cut-off") << "03/15/2023" << QDate(2026, 4, 30) << "MM/DD/YYYY"
                                        << "03/15/2023";
    }
    void defaultFromDate()
    {
        QFETCH(QString, setting);
        QFETCH(QDate, today);
        QFETCH(QString, format);
        QFETCH(QString, from);
        QCOMPARE(DefaultTripListFrom(setting, today, format), from);
    }

    void rowFilters_data()
    {
        QTest::addColumn<QString>("orderNum");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("passenger");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<bool>("listed");
        // The captions the driver and passenger boxes show while nothing is chosen count as no
        // filter, not as names to look for.
        QTest::newRow("none") << ""
                              << "-- Driver --"
                              << "-- Passenger --"
                              << "" << true;
        // Trip numbers are compared as text, so leading zeros make a different number.
        QTest::newRow("trip 007 is not 7") << "007"
                                           << ""
                                           << ""
                                           << "" << false;
        QTest::newRow("trip 7") << "7"
                                << ""
                                << ""
                                << "" << true;
        // Blanks around the driver's name are ignored, but the rest has to match in full and, as
        // the next row shows, in the same case.
        QTest::newRow("driver") << ""
                                << " Bob Driver "
                                << ""
                                << "" << true;
        QTest::newRow("driver in capitals") << ""
                                            << "BOB DRIVER"
                                            << ""
                                            << "" << false;
        // Unlike the driver, a passenger matches on a part of the name: "Smith" is found in
        // "Smith, John". Case still counts.
        QTest::newRow("passenger part") << ""
                                        << ""
                                        << "Smith"
                                        << "" << true;
        QTest::newRow("passenger case") << ""
                                        << ""
                                        << "smith"
                                        << "" << false;
        QTest::newRow("invoice") << ""
                                 << ""
                                 << ""
                                 << "3007" << false;
    }
    void rowFilters()
    {
        QFETCH(QString, orderNum);
        QFETCH(QString, driver);
        QFETCH(QString, passenger);
        QFETCH(QString, invoice);
        QFETCH(bool, listed);
        // The fields are trip number, driver, passenger, invoice number and date. The callback
        // below finds nothing, so a passenger can match here through the name in the row alone.
        const QStringList result = { "7", "Bob Driver", "Smith, John", "0", "20260503" };
        QCOMPARE(TripRowListed({ orderNum, driver, passenger, invoice }, result,
                     [](const QString&, double) { return false; }),
            listed);
    }

    // TripListKeyBuffer takes the keys typed so far and the next one, returns the new buffer and
    // sets the flag when the word is complete. The caller has to keep the buffer between keys, as
    // the lambda does.
    void keySequence()
    {
        auto completions = [](const QString& typed) {
            QString buffer;
            int count = 0;
            for (QChar c : typed) {
                bool complete = false;
                buffer = TripListKeyBuffer(buffer, c, complete);
                count += complete;
            }
            return count;
        };
        QCOMPARE(completions("gosql"), 1);
        QCOMPARE(completions("GOSQL"), 1);
        // The second G breaks the word begun with GO and is itself dropped, not taken as a new
        // start. OSQL then matches nothing, so the count is 0 and not 1.
        QCOMPARE(completions("GOGOSQL"), 0);
        // A stray key before the word does no harm, and a completed word empties the buffer, so
        // the word can follow at once a second time.
        QCOMPARE(completions("xGOSQLGOSQL"), 2);
    }

    // The list's amounts and dates as the general formatting gives them, whatever text the
    // reply holds, and the same with the dates kept from the row before.
    void cellsOfAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("outstanding");
        QTest::newRow("plain") << "82.58" << "10" << "72.58";
        QTest::newRow("one decimal") << "12.5" << "0.5" << "12";
        QTest::newRow("negative") << "-12.3" << "-0.05" << "-12.25";
        QTest::newRow("zero and minus zero") << "0" << "-0" << "-0.00";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("three decimals") << "1.005" << "2.675" << "0.125";
        QTest::newRow("a point at the end") << "7." << ".5" << "-.5";
        QTest::newRow("large") << "999999999999.99" << "1234567890123.45" << "-999999999999.99";
        QTest::newRow("not a number") << "12a" << " 5" << "1e3";
    }
    void cellsOfAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, paid);
        QFETCH(QString, outstanding);
        // A reply row has 17 fields. Those not set here stay empty, and TripListCells still has to
        // give its cells from them.
        QStringList result(17);
        result[0] = "1001";
        result[4] = "20260504";
        result[10] = amount;
        result[11] = paid;
        result[12] = paid;
        result[13] = outstanding;
        result[14] = "20260505";
        const QStringList cells = TripListCells(result, "MM/DD/YYYY");
        // The expected texts are worked out from the same input with Val and Format, so the cells
        // must agree with that pair even for odd text. In the plain row the total cell is 72.58 +
        // 10 = 82.58.
        const auto general = [](double value) { return vb::Format(value, u"#0.00"); };
        QCOMPARE(cells[8], general(vb::Val(amount)));
        QCOMPARE(cells[9], general(vb::Val(paid)));
        QCOMPARE(cells[10], general(vb::Val(outstanding) + vb::Val(paid)));
        QCOMPARE(cells[15], general(vb::Val(paid)));
        QCOMPARE(cells[2], QString("05/04/2026"));
        QCOMPARE(cells[12], QString("05/05/2026"));
        TripListDateCells dates;
        // This first call fills the kept dates and must give the same cells as the call without
        // them.
        QCOMPARE(TripListCells(result, "MM/DD/YYYY", &dates), cells);
        result[4] = "20260506";
        // Date and format both differ from the row before, so a kept text may not be used again:
        // 20260506 has to come out day first as 06/05/2026.
        QCOMPARE(TripListCells(result, "DD/MM/YYYY", &dates)[2], QString("06/05/2026"));
    }

    // The window fetches its list while it is constructed, so the grid can be read without showing
    // it. The later steps build on each other: a filter set in one step still holds in the next.
    void listsTheTrips()
    {
        frmDataEntry w;
        QCOMPARE(w.txtFilterDate->text(), QString("03/10/2026"));
        QCOMPARE(w.DateFromNumber(), QString("20260310"));
        QCOMPARE(w.Grid1->Cols(), 18);
        QCOMPARE(Listed(w), 3);
        QCOMPARE(w.StatusBar1->currentMessage(), QString("Trips listed: 3"));
        QCOMPARE(w.Grid1->TextMatrix(0, 1), QString("Trip #"));
        QCOMPARE(w.Grid1->TextMatrix(0, 17), QString("Driver"));
        QCOMPARE(w.Grid1->TextMatrix(0, 4), QString("Account Name 1"));
        QCOMPARE(w.Grid1->TextMatrix(0, 5), QString("Account Name 2"));
        // The invoiced trip, in the order of the dates; each account name under its own
        // heading (FirstName "Pat" is Account Name 1).
        QStringList cells;
        for (int c = 0; c < 18; ++c)
            cells << w.Grid1->TextMatrix(2, c);
        // Column 7 is the dismiss time, not the 09:00 pickup. Column 10 is outstanding plus paid,
        // 52.50 + 10.00 = 62.50, while column 16 shows the outstanding amount without the
        // two-decimal formatting.
        QCOMPARE(cells,
            QStringList({ "", QString::number(invoiced), "05/04/2026", "ACME", "Pat", "Acme Ltd",
                "A Region", "10:00", "50.00", "2.50", "62.50", "3007", "05/05/2026", "Doe, Jane",
                "NIL", "10.00", "52.5", "Ann Other" }));
        QCOMPARE(w.Grid1->TextMatrix(1, 12), QString());
        QVERIFY(w.Grid1->ColWidth(1) > 500);
        // A width of 0 hides the column, but its text is still filled in, as the 50.00 above
        // shows.
        QCOMPARE(w.Grid1->ColWidth(8), 0);

        // An emptied from date is an open start; the to date bounds the end.
        w.txtFilterDate->clear();
        w.txtFilterDateTO->setText("05/04/2026");
        w.cmdFetch_Click();
        // Again three, but not the same three: the January trip comes in at the front and the one
        // of 05/05 falls out. The to date itself is included, as the trip of 05/04 stays.
        QCOMPARE(Listed(w), 3);
        QCOMPARE(w.Grid1->TextMatrix(1, 13), QString("Old, Trip"));
        // Seven digits make no date, so leaving the box empties it; the eight digits tried next
        // get their slashes.
        w.txtFilterDateTO->setText("0504202");
        w.txtFilterDateTO_LostFocus();
        QCOMPARE(w.txtFilterDateTO->text(), QString());
        w.txtFilterDateTO->setText("05042026");
        w.txtFilterDateTO_LostFocus();
        QCOMPARE(w.txtFilterDateTO->text(), QString("05/04/2026"));

        w.cboFilterDriver->setEditText("Bob Driver");
        w.cmdFetch_Click();
        // The trips of January and 05/03 are Bob Driver's; the one of 05/04 is Ann Other's.
        QCOMPARE(Listed(w), 2);
        w.cboPassengers->setEditText("Old");
        w.cmdFetch_Click();
        QCOMPARE(Listed(w), 1);
    }

    void deleteAndCopy()
    {
        frmDataEntry w;
        QCOMPARE(Listed(w), 3);
        w.DeleteSelectedTrip();
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "Select a trip first." }));
        // Row 2 is the invoiced trip. No answer is queued, because the delete is refused with a
        // message before any question is asked.
        w.Grid1->setRow(2);
        w.DeleteSelectedTrip();
        QCOMPARE(msgbox::ShownPrompts().last(),
            QString("This trip is on invoice 3007 and cannot be deleted."));
        QCOMPARE(Listed(w), 3);

        // The copy opens the editor on the selected trip as a new one, which is saved.
        w.Grid1->setRow(1);
        const QString copied = w.Grid1->TextMatrix(1, 1);
        msgbox::QueueAnswer(vbYes);
        bool wasNew = false;
        // The handler has to be set before the copy starts, since the editor is modal and
        // CopySelectedTrip returns only once it is closed. If no editor opened, wasNew would stay
        // false and the check after the call would fail.
        OnNextModal([&](QDialog* dialog) {
            auto* editor = qobject_cast<frmEdit*>(dialog);
            QVERIFY(editor);
            wasNew = gstrTripEditMode == u"A" && editor->txtOrderNum->text() == copied;
            editor->cmdEdit_Click();
        });
        w.CopySelectedTrip();
        QVERIFY(wasNew);
        // The copied trip's number is shared state between the list and the editor. It has to be
        // back at 0 after the copy, or it would still be set when the editor is next opened.
        QCOMPARE(TripListSelection::dblCopyTripNo, 0.0);
        QCOMPARE(Listed(w), 4);

        // The window asks; declined, the trip stays and nothing is sent.
        w.Grid1->setRow(1);
        const QString deleted = w.Grid1->TextMatrix(1, 1);
        msgbox::QueueAnswer(vbNo);
        w.DeleteSelectedTrip();
        QCOMPARE(msgbox::ShownPrompts().last(), QString("Delete this trip?"));
        QCOMPARE(Listed(w), 4);

        // A confirmed delete of an open trip takes its row out.
        msgbox::QueueAnswer(vbYes);
        w.DeleteSelectedTrip();
        QCOMPARE(Listed(w), 3);
        // The count alone would also be right if another row had gone, so the deleted number is
        // looked for as well.
        for (int r = 1; r <= Listed(w); ++r)
            QVERIFY(w.Grid1->TextMatrix(r, 1) != deleted);

        // A trip saved in the editor from this list is deleted from it after: the list holds
        // the trip as it now stands, not as before the save. (A copy first, so that the
        // list keeps its three trips.)
        w.Grid1->setRow(1);
        msgbox::QueueAnswer(vbYes);
        OnNextModal([](QDialog* dialog) { qobject_cast<frmEdit*>(dialog)->cmdEdit_Click(); });
        w.CopySelectedTrip();
        QCOMPARE(Listed(w), 4);
        w.Grid1->setRow(1);
        const QString edited = w.Grid1->TextMatrix(1, 1);
        OnNextModal([](QDialog* dialog) {
            auto* editor = qobject_cast<frmEdit*>(dialog);
            QVERIFY(editor);
            editor->cmdEdit_Click();
        });
        w.EditSelectedTrip();
        // After the editor closes, the selection has to be on the same trip again, because the
        // delete that follows works on the selected row.
        QCOMPARE(w.Grid1->TextMatrix(w.Grid1->Row(), 1), edited);
        msgbox::QueueAnswer(vbYes);
        w.DeleteSelectedTrip();
        QCOMPARE(Listed(w), 3);
        for (int r = 1; r <= Listed(w); ++r)
            QVERIFY(w.Grid1->TextMatrix(r, 1) != edited);
    }

    void widthsPersist()
    {
        {
            // The inner block destroys this window before the next is made, so the width of 3000
            // can reach the second one through the stored settings alone.
            frmDataEntry w;
            w.Grid1->setColWidth(4, 3000);
            w.close();
        }
        frmDataEntry again;
        QCOMPARE(again.Grid1->ColWidth(4), 3000);
        // Closing stores the widths again, so the tests that follow do not open with 3000.
        again.Grid1->setColWidth(4, 2100);
        again.close();
    }

    void sqlTool()
    {
        frmDataEntry w;
        installation::SetValue("Installation", "SqlTool", "");
        // The word is split over separate calls to show that the window itself keeps the buffer
        // between keys.
        w.Grid1_KeyPress(u'G');
        for (QChar c : QString("OSQL"))
            w.Grid1_KeyPress(c);
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("not available"));

        installation::SetValue("Installation", "SqlTool", "sqltool");
        launcher::Recording recording;
        // Recording takes down the launches, program and arguments, for the checks below. It has
        // to exist before the keys are typed.
        QTest::keyClicks(w.Grid1, "gogosql");
        QCOMPARE(recording.launches().size(), 0);
        QTest::keyClicks(w.Grid1, "gosql");
        // The word also works as text in the invoice filter. The box is emptied then, so it does
        // not stay behind as a filter.
        w.txtFilterInvoice->setText("GoSql");
        QCOMPARE(w.txtFilterInvoice->text(), QString());
        const auto launches = recording.launches();
        QCOMPARE(launches.size(), 2);
        for (const auto& launch : launches) {
            QCOMPARE(launch.program, QString("sqltool"));
            QCOMPARE(launch.arguments, QStringList({ gstrCompanyID }));
        }
        installation::SetValue("Installation", "SqlTool", "");
    }

    // The service goes away while the passenger filter asks about each trip: the trips
    // shown stay, and the status bar says why, instead of a list that misses trips.
    void serviceStopsDuringThePassengerChecks()
    {
        frmDataEntry w;
        const int shown = Listed(w);
        QVERIFY(shown >= 3);
        const QString first = w.Grid1->TextMatrix(1, 1);
        // Answered in full, this filter would drop Jane Doe's trip at least, so an unchanged count
        // afterwards means the old list was kept.
        w.cboPassengers->setEditText("Smith, John");
        {
            MidwayStop stop(service, gstrCompanyID, "SEL", 1); // the list itself is answered
            w.cmdFetch_Click();
            // Makes sure the stop really came during the fetch; otherwise the checks below would
            // judge an ordinary one.
            QVERIFY(stop.stopped());
        }
        QCOMPARE(Listed(w), shown);
        QCOMPARE(w.Grid1->TextMatrix(1, 1), first);
        QVERIFY(w.StatusBar1->currentMessage().startsWith("The trips could not be read"));

        // The trip editor open meanwhile: an account left without an answer is not taken for
        // an unknown one, so the id typed stays and no new account is offered.
        gstrTripEditMode = "A";
        frmEdit editor;
        editor.txtAccountID->setText("ACME");
        msgbox::ClearShown();
        editor.txtAccountID_LostFocus();
        QCOMPARE(editor.txtAccountID->text(), QString("ACME"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QVERIFY(
            editor.StatusBar1->currentMessage().startsWith("The account could not be looked up"));
        // The service is still down here. It is started again on the same data directory, so the
        // next tests find the trips saved so far.
        QVERIFY(service.start(service.dataDir()));
    }

    // Last: the service restarts with a row limit of 2. The opening range (from 03/10) holds
    // five trips: the list opens on the later part that fits, halving the range towards
    // today, and says so; a range the user asks for still gets the message, the list kept.
    void rowLimit()
    {
        AddTrip(20260507, "Bob Driver", "Late, One");
        AddTrip(20260508, "Bob Driver", "Late, Two");
        service.stop();
        // The limit has to be in the settings before the start, and the running service keeps it.
        // That is why the setting can go back to its usual value right after the start, and before
        // the check, so that a failed start does not leave it at 2.
        installation::SetValue("DataService", "RowLimit", 2);
        const bool started = service.start(service.dataDir());
        installation::SetValue("DataService", "RowLimit", 32767);
        QVERIFY(started);
        frmDataEntry w;
        QCOMPARE(msgbox::Shown().size(), 0);
        // From 03/10 to 05/10 are 61 days. Halving the rest each time, rounded down, moves the
        // start to 04/09, 04/24, 05/02 and 05/06, the first from which no more than two trips are
        // left: those of 05/07 and 05/08.
        QCOMPARE(w.txtFilterDate->text(), QString("05/06/2026"));
        QCOMPARE(Listed(w), 2);
        QCOMPARE(w.Grid1->TextMatrix(1, 13), QString("Late, One"));
        const QString status = w.StatusBar1->currentMessage();
        QVERIFY2(status.startsWith("Trips listed: 2 - from 05/06/2026 on: the trips from 03/10/2026 "
                                   "are more than one list takes."),
            qPrintable(status));

        // The same range as at the opening, but now asked for by the user, so it is not shortened:
        // one message appears and the two rows stay.
        w.txtFilterDate->setText("03/10/2026");
        w.cmdFetch_Click();
        QCOMPARE(Listed(w), 2);
        const auto shown = msgbox::Shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().prompt, QString("Too many trips: narrow the filter."));
        QCOMPARE(shown.first().title, QString(20, u'*'));
    }

    // The calendars of the filter open by their boxes, whole on the office's screen.
    void calendarsOpenByTheirBoxes_data() { AddPickerPlaceRows(); }
    void calendarsOpenByTheirBoxes()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        frmDataEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::pair<QLineEdit*, QPushButton*> pickers[]
            = { { w.txtFilterDate, w.cmdCalendar }, { w.txtFilterDateTO, w.cmdCalendarTO } };
        for (const auto& [box, button] : pickers) {
            MoveBoxTo(box, boxAt);
            const QString before = box->text();
            QRect shown;
            // The position has to be read while the calendar is open, because the click returns
            // only after it has closed. Here too the handler comes before the click.
            OnNextModal([&](QDialog* dialog) {
                QVERIFY(qobject_cast<frmCalendar*>(dialog));
                shown = QRect(dialog->pos(), dialog->sizeHint());
            });
            button->click();
            const QString fault = PickerNotByItsBox(box, shown, below);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QCOMPARE(box->text(), before); // closed without a pick
        }
    }

    // Last of all: without the service nothing passes for an empty list or a saved trip.
    void serviceStopped()
    {
        service.stop();
        frmDataEntry w;
        QCOMPARE(Listed(w), 0);
        QVERIFY(w.StatusBar1->currentMessage().startsWith("The trips could not be read"));
        gstrTripEditMode = "A";
        frmEdit editor;
        // The editor is never shown in this test, so its activation is called by hand. With no
        // service to read from, the region list stays empty and the amount keeps its blank form of
        // .00.
        editor.Form_Activate();
        QCOMPARE(editor.cboRegions->count(), 0);
        QCOMPARE(editor.txtAmount[0]->text(), QString(".00"));
        editor.cmdEdit_Click();
        // The red month box is the visible sign that the trip was not taken as saved.
        QVERIFY(editor.txtMonth->palette().color(QPalette::Base) == QColor(255, 0, 0));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class; without it the program would not link.
TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestTripList)
#include "tst_triplist.moc"
