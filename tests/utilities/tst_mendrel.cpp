#include "companyfixture.h"
#include "installation.h"
#include "modMendrel.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "programfolder.h"
#include "registry.h"
#include "signingkey.h"
#include "testenv.h"

#include <QFile>
#include <QtTest>

// The SQL patch runner against the real data service, which publishes the patch in its
// downloads folder's SQL_Repository/.
class TestMendrel : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;
    SigningKey m_key;
    int m_table = 0;

    QString published() const
    {
        return m_service.dataDir() + "/Downloads/SQL_Repository/Mendrel.txt";
    }
    void publish(const QByteArray& patch, const QByteArray& signature)
    {
        QVERIFY(testenv::WriteFile(published(), patch));
        QFile::remove(published() + ".sig");
        if (!signature.isEmpty())
            QVERIFY(testenv::WriteFile(published() + ".sig", signature));
    }
    // A script on a table of its own, so the cases do not see each other's rows.
    QByteArray script(const QString& table) const
    {
        return QString("[Patch 2026-03]\r\n"
                       "' the notes table\r\n"
                       "\r\n"
                       "    \r\n"
                       "  # made by hand\r\n"
                       "CREATE TABLE %1 (Note TEXT)\r\n"
                       "INSERT INTO Missing VALUES (1)\r\n"
                       "INSERT INTO %1 VALUES ('first')\r\n"
                       "   INSERT INTO %1 VALUES ('  second')\r\n")
            .arg(table)
            .toLatin1();
    }
    QString notes(const QString& table) const
    {
        return QString::fromLatin1(m_service.request(
            gstrCompanyID, "SEL", "SELECT Note FROM " + table + " ORDER BY rowid"));
    }
    QString nextTable() { return QString("PatchNotes%1").arg(++m_table); }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("Installation", "UpdatePublicKey", m_key.publicHex());
        QVERIFY(StartCompany(m_service));
        // Leading and trailing blanks of the registry value are dropped.
        SetRegistryValue(ProgramKeyPath(), "txtLocationDB", "  " + gstrCompanyID + " ");
    }

    void filterKeepsStatementsAsRead()
    {
        QCOMPARE(ScriptStatements(script("T")),
            QStringList({ "CREATE TABLE T (Note TEXT)", "INSERT INTO Missing VALUES (1)",
                "INSERT INTO T VALUES ('first')", "   INSERT INTO T VALUES ('  second')" }));
        QCOMPARE(
            ScriptStatements("SELECT 'caf\xe9'\n#x\n'y\n[z]"), QStringList({ "SELECT 'café'" }));
    }

    void downloadsServeTheRepositoryOnly()
    {
        QVERIFY(testenv::WriteFile(m_service.dataDir() + "/secret.txt", "secret"));
        publish("SELECT 1", {});
        QCOMPARE(
            m_service.get("/Kp/Downloads/SQL_Repository/Mendrel.txt").body, QByteArray("SELECT 1"));
        for (const char* target : { "/Kp/Downloads/SQL_Repository/..%2F..%2Fsecret.txt",
                 "/Kp/Downloads/SQL_Repository/../../secret.txt", "/Kp/Downloads//secret.txt",
                 "/Kp/Downloads/SQL_Repository/", "/Kp/Downloads/.hidden/x" })
            QCOMPARE(m_service.get(target).status, 404);
    }

    void signedPatchRunsLineByLine()
    {
        const QString table = nextTable();
        publish(script(table), m_key.sign(script(table)));
        const MendrelRun run = RunMendrel("");
        QCOMPARE(run.script, FetchedPatchPath());
        QCOMPARE(run.executed, 4);
        // The refused insert does not stop the lines after it.
        QCOMPARE(run.failed, 1);
        QCOMPARE(notes(table),
            "<xml><Rec><Note>||first</Note></Rec><Rec><Note>||  second</Note></Rec></xml>");
        QVERIFY(!QFile::exists(FetchedPatchPath()));
        QVERIFY(!QFile::exists(FetchedPatchPath() + ".sig"));
    }

    void unsignedPatchIsRefused_data()
    {
        QTest::addColumn<bool>("withSignature");
        QTest::newRow("no signature") << false;
        QTest::newRow("signature of other bytes") << true;
    }
    void unsignedPatchIsRefused()
    {
        QFETCH(bool, withSignature);
        const QString table = nextTable();
        publish(script(table), withSignature ? m_key.sign("SELECT 1") : QByteArray());
        const int before = m_service.loggedRequests(gstrCompanyID, "EXE");
        QFile::remove(programfolder::Path(kMendrelLog));
        const MendrelRun run = RunMendrel("");
        QVERIFY(run.script.isEmpty());
        QVERIFY(!run.refusal.isEmpty());
        QCOMPARE(m_service.loggedRequests(gstrCompanyID, "EXE"), before);
        QVERIFY(!QFile::exists(FetchedPatchPath()));
        // Unattended, the reason is kept where the office looks: the program folder's log.
        const QString log = QString::fromUtf8(testenv::ReadFile(programfolder::Path(kMendrelLog)));
        QVERIFY2(log.contains(" -- nothing run: the patch file is not signed with the maker's key"),
            qPrintable(log));
    }

    // A run's statements that failed, and what it did, are in the log too.
    void aRunIsKeptInTheLog()
    {
        QFile::remove(programfolder::Path(kMendrelLog));
        QVERIFY(testenv::WriteFile(programfolder::Path("half.sql"),
            "CREATE TABLE MendrelLogged (Id INTEGER)\r\nINSERT INTO NoSuchTable VALUES (1)\r\n"));
        const MendrelRun run = RunMendrel("half.sql");
        QCOMPARE(run.failed, 1);
        const QString log = QString::fromUtf8(testenv::ReadFile(programfolder::Path(kMendrelLog)));
        QVERIFY2(log.contains(" -- statement 2 failed: "), qPrintable(log));
        QVERIFY2(log.contains(" ran: 1 of 2 statements done."), qPrintable(log));
    }

    void namedScriptRunsUnsignedAndThePatchIsDeleted()
    {
        const QString patchTable = nextTable();
        publish(script(patchTable), m_key.sign(script(patchTable)));
        const QString table = nextTable();
        QVERIFY(testenv::WriteFile(programfolder::Path("fix.sql"),
            "CREATE TABLE " + table.toLatin1() + " (Note TEXT)\nINSERT INTO " + table.toLatin1()
                + " VALUES ('own')\n"));
        const MendrelRun run = RunMendrel("  fix.sql ");
        QCOMPARE(run.script, programfolder::Path("fix.sql"));
        QCOMPARE(run.executed, 2);
        QCOMPARE(run.failed, 0);
        QCOMPARE(notes(table), "<xml><Rec><Note>||own</Note></Rec></xml>");
        QVERIFY(notes(patchTable).contains("no such table"));
        QVERIFY(!QFile::exists(FetchedPatchPath()));
    }

    // A script as written today (UTF-8) or by an older editor (Windows-1252) stores its text
    // as written; the company is the program folder's even when the user's registry names
    // another; a failed statement makes the run's status a failure.
    void scriptRunsOnTheProgramFolderCompany_data()
    {
        QTest::addColumn<QByteArray>("value"); // the inserted text's bytes
        QTest::addColumn<bool>("otherInRegistry");
        QTest::addColumn<bool>("failing");
        QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << false << false;
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbfZ\xc3\xbcrich \xe2\x82\xac")
                                             << false << false;
        QTest::newRow("Windows-1252") << QByteArray("Z\xfcrich \x80") << false << false;
        QTest::newRow("registry of another folder") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << true
                                                    << false;
        QTest::newRow("a statement fails") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << false << true;
    }
    void scriptRunsOnTheProgramFolderCompany()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, otherInRegistry);
        QFETCH(bool, failing);
        publish("SELECT 1", {});
        const QString table = nextTable();
        QByteArray text = value.startsWith("\xef\xbb\xbf") ? "\xef\xbb\xbf" : "";
        const QByteArray word = value.mid(text.size());
        text += "CREATE TABLE " + table.toLatin1() + " (Note TEXT)\r\nINSERT INTO "
            + table.toLatin1() + " VALUES ('" + word + "')\r\n";
        if (failing)
            text += "INSERT INTO Missing VALUES (1)\r\n";
        QVERIFY(testenv::WriteFile(programfolder::Path("own.sql"), text));
        if (otherInRegistry)
            registry::WriteValue(
                registry::Root::CurrentUser, registry::kProgramKey, "txtLocationDB", "Other12345");
        const MendrelRun run = RunMendrel("own.sql");
        registry::WriteValue(
            registry::Root::CurrentUser, registry::kProgramKey, "txtLocationDB", gstrCompanyID);
        QCOMPARE(run.executed, failing ? 3 : 2);
        QCOMPARE(run.failed, failing ? 1 : 0);
        QCOMPARE(run.ExitStatus(), failing ? 1 : 0);
        QCOMPARE(m_service.request(gstrCompanyID, "SIN", "SELECT Note FROM " + table),
            QByteArray("Z\xfcrich \x80"));
    }

    // Text beyond Windows-1252 is stored as the script holds it: a status 0 means that.
    void scriptTextOfEveryScriptIsStoredAsWritten()
    {
        publish("SELECT 1", {});
        const QString table = nextTable();
        const QString words = "東京 Łódź Ωmega Crème";
        QVERIFY(testenv::WriteFile(programfolder::Path("own.sql"),
            ("CREATE TABLE " + table + " (Note TEXT)\r\nINSERT INTO " + table + " VALUES ('"
                + words + "')\r\n")
                .toUtf8()));
        const MendrelRun run = RunMendrel("own.sql");
        QCOMPARE(run.failed, 0);
        QCOMPARE(run.ExitStatus(), 0);
        QCOMPARE(GetOnlineValue("SELECT Note FROM " + table), QStringList { words });
    }

    void nothingRunsWithoutAPatchOrScript()
    {
        QFile::remove(published());
        const int before = m_service.loggedRequests(gstrCompanyID, "EXE");
        MendrelRun run = RunMendrel("");
        QVERIFY(run.script.isEmpty());
        QCOMPARE(run.ExitStatus(), 1);
        run = RunMendrel("nosuchfile.sql");
        QVERIFY(run.script.isEmpty());
        QCOMPARE(m_service.loggedRequests(gstrCompanyID, "EXE"), before);
        // No service at all.
        m_service.stop();
        run = RunMendrel("");
        QVERIFY(run.script.isEmpty());
        QVERIFY(!QFile::exists(FetchedPatchPath()));
    }
};

TAVELLE_TEST_MAIN(TestMendrel)
#include "tst_mendrel.moc"
