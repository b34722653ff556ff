/*
 * Tests the part of the Options window that starts, stops and runs the Harkline task, again with a
 * fake crontab script and a test company. Typing into the status and owner boxes checks the rules
 * for the buttons; clicking the buttons checks the crontab line, the stored RG rows and the
 * message boxes. Starting opens a modal account dialog, so AnswerTaskLogin has to be called before
 * such a click. Tests that need a window loaded from the rows call UnloadOptions before Options.
 */
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmOptions.h"
#include "frmSchTasksLogin.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "modCompanySetup.h"
#include "modGetSystemInfo.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "taskscheduler.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Answers the account dialog once it is up, so the modal loop ends by itself.
void AnswerTaskLogin(bool ok)
{
    // The click that opens the dialog does not return until the dialog closes. A timer of 0 set
    // beforehand fires inside the dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [ok] {
        auto* dialog = qobject_cast<frmSchTasksLogin*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        (ok ? dialog->cmdOK : dialog->cmdCancel)->click();
    });
}

} // namespace

// One company and one crontab table serve all slots, so a task started in a test is also stopped
// there.
class TestHarklineTask : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;
    QString m_company;
    QString m_table;

    // Reads a setting from the company's rows, not from the window, to show that a click was
    // saved. An absent row reads like an empty one.
    QString Stored(const QString& code)
    {
        QueryResult rows;
        GetOnlineRecords(m_company,
            "SELECT Description1 FROM UserDefinedCodes WHERE System = 'RG' AND Code = '" + code
                + "'",
            rows);
        return rows(1, 1);
    }
    bool HasHarklineLine()
    {
        bool exists = false;
        // TaskExists reports in its result whether the crontab could be asked, and in exists what
        // it found. Both must hold, so a failed reading counts as no line.
        return taskscheduler::TaskExists("Harkline", exists) && exists;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_company = m_service.createCompany();
        QVERIFY(!m_company.isEmpty());
        // The companion programs are looked for here, so a test never touches a built one.
        QDir().mkpath(testenv::Dir() + "/bin");
        qputenv("TAVELLE_BIN_DIR", (testenv::Dir() + "/bin").toUtf8());
        gstrCompanyID = m_company;
        // The registry value and the txtCompanyHashID row carry the same company id, so the
        // station counts as set up. If the program still wanted to end for a company set-up, the
        // hook below would fail the test.
        SetRegistryValue(
            "HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtLocationDB", m_company);
        ExecuteOnlineSQL(m_company,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + m_company
                + "', '')");
        SetProgramEnd([] { QFAIL("no company set-up expected"); });
        gastrMessages = QStringList(300, QString());
        // Status texts and button captions come from these numbers. The status text is also what
        // is stored, so the tests compare the row with the same word.
        gastrMessages[242] = "Stopped";
        gastrMessages[243] = "Started";
        gastrMessages[247] = "Start";
        gastrMessages[248] = "Stop";
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        m_table = testenv::Dir() + "/crontab.txt";
        qputenv("FAKE_CRONTAB_FILE", m_table.toUtf8());
    }
    void init()
    {
        qunsetenv("FAKE_CRONTAB_FAIL");
        msgbox::ClearShown();
    }

    // Nothing is clicked: changing the status text alone switches the caption and Run Now, and a
    // change to Stopped also empties the owner box.
    void statusRule()
    {
        frmOptions& options = Options();
        options.txtSMSStatus->setText("Started");
        options.txtSMSTaskPC->setText(GetMachineName());
        QCOMPARE(options.cmdStartSMS->text(), QString("Stop"));
        QVERIFY(options.cmdSMSRunNow->isEnabled());
        options.txtSMSStatus->setText("Stopped");
        QCOMPARE(options.cmdStartSMS->text(), QString("Start"));
        QCOMPARE(options.txtSMSTaskPC->text(), QString());
        QVERIFY(!options.cmdSMSRunNow->isEnabled());
    }

    // The button is enabled when the task has no owner or belongs to this computer, so one station
    // cannot stop a task that runs on another.
    void ownerRule_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no owner") << "" << true;
        QTest::newRow("this computer") << GetMachineName() << true;
        QTest::newRow("another computer") << "FRONTDESK-2" << false;
    }
    void ownerRule()
    {
        QFETCH(QString, owner);
        QFETCH(bool, enabled);
        frmOptions& options = Options();
        options.txtSMSStatus->setText("Started");
        options.txtSMSTaskPC->setText(owner);
        QCOMPARE(options.cmdStartSMS->isEnabled(), enabled);
        // Also when the window is shown again.
        options.show();
        QCOMPARE(options.cmdStartSMS->isEnabled(), enabled);
        options.hide();
    }

    void startRunAndStop()
    {
        // The tests before this one typed Started into the boxes. Unloading drops those texts, so
        // Stopped below is what a freshly loaded window shows.
        UnloadOptions();
        QFile::remove(m_table);
        frmOptions& options = Options();
        QCOMPARE(options.txtSMSStatus->text(), QString("Stopped"));
        AnswerTaskLogin(true);
        QTest::mouseClick(options.cmdStartSMS, Qt::LeftButton);
        QCOMPARE(gstrTaskUser, GetWindowsUserName());
        QVERIFY(HasHarklineLine());
        QCOMPARE(options.txtSMSStatus->text(), QString("Started"));
        QCOMPARE(options.txtSMSTaskPC->text(), GetMachineName());
        QCOMPARE(Stored("txtSMSStatus"), QString("Started"));
        QCOMPARE(Stored("txtSMSTaskPC"), GetMachineName());
        // Starting leaves an empty file of this name in the program folder: it has to exist, with
        // a size of 0.
        QFileInfo marker(programfolder::Path("SchTasks.cmd"));
        QVERIFY(marker.exists());
        QCOMPARE(marker.size(), 0);

        // Run Now: the program is not there yet, which is said; once it is, it starts.
        msgbox::QueueAnswer(vbOK);
        QTest::mouseClick(options.cmdSMSRunNow, Qt::LeftButton);
        // The box must name the full path of the program that is missing, so the user can see
        // where it is expected.
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains(programfolder::Executable("harkline")));
        {
            // Some file has to stand at the program's path for Run Now to go on; the script is
            // copied there just to fill that place.
            QFile::copy(testenv::SourcePath("tests/platform/fakecrontab"),
                programfolder::Executable("harkline"));
            launcher::Recording recording;
            msgbox::QueueAnswer(vbOK);
            QTest::mouseClick(options.cmdSMSRunNow, Qt::LeftButton);
            // Removed before the checks, since a failed check leaves the slot at once and would
            // keep the file for later tests.
            QFile::remove(programfolder::Executable("harkline"));
            QCOMPARE(recording.launches().size(), 1);
            QCOMPARE(recording.launches().first().arguments.last(),
                programfolder::Executable("harkline"));
            // Started, it says so, and where the run tells what it sent.
            QCOMPARE(msgbox::ShownPrompts().size(), 2);
            QVERIFY(msgbox::ShownPrompts().last().startsWith("The SMS run has been started"));
            QVERIFY(msgbox::ShownPrompts().last().contains(
                QDir::toNativeSeparators(programfolder::Path("Harkline.log"))));
        }
        QCOMPARE(options.txtSMSStatus->text(), QString("Started"));

        // The caption now reads Stop, so the same button removes the task. No answer is prepared
        // because stopping asks for no account.
        QTest::mouseClick(options.cmdStartSMS, Qt::LeftButton);
        QVERIFY(!HasHarklineLine());
        QCOMPARE(options.txtSMSStatus->text(), QString("Stopped"));
        QCOMPARE(options.txtSMSTaskPC->text(), QString());
        QCOMPARE(Stored("txtSMSStatus"), QString("Stopped"));
        QCOMPARE(Stored("txtSMSTaskPC"), QString());
    }

    // Cancelling the account dialog does not cancel the start. It just leaves gstrTaskUser empty,
    // where OK fills in the current user's name, and the crontab line is written either way.
    void cancelledLoginStillCreates()
    {
        UnloadOptions();
        frmOptions& options = Options();
        options.txtSMSStatus->setText("Stopped");
        AnswerTaskLogin(false);
        QTest::mouseClick(options.cmdStartSMS, Qt::LeftButton);
        QCOMPARE(gstrTaskUser, QString());
        QVERIFY(HasHarklineLine());
        QTest::mouseClick(options.cmdStartSMS, Qt::LeftButton);
        QVERIFY(!HasHarklineLine());
    }

    void failingSchedulerLeavesTheStatus()
    {
        UnloadOptions();
        QFile::remove(m_table);
        frmOptions& options = Options();
        options.txtSMSStatus->setText("Stopped");
        qputenv("FAKE_CRONTAB_FAIL", "write");
        // Two things wait for an answer in this click: first the account dialog, then the box
        // about the refused write, which is queued on the next line.
        AnswerTaskLogin(true);
        msgbox::QueueAnswer(vbOK);
        QTest::mouseClick(options.cmdStartSMS, Qt::LeftButton);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("not allowed"));
        // The status may change just after the crontab has taken the line; otherwise the window
        // would show Started with no task behind it.
        QCOMPARE(options.txtSMSStatus->text(), QString("Stopped"));
        QCOMPARE(options.txtSMSTaskPC->text(), QString());
        QVERIFY(!HasHarklineLine());
    }
};

TAVELLE_TEST_MAIN(TestHarklineTask)
#include "tst_scheduler_harkline.moc"
