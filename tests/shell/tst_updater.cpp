/*
 * Runs the update check against a local web service and a local FTP server, with a freshly made
 * signing key, and also tests the version, script and signature helpers by themselves. A typical
 * window test publishes a version list and installers, queues an answer for the prompt, calls
 * CheckForUpdates and then reads what was left behind: prompts shown, files, recorded launches,
 * the stored date and the number of program ends. Settings, published files and the message queue
 * are shared between tests, so a test that changes a setting puts it back. Answers must be queued
 * before the call that prompts.
 */
#include "closedport.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmCheckUpdates.h"
#include "frmOptions.h"
#include "ftpserverfixture.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "modUpdate.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "signature.h"
#include "signingkey.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

} // namespace

// QtTest runs the private slots in the order they are declared and skips the helpers above them. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestUpdater : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    FtpServerFixture m_ftp;
    SigningKey m_key;
    // Counts how often the program was asked to end. The handler set in initTestCase adds one
    // instead of ending the test run.
    int m_ends = 0;

    QString remote(const QString& name) const { return m_ftp.path("Kp/Downloads/" + name); }
    // A failing QVERIFY in a helper returns from the helper only: the test is marked failed, but
    // the caller goes on.
    void publishList(const QByteArray& text)
    {
        QVERIFY(testenv::WriteFile(
            m_service.dataDir() + "/Downloads/TavelleQuorvikOnlineCurrentVersion.txt", text));
    }
    // With sign false the installer is left without a signature file.
    void publishInstaller(const QString& name, const QByteArray& bytes, bool sign = true)
    {
        QVERIFY(testenv::WriteFile(remote(name), bytes));
        // An earlier test may have published a signature under the same name, as happens with
        // second.exe, so it is removed before deciding whether to write a new one.
        QFile::remove(remote(name + ".sig"));
        if (sign)
            QVERIFY(testenv::WriteFile(remote(name + ".sig"), m_key.sign(bytes)));
    }
    QString lastAutoUpdate() const
    {
        return GetSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate");
    }

