/*
 * Runs the service history half of the vehicle editor against a data service, with Qt Test calling
 * each private slot. The two date functions are tested alone from tables of rows; the other tests
 * store a vehicle, build the editor on it, fill its boxes, call its save, load, delete or mileage
 * check, and compare the stored records, the grid and the message boxes shown. A test's input
 * travels through static state: the vehicle number must be set before the editor is constructed,
 * and answers must be queued before the call that asks. Each test starts from emptied tables.
 */
#include "Tessalin.h"
#include "companystatements.h"
#include "discardcheck.h"
#include "faultproxy.h"
#include "fleetwindows.h"
#include "frmAddVehicle.h"
#include "frmBrowseVehicles.h"
#include "frmCalendar.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modServiceHistory.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// The vehicle's records, newest sequence last: "seq|service|type|details|status|cost|available|mileage".
QStringList Records(const QString& vehicle)
{
    QueryResult rows;
    // The vehicle number goes into the statement as it stands, between quotes, so callers pass
    // plain numbers such as 5.
    GetOnlineRecords(gstrCompanyID,
        "SELECT SequenceNo, ServiceDate, ServiceType, Details, Status, GrossAmount, "
        "AvailableDate, ServiceMileage FROM VehicleServiceHistory WHERE VehicleID = '"
            + vehicle + "' ORDER BY SequenceNo",
        rows);
    QStringList lines;
    // A vehicle without records gives an empty list, which is what the tests compare with to show
    // that nothing was stored.
    if (rows.IsNoRows())
        return lines;
    // Rows and columns of a query result count from 1. The eight columns follow the order of the
    // SELECT, and tests that cut a line with section() depend on it.
    for (int row = 1; row <= rows.Rows(); ++row) {
        QStringList values;
        for (int col = 1; col <= 8; ++col)
            values << rows(row, col);
        lines << values.join('|');
    }
    return lines;
}

// Looks for the pure red background that the editor gives a box it refuses; a box in any other
// colour counts as unmarked.
bool IsRed(QWidget* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

// Fills only the dates, type and status. Details, cost and mileage keep what they held, which the
// mileage test relies on. Setting text moves no focus, so the tidying done on leaving a box does
// not run here.
void EnterRecord(frmAddVehicle& editor, const QString& service, const QString& available,
    const QString& type, const QString& status)
{
    editor.txtServiceDate->setText(service);
    editor.txtAvailableDate->setText(available);
    editor.cboServiceType->setCurrentText(type);
    editor.cboStatus->setCurrentText(status);
}

} // namespace

// One fixture serves the whole run. Qt Test calls initTestCase once, then init before each test
// and before each row of a _data table, so no test may count on records left by another.
class TestServiceHistory : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Stores a vehicle at mileage 0 with an interval of 5000 miles. The months set how far ahead a
    // follow-up is dated; tests that want none offered pass 0.
    void AddVehicle(const QString& id, int months)
    {
        Run(QString("INSERT INTO VehicleMaster (Vehicle, Description, MaintenanceFrequency, "
                    "Mileage, MaintenanceFrequencyMiles) VALUES ('%1', 'Limo %1', %2, 0, 5000)")
                .arg(id)
                .arg(months));
    }
    // Stores an open repair without cost, using the one date as both service and available date.
    // The date stands between # signs with the month first, whatever display format the test has
    // chosen.
    void AddRecord(const QString& id, int seq, const QString& date, int mileage)
    {
        Run(QString("INSERT INTO VehicleServiceHistory VALUES ('%1', %2, #%3#, 'Repair', '', "
                    "'Open', 0, #%3#, %4)")
                .arg(id)
                .arg(seq)
                .arg(date)
                .arg(mileage));
    }

