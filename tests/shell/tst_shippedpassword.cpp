// An office made before its first start made passwords of its own: its ADMIN still holds the
// shipped first password. The program's start asks for a new one before the main window
// opens anything, and a Cancel there logs nobody in.
#include "boxscreen.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmAddUser.h"
#include "frmLogin.h"
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modLogin.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "passwordhash.h"
#include "programfolder.h"
#include "programkeys.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The start-up windows that have opened, by name.
QStringList OpenStartWindows()
{
    QStringList open;
    for (QWidget* widget : QApplication::allWidgets())
        if ((widget->objectName() == u"frmTip" || widget->objectName() == u"frmOverview")
            && widget->isVisible())
            open << widget->objectName();
    return open;
}

} // namespace

class TestShippedPassword : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    QString m_shipped;
    int m_ends = 0;

    QString StoredPassword()
    {
        QueryResult rows;
        GetOnlineRecords(
            gstrCompanyID, "SELECT Password FROM UserMaster WHERE UserID = 'ADMIN'", rows);
        return rows.Value(1, 1);
    }

    // Runs the main window's first activation: the login answers ADMIN with the shipped
    // password, then Cancel; the new-password window types newPassword (none: Cancel). What
    // the main window had done and shown when the new password was asked is kept.
    void Activate(mdiMainMenu& window, const QString& newPassword, QStringList& stepsAsked,
        QStringList& openAsked)
    {
        int logins = 0;
        SetModalRunner([&](QDialog& dialog) {
            if (auto* login = qobject_cast<frmLogin*>(&dialog)) {
                if (++logins > 1) {
                    login->cmdCancel->click();
                    return;
                }
                QTest::keyClicks(login->txtUserName, "admin");
                login->txtPassword->setText(m_shipped);
                login->cmdOK->click();
            } else if (auto* change = qobject_cast<frmAddUser*>(&dialog)) {
                stepsAsked = window.activationSteps;
                openAsked = OpenStartWindows();
                QCOMPARE(change->windowTitle(), QString("Change Password"));
                QVERIFY(!change->lblNotice->isHidden());
                QVERIFY(!change->txtUserID->isEnabled());
                QCOMPARE(change->txtUserID->text(), QString("ADMIN"));
                if (newPassword.isEmpty()) {
                    change->cmdCancel->click();
                    return;
                }
                change->txtNewPassword->setText(newPassword);
                change->txtConfirmPassword->setText(newPassword);
                change->cmdOK->click();
            }
        });
        window.MDIForm_Activate();
        SetModalRunner({});
    }

private slots:
    void initTestCase()
    {
        m_shipped = installation::ShippedSetting("InitialAdminPassword");
        QVERIFY(!m_shipped.isEmpty());
        // The installation of before: its first start is long done, its settings kept the
        // shipped first password, and its administrator was made with it.
        QFile::remove(programfolder::Path("softwareID.id"));
        installation::SetValue("Installation", "InitialAdminPassword", m_shipped);
        installation::SetValue("Installation", "PasswordIterations", 1000);
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        QVERIFY(m_service.start());
        gstrCompanyID = m_service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + gstrCompanyID
                + "', '')")
                    .startsWith("OK"));
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO UserMaster VALUES ('ADMIN', '" + HashPassword(m_shipped)
                + "', ' ', ' ', ' ')")
                    .startsWith("OK"));
        SetRegistryValue(kProgramKey, "txtLocationDB", gstrCompanyID);
        const QString today = QDate::currentDate().toString("M/d/yyyy");
        SaveSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate", today);
        SaveSetting("Tavelle Quorvik", "Settings", "Show Tips at Startup", "True");
        SaveSetting("Tavelle Quorvik", "Settings", "ShowOverview", "True");
        SaveSetting("Tavelle Quorvik", "Settings", "SystemMessages", "0");
        SetProgramEnd([this] { ++m_ends; });
        RegisterShellWindows();
    }

    void init()
    {
        msgbox::ClearShown();
        m_ends = 0;
    }

    // First: the login of the run happens at the first activation that logs someone in.
    void cancelLogsNobodyIn()
    {
        mdiMainMenu window;
        AcceptModalNamed("frmSplash");
        QVERIFY(window.MDIForm_Load());
        QStringList stepsAsked, openAsked;
        Activate(window, {}, stepsAsked, openAsked);
        QCOMPARE(stepsAsked, QStringList { "LoginUser" });
        QCOMPARE(openAsked, QStringList());
        // Back at the login, whose Cancel ends the program: nothing else ran.
        QCOMPARE(m_ends, 1);
        QCOMPARE(window.activationSteps, QStringList { "LoginUser" });
        QCOMPARE(OpenStartWindows(), QStringList());
        QCOMPARE(gstrUserID, QString());
        QVERIFY(VerifyPassword(m_shipped, StoredPassword()));
    }

    void newPasswordComesBeforeEverything()
    {
        UnloadAllWindows();
        mdiMainMenu window;
        QVERIFY(window.MDIForm_Load());
        QStringList stepsAsked, openAsked;
        Activate(window, "Office#2027", stepsAsked, openAsked);
        QCOMPARE(stepsAsked, QStringList { "LoginUser" });
        QCOMPARE(openAsked, QStringList());
        QCOMPARE(m_ends, 0);
        QCOMPARE(gstrUserID, QString("ADMIN"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "The password of ADMIN was changed." });
        QVERIFY(window.activationSteps.indexOf("frmTip") > 0);
        QVERIFY(window.activationSteps.indexOf("frmOverview") > 0);
        const QString stored = StoredPassword();
        QVERIFY(VerifyPassword("Office#2027", stored));
        QVERIFY(!VerifyPassword(m_shipped, stored));
    }

    // The window as the user meets it, a shipped password typed as the new one: refused,
    // the window stays with its notice. TAVELLE_SCREENS keeps the picture.
    void shippedNewPasswordIsRefusedInTheWindow()
    {
        gstrUserID = "ADMIN";
        frmAddUser change;
        change.AskInPlaceOfShipped("ADMIN");
        change.show();
        QVERIFY(QTest::qWaitForWindowExposed(&change));
        change.txtNewPassword->setText(m_shipped);
        change.txtConfirmPassword->setText(m_shipped);
        change.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { ShippedPasswordRefusedText() });
        QVERIFY(change.isVisible());
        QCOMPARE(change.txtNewPassword->text(), QString());
        QVERIFY(VerifyPassword("Office#2027", StoredPassword()));
        // The notice is read whole: no line of it cut by the window's edge.
        QVERIFY(change.lblNotice->width() >= change.lblNotice->minimumSizeHint().width());
        QVERIFY(change.lblNotice->height() >= change.lblNotice->heightForWidth(change.lblNotice->width()));
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
            DrawNow(&change);
            change.grab().save(dir + "/changepassword-shipped.png");
        }
        SaveBoxScreen(&change, "changepassword-shippedrefused");
    }
};

TAVELLE_TEST_MAIN(TestShippedPassword)
#include "tst_shippedpassword.moc"
