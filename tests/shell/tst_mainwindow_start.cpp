/*
 * Runs MDIForm_Load(), MDIForm_Activate() and the closing of mdiMainMenu against a test data
 * service and checks the steps they take. Stubs append their names to g_calls when they are built
 * or run, which gives the order of the steps, while activationSteps also names steps that had
 * nothing to open. The test functions depend on their order, which QtTest takes from the
 * declarations: the splash and the login each happen once per run, and some later tests use stubs
 * registered by firstActivationRunsInOrder(). Modal windows are handled by timers that tick while
 * the tested call is still waiting.
 */
#include "commandregistry.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmOptions.h"
#include "frmSplash.h"
#include "frmSystemMessages.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// What the start-up opened and called, in order.
QStringList g_calls;

// A dialog for the windows that start-up shows modeless (a modal dialog would wait).
void StubWindow(const QString& name, bool dialog = false)
{
    // The name is noted when the factory builds the window, not when it is shown, so g_calls tells
    // the order in which windows were first asked for.
    RegisterWindow(name, [name, dialog] {
        g_calls << name;
        QWidget* window = dialog ? new QDialog : new QWidget;
        window->setObjectName(name);
        return window;
    });
}

// The result is handed back on each call. LoginUser is stubbed with true, while the other commands
// leave it an invalid QVariant.
void StubCommand(const QString& name, const QVariant& result = {})
{
    RegisterCommand(name, [name, result](const QVariantList&) {
        g_calls << name;
        return result;
    });
}

void UserSetting(const QString& key, const QString& value)
{
    SaveSetting(kSettingsTitle, QStringLiteral("Settings"), key, value);
}

// The notices setting is passed as text and not as a flag because the tests need three states:
// "1", "0" and the empty text, which does not switch the step off.
void StartupSettings(bool tips, bool overview, const QString& notices)
{
    UserSetting("Show Tips at Startup", tips ? "True" : "False");
    UserSetting("ShowOverview", overview ? "True" : "False");
    UserSetting("SystemMessages", notices);
}

} // namespace

class TestMainWindowStart : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    QString m_company;
    // Set back to 0 by init(), so each test and each data row counts its own program ends.
    int m_ends = 0;

    void StoreLanguage(const QString& value)
    {
        // Deleting first keeps at most one language row. A null value stops there and leaves none,
        // while any other value, even a blank one, is inserted; the test tells isNull() from
        // isEmpty() for that reason.
        ExecuteOnlineSQL(
            m_company, "DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code = 'Language'");
        if (!value.isNull())
            QVERIFY(ExecuteOnlineSQL(m_company,
                "INSERT INTO UserDefinedCodes VALUES ('RG', 'Language', '" + value + "', '')")
                        .startsWith("OK"));
    }