private Q_SLOTS:
    // The company is started first because the helpers query through it. A failed QVERIFY here
    // makes Qt Test skip the remaining tests.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        RegisterFleetWindows();
    }

    void init()
    {
        msgbox::ClearShown();
        // Drops the day-first provider that one test installs; the others type and expect dates
        // with the month first.
        SetDisplayOptionsProvider({});
        Run("DELETE FROM VehicleMaster");
        Run("DELETE FROM VehicleServiceHistory");
        // The editor reads this number when it is constructed. Tests of a new vehicle overwrite it
        // with 0 before they create their editor.
        frmBrowseVehicles::strVehicleNumber = "5";
    }

    // A null date in the last column means that no follow-up is due. The three dated rows pin the
    // month arithmetic, and each of the others breaks one condition: status, type or interval.
    void nextMaintenanceDate_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("available");
        QTest::addColumn<QDate>("next");
        // One month after January 31 has no day 31, so the result falls back to the last day of
        // February: the 29th in 2024, the 28th in 2023.
        QTest::newRow("leap February") << "Sched" << "Closed" << 1 << QDate(2024, 1, 31)
                                       << QDate(2024, 2, 29);
        QTest::newRow("common February") << "Sched" << "Closed" << 1 << QDate(2023, 1, 31)
                                         << QDate(2023, 2, 28);
        // Three months from November 15, 2024 also cross the year end and keep the day: February
        // 15, 2025.
        QTest::newRow("day kept") << "Sched" << "Closed" << 3 << QDate(2024, 11, 15)
                                  << QDate(2025, 2, 15);
        QTest::newRow("not closed") << "Sched" << "Open" << 3 << QDate(2024, 1, 1) << QDate();
        QTest::newRow("other type") << "Repair" << "Closed" << 3 << QDate(2024, 1, 1) << QDate();
        QTest::newRow("no interval") << "Sched" << "Closed" << 0 << QDate(2024, 1, 1) << QDate();
    }
    void nextMaintenanceDate()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(int, months);
        QFETCH(QDate, available);
        QFETCH(QDate, next);
        // The function returns an optional. Turning an empty one into a null date lets a single
        // column hold both the dated and the undated outcomes.
        QCOMPARE(NextMaintenanceDate(type, status, "Sched", "Closed", months, available)
                     .value_or(QDate()),
            next);
    }

    // Only digits parted by slashes, in the order of the given format, are read as a date. Dashes,
    // month names, empty text and a day such as February 30 give no date, shown as a null one.
    void serviceBoxDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        QTest::newRow("month first") << "1/31/2024" << "MM/DD/YYYY" << QDate(2024, 1, 31);
        QTest::newRow("day first") << "31/01/2024" << "DD/MM/YYYY" << QDate(2024, 1, 31);
        QTest::newRow("dashes") << "01-31-2024" << "MM/DD/YYYY" << QDate();
        QTest::newRow("month name") << "31 Jan 2024" << "MM/DD/YYYY" << QDate();
        QTest::newRow("empty") << "" << "MM/DD/YYYY" << QDate();
        QTest::newRow("no such day") << "02/30/2024" << "MM/DD/YYYY" << QDate();
    }
    void serviceBoxDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QCOMPARE(ServiceBoxDate(text, format).value_or(QDate()), date);
    }

    void newRecordThenUpdate()
    {
        AddVehicle("5", 0);
        frmAddVehicle editor;
        // Row 0 holds the headings and row 1 the new-record row, so a vehicle without history has
        // two rows and its first stored record lands on row 2.
        QCOMPARE(editor.CustomGrid1->Rows(), 2);
        QCOMPARE(editor.CustomGrid1->TextMatrix(1, 1), MessageText(35));
        QCOMPARE(editor.CustomGrid1->TextMatrix(0, 3), QString("Type"));
        QCOMPARE(editor.cboStatus->itemText(0), MessageText(42));
        QCOMPARE(editor.cboServiceType->itemText(3), MessageText(47));

        // Untouched type and status become "Other" and the open status.
        editor.txtServiceDate->setText("03/04/2024");
        editor.txtAvailableDate->setText("03/06/2024");
        editor.txtDetails->setText("Brake pads, O'Hare shop");
        editor.txtTotalCost->setText("120.5");
        editor.txtServiceMileage->setText("30100");
        editor.SaveServiceRecord();
        QCOMPARE(editor.cboServiceType->currentText(), MessageText(47));
        QCOMPARE(editor.cboStatus->currentText(), MessageText(42));
        // Dates come back from the store without leading zeros, so 03/04/2024 reads 3/4/2024. The
        // apostrophe in the details checks that quoted text survives the trip into the statement.
        QCOMPARE(Records("5"),
            QStringList({ "1|3/4/2024|Other|Brake pads, O'Hare shop|Open|120.5|3/6/2024|30100" }));
        QCOMPARE(editor.CustomGrid1->Rows(), 3);
        QCOMPARE(editor.CustomGrid1->TextMatrix(2, 1), QString("03/04/2024"));

        // Loading a record: dates in the application format, the cost with two decimals.
        editor.CustomGrid1->setRow(2);
        editor.LoadServiceRecord();
        QCOMPARE(editor.txtServiceDate->text(), QString("03/04/2024"));
        QCOMPARE(editor.txtTotalCost->text(), QString("120.50"));
        editor.txtServiceMileage->setText("30200");
        editor.txtTotalCost->setText("0");
        // Row 2 was loaded, so this save changes record 1 in place: the list below still has one
        // line, with the new mileage and cost.
        editor.SaveServiceRecord();
        QCOMPARE(Records("5"),
            QStringList({ "1|3/4/2024|Other|Brake pads, O'Hare shop|Open|0|3/6/2024|30200" }));
        editor.CustomGrid1->setRow(2);
        editor.LoadServiceRecord();
        // The two-decimal format writes no zero before the point, so a cost of 0 shows as .00 and
        // not 0.00.
        QCOMPARE(editor.txtTotalCost->text(), QString(".00"));

        // The new-record row clears the boxes for the next one.
        editor.CustomGrid1->setRow(1);
        editor.LoadServiceRecord();
        QCOMPARE(editor.txtServiceDate->text(), QString());
        QCOMPARE(editor.cboStatus->currentText(), QString());
    }

    // A saved record is no typed work to lose; what was typed on the vehicle is, unless the
    // record's save wrote the vehicle first (a new one).
    void escapeAfterARecordSave_data()
    {
        QTest::addColumn<QString>("vehicle"); // "5" stored, "0" new
        QTest::addColumn<bool>("makeTyped");
        QTest::addColumn<bool>("asks");
        QTest::newRow("record only") << "5" << false << false;
        QTest::newRow("vehicle typed, not saved") << "5" << true << true;
        QTest::newRow("new vehicle, saved with the record") << "0" << true << false;
    }
    void escapeAfterARecordSave()
    {
        QFETCH(QString, vehicle);
        QFETCH(bool, makeTyped);
        QFETCH(bool, asks);
        AddVehicle("5", 0);
        // Set after init and before the editor exists, since the constructor decides from it
        // between a stored vehicle and a new one.
        frmBrowseVehicles::strVehicleNumber = vehicle;
        frmAddVehicle editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // A new vehicle needs its description, or the record's save would stop at the vehicle.
        // Keys are sent instead of setText because only real typing marks a line edit as modified.
        if (vehicle == "0")
            QTest::keyClicks(editor.txtVehicleDescription, "Van");
        if (makeTyped)
            QTest::keyClicks(editor.txtMake, "Lincoln");
        editor.SSTab1->setCurrentIndex(1);
        QTest::keyClicks(editor.txtServiceDate, "03/04/2024");
        QTest::keyClicks(editor.txtAvailableDate, "03/06/2024");
        QTest::keyClicks(editor.txtDetails, "Tyres");
        editor.cmdSaveService->click();
        // The number is read from the box because a new vehicle gets its own from the editor and
        // is not stored under 0.
        QCOMPARE(Records(editor.txtVehicleID->text()).size(), 1);
        QCOMPARE(EscapeAsks(&editor), asks);
        // Without a question Escape closes the window; when it asks, the window is still open
        // afterwards.
        QCOMPARE(editor.isVisible(), asks);
    }

    void datesThatAreNoDatesAreNotSaved_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("available");
        QTest::addColumn<bool>("serviceRed");
        QTest::addColumn<bool>("availableRed");
        QTest::addColumn<QString>("told");
        // A service date of one blank counts as missing, not as a wrong date, so it gets the "must
        // be filled in" text.
        QTest::newRow("no service date") << " " << "03/06/2024" << true << false
                                         << "The service date must be filled in.";
        QTest::newRow("no available date") << "03/04/2024" << "" << false << true
                                           << "The available date must be filled in.";
        QTest::newRow("dashes") << "03-04-2024" << "03/06/2024" << true << false
                                << "The service date must be a date: \"03-04-2024\" is not one.";
        QTest::newRow("month name")
            << "03/04/2024" << "6 Mar 2024" << false << true
            << "The available date must be a date: \"6 Mar 2024\" is not one.";
        QTest::newRow("no such day")
            << "13/45/2026" << "03/06/2024" << true << false
            << "The service date must be a date: \"13/45/2026\" is not one.";
    }
    void datesThatAreNoDatesAreNotSaved()
    {
        QFETCH(QString, service);
        QFETCH(QString, available);
        QFETCH(bool, serviceRed);
        QFETCH(bool, availableRed);
        QFETCH(QString, told);
        AddVehicle("5", 0);
        frmAddVehicle editor;
        // A type other than scheduled maintenance, with the open status, keeps the follow-up
        // question out of the prompts compared below.
        EnterRecord(editor, service, available, MessageText(45), MessageText(42));
        editor.SaveServiceRecord();
        QCOMPARE(IsRed(editor.txtServiceDate), serviceRed);
        QCOMPARE(IsRed(editor.txtAvailableDate), availableRed);
        QCOMPARE(Records("5"), QStringList());
        QCOMPARE(msgbox::ShownPrompts(), QStringList { told });
        // The same editor is used again: a save with good dates must clear the red left by the
        // refused one and store exactly one record.
        EnterRecord(editor, "03/04/2024", "03/06/2024", MessageText(45), MessageText(42));
        editor.SaveServiceRecord();
        QVERIFY(!IsRed(editor.txtServiceDate));
        QVERIFY(!IsRed(editor.txtAvailableDate));
        QCOMPARE(Records("5").size(), 1);
    }

    // The follow-up's answer lost: the clerk is told it is not known whether it was
    // scheduled, never that it was not.
    void aFollowUpWhoseAnswerIsLostIsToldNotKnown()
    {
        AddVehicle("5", 1);
        frmAddVehicle editor;
        // Scheduled maintenance with the closed status, on a vehicle with an interval of one
        // month, is the combination that makes the save offer a follow-up.
        EnterRecord(editor, "01/29/2024", "01/31/2024", MessageText(44), MessageText(43));
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // The quoted word occurs in the follow-up's statement and not in that of the closed
            // record, so the first insert gets its answer and the second loses it.
            proxy.loseReplies({ "'Scheduled'" });
            // Answers are used in the order queued: yes to the follow-up offer, then OK to the
            // message about the lost answer.
            msgbox::QueueAnswer(vbYes);
            msgbox::QueueAnswer(vbOK);
            editor.SaveServiceRecord();
            QVERIFY2(proxy.repliesLeftToLose() == 0, qPrintable(msgbox::ShownPrompts().join(" | ")));
        }
        // Points the program back at the service itself once the proxy is gone, so that the query
        // below reaches it.
        installation::SetValue("Installation", "ServiceHost", service.host());
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        const QString told = msgbox::ShownPrompts()[1];
        QVERIFY2(told.contains("it is not known whether the next maintenance of vehicle 5 was "
                               "scheduled")
                && !told.contains("not scheduled"),
            qPrintable(told));
        // Both records are there: the follow-up was stored although its answer was lost, which is
        // why the message may not deny it.
        QCOMPARE(Records("5").size(), 2);
    }

    void closedScheduledMaintenanceOffersTheFollowUp()
    {
        AddVehicle("5", 1);
        frmAddVehicle editor;
        EnterRecord(editor, "01/29/2024", "01/31/2024", MessageText(44), MessageText(43));
        editor.txtServiceMileage->setText("40000");
        msgbox::QueueAnswer(vbYes);
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { MessageText(36) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(37));
        // The follow-up is dated one month after the available date, not the service date:
        // 1/31/2024 gives 2/29/2024. It copies the available date of the closed record but starts
        // with mileage 0.
        QCOMPARE(Records("5"),
            QStringList({ "1|1/29/2024|Sched Maintenance||Closed|0|1/31/2024|40000",
                "2|2/29/2024|Sched Maintenance||Scheduled|0|1/31/2024|0" }));
        // Headings, new-record row and two records make four rows; the grid shows the follow-up
        // without being reopened.
        QCOMPARE(editor.CustomGrid1->Rows(), 4);

        // No inserts nothing more; an open one or another type is not asked about.
        editor.CustomGrid1->setRow(1);
        EnterRecord(editor, "06/01/2024", "06/30/2024", MessageText(44), MessageText(43));
        msgbox::QueueAnswer(vbNo);
        editor.SaveServiceRecord();
        QCOMPARE(Records("5").size(), 3);
        msgbox::ClearShown();
        // The saved record stays chosen: each new one is typed on the new-record row.
        editor.CustomGrid1->setRow(1);
        EnterRecord(editor, "07/01/2024", "07/02/2024", MessageText(44), MessageText(42));
        editor.SaveServiceRecord();
        editor.CustomGrid1->setRow(1);
        // This one is closed but of another type, while the one before was of the right type but
        // open. Each fails one condition, so neither brings up the question.
        EnterRecord(editor, "08/01/2024", "08/02/2024", MessageText(46), MessageText(43));
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::Shown().size(), 0);
        // Two records from the accepted follow-up, one from the declined one and two from the
        // saves that did not ask.
        QCOMPARE(Records("5").size(), 5);
    }

    void followUpFollowsTheLanguageOfTheMessages()
    {
        AddVehicle("5", 2);
        const QStringList english = gastrMessages;
        // The texts are replaced before the editor is built, so its lists and its test for closed
        // scheduled maintenance both see the French words.
        gastrMessages[43] = "Fermé";
        gastrMessages[44] = "Entretien prévu";
        frmAddVehicle editor;
        EnterRecord(editor, "10/01/2024", "10/31/2024", "Entretien prévu", "Fermé");
        msgbox::QueueAnswer(vbYes);
        editor.SaveServiceRecord();
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the French texts to the next tests.
        gastrMessages = english;
        QCOMPARE(Records("5").size(), 2);
        // Two months after 10/31/2024 is 12/31/2024, and the follow-up takes over the translated
        // type.
        QCOMPARE(Records("5").last().section('|', 1, 2), QString("12/31/2024|Entretien prévu"));
    }

    void refusedRecordKeepsItsBoxes()
    {
        AddVehicle("5", 1);
        frmAddVehicle editor;
        EnterRecord(editor, "01/29/2024", "01/31/2024", MessageText(44), MessageText(43));
        editor.txtDetails->setText("kept");
        {
            // Inserts into the history table are refused only while this object lives; the block
            // ends it before the table is read again.
            RefusedWrites refused(service, "INSERT", "VehicleServiceHistory", "history is closed");
            msgbox::QueueAnswer(vbOK);
            editor.SaveServiceRecord();
        }
        // No follow-up is offered on a record that was not stored.
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.contains("history is closed"));
        QCOMPARE(editor.txtDetails->text(), QString("kept"));
        QCOMPARE(Records("5"), QStringList());
    }

    void mileageDueAsksOnlyAboveTheInterval()
    {
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 30000);
        AddRecord("5", 2, "2/10/2024", 40000);
        AddRecord("5", 3, "3/10/2024", 0); // a follow-up: no mileage of its own
        frmAddVehicle editor;
        QCOMPARE(msgbox::Shown().size(), 0);
        editor.txtMaintFreqMiles->setText("5000");
        // The highest recorded mileage is 40000, so 45000 is exactly 5000 further and not yet
        // over. Counting from 30000, or from the follow-up's 0, would ask here already.
        editor.txtMileage->setText("45000");
        editor.CheckMileageMaintenanceDue();
        QCOMPARE(msgbox::Shown().size(), 0);

        // Selects a stored record first, so that the save further down shows that answering yes
        // moved the editor to a new record and did not overwrite this one.
        editor.CustomGrid1->setRow(2);
        editor.txtMileage->setText("45001");
        msgbox::QueueAnswer(vbYes);
        editor.CheckMileageMaintenanceDue();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { MessageText(49) + " 5000 " + MessageText(50) + "\n" + MessageText(51) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(52));
        // Yes switches to the service tab and prepares an open scheduled maintenance with the
        // vehicle's mileage; the date is left for the user.
        QCOMPARE(editor.SSTab1->currentIndex(), 1);
        QCOMPARE(editor.txtDetails->text(), MessageText(48));
        QCOMPARE(editor.cboServiceType->currentText(), MessageText(44));
        QCOMPARE(editor.cboStatus->currentText(), MessageText(42));
        QCOMPARE(editor.txtServiceMileage->text(), QString("45001"));
        QCOMPARE(editor.txtServiceDate->text(), QString());
        // Nothing is saved until the user completes the record; then it is a new one.
        QCOMPARE(Records("5").size(), 3);
        // Only dates, type and status are entered here, so the details and the mileage 45001 in
        // the stored line come from what the question filled in.
        EnterRecord(editor, "04/01/2024", "04/01/2024", MessageText(44), MessageText(42));
        editor.SaveServiceRecord();
        QCOMPARE(Records("5").last(),
            QString("4|4/1/2024|Sched Maintenance|Scheduled maintenance|Open|0|4/1/2024|45001"));
    }

    void mileageIsCheckedWhenTheEditorOpens()
    {
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 100);
        // 5101 is 5001 miles past the recorded 100, one more than the interval allows. AddVehicle
        // stores 0, hence the separate update.
        Run("UPDATE VehicleMaster SET Mileage = 5101 WHERE Vehicle = '5'");
        // Queued ahead of the constructor, because the question already comes up while the editor
        // is being built.
        msgbox::QueueAnswer(vbNo);
        frmAddVehicle editor;
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, MessageText(52));
        QCOMPARE(editor.SSTab1->currentIndex(), 0);
    }

    void leavingABoxTidiesIt()
    {
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 100);
        frmAddVehicle editor;
        editor.show();
        // Focus changes reach the boxes only in an active window; without the wait, leaving a box
        // would trigger nothing.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Puts a text in the box, moves the focus to the details and returns what the box then
        // holds, so the result shows what leaving did to it.
        auto leave = [&editor](QLineEdit* box, const QString& typed) {
            box->setFocus();
            box->setText(typed);
            editor.txtDetails->setFocus();
            return box->text();
        };
        QCOMPARE(leave(editor.txtLicensePlate, "ab'12c"), QString("AB'12C"));
        QCOMPARE(leave(editor.txtVIN, "1hgcm82633a004352"), QString("1HGCM82633A004352"));
        // Eight bare digits are read in the application format and get their slashes.
        QCOMPARE(leave(editor.txtServiceDate, "03042024"), QString("03/04/2024"));
        // A text that is no date stays as typed, marked; the save names it.
        QCOMPARE(leave(editor.txtAvailableDate, "next week"), QString("next week"));
        QVERIFY(IsRed(editor.txtAvailableDate));
        QCOMPARE(leave(editor.txtAvailableDate, "13/45/2026"), QString("13/45/2026"));
        QVERIFY(IsRed(editor.txtAvailableDate));
        QCOMPARE(leave(editor.txtAvailableDate, "03/06/2024"), QString("03/06/2024"));
        QVERIFY(!IsRed(editor.txtAvailableDate));
        QCOMPARE(msgbox::Shown().size(), 0);
        // Leaving the mileage checks it against the interval, once the click is over.
        msgbox::QueueAnswer(vbNo);
        leave(editor.txtMileage, "5101");
        // The check is queued when the box is left, so the test has to run the event loop until
        // the question appears.
        QTRY_COMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, MessageText(52));
    }

    // A vehicle without a service mileage on record has passed no interval: a new one is
    // not asked about, whatever its mileage.
    void aVehicleWithoutHistoryIsNotAskedAboutItsMileage()
    {
        frmBrowseVehicles::strVehicleNumber = "0";
        frmAddVehicle editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.txtMileage->setFocus();
        editor.txtMileage->setText("64000");
        editor.txtDetails->setFocus();
        // Calls the check directly as well, so both ways to it are covered: this call and the one
        // queued by leaving the box.
        editor.CheckMileageMaintenanceDue();
        // The check that leaving the box queued runs on a shorter timer than this one.
        bool later = false;
        QTimer::singleShot(200, &editor, [&] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(msgbox::Shown().size(), 0);
    }

    // The question comes after the click that left the box, so the click still lands.
    void theClickThatLeavesTheMileageLands()
    {
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 100);
        frmAddVehicle editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Cleared first, so that one click that lands must leave it checked.
        editor.chkStatus->setChecked(false);
        editor.txtMileage->setFocus();
        editor.txtMileage->setText("9000");
        msgbox::QueueAnswer(vbNo);
        // Aims at the left edge, where the check mark is drawn, since a check box may ignore a
        // click in the empty space beside its text.
        QTest::mouseClick(
            editor.chkStatus, Qt::LeftButton, {}, QPoint(5, editor.chkStatus->height() / 2));
        QVERIFY(editor.chkStatus->isChecked());
        // Nothing is shown right after the click; only the next line, which runs the event loop,
        // lets the queued question through.
        QCOMPARE(msgbox::Shown().size(), 0);
        QTRY_COMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, MessageText(52));
    }

    // A record of a new vehicle is written after its vehicle, never before it.
    void aNewVehiclesRecordWritesTheVehicleFirst()
    {
        frmBrowseVehicles::strVehicleNumber = "0";
        frmAddVehicle editor;
        // The editor already shows the new number before anything is written, so the test can look
        // for records under it after the refused save.
        const QString id = editor.txtVehicleID->text();
        editor.SSTab1->setCurrentIndex(1);
        EnterRecord(editor, "03/04/2024", "03/06/2024", MessageText(45), MessageText(42));
        editor.SaveServiceRecord();
        // Without its code the vehicle cannot be written, so neither is the record.
        QVERIFY(IsRed(editor.txtVehicleDescription));
        QCOMPARE(editor.SSTab1->currentIndex(), 0);
        QCOMPARE(Records(id), QStringList());
        editor.txtVehicleDescription->setText("Van");
        editor.SSTab1->setCurrentIndex(1);
        // The record's boxes still hold what was entered before the refusal, so this one save
        // writes the vehicle and then its record.
        editor.SaveServiceRecord();
        QCOMPARE(Value("SELECT Description FROM VehicleMaster WHERE Vehicle = '" + id + "'"),
            QString("Van"));
        QCOMPARE(Records(id).size(), 1);
    }

    void deleteAsksAndSparesTheNewRecordRow()
    {
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 100);
        AddRecord("5", 2, "2/10/2024", 200);
        frmAddVehicle editor;
        // Row 1 is the new-record row: there is nothing to delete, so no question may appear.
        editor.CustomGrid1->setRow(1);
        editor.DeleteServiceRecord();
        QCOMPARE(msgbox::Shown().size(), 0);
        editor.CustomGrid1->setRow(2); // the newest, record 2
        msgbox::QueueAnswer(vbNo);
        editor.DeleteServiceRecord();
        QCOMPARE(Records("5").size(), 2);
        QCOMPARE(msgbox::Shown().first().prompt, MessageText(26));
        editor.CustomGrid1->setRow(2);
        msgbox::QueueAnswer(vbYes);
        editor.DeleteServiceRecord();
        // The older record keeps its sequence number 1; deleting does not renumber.
        QCOMPARE(Records("5"), QStringList({ "1|1/10/2024|Repair||Open|0|1/10/2024|100" }));
        QCOMPARE(editor.CustomGrid1->Rows(), 3);
    }

    void gridAndBoxesFollowTheDayFirstFormat()
    {
        // Installed before the editor is built, which formats its grid dates on opening. The
        // provider stays in force until the next init.
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });
        AddVehicle("5", 0);
        AddRecord("5", 1, "1/10/2024", 100);
        frmAddVehicle editor;
        QCOMPARE(editor.CustomGrid1->TextMatrix(2, 1), QString("10/01/2024"));
        editor.CustomGrid1->setRow(2);
        editor.LoadServiceRecord();
        QCOMPARE(editor.txtServiceDate->text(), QString("10/01/2024"));
        // There is no month 13, so this text is a date only when the day is read first; it is
        // stored as 1/13/2024.
        editor.txtAvailableDate->setText("13/01/2024");
        editor.SaveServiceRecord();
        QCOMPARE(Records("5").first().section('|', 6, 6), QString("1/13/2024"));
    }

    void pickedServiceDateFillsAnEmptyAvailableDate()
    {
        frmAddVehicle editor;
        // Arranged before the button's handler is called, because the calendar is modal and the
        // handler does not return until it closes.
        auto pick = [](const QDate& day) {
            OnNextModal([day](QDialog* dialog) {
                auto* calendar = qobject_cast<frmCalendar*>(dialog);
                QVERIFY(calendar);
                calendar->Calendar1_Click(day);
            });
        };
        pick(QDate(2024, 5, 6));
        editor.cmdCalendarTO_Click();
        QCOMPARE(editor.txtServiceDate->text(), QString("05/06/2024"));
        QCOMPARE(editor.txtAvailableDate->text(), QString("05/06/2024"));
        pick(QDate(2024, 5, 9));
        editor.cmdCalendarAvail_Click();
        QCOMPARE(editor.txtAvailableDate->text(), QString("05/09/2024"));
        pick(QDate(2024, 5, 7));
        editor.cmdCalendarTO_Click();
        QCOMPARE(editor.txtServiceDate->text(), QString("05/07/2024"));
        // The later service date leaves the available date alone: only an empty box is filled in
        // from the pick.
        QCOMPARE(editor.txtAvailableDate->text(), QString("05/09/2024"));
        // Closed without a pick: the box keeps its date.
        OnNextModal([](QDialog*) {});
        editor.cmdCalendarTO_Click();
        QCOMPARE(editor.txtServiceDate->text(), QString("05/07/2024"));
    }
};

TAVELLE_TEST_MAIN(TestServiceHistory)
#include "tst_servicehistory.moc"
