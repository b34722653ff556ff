/*
 * Drives the window that assigns GPS devices to drivers and starts or stops the movement alerts,
 * against a data service running for the test. A test clicks as a user would, then reads the
 * result from the place it was stored: VendorMaster through Assignment(), the program's settings,
 * or the file a fake crontab writes. The fixture restores the same three drivers and the same
 * device list before each test, so no test builds on what another one left. A save can also be
 * refused, cut off midway or overtaken by a second station, which runs RunGpsStation. Message
 * boxes are answered from a queue, so the answer has to be queued before the click that raises the
 * box.
 */
#include "boxscreen.h"
#include "Tessalin.h"
#include "companystatements.h"
#include "fleetwindows.h"
#include "frmGPSDeviceKeys.h"
#include "globals.h"
#include "installation.h"
#include "modConfirmStatus.h"
#include "modGPSDevices.h"
#include "modGetSystemInfo.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "requestcut.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

namespace {

// Keeps the list's own order, because the tests compare it: a released device is expected at the
// end.
QStringList ListItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Row 0 holds the headings, so the search starts at 1 and a result of 0 means the driver is not in
// the grid. Callers use the result unchecked, so they must ask for a driver that init() has
// inserted. Rows move with the sorting by last name; look them up here instead of writing row
// numbers into a test.
int GridRowOf(const frmGPSDeviceKeys& window, const QString& vendorId)
{
    for (int row = 1; row < window.CustomGrid1->Rows(); ++row)
        if (window.CustomGrid1->TextMatrix(row, 1) == vendorId)
            return row;
    return 0;
}

// "Ref2|Ref3" of the driver's row.
QString Assignment(const QString& vendorId)
{
    // The two columns are joined in the query, so one string compares device and key together. A
    // driver with neither gives "|", and one with a device but no key gives "GONE-DEVICE|". The id
    // goes into the SQL as it is, so it must not contain an apostrophe.
    return Value(
        "SELECT UserDefinedRef2 & '|' & UserDefinedRef3 FROM VendorMaster WHERE VendorID = '"
        + vendorId + "'");
}

} // namespace

namespace {

// The movement checker beside the program for as long as the guard lives.
auto InstallMovementChecker()
{
    // Any older copy is removed first because QFile::copy does not overwrite an existing file. The
    // returned guard has to be kept in a named variable; a discarded one would put the old
    // directory back at once, before the window looks for the checker.
    const QString bin = testenv::Dir() + "/checker-bin";
    QDir().mkpath(bin);
    QFile::remove(bin + "/ostrand");
    QFile::copy(testenv::SourcePath("tests/platform/fakecrontab"), bin + "/ostrand");
    const QByteArray before = qgetenv("TAVELLE_BIN_DIR");
    qputenv("TAVELLE_BIN_DIR", bin.toUtf8());
    return qScopeGuard([before] { qputenv("TAVELLE_BIN_DIR", before); });
}

// The other station: "assign <vendor id> <device>" gives the driver the device as its own
// device window saves it (read, then saved), answering "saved" or what it was told.
int RunGpsStation(const QString& host, const QString& company)
{
    // Host and company are set before serving starts, since the statements run for a command have
    // to reach the same service and company as the test's window.
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    return ServeStation([](const QString& line) -> QString {
        // "assign 13 DEV-BBBB-02" splits into the driver at index 1 and the device at index 2.
        // value() gives an empty string for a missing word, where operator[] would be out of
        // range.
        const QStringList w = line.split(' ');
        const QStringList read = Assignment(w.value(1)).split('|');
        // The two values just read are passed along with the new ones, as the row's state before
        // the change. The key "api-x" appears nowhere in the published device list, so a test that
        // finds it knows the row was written by this station and not by the window.
        const WriteTold saved = SaveDeviceAssignments(
            { { w.value(1), w.value(2), "api-x", read.value(0), read.value(1) } });
        return saved.written() ? QString("saved") : "told " + saved.told;
    });
}

} // namespace

