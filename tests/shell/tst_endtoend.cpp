/*
 * Plays two starts of the program in one process. In the first a new company id is obtained, the
 * administrator logs in with the initial password and adds a clerk who lacks one right. In the
 * second that clerk logs in and the missing right is enforced. The second part depends on the user
 * and company the first one stored, so both are a single test. Each modal dialog is filled in by a
 * runner that must be installed before the call that opens it.
 */
#include "dataservicefixture.h"
#include "frmAddUser.h"
#include "frmLogin.h"
#include "frmMenus.h"
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modLogin.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Logs the given user in at the first login window.
void AnswerLogin(const QString& user, const QString& password)
{
    // User and password are captured by value, since the runner is called after this function has
    // returned.
    SetModalRunner([user, password](QDialog& dialog) {
        auto* login = qobject_cast<frmLogin*>(&dialog);
        QVERIFY(login);
        // The name is typed in small letters, "admin" for "ADMIN", while the tests expect the user
        // in capitals afterwards. The password is set as text and keeps its case.
        QTest::keyClicks(login->txtUserName, user.toLower());
        login->txtPassword->setText(password);
        login->cmdOK->click();
    });
}

int SecurityNotices()
{
    int notices = 0;
    // Adds 1 for each box with this exact title and 0 for the others.
    for (const msgbox::Box& box : msgbox::Shown())
        notices += box.title == u"TAVELLE QUORVIK SECURITY NOTICE";
    return notices;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    int m_ends = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        SetProgramEnd([this] { ++m_ends; });
        // /bin/true does nothing and reports success, so no real reader opens.
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        // A low count keeps the password hashing quick during the test.
        installation::SetValue("Installation", "PasswordIterations", 1000);
        const QString today = QDate::currentDate().toString("M/d/yyyy");
        SaveSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate", today);
        SaveSetting("Tavelle Quorvik", "Settings", "Show Tips at Startup", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "ShowOverview", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "SystemMessages", "0");
        // With no company stored, the first start has to go through the set-up.
        SetRegistryValue(kProgramKey, "txtLocationDB", "");
        RegisterShellWindows();
    }

    void firstStartThenARestrictedUser()
    {
        // This file marks a first run. It has to be there now and must be gone after the first
        // login.
        QVERIFY(QFile::exists(programfolder::Path("softwareID.id")));
        const QString initial = installation::Setting("InitialAdminPassword");
        {
            // The inner block destroys this main window before the second start makes its own.
            mdiMainMenu window;
            // Prepared ahead of MDIForm_Load(), which would otherwise wait at the splash window.
            AcceptModalNamed("frmSplash");
            QVERIFY(window.MDIForm_Load());
            msgbox::ClearShown();
            msgbox::QueueAnswer(vbOK); // the security notice
            AnswerLogin("ADMIN", initial);
            // The login takes place in here, so the runner and the answer to the notice must be
            // ready.
            window.MDIForm_Activate();
            QCOMPARE(m_ends, 0);
            // The set-up obtained a new company id and stored it.
            QVERIFY(gstrCompanyID.size() >= 5);
            QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), gstrCompanyID);
            // The shipped first-run file: login security on, and the notice names the
            // initial password that the administrator then logged in with.
            QVERIFY(!QFile::exists(programfolder::Path("softwareID.id")));
            QCOMPARE(SecurityNotices(), 1);
            // The line break is part of the comparison, so the password must end there and not
            // merely begin like the initial one.
            QVERIFY(msgbox::ShownPrompts().join("\n").contains(
                "Username: ADMIN     Password: " + initial + "\r\n"));
            QCOMPARE(GetStoredSetting({}, "chkEnableLoginSecurity"), QString("1"));
            QCOMPARE(gstrUserID, QString("ADMIN"));
            // Rights are not applied to the administrator, whose security, preferences and first
            // toolbar actions stay enabled.
            QVERIFY(!window.activationSteps.contains("ApplyUserRights"));
            for (const char* name :
                { "mnuOptionsSecurity", "mnuOptionsPreferences", "Toolbar1_1" }) {
                auto* action = window.findChild<QAction*>(name);
                QVERIFY2(action && action->isEnabled(), name);
            }

            // The administrator adds a clerk with every right but the reservation list.
            SetModalRunner([](QDialog& dialog) {
                // Takes the place of the login runner, which would fail on this dialog.
                auto* add = qobject_cast<frmAddUser*>(&dialog);
                QVERIFY(add);
                QTest::keyClicks(add->txtUserID, "clerk");
                add->txtNewPassword->setText("Clerk#1");
                add->txtConfirmPassword->setText("Clerk#1");
                add->cmdOK->click();
            });
            frmMenus users;
            // The window is never shown here, so its loading step is called by hand.
            users.Form_Load();
            users.cmdAddUser->click();
            // "clerk" was typed; the new user is listed in capitals and already selected, so the
            // rights below go to that user.
            QCOMPARE(users.Combo1->currentText(), QString("CLERK"));
            QCOMPARE(users.List1->item(0)->text(), QString("Reservations"));
            // A new user has no right yet: the administrator gives all but the first.
            for (int i = 0; i < users.List1->count(); ++i) {
                QCOMPARE(users.List1->item(i)->checkState(), Qt::Unchecked);
                // Item 0, "Reservations", stays off and the rest are switched on. The second start
                // tests exactly this difference.
                users.List1->item(i)->setCheckState(i == 0 ? Qt::Unchecked : Qt::Checked);
            }
            msgbox::QueueAnswer(vbOK);
            users.cmdAccept->click();
            QVERIFY(msgbox::ShownPrompts().last().endsWith(": CLERK"));
        }
        // Unloads the windows of the first start, so the second one loads them afresh.
        UnloadAllWindows();

        // The next start: the clerk logs in and the rights apply.
        auto* options = qobject_cast<QComboBox*>(
            LoadWindow("frmOptions")->findChild<QComboBox*>("cboStartupForm"));
        QVERIFY(options);
        // Chooses as start-up window the one the clerk may not open; the end of the test checks
        // that it was not opened.
        options->setCurrentText("Reservations");
        mdiMainMenu window;
        QVERIFY(window.MDIForm_Load());
        msgbox::ClearShown();
        AnswerLogin("CLERK", "Clerk#1");
        // The login is called directly here, so its result can be checked before the main window
        // is activated.
        QVERIFY(LoginUser());
        QCOMPARE(gstrUserID, QString("CLERK"));
        QCOMPARE(SecurityNotices(), 0);
        window.MDIForm_Activate();
        QVERIFY(window.activationSteps.contains("ApplyUserRights"));
        // Button 1 belongs to the right that was held back, button 2 to one that was given, so
        // rights are taken away one by one and not all together.
        QVERIFY(!window.button(1)->isEnabled());
        QVERIFY(window.button(2)->isEnabled());
        QVERIFY(!UserMayOpen(ToolbarKey(1)));
        QVERIFY(!window.activationSteps.contains("frmBrowseReservations"));
        QCOMPARE(m_ends, 0);
    }
};

TAVELLE_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