private slots:
    void initTestCase()
    {
        // Comes first because the company ID used in the next lines is read from the global
        // afterwards.
        QVERIFY(StartCompany(m_service));
        const QString company = gstrCompanyID;
        SetRegistryValue(kProgramKey, "txtLocationDB", company);
        // The options window finds its company and runs no set-up.
        ExecuteOnlineSQL(company,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + company
                + "', '')");
        // Gives each message number a recognisable text, so a prompt using entry 107 shows up as
        // "message 107".
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        SetProgramEnd([this] { ++m_ends; });
        // The installed version for the window tests: a list entry counts as newer only above
        // 2.00.00.00.
        QCoreApplication::setApplicationVersion("2.0.0.0");

        QVERIFY(m_ftp.start());
        const FtpAccount maker = m_ftp.reader();
        installation::SetValue("Installation", "UpdateFtpHost", maker.host);
        installation::SetValue("Installation", "UpdateFtpUser", maker.user);
        // The password setting holds scrambled text, so tests that replace it must scramble with
        // the same key.
        installation::SetValue(
            "Installation", "UpdateFtpPassword", ScrambleText(maker.password, MailScrambleKey()));
        // Installers signed by m_key match this public key.
        installation::SetValue("Installation", "UpdatePublicKey", m_key.publicHex());
    }

    // Runs before each test and each data row. The old date lets a test tell a recorded check
    // (today) from one that left the setting alone. Published lists and installers are not cleared
    // here.
    void init()
    {
        msgbox::ClearShown();
        m_ends = 0;
        SaveSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate", "1/1/2020");
        QDir(programfolder::Path("Temp Files")).removeRecursively();
    }

    void versionsCompareByField_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Compared as text, "10" would sort before "9"; the fields have to be compared as numbers.
        QTest::newRow("more digits") << "10.00.00.00"
                                     << "9.99.00.99" << 1;
        QTest::newRow("revision") << "2.05.00.07"
                                  << "2.05.00.10" << -1;
        QTest::newRow("equal") << "2.05.00.07"
                               << "2.05.00.07" << 0;
        QTest::newRow("leading zeros") << "0002.5.0.7"
                                       << "2.05.00.07" << 0;
        // The same text ReadVersionList is expected to give as latest for an empty list.
        QTest::newRow("start value") << "0000.00.00.00"
                                     << "0.00.00.01" << -1;
    }
    void versionsCompareByField()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // Only the sign of the result counts: qBound turns a result of 5 into 1. Swapping the
        // arguments must flip the sign.
        QCOMPARE(qBound(-1, CompareVersions(a, b), 1), order);
        QCOMPARE(qBound(-1, CompareVersions(b, a), 1), -order);
    }

    void ownVersion()
    {
        // Three numbers fill the first, second and fourth fields, with 00 as the third: 2, 5, 7
        // becomes 2.05.00.07. The text form pads short fields to two digits.
        QCOMPARE(OwnVersionText(2, 5, 7), QString("2.05.00.07"));
        QCOMPARE(OwnVersionText("2016.1.0.13"), QString("2016.01.00.13"));
    }

    void versionList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QStringList>("installers");
        QTest::newRow("two newer") << "1.00.00.01\na.exe\n3.00.00.01\nb.exe\n3.00.00.02\nc.exe"
                                   << "3.00.00.02" << QStringList { "b.exe", "c.exe" };
        QTest::newRow("trailing line break") << "3.00.00.01\nb.exe\n\n"
                                             << "3.00.00.01" << QStringList { "b.exe" };
        QTest::newRow("crlf") << "3.00.00.01\r\nb.exe\r\n"
                              << "3.00.00.01" << QStringList { "b.exe" };
        QTest::newRow("two-digit major") << "10.00.00.00\nten.exe"
                                         << "10.00.00.00" << QStringList { "ten.exe" };
        QTest::newRow("empty") << ""
                               << "0000.00.00.00" << QStringList {};
        QTest::newRow("only an earlier pair newer") << "3.00.00.00\nb.exe\n1.00.00.00\na.exe"
                                                    << "1.00.00.00" << QStringList { "b.exe" };
    }
    void versionList()
    {
        QFETCH(QString, list);
        QFETCH(QString, latest);
        QFETCH(QStringList, installers);
        QStringList lines = list.split('\n');
        // ReadVersionList is given lines without their line ends, so a carriage return left by the
        // split is cut off here.
        for (QString& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        const VersionListCheck check = ReadVersionList(lines, "2.00.00.00");
        QCOMPARE(check.latest, latest);
        QCOMPARE(check.installers, installers);
    }

    void scriptLines()
    {
        // The script waits, runs the installers in order and then starts the program. A quote
        // inside a path closes the quoted text, adds an escaped quote and opens it again.
        QCOMPARE(UpdateScriptLines({ "/p/Temp Files/TQUpg0.exe", "/p/Temp Files/TQUpg1.exe",
                                       "/p/it's/TQUpg2.exe" },
                     "/bin/tavelle"),
            QStringList({ "sleep 3", "'/p/Temp Files/TQUpg0.exe'", "'/p/Temp Files/TQUpg1.exe'",
                "'/p/it'\\''s/TQUpg2.exe'", "'/bin/tavelle'" }));
        // Month, day and year, without leading zeros.
        QCOMPARE(LastAutoUpdateText(QDate(2024, 3, 7)), QString("3/7/2024"));
    }

    void signatures()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("setup.exe");
        QVERIFY(testenv::WriteFile(file, "installer bytes"));
        QVERIFY(testenv::WriteFile(file + ".sig", m_key.sign("installer bytes")));
        QVERIFY(VerifyFileSignature(file, file + ".sig", m_key.publicHex()));
        QVERIFY(!VerifyFileSignature(file, dir.filePath("missing.sig"), m_key.publicHex()));
        // A signature made with one key must fail against the public half of another; an empty key
        // must fail too.
        QVERIFY(!VerifyFileSignature(file, file + ".sig", SigningKey().publicHex()));
        QVERIFY(!VerifyFileSignature(file, file + ".sig", ""));
        // Changes the content last, because the checks above need the original bytes. The
        // signature file still belongs to the old content.
        QVERIFY(testenv::WriteFile(file, "installer bytes, changed"));
        QVERIFY(!VerifyFileSignature(file, file + ".sig", m_key.publicHex()));
    }

    void twoNewerVersionsAreInstalled()
    {
        publishList("1.00.00.01\nold.exe\n3.00.00.01\nfirst.exe\n3.00.00.02\nsecond.exe");
        publishInstaller("first.exe", "first installer");
        publishInstaller("second.exe", "second installer");
        // Has to exist before the check starts, since the launches are read back from it.
        launcher::Recording launches;
        msgbox::QueueAnswer(vbYes);
        frmCheckUpdates window;
        window.CheckForUpdates();

        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 107" });
        QCOMPARE(
            testenv::ReadFile(frmCheckUpdates::InstallerPath(0)), QByteArray("first installer"));
        QCOMPARE(
            testenv::ReadFile(frmCheckUpdates::InstallerPath(1)), QByteArray("second installer"));
        const QStringList script
            = QString::fromUtf8(testenv::ReadFile(frmCheckUpdates::ScriptPath())).split('\n');
        QCOMPARE(script.size(), 5); // the last line's break leaves an empty entry
        // Entry 0 is the wait, 1 and 2 are the installers in list order, and 3 starts the program
        // again.
        QCOMPARE(script[1], ShellQuote(frmCheckUpdates::InstallerPath(0)));
        QCOMPARE(script[2], ShellQuote(frmCheckUpdates::InstallerPath(1)));
        QCOMPARE(script[3], ShellQuote(programfolder::Executable("tavelle")));
        QCOMPARE(lastAutoUpdate(), LastAutoUpdateText(Today()));
        QCOMPARE(m_ends, 1);
        QCOMPARE(window.lblStatus->text(), QString("Installing..."));

        const QList<launcher::Launch> started = launches.launches();
        // The version log page opens first, covering the installed version up to the latest listed
        // one; then the shell is started on the script.
        QCOMPARE(started.size(), 2);
        QCOMPARE(started[0].document.path(), QString("/Kp/getversionlog.asp"));
        QCOMPARE(
            started[0].document.query(), QString("VersionFrom=2.00.00.00&VersionTo=3.00.00.02"));
        QCOMPARE(started[1].program, QString("/bin/sh"));
        QCOMPARE(started[1].arguments, QStringList { frmCheckUpdates::ScriptPath() });
    }

    // One missing signature rejects the whole update: the correctly signed first installer is
    // removed as well, no script is written, nothing is launched and the program keeps running.
    void unsignedInstallerStopsTheUpdate()
    {
        publishList("3.00.00.01\nfirst.exe\n3.00.00.02\nsecond.exe\n");
        publishInstaller("first.exe", "first installer");
        publishInstaller("second.exe", "second installer", false);
        launcher::Recording launches;
        msgbox::QueueAnswer(vbYes);
        frmCheckUpdates window;
        window.CheckForUpdates();

        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "message 107",
                "The update was not installed: a downloaded file does not carry the maker's "
                "signature." }));
        QVERIFY(!QFile::exists(frmCheckUpdates::InstallerPath(0)));
        QVERIFY(!QFile::exists(frmCheckUpdates::InstallerPath(1)));
        QVERIFY(!QFile::exists(frmCheckUpdates::InstallerPath(0) + ".sig"));
        QVERIFY(!QFile::exists(frmCheckUpdates::ScriptPath()));
        QVERIFY(launches.launches().isEmpty());
        QCOMPARE(m_ends, 0);
        // The check still counts as done, so today's date is stored and the window is accepted.
        QCOMPARE(lastAutoUpdate(), LastAutoUpdateText(Today()));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void noNewerVersionRecordsTheCheck_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("answer");
        // The second pair equals the installed version, which does not count as newer. An answer
        // of 0 means that no prompt is expected.
        QTest::newRow("older only") << QByteArray("1.00.00.01\nold.exe\n2.00.00.00\nsame.exe") << 0;
        QTest::newRow("list missing") << QByteArray() << 0;
        QTest::newRow("declined") << QByteArray("3.00.00.01\nfirst.exe") << int(vbNo);
    }
    void noNewerVersionRecordsTheCheck()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, answer);
        // A list published by an earlier test or row would otherwise still be there, and the row
        // with empty bytes needs it absent.
        QFile::remove(m_service.dataDir() + "/Downloads/TavelleQuorvikOnlineCurrentVersion.txt");
        if (!list.isEmpty())
            publishList(list);
        if (answer)
            msgbox::QueueAnswer(VbMsgBoxResult(answer));
        launcher::Recording launches;
        frmCheckUpdates window;
        window.CheckForUpdates();

        QCOMPARE(msgbox::Shown().size(), answer ? 1 : 0);
        QCOMPARE(lastAutoUpdate(), LastAutoUpdateText(Today()));
        QVERIFY(!QFile::exists(frmCheckUpdates::InstallerPath(0)));
        QVERIFY(launches.launches().isEmpty());
        QCOMPARE(m_ends, 0);
    }

    // A refused login is silent here, leaves the stored date alone and rejects the window.
    void refusedLoginKeepsTheLastCheck()
    {
        publishList("3.00.00.01\nfirst.exe");
        installation::SetValue(
            "Installation", "UpdateFtpPassword", ScrambleText("wrong", MailScrambleKey()));
        frmCheckUpdates window;
        window.CheckForUpdates();
        // The right password is restored before the checks, because a failing check returns at
        // once and later tests would then log in with the wrong one.
        installation::SetValue("Installation", "UpdateFtpPassword",
            ScrambleText(m_ftp.reader().password, MailScrambleKey()));

        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(lastAutoUpdate(), QString("1/1/2020"));
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    void unreachableServerIsToldWhenAsked_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("from the menu") << true;
        QTest::newRow("at start-up") << false;
    }
    void unreachableServerIsToldWhenAsked()
    {
        QFETCH(bool, asked);
        const QString host = ClosedPortHost();
        QVERIFY(!host.isEmpty());
        const QString ftpHost = installation::Setting("UpdateFtpHost");
        installation::SetValue("Installation", "UpdateFtpHost", host);
        frmCheckUpdates::blnAskedByUser = asked;
        frmCheckUpdates window;
        // The flag is cleared before CheckForUpdates runs, so the message expected in the first
        // row depends on the window having taken the flag over while it was being built.
        frmCheckUpdates::blnAskedByUser = false;
        msgbox::QueueAnswer(vbOK);
        window.CheckForUpdates();
        installation::SetValue("Installation", "UpdateFtpHost", ftpHost);

        QCOMPARE(msgbox::ShownPrompts(),
            asked ? QStringList { "The update server at " + host + " cannot be reached." }
                  : QStringList {});
        QCOMPARE(lastAutoUpdate(), QString("1/1/2020"));
    }

    // The window is loaded once: opened from the menu after the start-up check, it still
    // says what it found.
    void menuCheckAfterStartupSaysWhatItFound_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("told");
        QTest::newRow("unreachable") << false << "The update server at %1 cannot be reached.";
        QTest::newRow("up to date") << true << "Tavelle is up to date: version 2.00.00.00 is the newest.";
    }
    void menuCheckAfterStartupSaysWhatItFound()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, told);
        publishList("1.00.00.01\nold.exe");
        const QString host = ClosedPortHost();
        QVERIFY(!host.isEmpty());
        const QString ftpHost = installation::Setting("UpdateFtpHost");
        if (!reachable)
            installation::SetValue("Installation", "UpdateFtpHost", host);
        RegisterWindow("frmCheckUpdates", [] { return new frmCheckUpdates; });
        // The silent start-up check leaves the window loaded, which is the state the menu item has
        // to cope with.
        ShowWindow("frmCheckUpdates", ShowMode::Modal); // the start-up check
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        {
            // The inner block destroys the main menu before the update window is unloaded.
            mdiMainMenu window;
            auto* item = window.findChild<QAction*>("mnuOptionsCheckupdates");
            QVERIFY(item);
            msgbox::QueueAnswer(vbOK);
            item->trigger();
        }
        installation::SetValue("Installation", "UpdateFtpHost", ftpHost);
        // Unloading makes the next row begin with a newly created window.
        UnloadWindow("frmCheckUpdates");
        // Only the unreachable text has a %1 for the host; arg leaves the other text unchanged,
        // though Qt logs a warning about it.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { told.arg(host) });
    }

    void servicePages()
    {
        publishList("3.00.00.01\nfirst.exe\n3.00.00.02\nsecond.exe");
        QVERIFY(testenv::WriteFile(m_service.dataDir() + "/Downloads/first.exe", "bytes"));
        QCOMPARE(m_service.get("/Kp/Downloads/first.exe").body, QByteArray("bytes"));
        // %2F decodes to a slash, so this name would lead out of the Downloads folder; the
        // expected reply is the same 404 as for a missing file.
        QCOMPARE(m_service.get("/Kp/Downloads/..%2Fsecret").status, 404);
        QCOMPARE(m_service.get("/Kp/Downloads/missing.exe").status, 404);
        const QByteArray log
            = m_service.get("/Kp/getversionlog.asp?VersionFrom=3.00.00.01&VersionTo=3.00.00.02")
                  .body;
        // The log leaves out the starting version and includes the end version, so it lists just
        // what is new since the installed one.
        QVERIFY(log.contains("<li>3.00.00.02</li>"));
        QVERIFY(!log.contains("<li>3.00.00.01</li>"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
TAVELLE_TEST_MAIN(TestUpdater)
#include "tst_updater.moc"
