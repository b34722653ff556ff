#include "boxscreen.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmAddUser.h"
#include "frmLogin.h"
#include "globals.h"
#include "installation.h"
#include "modCompanySetup.h"
#include "modCreditCardPayment.h"
#include "modLogin.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "passwordhash.h"
#include "programfolder.h"
#include "testenv.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Attempt {
    QString user; // typed key by key
    QString password;
    bool cancel = false;
    // How a cancelling attempt leaves: "" its Cancel button, "close" the window's close
    // button, "escape" the key.
    QString leave = {};
};

// Answers the login windows one attempt each, and the add-user dialog with a password,
// without any modal loop. Records what the user-name box showed after typing.
class Driver {
public:
    QList<Attempt> attempts;
    QString adminPassword;
    QStringList shownUsers;
    QStringList presetUsers; // what the user-name box held as the window opened
    QStringList addUserIds;
    // Typed into a Change Password window asked after the login, one after another until
    // one is taken; none left: its Cancel.
    QStringList newPasswords;
    // The windows in the order they came: "login", or the add-user window's title, with
    // its notice when it showed one.
    QStringList windows;
    int logins = 0;

    void install()
    {
        SetModalRunner([this](QDialog& dialog) {
            if (auto* login = qobject_cast<frmLogin*>(&dialog)) {
                ++logins;
                windows.append("login");
                const Attempt attempt
                    = attempts.isEmpty() ? Attempt { {}, {}, true } : attempts.takeFirst();
                presetUsers.append(login->txtUserName->text());
                login->txtUserName->clear();
                QTest::keyClicks(login->txtUserName, attempt.user);
                shownUsers.append(login->txtUserName->text());
                login->txtPassword->setText(attempt.password);
                if (attempt.leave == "close") {
                    // A dialog's close rejects it only while it is shown.
                    login->show();
                    login->close();
                } else if (attempt.leave == "escape") {
                    QTest::keyClick(login, Qt::Key_Escape);
                } else {
                    (attempt.cancel ? login->cmdCancel : login->cmdOK)->click();
                }
            } else if (auto* add = qobject_cast<frmAddUser*>(&dialog)) {
                addUserIds.append(
                    add->txtUserID->text() + (add->txtUserID->isEnabled() ? "" : "*"));
                windows.append(add->windowTitle()
                    + (add->lblNotice->isHidden() ? QString() : ": " + add->lblNotice->text()));
                if (!add->lblNotice->isHidden()) {
                    while (!newPasswords.isEmpty() && add->result() != QDialog::Accepted) {
                        const QString typed = newPasswords.takeFirst();
                        add->txtNewPassword->setText(typed);
                        add->txtConfirmPassword->setText(typed);
                        add->cmdOK->click();
                    }
                    if (add->result() != QDialog::Accepted)
                        add->cmdCancel->click();
                    return;
                }
                add->txtNewPassword->setText(adminPassword);
                add->txtConfirmPassword->setText(adminPassword);
                add->cmdOK->click();
            }
        });
    }
};

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    int m_ends = 0;

    QString StoredPassword(const QString& user)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT Password FROM UserMaster WHERE UserID = '%1'").arg(user), rows);
        return rows(1, 1);
    }
    void WriteMarkerFile(const QString& plain)
    {
        QFile file(programfolder::Path("softwareID.id"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("\"" + EncipherSoftwareID(plain) + "\",other\r\n").toLatin1());
    }
    void InsertAdmin(const QString& password)
    {
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO UserMaster VALUES ('ADMIN', '" + HashPassword(password)
                + "', ' ', ' ', ' ')")
                    .startsWith("OK"));
    }

