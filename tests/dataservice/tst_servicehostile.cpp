#include "dataservicefixture.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

int ModeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray Digest(const QString& path)
{
    return QCryptographicHash::hash(testenv::ReadFile(path), QCryptographicHash::Sha256);
}

} // namespace

// What a hostile station (signed, so it may run any statement on its company) or a
// browser can try on the service: none of it takes the service down, reaches another
// company's or the engine's files, or changes what every company shares.
class TestServiceHostile : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QString m_id;
    QString m_other;

    bool stillAnswers() const
    {
        return m_service.isRunning() && m_service.request(m_id, "SIN", "SELECT 1 + 1") == "2";
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        m_other = m_service.createCompany();
        QVERIFY(!m_id.isEmpty() && !m_other.isEmpty());
    }

    // A company id of a refused request reaches the log unchecked: a line break in it
    // forges no line, and one long enough to be cut still ends its own line.
    void logLinesCannotBeForged()
    {
        const QByteArray page = "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp";
        m_service.get(page + "?id=evil%0A2026-01-01T00:00:00Z%20forged&md5=0&axn=SEL&q=x");
        m_service.get(page + "?id=" + QByteArray(700, 'L') + "&md5=0&axn=SEL&q=x");
        QVERIFY(m_service.loggedRequests(m_id, "SIN") >= 0); // waits for the log
        const QList<QByteArray> lines = testenv::ReadFile(m_service.logFile()).split('\n');
        bool seen = false;
        for (const QByteArray& line : lines) {
            QVERIFY2(!line.startsWith("2026-01-01T00:00:00Z forged"), line.constData());
            seen = seen || line.contains("id=evil?2026-01-01T00:00:00Z forged");
            // Every line is the service's own: a time stamp, or its "dataservice:" notes.
            QVERIFY2(line.isEmpty() || line.startsWith("dataservice") || line.startsWith("20")
                    || line.startsWith("listening"),
                line.left(80).constData());
        }
        QVERIFY(seen);
    }

    void engineInsidesRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // Hands back the address of a tokenizer, and the two-argument form installs one.
        QTest::newRow("tokenizer pointer") << "SELECT fts3_tokenizer('simple')";
        QTest::newRow("tokenizer installed")
            << "SELECT fts3_tokenizer('planted', randomblob(8))";
        QTest::newRow("read a file") << "SELECT readfile('/etc/passwd')";
        QTest::newRow("write a file") << "SELECT writefile('/tmp/planted', 'x')";
        QTest::newRow("edit") << "SELECT edit('x', 'vi')";
        QTest::newRow("database pages") << "SELECT COUNT(*) FROM sqlite_dbpage";
        QTest::newRow("recovered data") << "SELECT * FROM sqlite_dbdata";
        QTest::newRow("page statistics") << "SELECT COUNT(*) FROM dbstat";
        QTest::newRow("other statements") << "SELECT sql FROM sqlite_stmt";
        QTest::newRow("gigabyte blob") << "SELECT length(zeroblob(900000000))";
        QTest::newRow("gigabyte joined") << "SELECT length(printf('%.*c', 40000000, 'x') || "
                                            "printf('%.*c', 40000000, 'x'))";
    }
    void engineInsidesRefused()
    {
        QFETCH(QString, sql);
        for (const QByteArray& action : { QByteArray("SEL"), QByteArray("EXE") }) {
            const QByteArray reply = m_service.request(m_id, action, sql);
            QVERIFY2(reply.startsWith("ERROR||"), (action + ": " + reply.left(200)).constData());
        }
        QCOMPARE(m_service.request(m_id, "SIN", sql), QByteArray());
        QVERIFY(stillAnswers());
    }

    // A gigabyte asked for in one value is not built: printf gives Null past the length
    // limit (SQLite's own answer), every other way of making it an error; the service never
    // held anything near it.
    void gigabyteValueNotBuilt()
    {
        const QString sql = "SELECT printf('%.*c', 900000000, 'x') IS NULL AS refused";
        QCOMPARE(m_service.request(m_id, "SEL", sql),
            QByteArray("<xml><Rec><refused>||1</refused></Rec></xml>"));
        QCOMPARE(m_service.request(m_id, "SIN", sql), QByteArray("1"));
        const QByteArray status
            = testenv::ReadFile(QStringLiteral("/proc/%1/status").arg(m_service.processId()));
        const qsizetype at = status.indexOf("VmHWM:");
        QVERIFY(at >= 0);
        const qint64 peakKb = status.mid(at + 6, status.indexOf('\n', at) - at - 6)
                                  .replace("kB", "")
                                  .trimmed()
                                  .toLongLong();
        QVERIFY2(peakKb > 0 && peakKb < 400 * 1024,
            qPrintable(QStringLiteral("the service's peak was %1 kB").arg(peakKb)));
        QVERIFY(stillAnswers());
    }

    // The pair that took the process down: a tokenizer installed from a blob, then an FTS3
    // table that uses it.
    void plantedTokenizerDoesNotCrash()
    {
        m_service.request(m_id, "EXE", "SELECT fts3_tokenizer('planted', randomblob(8))");
        const QByteArray reply
            = m_service.request(m_id, "EXE", "CREATE VIRTUAL TABLE Planted USING fts3(tokenize=planted)");
        QVERIFY2(reply.startsWith("ERROR||"), reply.constData());
        QVERIFY(stillAnswers());
        // A table with the engine's own tokenizer is still the station's to make.
        QCOMPARE(m_service.request(m_id, "EXE", "CREATE VIRTUAL TABLE Notes USING fts3(t)"),
            QByteArray("OK||0"));
    }

    void translationsAreReadOnly_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("sql");
        const QString update = "UPDATE Translations SET TranslatedText = 'planted'";
        QTest::newRow("EXE UPDATE") << QByteArray("EXE") << update;
        QTest::newRow("EXE CREATE TABLE") << QByteArray("EXE") << "CREATE TABLE Planted (A TEXT)";
        QTest::newRow("EXE SELECT") << QByteArray("EXE") << "SELECT COUNT(*) FROM Translations";
        QTest::newRow("SEL that writes")
            << QByteArray("SEL") << update + " RETURNING TranslatedText";
        QTest::newRow("SEL DELETE") << QByteArray("SEL") << "DELETE FROM Translations";
        QTest::newRow("SIN that writes") << QByteArray("SIN") << update + " RETURNING 1";
        QTest::newRow("OPT") << QByteArray("OPT") << "NOQUERY";
    }
    void translationsAreReadOnly()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, sql);
        const QString file = m_service.dataDir() + "/Translation.db";
        const QString count = "SELECT COUNT(*) AS n FROM Translations WHERE TranslatedText = 'planted'";
        const QByteArray tables = m_service.request("Translation", "SEL", "SELECT name FROM sqlite_master");
        QVERIFY(tables.contains("Translations"));
        const QByteArray before = Digest(file) + Digest(file + "-wal");

        QByteArray target = DataServiceFixture::statementTarget("Translation", action, sql);
        if (action == "OPT")
            target += "&1a=Language&1b=planted&CNT=1";
        const QByteArray reply = m_service.get(target).body;
        if (action == "SIN")
            QCOMPARE(reply, QByteArray());
        else
            QCOMPARE(reply, QByteArray("ERROR||the shared translation database is read-only"));

        QCOMPARE(m_service.request("Translation", "SEL", count),
            QByteArray("<xml><Rec><n>||0</n></Rec></xml>"));
        QCOMPARE(m_service.request("Translation", "SEL", "SELECT name FROM sqlite_master"), tables);
        QCOMPARE(Digest(file) + Digest(file + "-wal"), before);
        // A company's own file is still the station's to change.
        QCOMPARE(m_service.request(m_id, "EXE", "UPDATE NextNumber SET NextNum = NextNum"),
            QByteArray("OK||3"));
    }

    void plantedLinksAreNotServed_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("planted");
        QTest::addColumn<int>("plantedStatus");
        QTest::newRow("download") << QByteArray("/Kp/Downloads/Plain.txt")
                                  << QByteArray("/Kp/Downloads/Planted.txt") << 404;
        QTest::newRow("download in a linked folder")
            << QByteArray("/Kp/Downloads/SQL_Repository/Plain.txt")
            << QByteArray("/Kp/Downloads/Linked/Outside.txt") << 404;
        QTest::newRow("promotion") << QByteArray("/Kp/Promotions/Promotions2.asp")
                                   << QByteArray("/Kp/Promotions/Promotions.asp") << 404;
        QTest::newRow("gps devices") << QByteArray("/Kp/gps/retrieve_gps_device_keys.asp?i=PLAIN")
                                     << QByteArray("/Kp/gps/retrieve_gps_device_keys.asp?i=PLANTED")
                                     << 404;
    }
    void plantedLinksAreNotServed()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, planted);
        QFETCH(int, plantedStatus);
        const QString data = m_service.dataDir();
        const QString outside = testenv::Dir() + "/outside";
        const QByteArray secret = "a file of another user";
        QVERIFY(testenv::WriteFile(outside + "/Outside.txt", secret));
        const QByteArray served = "served as it is";
        for (const QString& file : QStringList { "Downloads/Plain.txt",
                 "Downloads/SQL_Repository/Plain.txt", "Promotions/Promotions2.html",
                 "GpsDevices/" + m_id + ".txt" })
            QVERIFY(testenv::WriteFile(data + "/" + file, served));
        QFile::remove(data + "/Downloads/Planted.txt");
        QFile::remove(data + "/Downloads/Linked");
        QFile::remove(data + "/Promotions/Promotions.html");
        QVERIFY(QFile::link(outside + "/Outside.txt", data + "/Downloads/Planted.txt"));
        QVERIFY(QFile::link(outside, data + "/Downloads/Linked"));
        QVERIFY(QFile::link(outside + "/Outside.txt", data + "/Promotions/Promotions.html"));
        // The other company's device list is a link.
        QFile::remove(data + "/GpsDevices/" + m_other + ".txt");
        QVERIFY(QFile::link(outside + "/Outside.txt", data + "/GpsDevices/" + m_other + ".txt"));

        plain.replace("PLAIN", m_id.toLatin1());
        planted.replace("PLANTED", m_other.toLatin1());
        const auto plainReply = m_service.get(plain);
        QCOMPARE(plainReply.status, 200);
        QCOMPARE(plainReply.body, served);
        const auto plantedReply = m_service.get(planted);
        QCOMPARE(plantedReply.status, plantedStatus);
        QVERIFY(!plantedReply.body.contains(secret));
    }

    // Company files hold every station's data: only the service's user may read them.
    void companyFilesArePrivate()
    {
        const QString file = m_service.dataDir() + "/" + m_id + ".db";
        QCOMPARE(ModeOf(file), 0600);
        QVERIFY(m_service.request(m_id, "EXE", "INSERT INTO AirlineMaster VALUES ('A', 'B')")
                    .startsWith("OK||"));
        QCOMPARE(ModeOf(file + "-wal"), 0600);
        QCOMPARE(ModeOf(file + "-shm"), 0600);
        QCOMPARE(ModeOf(m_service.dataDir() + "/Translation.db"), 0600);

        // A folder made before is tightened when the service starts on it.
        m_service.stop();
        for (const QString& f : { file, m_service.dataDir() + "/Translation.db" })
            QVERIFY(QFile::setPermissions(f,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(m_service.start(m_service.dataDir()));
        QCOMPARE(ModeOf(file), 0600);
        QCOMPARE(ModeOf(m_service.dataDir() + "/Translation.db"), 0600);
        QVERIFY(stillAnswers());
    }
};

TAVELLE_TEST_MAIN(TestServiceHostile)
#include "tst_servicehostile.moc"