// The slots share one service and one company for the whole run; the mutable state is the
// VendorMaster table, the device list file, the stored alert settings, the fake crontab's file and
// its failure switch. A test that changes something init() does not restore has to put it back
// itself.
class TestGpsDevices : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Path of the file in which the fake crontab keeps its table. Tests read it to see what was
    // scheduled, and init() removes it so that they begin with nothing scheduled.
    QString m_table;

    // Replaces the list for the current company, so gstrCompanyID must already be set. A list
    // takes effect for windows opened afterwards; one that is open keeps what it loaded. A failing
    // QVERIFY leaves just this helper, not the test that called it.
    void publishDevices(const QByteArray& list)
    {
        QDir().mkpath(service.dataDir() + "/GpsDevices");
        QVERIFY(
            testenv::WriteFile(service.dataDir() + "/GpsDevices/" + gstrCompanyID + ".txt", list));
    }
    // The window as it opens; shown, so its devices are loaded.
    void open(frmGPSDeviceKeys& window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

private Q_SLOTS:
    // The company comes first, as the settings and tables used afterwards belong to it. The
    // message texts are set by number here, so the prompts and button captions the tests compare
    // do not depend on a message file.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        SetMessages({ { 21, "Warning" }, { 247, "Start" }, { 248, "Stop" },
            { 337, "The maker's web server cannot be reached." },
            { 338, "No GPS device is listed for this company." } });
        SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", gstrCompanyID);
        // Points the program at the fake crontab, so that starting and stopping the alerts leaves
        // the real schedule of the computer running the tests alone.
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        m_table = testenv::Dir() + "/crontab.txt";
        qputenv("FAKE_CRONTAB_FILE", m_table.toUtf8());
        RegisterFleetWindows();
    }

    // Leaves three kinds of driver: Ann holds a listed device with an outdated key, Bob has none,
    // and Cy holds a device that the list does not contain. The alert computer is blank, which
    // makes the alert button read "Start".
    void init()
    {
        msgbox::ClearShown();
        // Cleared here and not only at the end of the tests that set it, because a failed check
        // returns early and would leave the switch on for the next test.
        qunsetenv("FAKE_CRONTAB_FAIL");
        QFile::remove(m_table);
        SaveStoredSetting(ProgramKeyPath(), "GPSAlert_PC", "");
        Run("DELETE FROM VendorMaster");
        // The id '007' has leading zeros on purpose: a save that treated ids as numbers would look
        // for 7 and miss the row.
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2, "
            "UserDefinedRef3) VALUES ('007', 'Ann', 'Lee', 'DEV-AAAA-01', 'old')");
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName) VALUES ('12', 'Bob', "
            "'Moss')");
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2) "
            "VALUES ('13', 'Cy', 'Abel', 'GONE-DEVICE')");
        // An empty entry keeps its place; a key with blanks and a tab is listed tidied.
        publishDevices("DEV-AAAA-01,api-a||  DEV-B\tBBB-02, api-b |DEV-CCCC-03,api-c|");
    }

    // "a,1||b,2|c|" has four separators and so five entries, two of them empty; both lists keep
    // all five places so that a key and its API key share an index, while count takes in just the
    // three that name a device. A list with "k" twice yields the later API key, "2", with the
    // blanks around it removed. An empty key finds nothing, even though empty entries exist.
    void deviceListKeepsEmptyEntries()
    {
        const GpsDeviceList list = ParseDeviceList("a,1||b,2|c|");
        QCOMPARE(list.deviceKeys, QStringList({ "a", "", "b", "c", "" }));
        QCOMPARE(list.apiKeys, QStringList({ "1", "", "2", "", "" }));
        QCOMPARE(list.count, 3);
        QCOMPARE(ParseDeviceList("").count, 0);
        QCOMPARE(DeviceApiKey(ParseDeviceList("k,1|k , 2 |j,3"), "k"), QString("2"));
        QCOMPARE(DeviceApiKey(ParseDeviceList("k,1"), ""), QString());
    }

    // Drivers by last name with their devices; the devices nobody holds are the list.
    void opensWithTheDriversAndFreeDevices()
    {
        frmGPSDeviceKeys window;
        open(window);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QString("Assign GPS Devices"));
        // One heading row and the three drivers.
        QCOMPARE(window.CustomGrid1->Rows(), 4);
        QCOMPARE(window.CustomGrid1->TextMatrix(1, 2), QString("Abel, Cy"));
        QCOMPARE(window.CustomGrid1->TextMatrix(0, 3), QString("ASSIGNED DEVICE"));
        // The vendor id column has no width, so the user does not see it, yet its text can still
        // be read; GridRowOf() depends on that.
        QCOMPARE(window.CustomGrid1->ColWidth(1), 0);
        QCOMPARE(window.CustomGrid1->ColWidth(2), 3000);
        // DEV-AAAA-01 is missing because Ann holds it. The second entry was published with leading
        // blanks and a tab inside the key and appears here without them.
        QCOMPARE(ListItems(window.lstAvailableKeys), QStringList({ "DEV-BBBB-02", "DEV-CCCC-03" }));
        // The published text splits into five entries: three devices, the empty one after the
        // first, and the empty one after the final separator.
        QCOMPARE(window.DeviceList().deviceKeys.size(), 5);
        QCOMPARE(msgbox::Shown().size(), 0);
        // Activated again (a box closed, another program): nothing doubles, nothing is lost.
        window.CustomGrid1->setRow(GridRowOf(window, "12"));
        // Bob takes DEV-CCCC-03 without saving, so a reload on activation would show up as a lost
        // assignment or as a device back in the free list.
        window.lstAvailableKeys->setCurrentRow(1);
        window.cmdLeft_Click();
        QApplication::setActiveWindow(nullptr);
        window.activateWindow();
        QApplication::processEvents();
        QCOMPARE(ListItems(window.lstAvailableKeys), QStringList({ "DEV-BBBB-02" }));
        QCOMPARE(
            window.CustomGrid1->TextMatrix(GridRowOf(window, "12"), 3), QString("DEV-CCCC-03"));
    }

    // Walks through the clicks that must change nothing before the ones that do, so a wrongly
    // accepted click would be seen in the counts. Ann gives up her device, Bob receives one, and
    // the save is then checked in the database and not in the grid.
    void assignReleaseAndSave()
    {
        frmGPSDeviceKeys window;
        open(window);
        const int ann = GridRowOf(window, "007"), bob = GridRowOf(window, "12");
        // "<" on a driver with a device, or without a chosen device, does nothing.
        window.CustomGrid1->setRow(ann);
        window.lstAvailableKeys->setCurrentRow(1);
        window.cmdLeft_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(ann, 3), QString("DEV-AAAA-01"));
        QCOMPARE(window.lstAvailableKeys->count(), 2);
        window.CustomGrid1->setRow(bob);
        window.lstAvailableKeys->setCurrentRow(-1);
        window.cmdLeft_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(bob, 3), QString());
        // ">" on a driver without a device does nothing.
        window.cmdRight_Click();
        QCOMPARE(window.lstAvailableKeys->count(), 2);

        window.lstAvailableKeys->setCurrentRow(1);
        window.cmdLeft_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(bob, 3), QString("DEV-CCCC-03"));
        QCOMPARE(ListItems(window.lstAvailableKeys), QStringList({ "DEV-BBBB-02" }));
        window.CustomGrid1->setRow(ann);
        window.cmdRight_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(ann, 3), QString());
        // A released device goes to the end of the list instead of back to its published place.
        // moveCutOffIsWholeOrNothing() relies on this when it picks the last entry.
        QCOMPARE(ListItems(window.lstAvailableKeys), QStringList({ "DEV-BBBB-02", "DEV-AAAA-01" }));

        window.cmdSave_Click();
        // A save that succeeds closes the window without a message; the refused save below is
        // recognised by the opposite of both.
        QVERIFY(!window.isVisible());
        QCOMPARE(msgbox::Shown().size(), 0);
        // Every row is written: the released one cleared, the one missing from the list
        // keeps its device without a key; "007" is found as stored.
        QCOMPARE(Assignment("007"), QString("|"));
        QCOMPARE(Assignment("12"), QString("DEV-CCCC-03|api-c"));
        QCOMPARE(Assignment("13"), QString("GONE-DEVICE|"));
    }

    // Ann's release exists in the grid alone when the service turns the update down. The window
    // must stay open with that release still shown, so the user can save again, while the database
    // keeps both of her old values.
    void refusedSaveKeepsTheWindow()
    {
        frmGPSDeviceKeys window;
        open(window);
        const int ann = GridRowOf(window, "007");
        window.CustomGrid1->setRow(ann);
        window.cmdRight_Click();
        {
            // The refusal lasts until the end of this block, so it covers the save and nothing
            // after it.
            RefusedWrites refused(service, "UPDATE", "VendorMaster", "drivers are locked");
            msgbox::QueueAnswer(vbOK);
            window.cmdSave_Click();
        }
        QVERIFY(window.isVisible());
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("drivers are locked"));
        QCOMPARE(window.CustomGrid1->TextMatrix(ann, 3), QString());
        QCOMPARE(Assignment("007"), QString("DEV-AAAA-01|old"));
    }

    // A device moved from one driver to another, the save cut off at its request: both
    // rows as before or both as saved, the device never on both drivers or on none.
    void moveCutOffIsWholeOrNothing_data()
    {
        // Number of requests the service still answers before it is cut off during the save.
        QTest::addColumn<int>("answered");
        QTest::newRow("killed after 0") << 0;
        QTest::newRow("killed after 1") << 1;
    }
    // Moves Ann's device to Bob in one save, which takes two row changes. If the cut fell between
    // two separate writes, the device would be on both drivers or on neither; the check accepts
    // just the two whole states.
    void moveCutOffIsWholeOrNothing()
    {
        QFETCH(int, answered);
        frmGPSDeviceKeys window;
        open(window);
        const int ann = GridRowOf(window, "007"), bob = GridRowOf(window, "12");
        window.CustomGrid1->setRow(ann);
        window.cmdRight_Click();
        window.CustomGrid1->setRow(bob);
        // Ann's device was released a moment ago and is therefore the last entry.
        window.lstAvailableKeys->setCurrentRow(window.lstAvailableKeys->count() - 1);
        window.cmdLeft_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(bob, 3), QString("DEV-AAAA-01"));
        // Queued for the case that the cut makes the save report a failure. Whether a box appears
        // depends on where the cut fell, so the checks below allow for both.
        msgbox::QueueAnswer(vbOK);
        {
            RequestCut cut(service, gstrCompanyID, answered);
            window.cmdSave_Click();
        }
        // Reading the rows needs a running service. It is started again on the same data
        // directory, so the state found is what was really stored before the cut.
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
        const QString state = Assignment("007") + " " + Assignment("12");
        // The two assignments are joined by a blank. "DEV-AAAA-01|old |" is Ann unchanged and Bob
        // empty; "| DEV-AAAA-01|api-a" is Ann empty and Bob with the device and its key from the
        // list.
        QVERIFY2(state == "DEV-AAAA-01|old |" || state == "| DEV-AAAA-01|api-a", qPrintable(state));
        // Silence means success to the user, so without a message the new state must be the stored
        // one. With a message, either whole state is accepted, as the answer may have been lost
        // after the write.
        if (msgbox::Shown().isEmpty())
            QCOMPARE(state, QString("| DEV-AAAA-01|api-a"));
    }

    // While this window is open another station gives Cy a device. This window's Save of
    // Bob's device writes Bob's row only, so Cy keeps his; had the other station given Cy
    // the very device given here to Bob, nothing is written, it is told, and the drivers are
    // read again.
    void anotherStationsAssignmentIsNotTakenBack_data()
    {
        QTest::addColumn<QString>("othersDevice");
        QTest::newRow("another device") << "DEV-BBBB-02";
        QTest::newRow("the same device") << "DEV-CCCC-03";
    }
    void anotherStationsAssignmentIsNotTakenBack()
    {
        QFETCH(QString, othersDevice);
        frmGPSDeviceKeys window;
        open(window);
        // The second station is a process of its own, so it shares no memory with this window.
        // Waiting for its "saved" makes the order certain: its assignment is stored after this
        // window has read the drivers and before this window saves.
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("assign 13 " + othersDevice);
        QCOMPARE(other.answer(), QString("saved"));

        const int bob = GridRowOf(window, "12");
        window.CustomGrid1->setRow(bob);
        // Chosen by name and not by position. The window read its list before the other station
        // acted, so DEV-CCCC-03 is still offered here even in the row where Cy already has it.
        window.lstAvailableKeys->setCurrentRow(ListItems(window.lstAvailableKeys).indexOf("DEV-CCCC-03"));
        window.cmdLeft_Click();
        QCOMPARE(window.CustomGrid1->TextMatrix(bob, 3), QString("DEV-CCCC-03"));
        const bool same = othersDevice == "DEV-CCCC-03";
        if (same)
            msgbox::QueueAnswer(vbOK);
        window.cmdSave_Click();
        // In both cases Cy's row must be the other station's, recognisable by "api-x".
        QCOMPARE(Assignment("13"), othersDevice + "|api-x");
        // Ann's key as the device list gives it now, written with Bob's row, or nothing.
        QCOMPARE(Assignment("007"), QString(same ? "DEV-AAAA-01|old" : "DEV-AAAA-01|api-a"));
        if (!same) {
            QCOMPARE(msgbox::Shown().size(), 0);
            QCOMPARE(Assignment("12"), QString("DEV-CCCC-03|api-c"));
            return;
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().contains("device DEV-CCCC-03 on no other driver"),
            qPrintable(msgbox::ShownPrompts().first()));
        SaveBoxScreen(&window, "gpsdevices-assignedelsewhere");
        // Bob's row stays empty because the conflict refuses the save as a whole; Ann's refreshed
        // key is not written either.
        QCOMPARE(Assignment("12"), QString("|"));
        QVERIFY(window.isVisible());
        // After the refusal the grid shows the stored state again: the device stands with Cy, and
        // Bob's unsaved choice is gone.
        QCOMPARE(window.CustomGrid1->TextMatrix(GridRowOf(window, "13"), 3), QString("DEV-CCCC-03"));
        QCOMPARE(window.CustomGrid1->TextMatrix(GridRowOf(window, "12"), 3), QString());
    }

    void withoutDevicesTheWindowCloses_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QStringList>("prompts");
        // Said once, with how a device comes to be listed; an unreachable server is not "no
        // device".
        QTest::newRow("no device listed")
            << false
            << QStringList { "No GPS device is listed for this company.\n\n"
                   + HowDevicesAreListedText(ConfirmationInstanceID()) };
        // The %1 stands for the service's address. It is filled in by the test, because the
        // address is not known until the test has chosen its host.
        QTest::newRow("server unreachable")
            << true << QStringList { "The maker's web server cannot be reached. The devices of "
                                     "this company cannot be listed until it answers (%1)." };
    }
    void withoutDevicesTheWindowCloses()
    {
        QFETCH(bool, serverDown);
        QFETCH(QStringList, prompts);
        // A single separator gives two empty entries and no device, so the list exists but counts
        // as empty.
        publishDevices("|");
        const QString host = installation::Setting("ServiceHost");
        QTcpServer closed;
        if (serverDown) {
            // Listening for a moment gets a free port from the system; closing the socket again
            // leaves an address on this computer where connections are refused at once instead of
            // running into a timeout.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            installation::SetValue(
                "Installation", "ServiceHost", QString("127.0.0.1:%1").arg(closed.serverPort()));
            closed.close();
        }
        for (QString& prompt : prompts)
            prompt = prompt.arg(installation::ServiceBase());
        for (int i = 0; i < prompts.size(); ++i)
            msgbox::QueueAnswer(vbOK);
        // Found still open, the window must close by itself; should it not, the test goes on.
        bool closedItself = true;
        // Runs while ShowWindow() below blocks in the modal window. The QPointer turns null if the
        // dialog is deleted while waiting, which counts as closed. The wait ends after 30 seconds,
        // so a window that stays open fails the test instead of hanging it.
        OnNextModal([&](QDialog* dialog) {
            QPointer<QDialog> guard(dialog);
            closedItself = QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 30000);
        });
        ShowWindow("frmGPSDeviceKeys", ShowMode::Modal);
        // Put back before the first check, since a failed check returns and would leave the later
        // tests with an address nobody answers.
        installation::SetValue("Installation", "ServiceHost", host);
        QCOMPARE(msgbox::ShownPrompts(), prompts);
        QVERIFY(closedItself);
        if (!serverDown)
            SaveBoxScreen(nullptr, "gpsdevices-nonelisted");
    }

    // Without its checker Start says so and schedules nothing.
    void startWithoutTheCheckerSchedulesNothing()
    {
        // InstallMovementChecker() is not called here, so the program finds no checker. Button,
        // box, stored computer name and crontab must all stay as they were.
        frmGPSDeviceKeys window;
        msgbox::QueueAnswer(vbOK);
        window.cmdStartStopGPSAlerts_Click();
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().contains("is not installed"),
            qPrintable(msgbox::ShownPrompts().first()));
        QCOMPARE(window.cmdStartStopGPSAlerts->text(), QString("Start"));
        QCOMPARE(window.txtGPSAlertPC->text(), QString());
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_PC"), QString());
        QVERIFY(!testenv::ReadFile(m_table).contains("Ostrand"));
    }

    // One full cycle over two windows: the first starts the alerts, the second learns from the
    // stored settings that they run here and stops them. The stop is refused once in between to
    // show that the settings change after the crontab has accepted, not before.
    void startAndStopTheAlerts()
    {
        const auto checker = InstallMovementChecker();
        frmGPSDeviceKeys window;
        QCOMPARE(window.cmdStartStopGPSAlerts->text(), QString("Start"));
        QVERIFY(window.cmdStartStopGPSAlerts->isEnabled());
        window.cmdStartStopGPSAlerts_Click();
        QCOMPARE(window.cmdStartStopGPSAlerts->text(), QString("Stop"));
        QCOMPARE(window.txtGPSAlertPC->text(), GetMachineName());
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_Status"), QString("ON"));
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_PC"), GetMachineName());
        const QString table = QString::fromUtf8(testenv::ReadFile(m_table));
        QVERIFY2(table.startsWith("*/5 * * * * "), qPrintable(table));
        QVERIFY(table.contains("'" + programfolder::Executable("ostrand") + "'"));
        // The comment at the end of the line names the task, so that a stop can find its own line
        // among others in the same table.
        QVERIFY(table.trimmed().endsWith("# tavelle-task:Ostrand"));

        // Reopened on this computer it stops; the refused stop changes nothing.
        frmGPSDeviceKeys again;
        QCOMPARE(again.cmdStartStopGPSAlerts->text(), QString("Stop"));
        qputenv("FAKE_CRONTAB_FAIL", "write");
        msgbox::QueueAnswer(vbOK);
        again.cmdStartStopGPSAlerts_Click();
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("not allowed"));
        QCOMPARE(again.cmdStartStopGPSAlerts->text(), QString("Stop"));
        QCOMPARE(again.txtGPSAlertPC->text(), GetMachineName());
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_Status"), QString("ON"));
        qunsetenv("FAKE_CRONTAB_FAIL");
        // The same window tries again once the fake accepts writes; the refusal must not have left
        // it unable to stop.
        again.cmdStartStopGPSAlerts_Click();
        QCOMPARE(again.cmdStartStopGPSAlerts->text(), QString("Start"));
        QCOMPARE(again.txtGPSAlertPC->text(), QString());
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_Status"), QString("OFF"));
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_PC"), QString());
        QVERIFY(!testenv::ReadFile(m_table).contains("Ostrand"));
    }

    // Here already reading the existing table fails, before anything could be written. Without the
    // old entries a new table cannot be made, so the start must end with the crontab's own message
    // and unchanged settings.
    void refusedStartChangesNothing()
    {
        const auto checker = InstallMovementChecker();
        qputenv("FAKE_CRONTAB_FAIL", "read");
        frmGPSDeviceKeys window;
        msgbox::QueueAnswer(vbOK);
        window.cmdStartStopGPSAlerts_Click();
        QVERIFY(msgbox::ShownPrompts().value(0).contains("permission denied"));
        QCOMPARE(window.cmdStartStopGPSAlerts->text(), QString("Start"));
        QCOMPARE(window.txtGPSAlertPC->text(), QString());
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "GPSAlert_PC"), QString());
    }

    // The stored name is shown without its surrounding blanks. It differs from this computer's
    // name, and a schedule on another computer cannot be reached from here, so the button is
    // disabled.
    void anotherComputersTaskCannotBeStoppedHere()
    {
        SaveStoredSetting(ProgramKeyPath(), "GPSAlert_PC", "  FRONT-DESK ");
        frmGPSDeviceKeys window;
        QCOMPARE(window.txtGPSAlertPC->text(), QString("FRONT-DESK"));
        QVERIFY(!window.cmdStartStopGPSAlerts->isEnabled());
    }
};

// Builds one program with two roles: the test itself, and the station that the test starts as a
// second process.
TAVELLE_TEST_MAIN_WITH_STATION(TestGpsDevices, RunGpsStation)
#include "tst_gpsdevices.moc"