private slots:
    void initTestCase()
    {
        // The first fill of the program folder brought the installation's first-run file; it
        // is not the marker, so a fresh installation starts with security and the notice.
        QFile shipped(programfolder::Path("softwareID.id"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QString field = FirstDelimitedField(QString::fromLatin1(shipped.readAll()));
        QVERIFY(!DecipherSoftwareID(field).isEmpty());
        QVERIFY(DecipherSoftwareID(field) != installation::Setting("FirstRunMarker"));
        QCOMPARE(field, EncipherSoftwareID(DecipherSoftwareID(field)));
        shipped.close();
        QFile::remove(programfolder::Path("softwareID.id"));

        installation::SetValue("Installation", "PasswordIterations", 1000);
        QVERIFY(m_service.start());
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        SetProgramEnd([this] { ++m_ends; });
    }

    void init()
    {
        gstrCompanyID = m_service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        msgbox::ClearShown();
        m_ends = 0;
        SetModalRunner({});
    }

    void hashesAreSaltedAndExact()
    {
        const QString stored = HashPassword("Secret1");
        QVERIFY(stored.startsWith("pbkdf2$1000$"));
        QVERIFY(stored != HashPassword("Secret1"));
        QVERIFY(VerifyPassword("Secret1", stored));
        QVERIFY(!VerifyPassword("secret1", stored));
        QVERIFY(!VerifyPassword("", HashPassword("")));
        QVERIFY(!VerifyPassword("Secret1", "Secret1"));
        QVERIFY(!VerifyPassword("Secret1", ""));
        QCOMPARE(DecipherSoftwareID("not hex"), QString());
    }

    void firstRunWithOtherContentTurnsSecurityOn()
    {
        WriteMarkerFile("something else");
        msgbox::QueueAnswer(vbOK);
        QVERIFY(ProvisionFirstRun());
        const QString initial = installation::Setting("InitialAdminPassword");
        QCOMPARE(msgbox::Shown().size(), 1);
        const msgbox::Box notice = msgbox::Shown().first();
        QCOMPARE(notice.title, QString("TAVELLE QUORVIK SECURITY NOTICE"));
        QCOMPARE(notice.buttons, vbOKOnly | vbInformation);
        QCOMPARE(notice.prompt,
            "IMPORTANT! A new user security system has been added.  Your temporary administrator "
            "login credentials are: \r\n\r\nUsername: ADMIN     Password: "
                + initial
                + "\r\n\r\nPlease change the administrator password as soon as possible.");
        QCOMPARE(GetStoredSetting({}, "chkEnableLoginSecurity"), QString("1"));
        const QString stored = StoredPassword("ADMIN");
        QVERIFY(VerifyPassword(initial, stored));
        QVERIFY(!stored.contains(initial));
        QVERIFY(!stored.contains(ScrambleText(initial, CardScrambleKey())));
        QVERIFY(!QFile::exists(programfolder::Path("softwareID.id")));
        // A second start finds no file.
        QVERIFY(!ProvisionFirstRun());
        QCOMPARE(msgbox::Shown().size(), 1);
    }

    void firstRunWithTheMarkerLeavesSecurityOff()
    {
        const QString marker = installation::Setting("FirstRunMarker");
        WriteMarkerFile(marker);
        QVERIFY(ProvisionFirstRun());
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(GetStoredSetting({}, "chkEnableLoginSecurity"), QString("0"));
        QVERIFY(VerifyPassword(marker, StoredPassword("ADMIN")));
    }

    void firstRunKeepsAnExistingAdministrator()
    {
        InsertAdmin("kept1");
        WriteMarkerFile(installation::Setting("FirstRunMarker"));
        QVERIFY(ProvisionFirstRun());
        QVERIFY(VerifyPassword("kept1", StoredPassword("ADMIN")));
        QVERIFY(!QFile::exists(programfolder::Path("softwareID.id")));
    }

    // Each station that joins a company brings its own first-run file; after the
    // administrator changed the password, neither a second ADMIN row nor the shipped password
    // appears, and the company's login security stays as the first station set it.
    void stationsJoiningKeepOneAdministrator_data()
    {
        QTest::addColumn<bool>("joinWithMarker");
        QTest::newRow("joining with security") << false;
        QTest::newRow("joining without security") << true;
    }
    void stationsJoiningKeepOneAdministrator()
    {
        QFETCH(bool, joinWithMarker);
        const QString initial = installation::Setting("InitialAdminPassword");
        WriteMarkerFile("first station");
        msgbox::QueueAnswer(vbOK);
        QVERIFY(ProvisionFirstRun());
        QVERIFY(msgbox::ShownPrompts().first().contains("Password: " + initial));
        gstrUserID = "ADMIN";
        frmAddUser change;
        change.SetUser("ADMIN", true);
        change.txtNewPassword->setText("Changed1");
        change.txtConfirmPassword->setText("Changed1");
        msgbox::QueueAnswer(vbOK);
        change.cmdOK->click();
        for (int station = 2; station <= 3; ++station) {
            msgbox::ClearShown();
            WriteMarkerFile(joinWithMarker ? installation::Setting("FirstRunMarker") : "joined");
            msgbox::QueueAnswer(vbOK);
            QVERIFY(ProvisionFirstRun());
            QCOMPARE(msgbox::ShownPrompts(),
                joinWithMarker ? QStringList() : QStringList { JoinedSecurityNoticeText() });
            QVERIFY(!JoinedSecurityNoticeText().contains(initial));
            QVERIFY(!QFile::exists(programfolder::Path("softwareID.id")));
        }
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, "SELECT Password FROM UserMaster WHERE UserID = 'ADMIN'", rows);
        QCOMPARE(rows.Rows(), 1);
        QVERIFY(VerifyPassword("Changed1", rows(1, 1)));
        QCOMPARE(GetStoredSetting({}, "chkEnableLoginSecurity"), QString("1"));
    }

    void loginLoopsUntilTheRightPassword()
    {
        WriteMarkerFile("x");
        msgbox::QueueAnswer(vbOK);
        const QString initial = installation::Setting("InitialAdminPassword");
        Driver driver;
        driver.attempts = { { "admin", initial.toUpper() }, { "admin", "" }, { "nobody", initial },
            { "admin", initial } };
        driver.install();
        QVERIFY(LoginUser());
        QCOMPARE(driver.logins, 4);
        QCOMPARE(driver.shownUsers, QStringList({ "ADMIN", "ADMIN", "NOBODY", "ADMIN" }));
        QCOMPARE(gstrUserID, QString("ADMIN"));
        QCOMPARE(m_ends, 0);
        QVERIFY(driver.addUserIds.isEmpty());
    }

    // An office made before its first start made a password of its own: a user (ADMIN or
    // another) still holding a shipped one is asked for a new one right after the login,
    // before the login returns (so before any menu, Overview or Tip). Neither empty nor a
    // shipped one is taken.
    void shippedPasswordIsReplacedFirst_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("setting");
        QTest::newRow("ADMIN, the first password") << "ADMIN" << "InitialAdminPassword";
        QTest::newRow("a clerk, the first password") << "CLERK" << "InitialAdminPassword";
        QTest::newRow("ADMIN, the first-run marker") << "ADMIN" << "FirstRunMarker";
    }
    void shippedPasswordIsReplacedFirst()
    {
        QFETCH(QString, user);
        QFETCH(QString, setting);
        const QString shipped = installation::ShippedSetting(setting);
        QVERIFY(!shipped.isEmpty());
        if (user != "ADMIN")
            InsertAdmin("Own#Admin1");
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO UserMaster VALUES ('" + user + "', '" + HashPassword(shipped)
                + "', ' ', ' ', ' ')")
                    .startsWith("OK"));
        Driver driver;
        driver.attempts = { { user.toLower(), shipped } };
        driver.newPasswords = { "", installation::ShippedSetting("InitialAdminPassword"),
            installation::ShippedSetting("FirstRunMarker"), "Fresh#7" };
        driver.install();
        QVERIFY(LoginUser());
        QCOMPARE(gstrUserID, user);
        QCOMPARE(driver.windows,
            QStringList({ "login", "Change Password: " + ShippedPasswordNoticeText(user) }));
        QCOMPARE(driver.addUserIds, QStringList { user + "*" });
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "message 34", ShippedPasswordRefusedText(), ShippedPasswordRefusedText(),
                "The password of " + user + " was changed." }));
        QVERIFY(ShippedPasswordNoticeText(user).contains("README"));
        const QString stored = StoredPassword(user);
        QVERIFY(VerifyPassword("Fresh#7", stored));
        QVERIFY(!HoldsShippedPassword(stored));
        // The next login with the new password asks nothing.
        driver.windows.clear();
        driver.attempts = { { user, "Fresh#7" } };
        QVERIFY(LoginUser());
        QCOMPARE(driver.windows, QStringList { "login" });
    }

    // Cancel in place of a new password logs nobody in: the login comes again, the shipped
    // password stays as it was, and the login's own Cancel ends the program.
    void cancellingTheNewPasswordLogsNobodyIn()
    {
        const QString shipped = installation::ShippedSetting("InitialAdminPassword");
        InsertAdmin(shipped);
        Driver driver;
        driver.attempts = { { "ADMIN", shipped } };
        driver.install();
        QVERIFY(!LoginUser());
        QCOMPARE(driver.windows,
            QStringList({ "login", "Change Password: " + ShippedPasswordNoticeText("ADMIN"),
                "login" }));
        QCOMPARE(driver.presetUsers, QStringList({ "", "ADMIN" }));
        QCOMPARE(gstrUserID, QString());
        QCOMPARE(m_ends, 1);
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        QVERIFY(VerifyPassword(shipped, StoredPassword("ADMIN")));
    }

    // The first password this installation's first start made at random (shown once) is
    // the office's own: its login asks nothing more. A shipped password is refused in every
    // use of the password window, a new user's too.
    void ownFirstPasswordAsksNothing()
    {
        const QString own = installation::Setting("InitialAdminPassword");
        QVERIFY(!IsShippedPassword(own));
        QVERIFY(IsShippedPassword(installation::ShippedSetting("InitialAdminPassword")));
        QVERIFY(!IsShippedPassword(""));
        InsertAdmin(own);
        Driver driver;
        driver.attempts = { { "ADMIN", own } };
        driver.install();
        QVERIFY(LoginUser());
        QCOMPARE(driver.windows, QStringList { "login" });

        SetModalRunner({});
        frmAddUser add;
        QTest::keyClicks(add.txtUserID, "clerk");
        add.txtNewPassword->setText(installation::ShippedSetting("InitialAdminPassword"));
        add.txtConfirmPassword->setText(installation::ShippedSetting("InitialAdminPassword"));
        add.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { ShippedPasswordRefusedText() });
        QCOMPARE(add.result(), int(QDialog::Rejected));
        QCOMPARE(StoredPassword("CLERK"), QString());
    }

    // The login of a computer without the office's key says so, never that the service
    // cannot be reached nor that the password is wrong.
    void loginOfAComputerWithoutTheKeyIsTold()
    {
        InsertAdmin("pw");
        const QString suffix = installation::Setting("SignatureSuffix");
        int logins = 0;
        // Only the login's own request is signed with this computer's other key.
        SetModalRunner([&](QDialog& dialog) {
            auto* login = qobject_cast<frmLogin*>(&dialog);
            QVERIFY(login);
            if (++logins == 1) {
                installation::SetValue(
                    "Installation", "SignatureSuffix", "ThisComputersOwnSuffix0123456789");
                login->txtUserName->setText("ADMIN");
                login->txtPassword->setText("pw");
                login->cmdOK->click();
            } else {
                installation::SetValue("Installation", "SignatureSuffix", suffix);
                login->cmdCancel->click();
            }
        });
        const bool loggedIn = LoginUser();
        installation::SetValue("Installation", "SignatureSuffix", suffix);
        QVERIFY(!loggedIn);
        QCOMPARE(logins, 2);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        const QString told = msgbox::ShownPrompts().first();
        QVERIFY2(told.startsWith("The data service at http://" + m_service.host()
                     + " refused this computer's signature: this computer does not hold the "
                       "office's key. Copy the lines SignaturePrefix and SignatureSuffix"),
            qPrintable(told));
        SetModalRunner({});
        SaveBoxScreen(nullptr, "login-signaturerefused");
    }

    void cancelEndsTheProgram_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("Cancel") << "";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void cancelEndsTheProgram()
    {
        QFETCH(QString, leave);
        InsertAdmin("pw");
        Driver driver;
        driver.attempts
            = { { "ADMIN", "bad" }, { "ADMIN", "bad" }, { "ADMIN", "pw", true, leave } };
        driver.install();
        QVERIFY(!LoginUser());
        QCOMPARE(driver.logins, 3);
        QCOMPARE(m_ends, 1);
        // The administrator exists: no question, only the two failed attempts told.
        QCOMPARE(msgbox::ShownPrompts(), QStringList(2, WrongLoginText()));
    }

    void wrongPasswordOrUserIsTold()
    {
        InsertAdmin("pw");
        Driver driver;
        driver.attempts = { { "ADMIN", "bad" }, { "NOBODY", "pw" }, { "ADMIN", "pw" } };
        driver.install();
        QVERIFY(LoginUser());
        QCOMPARE(driver.logins, 3);
        // The same words for a wrong password and an unknown user.
        QCOMPARE(msgbox::ShownPrompts(), QStringList(2, WrongLoginText()));
        // Each attempt after a refused one keeps the user name typed.
        QCOMPARE(driver.presetUsers, QStringList({ "", "ADMIN", "NOBODY" }));
        QVERIFY(!WrongLoginText().contains("ADMIN"));

        // With the service stopped the login says so instead of blaming the password.
        m_service.stop();
        msgbox::ClearShown();
        driver.attempts = { { "ADMIN", "pw" } };
        QVERIFY(!LoginUser());
        QVERIFY(msgbox::ShownPrompts().contains(
            "The data service at http://" + m_service.host() + " cannot be reached."));
        QVERIFY(m_service.start(m_service.dataDir()));
    }

    void nobodyToAnswerEndsInsteadOfWaiting()
    {
        InsertAdmin("pw");
        QVERIFY(!LoginUser());
        QCOMPARE(m_ends, 1);
    }

    void missingAdministratorIsCreatedFirst()
    {
        Driver driver;
        driver.adminPassword = "Start9";
        driver.attempts = { { "ADMIN", "Start9" } };
        driver.install();
        msgbox::QueueAnswer(vbOK);
        QVERIFY(LoginUser());
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 239" });
        QCOMPARE(driver.addUserIds, QStringList { "ADMIN*" });
        QVERIFY(VerifyPassword("Start9", StoredPassword("ADMIN")));
        QCOMPARE(strNewUser, QString("ADMIN"));
    }

    void onlyTheAdministratorChangesTheAdministrator()
    {
        InsertAdmin("pw");
        gstrUserID = "CLERK";
        frmAddUser dialog;
        dialog.SetUser("ADMIN", true);
        dialog.txtNewPassword->setText("taken");
        dialog.txtConfirmPassword->setText("taken");
        msgbox::QueueAnswer(vbOK);
        dialog.cmdOK->click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(VerifyPassword("pw", StoredPassword("ADMIN")));
        gstrUserID = "ADMIN";
        dialog.cmdOK->click();
        QVERIFY(VerifyPassword("taken", StoredPassword("ADMIN")));
    }

    // Add User of an id that exists is refused and keeps its password; Edit User (the id
    // locked) changes it.
    void addingAnExistingUserKeepsItsPassword()
    {
        gstrUserID = "ADMIN";
        for (const QString password : { "first1", " second2 " }) {
            frmAddUser dialog;
            QTest::keyClicks(dialog.txtUserID, "clerk");
            QCOMPARE(dialog.txtUserID->text(), QString("CLERK"));
            dialog.txtNewPassword->setText(password);
            dialog.txtConfirmPassword->setText(password.trimmed());
            msgbox::QueueAnswer(vbOK);
            dialog.cmdOK->click();
        }
        QVERIFY(msgbox::ShownPrompts().last().startsWith("The user CLERK already exists."));
        QueryResult rows;
        GetOnlineRecords(
            gstrCompanyID, "SELECT count(*) FROM UserMaster WHERE UserID = 'CLERK'", rows);
        QCOMPARE(rows(1, 1), QString("1"));
        QVERIFY(VerifyPassword("first1", StoredPassword("CLERK")));
        frmAddUser edit;
        edit.SetUser("CLERK", true);
        edit.txtNewPassword->setText("third3");
        edit.txtConfirmPassword->setText("third3");
        msgbox::QueueAnswer(vbOK);
        edit.cmdOK->click();
        QVERIFY(VerifyPassword("third3", StoredPassword("CLERK")));
    }

    void passwordPairs_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("message");
        QTest::newRow("same") << "abc"
                              << "abc" << 0;
        QTest::newRow("blanks in both") << " abc"
                                        << " abc" << 33;
        QTest::newRow("blanks in the new one only") << " abc "
                                                    << "abc" << 0;
        QTest::newRow("both empty") << ""
                                    << "" << 34;
        QTest::newRow("blanks, empty confirmation") << "  "
                                                    << "" << 34;
        QTest::newRow("blanks in both, only blanks") << "  "
                                                     << "  " << 33;
        QTest::newRow("different case") << "abc"
                                        << "ABC" << 33;
    }
    void passwordPairs()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(int, message);
        QCOMPARE(PasswordPairMessage(password, confirmation), message);
    }
};

TAVELLE_TEST_MAIN(TestLogin)
#include "tst_login.moc"