private slots:
    void initTestCase()
    {
        // The window title is built from the first and the last part of this: 2016.1.0.13 gives
        // "v.2016.13".
        QCoreApplication::setApplicationVersion("2016.1.0.13");
        QVERIFY(m_service.start());
        m_company = m_service.createCompany();
        QVERIFY(!m_company.isEmpty());
        QVERIFY(ExecuteOnlineSQL(m_company,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + m_company
                + "', '')")
                    .startsWith("OK"));
        SetProgramEnd([this] { ++m_ends; });
        // The load needs a PDF reader or it ends the program, so one is named for all tests;
        // noPdfReaderEndsWithTheMessage() takes it away and puts it back.
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        // Only what these tests register exists: a missing step must go on silently.
        RegisterWindow("frmOptions", []() -> QWidget* { return &Options(); });
    }

    void init()
    {
        msgbox::ClearShown();
        g_calls.clear();
        m_ends = 0;
        // Put back before each row because loadSetsTheLanguage() empties the global and some tests
        // empty the stored ID.
        gstrCompanyID = m_company;
        SetRegistryValue(kProgramKey, "txtLocationDB", m_company);
    }

    // First, as the splash shows once per run.
    void splashShowsOnceAndAKeyHidesIt()
    {
        SetRegistryValue(kProgramKey, "txtLocationDB", "");
        // Watches the whole load, however long its requests take before the splash shows.
        QString shown;
        bool timerRunning = false;
        QTimer watch;
        // These ticks run inside the event loop of the modal splash, while MDIForm_Load() is still
        // waiting. The first sight is recorded and later ticks return at once, so the key is sent
        // a single time.
        watch.callOnTimeout([&] {
            auto* splash = qobject_cast<frmSplash*>(QApplication::activeModalWidget());
            if (!splash || !shown.isEmpty())
                return;
            shown = splash->objectName();
            // Read before the key is sent, as it has to show that the splash's own timer was still
            // running and so had not closed it.
            timerRunning = splash->Timer1->isActive();
            QTest::keyClick(splash, Qt::Key_Space);
        });
        watch.start(10);
        mdiMainMenu window;
        QVERIFY(window.MDIForm_Load());
        watch.stop();
        QCOMPARE(shown, QString("frmSplash"));
        QVERIFY2(timerRunning, "the key, not the timer, hid the splash");

        shown.clear();
        QTimer closer;
        // Closes whatever modal window turns up, not just a splash. An unexpected dialog is then
        // reported by its name instead of blocking the test.
        closer.callOnTimeout([&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        closer.start(10);
        mdiMainMenu second;
        QVERIFY(second.MDIForm_Load());
        closer.stop();
        QCOMPARE(shown, QString());
    }

    void loadSetsTheLanguage_data()
    {
        QTest::addColumn<bool>("withId");
        QTest::addColumn<QString>("stored"); // null: no row
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translate");
        QTest::newRow("empty id skips everything") << false << "French"
                                                   << ""
                                                   << "";
        // A null QString makes StoreLanguage() insert nothing, and the load falls back to English
        // without translation.
        QTest::newRow("no row") << true << QString() << "English"
                                << "0";
        QTest::newRow("French") << true << "French"
                                << "French"
                                << "1";
        // The stored text is kept as it is, and the comparison with "English" minds the case:
        // "english" counts as another language and sets the translate flag to "1".
        QTest::newRow("lower case translates") << true << "english"
                                               << "english"
                                               << "1";
        // A text that begins with a digit is refused and English is used; the blank in the next
        // row gets the same treatment.
        QTest::newRow("digit") << true << "9French"
                               << "English"
                               << "0";
        QTest::newRow("blank") << true << " "
                               << "English"
                               << "0";
    }
    void loadSetsTheLanguage()
    {
        QFETCH(bool, withId);
        QFETCH(QString, stored);
        StoreLanguage(stored);
        SetRegistryValue(kProgramKey, "txtLocationDB", withId ? m_company : QString());
        // Emptied so that the first row can show that a load without an ID leaves all three texts
        // untouched, and the other rows that the values come from this load.
        gstrCompanyID.clear();
        gstrLanguage.clear();
        gstrTranslate.clear();
        mdiMainMenu window;
        QVERIFY(window.MDIForm_Load());
        QCOMPARE(gstrCompanyID, withId ? m_company : QString());
        QTEST(gstrLanguage, "language");
        QTEST(gstrTranslate, "translate");
        QCOMPARE(m_ends, 0);
        // Takes the language row away again, so that later tests load without one.
        StoreLanguage(QString());
    }

    void noPdfReaderEndsWithTheMessage()
    {
        installation::SetValue("Installation", "PdfReader", "");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent"); // no desktop query either
        launcher::Recording launches;
        mdiMainMenu window;
        // The result is kept and checked further down, because a failing check leaves the function
        // at once. Checked here, it would leave the rest of the run with the wrong PATH and no
        // reader.
        const bool loaded = window.MDIForm_Load();
        qputenv("PATH", path);
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        QVERIFY(!loaded);
        QCOMPARE(m_ends, 1);
        QCOMPARE(msgbox::Shown().size(), 1);
        const msgbox::Box box = msgbox::Shown().first();
        QCOMPARE(box.prompt, MessageText(229));
        QCOMPARE(box.title, MessageText(230));
        // The buttons value combines several flags, so the icon is tested as a bit and not by
        // equality.
        QVERIFY(box.buttons & vbInformation);
        QCOMPARE(launches.launches().size(), 1);
        QVERIFY(launches.launches().first().document.isValid());
    }

    // The first activation of the run, so that the login runs here.
    void missingStepsGoOnSilently()
    {
        StartupSettings(true, true, "");
        // With no date stored the update check counts as due, which brings frmCheckUpdates into
        // the steps below.
        UserSetting("LastAutoUpdate", "");
        Options().chkCheckUpdates->setChecked(true);
        Options().cboStartupForm->setCurrentText("Reservations");
        mdiMainMenu window;
        window.MDIForm_Activate();
        // The steps are listed although most of their windows and commands are not registered yet,
        // and no box complains about it. This is also the one test that sees LoginUser, which is
        // why it has to stay ahead of the other activations.
        QCOMPARE(window.activationSteps,
            QStringList({ "LoginUser", "SealCompanySecrets", "LoginSecurity", "ApplyUserRights",
                "frmCheckUpdates",
                "frmTip", "frmOverview", "frmSystemMessages", "Caption", "SyncConfirmationStatuses",
                "frmBrowseReservations" }));
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(m_ends, 0);
    }

    void firstActivationRunsInOrder()
    {
        // These registrations stay in use after this test. startWindow() and
        // settingsAndAdminSkipSteps() expect the names in g_calls without registering the stubs
        // themselves.
        for (const char* name : { "frmCheckUpdates", "frmSystemMessages", "frmBrowseReservations",
                 "frmDataEntry", "frmInvoice" })
            StubWindow(name);
        StubWindow("frmTip", true);
        StubWindow("frmOverview", true);
        // Registered although the list below does not contain it: a second login would add its
        // name to g_calls and fail the comparison.
        StubCommand("LoginUser", true);
        StubCommand("ApplyUserRights");
        StubCommand("SyncConfirmationStatuses");
        StartupSettings(true, true, "1");
        UserSetting("LastAutoUpdate", "1/2/2016");
        Options().chkCheckUpdates->setChecked(true);
        // Unticked on purpose, because the activation is expected to tick it again.
        Options().chkEnableLoginSecurity->setChecked(false);
        Options().cboStartupForm->setCurrentText("Reservations");
        gstrUserID = "JANE";

        mdiMainMenu window;
        window.MDIForm_Activate();
        // The login ran at the run's first activation, and never again.
        QCOMPARE(g_calls,
            QStringList({ "ApplyUserRights", "frmCheckUpdates", "frmTip", "frmOverview",
                "frmSystemMessages", "SyncConfirmationStatuses", "frmBrowseReservations" }));
        QVERIFY(Options().chkEnableLoginSecurity->isChecked());
        QCOMPARE(window.windowTitle(), QString("Tavelle Quorvik - v.2016.13"));
        QCOMPARE(window.MDIFormDoOnce, QString("Y"));
        // Owned at start-up, so they stay above the main window.
        QCOMPARE(LoadedWindow("frmTip")->parentWidget(), &window);
        QCOMPARE(LoadedWindow("frmOverview")->parentWidget(), &window);

        // With MDIFormDoOnce at "Y" another activation must run no step and leave the title as it
        // was.
        g_calls.clear();
        window.MDIForm_Activate();
        QCOMPARE(g_calls, QStringList());
        QCOMPARE(window.windowTitle(), QString("Tavelle Quorvik - v.2016.13"));
        // Done while the main window still exists, since the tip and the overview are its children
        // and would be deleted together with it.
        UnloadAllWindows();
    }

    void settingsAndAdminSkipSteps()
    {
        StartupSettings(false, false, "0");
        // Today's date in the stored format means that the update check has already run today, so
        // it is skipped even though its box is ticked.
        UserSetting("LastAutoUpdate", QDate::currentDate().toString("M/d/yyyy"));
        Options().chkCheckUpdates->setChecked(true);
        Options().cboStartupForm->setCurrentIndex(-1);
        // For ADMIN the step ApplyUserRights is left out. Together with the settings above, only
        // SyncConfirmationStatuses remains of the stubbed steps.
        gstrUserID = "ADMIN";
        mdiMainMenu window;
        window.MDIForm_Activate();
        QCOMPARE(g_calls, QStringList({ "SyncConfirmationStatuses" }));
        // The start window rows that follow expect ApplyUserRights, so the ordinary user is put
        // back.
        gstrUserID = "JANE";
    }

    void startWindow_data()
    {
        QTest::addColumn<QString>("form");
        // The number of a toolbar button to disable, or 0 for none.
        QTest::addColumn<int>("disabledButton");
        QTest::addColumn<QString>("opened");
        QTest::newRow("trips") << "Trip History" << 0 << "frmDataEntry";
        QTest::newRow("reservations") << "Reservations" << 0 << "frmBrowseReservations";
        QTest::newRow("invoices") << "Print Invoice" << 0 << "frmInvoice";
        QTest::newRow("none") << "" << 0 << "";
        // A start window is held back when its own toolbar button is disabled: button 1 for the
        // reservations, 2 for the trips. The last row disables button 1 for the invoices, which
        // open all the same.
        QTest::newRow("reservations denied") << "Reservations" << 1 << "";
        QTest::newRow("trips denied") << "Trip History" << 2 << "";
        QTest::newRow("other button denied") << "Print Invoice" << 1 << "frmInvoice";
    }
    void startWindow()
    {
        QFETCH(QString, form);
        QFETCH(int, disabledButton);
        QFETCH(QString, opened);
        StartupSettings(false, false, "0");
        Options().chkCheckUpdates->setChecked(false);
        // Index -1 clears the choice. In a combo box that is not editable, setCurrentText() with a
        // text missing from the list would keep the choice of the row before.
        if (form.isEmpty())
            Options().cboStartupForm->setCurrentIndex(-1);
        else
            Options().cboStartupForm->setCurrentText(form);
        mdiMainMenu window;
        // Has to come before the activation, which looks at the button when it decides about the
        // start window.
        if (disabledButton)
            window.button(disabledButton)->setEnabled(false);
        window.MDIForm_Activate();
        QStringList expected { "ApplyUserRights", "SyncConfirmationStatuses" };
        if (!opened.isEmpty())
            expected << opened;
        QCOMPARE(g_calls, expected);
        if (!opened.isEmpty()) {
            QWidget* start = LoadedWindow(opened);
            QVERIFY(start && !start->isHidden());
            // Exactly one subwindow shows that the start window was placed inside the main
            // window's area and not opened on its own.
            QCOMPARE(window.mdiArea->subWindowList().size(), 1);
        }
        UnloadAllWindows();
    }

    void confirmExit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps the window") << int(vbNo);
        QTest::newRow("Yes ends and deletes TMP files") << int(vbYes);
    }
    void confirmExit()
    {
        QFETCH(int, answer);
        const QString temp = programfolder::Path("Temp Files");
        QDir().mkpath(temp);
        // Only names that begin with TMP may go, whatever their extension: TMP1.pdf and TMPreport
        // are deleted, while aTMP.txt has the letters further in and stays.
        for (const char* name : { "TMP1.pdf", "TMPreport", "keep.txt", "aTMP.txt" }) {
            QFile file(temp + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        mdiMainMenu window;
        // This is the value a finished start-up leaves behind. It is set by hand so that showing
        // the window does not run the start-up steps here.
        window.MDIFormDoOnce = "Y";
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        window.close();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().prompt, MessageText(333));
        QCOMPARE(msgbox::Shown().first().buttons & vbYesNo, int(vbYesNo));
        // Sorted by name, so the remaining files can be compared as a fixed list.
        const QStringList left = QDir(temp).entryList(QDir::Files, QDir::Name);
        if (answer == vbNo) {
            QVERIFY(window.isVisible());
            QCOMPARE(m_ends, 0);
            QCOMPARE(left.size(), 4);
        } else {
            QCOMPARE(m_ends, 1);
            QCOMPARE(left, QStringList({ "aTMP.txt", "keep.txt" }));
        }
    }

    // The notices board opens at start-up only when a check found something.
    void noticesOpenOnlyWithANotice_data()
    {
        QTest::addColumn<bool>("failedMail");
        QTest::newRow("nothing to tell") << false;
        QTest::newRow("a failed e-mail") << true;
    }
    void noticesOpenOnlyWithANotice()
    {
        QFETCH(bool, failedMail);
        // Registers the real notices window in place of the stub from the earlier test. It deletes
        // itself on closing, which the last check relies on, and the cast gives the lambda the
        // QWidget* return type.
        RegisterWindow("frmSystemMessages", [] {
            auto* board = new frmSystemMessages;
            board->setAttribute(Qt::WA_DeleteOnClose);
            return static_cast<QWidget*>(board);
        });
        StubWindow("frmBrowseReservations");
        StubCommand("LoginUser", true);
        StubCommand("ApplyUserRights");
        StubCommand("SyncConfirmationStatuses");
        StartupSettings(false, false, "1");
        Options().chkCheckUpdates->setChecked(false);
        // Emptied first so that the outcome depends on the row alone: no failed mail in the first,
        // exactly one in the second.
        ExecuteOnlineSQL(m_company, "DELETE FROM FailedEmail");
        if (failedMail)
            QVERIFY(ExecuteOnlineSQL(m_company,
                "INSERT INTO FailedEmail (MessageType, EmailAddress) VALUES ('INV', 'a@b.c')")
                        .startsWith("OK"));
        QStringList shown;
        QString text;
        QTimer closer;
        // The board is modal, so a timer has to read and close it while MDIForm_Activate() waits.
        // The text is copied before the click because the board does not outlive its closing.
        closer.callOnTimeout([&] {
            if (auto* board = qobject_cast<frmSystemMessages*>(QApplication::activeModalWidget())) {
                shown << board->objectName();
                text = board->txtMessages->toPlainText();
                board->cmdClose->click();
            }
        });
        closer.start(10);
        mdiMainMenu window;
        window.MDIForm_Activate();
        closer.stop();
        // The step is recorded in both rows. What differs is whether the board came up, which the
        // next two checks tell from the recorded name and text.
        QVERIFY(window.activationSteps.contains("frmSystemMessages"));
        QCOMPARE(shown, failedMail ? QStringList { "frmSystemMessages" } : QStringList {});
        QCOMPARE(text.isEmpty(), !failedMail);
        QVERIFY(!LoadedWindow("frmSystemMessages"));
        ExecuteOnlineSQL(m_company, "DELETE FROM FailedEmail");
    }
};

TAVELLE_TEST_MAIN(TestMainWindowStart)
#include "tst_mainwindow_start.moc"
