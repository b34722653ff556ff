#include "ansi.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "programfolder.h"
#include "serviceconfig.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// The statement page and the company-id pages, spoken to over HTTP.
class TestService : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QString m_id;

    QByteArray sel(const QString& sql) { return m_service.request(m_id, "SEL", sql); }
    QByteArray exe(const QString& sql) { return m_service.request(m_id, "EXE", sql); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        QCOMPARE(m_id.size(), 20);
        QCOMPARE(exe("UPDATE NextNumber SET NextNum = 1001 WHERE Type = 'InvoiceNum'"),
            QByteArray("OK||1"));
        QCOMPARE(exe("INSERT INTO UserDefinedCodes VALUES ('XX', 'A', 'Smith & Sons <VIP>', NULL)"),
            QByteArray("OK||1"));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("SEL rows")
            << QByteArray("SEL")
            << "SELECT Type, NextNum AS NN FROM NextNumber WHERE Type = 'InvoiceNum'"
            << QByteArray("<xml><Rec><Type>||InvoiceNum</Type><NN>||1001</NN></Rec></xml>");
        QTest::newRow("SEL no rows")
            << QByteArray("SEL") << "SELECT Type FROM NextNumber WHERE Type = 'none'"
            << QByteArray("<xml></xml>");
        // "&" stays as it is; the brackets are the parser's delimiters.
        QTest::newRow("SEL brackets, NULL")
            << QByteArray("SEL")
            << "SELECT Description1, Description2 FROM UserDefinedCodes WHERE System = 'XX'"
            << QByteArray("<xml><Rec><Description1>||Smith & Sons &lt;VIP&gt;</Description1>"
                          "<Description2>||</Description2></Rec></xml>");
        QTest::newRow("SEL numbers")
            << QByteArray("SEL")
            << "SELECT NextNum * 1.0 AS a, NextNum / 4.0 AS b, 1.0 / 3 AS c, -0.5 AS d FROM "
               "NextNumber WHERE Type = 'InvoiceNum'"
            << QByteArray("<xml><Rec><a>||1001</a><b>||250.25</b><c>||0.333333333333333</c>"
                          "<d>||-0.5</d></Rec></xml>");
        QTest::newRow("SEL numbers past fifteen digits")
            << QByteArray("SEL")
            << "SELECT 1.5e20 AS e, 1.25e-7 AS f, 1e15 + 0.5 AS g, 123456789.125 AS h, "
               "-2.0 / 3 AS i FROM NextNumber WHERE Type = 'InvoiceNum'"
            << QByteArray("<xml><Rec><e>||1.5E+20</e><f>||1.25E-07</f><g>||1E+15</g>"
                          "<h>||123456789.125</h><i>||-0.666666666666667</i></Rec></xml>");
        QTest::newRow("SIN") << QByteArray("SIN")
                             << "SELECT Type, NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"
                             << QByteArray("InvoiceNum||1001");
        QTest::newRow("SIN no row")
            << QByteArray("SIN") << "SELECT Type FROM NextNumber WHERE Type = 'none'"
            << QByteArray();
        QTest::newRow("SIN error")
            << QByteArray("SIN") << "SELECT Nothing FROM Nowhere" << QByteArray();
        QTest::newRow("EXE no change")
            << QByteArray("EXE") << "UPDATE NextNumber SET NextNum = 1 WHERE Type = 'none'"
            << QByteArray("OK||0");
        QTest::newRow("EXE table of its own")
            << QByteArray("EXE") << "CREATE TABLE Scratch (A TEXT)" << QByteArray("OK||0");
    }
    void replies()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, sql);
        QFETCH(QByteArray, reply);
        QCOMPARE(m_service.request(m_id, action, sql), reply);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("syntax") << "SELEKT 1" << QByteArray("ERROR||");
        QTest::newRow("attach") << "ATTACH DATABASE '/tmp/x.db' AS x" << QByteArray("ERROR||");
        QTest::newRow("pragma") << "PRAGMA table_info(NextNumber)" << QByteArray("ERROR||");
        QTest::newRow("vacuum into") << "VACUUM INTO '/tmp/copy.db'" << QByteArray("ERROR||");
        QTest::newRow("extension") << "SELECT load_extension('/tmp/x.so')" << QByteArray("ERROR||");
        QTest::newRow("two statements")
            << "UPDATE NextNumber SET NextNum = 0; DELETE FROM NextNumber" << QByteArray("ERROR||");
        QTest::newRow("NUL in text")
            << QStringLiteral("INSERT INTO UserDefinedCodes VALUES ('NU', 'a") + QChar(0)
                + QStringLiteral("b', '', '')")
            << QByteArray("ERROR||");
    }
    void refused()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, message);
        for (const QByteArray& action : { QByteArray("SEL"), QByteArray("EXE") })
            QVERIFY2(m_service.request(m_id, action, sql).startsWith(message), action.constData());
        QCOMPARE(m_service.request(m_id, "SIN", sql), QByteArray());
        // Nothing of a refused statement was done.
        QCOMPARE(sel("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"),
            QByteArray("<xml><Rec><NextNum>||1001</NextNum></Rec></xml>"));
        QCOMPARE(sel("SELECT Code FROM UserDefinedCodes WHERE System = 'NU'"),
            QByteArray("<xml></xml>"));
        QVERIFY(!QFile::exists("/tmp/copy.db")
            || QFileInfo("/tmp/copy.db").lastModified().secsTo(QDateTime::currentDateTime()) > 60);
    }

    void unknownCompany_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no such database") << "NoSuchCompany123";
        QTest::newRow("dot dot") << "../x";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("too long") << QString(33, QLatin1Char('a'));
        QTest::newRow("empty") << QString();
    }
    void unknownCompany()
    {
        QFETCH(QString, id);
        const QString sql = QStringLiteral("SELECT 1");
        QCOMPARE(m_service.request(id, "SEL", sql), QByteArray("ERROR||unknown company"));
        QCOMPARE(m_service.request(id, "EXE", sql), QByteArray("ERROR||unknown company"));
        QCOMPARE(m_service.request(id, "SIN", sql), QByteArray());
        QCOMPARE(m_service.get(DataServiceFixture::statementTarget(id, "OPT", "NOQUERY") + "&CNT=0")
                     .body,
            QByteArray("ERROR||unknown company"));
        // Asking never creates a database.
        QCOMPARE(QDir(m_service.dataDir()).entryList({ "*.db" }, QDir::Files).size(), 2);
    }

    void invalidSignature()
    {
        for (const QByteArray& action :
            { QByteArray("SEL"), QByteArray("SIN"), QByteArray("EXE"), QByteArray("OPT") }) {
            QByteArray target
                = DataServiceFixture::statementTarget(m_id, action, "DELETE FROM NextNumber");
            target.replace(DataServiceFixture::signature(m_id).toLatin1(), QByteArray(32, '0'));
            const auto reply = m_service.get(target);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, QByteArray("Invalid MD5"));
        }
        QCOMPARE(sel("SELECT COUNT(*) AS n FROM NextNumber"),
            QByteArray("<xml><Rec><n>||3</n></Rec></xml>"));
    }

    // Scrambled secrets hold any byte but NUL; TAB, CR and "|" travel as entities.
    void everyByteSurvives()
    {
        QByteArray bytes;
        for (int b = 1; b < 256; ++b)
            if (b != '\'')
                bytes += static_cast<char>(b);
        bytes += "a||b";
        const QString text = ansi::Decode(bytes);
        QCOMPARE(exe("INSERT INTO UserDefinedCodes VALUES ('SC', 'Secret', '" + text + "', '')"),
            QByteArray("OK||1"));
        const QByteArray reply
            = sel("SELECT Description1 FROM UserDefinedCodes WHERE System = 'SC'");
        QVERIFY(
            reply.contains("&#9;") && reply.contains("&#13;") && reply.contains("&#124;&#124;"));
        QByteArray value = reply.mid(reply.indexOf("||") + 2);
        value.chop(QByteArray("</Description1></Rec></xml>").size());
        value.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&#9;", "\t")
            .replace("&#13;", "\r")
            .replace("&#124;", "|");
        QCOMPARE(value, bytes);
        const QByteArray single = m_service.request(
            m_id, "SIN", "SELECT Description1 FROM UserDefinedCodes WHERE System = 'SC'");
        QVERIFY(!single.contains('\t') && !single.contains('\r') && !single.contains('|'));
    }

    void settingsBatch()
    {
        const QByteArray base = DataServiceFixture::statementTarget(m_id, "OPT", "NOQUERY");
        QCOMPARE(m_service.get(base + "&1a=txtTitle&1b=Old&CNT=1").body, QByteArray("OK||1"));
        QCOMPARE(m_service.get(base + "&1a=txtTitle&1b=A%26B%20%7C+x&2a=chkFlag&2b=1&CNT=2").body,
            QByteArray("OK||2"));
        QCOMPARE(sel("SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG' ORDER BY "
                     "Code"),
            QByteArray("<xml><Rec><Code>||chkFlag</Code><Description1>||1</Description1></Rec>"
                       "<Rec><Code>||txtTitle</Code><Description1>||A&B "
                       "&#124;+x</Description1></Rec></xml>"));
        // A broken batch stores none of its pairs.
        QVERIFY(m_service.get(base + "&1a=txtTitle&1b=New&CNT=2").body.startsWith("ERROR||"));
        QCOMPARE(m_service.request(m_id, "SIN",
                     "SELECT Description1 FROM UserDefinedCodes WHERE Code = 'txtTitle'"),
            QByteArray("A&B &#124;+x"));
        QCOMPARE(m_service.get(base + "&CNT=0").body, QByteArray("OK||0"));
    }

    // A next number asked for as a read is refused: a write comes as a write unit, whose
    // reply can be asked for again by its id (tst_servicestatements).
    void writingSelect()
    {
        QVERIFY(sel("UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'InvoiceNum' "
                    "RETURNING NextNum")
                    .contains("send it as a write unit"));
        QCOMPARE(m_service.request(
                     m_id, "SIN", "SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"),
            QByteArray("1001"));
    }

    void companyIdPages()
    {
        const QString other = m_service.createCompany();
        QVERIFY(QRegularExpression("^[A-Za-z0-9]{20}$").match(other).hasMatch());
        QVERIFY(other != m_id);
        const auto validate = [this](const QString& id, const QString& md5) {
            return m_service
                .get("/Kp/t4v3113qu0rv1k0n11n3/ValidateInstanceID.asp?id=" + id.toLatin1()
                    + "&md5=" + md5.toLatin1())
                .body;
        };
        QCOMPARE(validate(other, DataServiceFixture::signature(other)), QByteArray("True"));
        QCOMPARE(validate(other, DataServiceFixture::signature(m_id)), QByteArray("False"));
        QCOMPARE(validate("NoSuchCompany123", DataServiceFixture::signature("NoSuchCompany123")),
            QByteArray("False"));
        const QStringList before = QDir(m_service.dataDir()).entryList(QDir::Files);
        QCOMPARE(m_service
                     .get("/Kp/t4v3113qu0rv1k0n11n3/InitializeInstall.asp?id=" + other.toLatin1()
                         + "&md5=" + DataServiceFixture::signature(other).toLatin1())
                     .body,
            QByteArray("OK"));
        QCOMPARE(QDir(m_service.dataDir()).entryList(QDir::Files), before);
        // Companies are apart.
        QCOMPARE(m_service.request(
                     other, "SEL", "SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"),
            QByteArray("<xml><Rec><NextNum>||1</NextNum></Rec></xml>"));
    }

    // An id the new-id page issued is the service's before its first other use too; asking
    // makes no file.
    void issuedIdValidates()
    {
        const QString issued = QString::fromLatin1(m_service.get("/Kp/GtUnqCmpHsh.asp").body);
        QCOMPARE(issued.size(), 20);
        const QStringList before = QDir(m_service.dataDir()).entryList(QDir::Files);
        QCOMPARE(m_service.get(DataServiceFixture::validateTarget(issued)).body, QByteArray("True"));
        QCOMPARE(QDir(m_service.dataDir()).entryList(QDir::Files), before);
        QString forged = issued;
        forged[19] = forged[19] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QCOMPARE(m_service.get(DataServiceFixture::validateTarget(forged)).body, QByteArray("False"));
    }

    // A key for ids that cannot be read whole stops the start, named, and is left as it is:
    // with a new one every id issued and not yet used would be an unknown company.
    void damagedIdKeyStopsTheStart_data()
    {
        QTest::addColumn<int>("keep"); // bytes of the key left; -1: a folder of that name
        QTest::newRow("cut short") << 16;
        QTest::newRow("emptied") << 0;
        QTest::newRow("a byte more") << 33;
        QTest::newRow("unreadable") << -1;
    }
    void damagedIdKeyStopsTheStart()
    {
        QFETCH(int, keep);
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString issued = QString::fromLatin1(service.get("/Kp/GtUnqCmpHsh.asp").body);
        QCOMPARE(issued.size(), 20);
        service.stop();
        const QString path = service.dataDir() + "/.companyids.key";
        const QByteArray key = testenv::ReadFile(path);
        QCOMPARE(key.size(), 32);
        QVERIFY(QFile::remove(path));
        if (keep < 0)
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(testenv::WriteFile(path, (key + key).left(keep)));
        QVERIFY(!service.start(service.dataDir()));
        QVERIFY2(testenv::ReadFile(service.logFile()).contains(path.toUtf8()),
            testenv::ReadFile(service.logFile()).constData());
        if (keep < 0) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QDir().rmdir(path));
        } else {
            QCOMPARE(testenv::ReadFile(path), (key + key).left(keep));
        }
        QVERIFY(testenv::WriteFile(path, key));
        QVERIFY(service.start(service.dataDir()));
        QCOMPARE(service.request(issued, "SIN", "SELECT 1"), QByteArray("1"));
    }

    // A key of ids missing from a folder with companies stops the start, named with what to
    // do; --new-id-key makes a new one and says what it refuses: the ids issued and not yet
    // used, while the companies go on.
    void missingIdKeyStopsTheStart()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString company = service.createCompany();
        QVERIFY(!company.isEmpty());
        const QString issued = QString::fromLatin1(service.get("/Kp/GtUnqCmpHsh.asp").body);
        QCOMPARE(issued.size(), 20);
        service.stop();
        const QString path = service.dataDir() + "/.companyids.key";
        QVERIFY(QFile::remove(path));
        QVERIFY(!service.start(service.dataDir()));
        const QByteArray refused = testenv::ReadFile(service.logFile());
        QVERIFY2(refused.contains((path + " is missing").toUtf8()) && refused.contains("--new-id-key"),
            refused.constData());
        QVERIFY(!QFile::exists(path));
        service.setExtraArguments({ "--new-id-key" });
        QVERIFY(service.start(service.dataDir()));
        service.setExtraArguments({});
        QVERIFY2(testenv::ReadFile(service.logFile())
                     .contains("every id issued before and not yet used by a station is refused"),
            testenv::ReadFile(service.logFile()).constData());
        QCOMPARE(testenv::ReadFile(path).size(), 32);
        QCOMPARE(service.request(company, "SIN", "SELECT 1"), QByteArray("1"));
        QCOMPARE(service.get(DataServiceFixture::validateTarget(issued)).body, QByteArray("False"));
        QCOMPARE(service.request(issued, "SIN", "SELECT 1"), QByteArray());
        QVERIFY(service.restart());
        QCOMPARE(service.request(company, "SIN", "SELECT 1"), QByteArray("1"));
    }

    // One service a data folder: a second on a folder in use stops at once and names the
    // process that holds it; the first goes on.
    void aSecondServiceOnAFolderInUseStops()
    {
        DataServiceFixture first;
        QVERIFY(first.start());
        const QString company = first.createCompany();
        DataServiceFixture second;
        QVERIFY(!second.start(first.dataDir()));
        const QByteArray log = testenv::ReadFile(second.logFile());
        QVERIFY2(log.contains("another data service uses the data folder")
                && log.contains("(process " + QByteArray::number(first.processId()) + ")"),
            log.constData());
        QCOMPARE(first.request(company, "SIN", "SELECT 1"), QByteArray("1"));
    }

    // Two services started together on a fresh folder: one serves, the other stops saying
    // so, and the key of ids is the one the server handed its ids out under, after a
    // restart too.
    void twoServicesStartedTogetherOnAFreshFolder()
    {
        for (int round = 0; round < 4; ++round) {
            const QString folder = testenv::Dir() + QStringLiteral("/together-%1").arg(round);
            QVERIFY(QDir().mkpath(folder));
            QProcess rival;
            rival.setStandardOutputFile(QProcess::nullDevice());
            rival.setStandardErrorFile(folder + ".rival.log");
            rival.start(programfolder::Executable(QStringLiteral("dataservice")),
                { "--data", folder, "--listen", "127.0.0.1:0", "--settings", installation::File() });
            QVERIFY(rival.waitForStarted(10000));
            DataServiceFixture service;
            if (!service.start(folder)) {
                // The rival took the folder: it serves, this one said who holds it.
                QVERIFY2(testenv::ReadFile(service.logFile()).contains("another data service uses"),
                    testenv::ReadFile(service.logFile()).constData());
                QCOMPARE(rival.state(), QProcess::Running);
                rival.terminate();
                QVERIFY(rival.waitForFinished(15000));
                QVERIFY(service.start(folder));
            } else {
                QVERIFY(rival.waitForFinished(30000));
                QCOMPARE(rival.exitCode(), 1);
                const QByteArray log = testenv::ReadFile(folder + ".rival.log");
                QVERIFY2(log.contains("another data service uses") && !log.contains("cannot make"),
                    log.constData());
            }
            QCOMPARE(testenv::ReadFile(folder + "/.companyids.key").size(), 32);
            const QString issued = QString::fromLatin1(service.get("/Kp/GtUnqCmpHsh.asp").body);
            QCOMPARE(issued.size(), 20);
            QVERIFY(service.restart());
            QCOMPARE(service.get(DataServiceFixture::validateTarget(issued)).body, QByteArray("True"));
            QCOMPARE(service.request(issued, "SIN", "SELECT 1"), QByteArray("1"));
        }
    }

    // The statement slots and the threads follow the processors the service may use, not
    // the machine's count: two under `taskset -c 0,1`.
    void slotsFollowTheProcessors()
    {
        if (UsableProcessors() < 2)
            QSKIP("the test runs on one processor");
        DataServiceFixture service;
        service.setProcessors({ 0, 1 });
        QVERIFY(service.start());
        const QByteArray log = testenv::ReadFile(service.logFile());
        QVERIFY2(log.contains("dataservice: 2 statement slots and 2 threads of each kind (the "
                              "processors this process may use)"),
            log.constData());
    }

    // The quota of a control group, rounded up to whole processors.
    void quotaProcessors_data()
    {
        QTest::addColumn<long long>("quota");
        QTest::addColumn<long long>("period");
        QTest::addColumn<int>("processors");
        QTest::newRow("none (v1)") << -1LL << 100000LL << 0;
        QTest::newRow("two") << 200000LL << 100000LL << 2;
        QTest::newRow("a half") << 50000LL << 100000LL << 1;
        QTest::newRow("one and a half") << 150000LL << 100000LL << 2;
    }
    void quotaProcessors()
    {
        QFETCH(long long, quota);
        QFETCH(long long, period);
        QFETCH(int, processors);
        QCOMPARE(QuotaProcessors(quota, period), processors);
    }

    // The operator's command: one statement, the service's collation loaded.
    void adminCommand()
    {
        QProcess admin;
        admin.start(programfolder::Executable("dataservice"),
            { "--data", m_service.dataDir(), "--settings", installation::File(), "--exec", m_id,
                "SELECT COUNT(*), 'abc' = 'ABC' COLLATE JETTEXT FROM NextNumber" });
        QVERIFY(admin.waitForFinished(10000));
        QCOMPARE(admin.exitCode(), 0);
        QCOMPARE(admin.readAllStandardOutput(), QByteArray("3\t1\nOK 0\n"));
        admin.start(programfolder::Executable("dataservice"),
            { "--data", m_service.dataDir(), "--exec", "NoSuchCompany123", "SELECT 1" });
        QVERIFY(admin.waitForFinished(10000));
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY(!QFile::exists(m_service.dataDir() + "/NoSuchCompany123.db"));
    }

    // A statement comes again on the same pooled connection: it sees the latest data, the
    // columns of the table as it is now, and the table's absence once it is dropped.
    void keptStatements()
    {
        QCOMPARE(exe("CREATE TABLE Kept (A TEXT)"), QByteArray("OK||0"));
        QCOMPARE(exe("INSERT INTO Kept (A) VALUES ('x'), ('y')"), QByteArray("OK||2"));
        const QString all = "SELECT * FROM Kept ORDER BY A";
        QCOMPARE(sel(all), QByteArray("<xml><Rec><A>||x</A></Rec><Rec><A>||y</A></Rec></xml>"));
        // SIN stops at its first row: the statement must not keep its snapshot for the next.
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT A FROM Kept ORDER BY A"), QByteArray("x"));
        QProcess admin;
        admin.start(programfolder::Executable("dataservice"),
            { "--data", m_service.dataDir(), "--settings", installation::File(), "--exec", m_id,
                "UPDATE Kept SET A = 'z' WHERE A = 'x'" });
        QVERIFY(admin.waitForFinished(10000));
        QCOMPARE(admin.readAllStandardOutput(), QByteArray("OK 1\n"));
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT COUNT(*) FROM Kept WHERE A = 'z'"),
            QByteArray("1"));
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT A FROM Kept ORDER BY A"), QByteArray("y"));

        QCOMPARE(exe("ALTER TABLE Kept ADD COLUMN B TEXT"), QByteArray("OK||0"));
        QCOMPARE(sel(all),
            QByteArray("<xml><Rec><A>||y</A><B>||</B></Rec><Rec><A>||z</A><B>||</B></Rec></xml>"));
        QCOMPARE(exe("DROP TABLE Kept"), QByteArray("OK||0"));
        const QByteArray gone = sel(all);
        QVERIFY2(gone.startsWith("ERROR||") && gone.contains("no such table"), gone.constData());
    }

    void translationDatabase()
    {
        QCOMPARE(m_service.request(
                     "Translation", "SEL", "SELECT COUNT(*) AS n FROM Translations WHERE 1 = 0"),
            QByteArray("<xml><Rec><n>||0</n></Rec></xml>"));
    }
};

TAVELLE_TEST_MAIN(TestService)
#include "tst_service.moc"
