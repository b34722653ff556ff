/*
 * Runs one service and one company under load from several threads, then checks what the company's
 * database kept. The setup slot starts the service and creates the company, and both later slots
 * send their statements to it. The first compares a counter before and after parallel updates
 * while another thread reads it. The second kills the service during inserts, reads the file with
 * SQLite directly, and then starts the service again on the same folder.
 */
#include "dataservicefixture.h"
#include "jetsql.h"
#include "testenv.h"

#include <atomic>
#include <mutex>
#include <thread>

// Many clients at once, and a kill in the middle of acknowledged writes.
class TestServiceStress : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    // Set once in initTestCase, before a thread starts, so the client threads read it without a
    // lock.
    QString m_id;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        QVERIFY(!m_id.isEmpty());
    }

    void concurrentCounter()
    {
        const QString read = "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'";
        const int start = m_service.request(m_id, "SIN", read).toInt();
        std::atomic<int> failures = 0;
        std::atomic<bool> writing = true;
        std::atomic<int> readFailures = 0;
        std::atomic<int> reads = 0;
        std::vector<std::thread> clients;
        for (int c = 0; c < 8; ++c)
            clients.emplace_back([&] {
                for (int i = 0; i < 500; ++i)
                    if (m_service.request(m_id, "EXE",
                            "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'OrderNum'")
                        != "OK||1")
                        ++failures;
            });
        // Reads run for as long as the writers do; the flag drops only after the last writer is
        // joined.
        std::thread reader([&] {
            while (writing) {
                if (!m_service.request(m_id, "SEL", read).startsWith("<xml><Rec><NextNum>||"))
                    ++readFailures;
                ++reads;
            }
        });
        for (auto& t : clients)
            t.join();
        writing = false;
        reader.join();
        // Compared after the joins, since a failed check returns at once and destroying a joinable
        // std::thread ends the process.
        QCOMPARE(failures.load(), 0);
        QCOMPARE(readFailures.load(), 0);
        QVERIFY(reads > 0);
        // 8 clients times 500 updates make 4000; a lost update would leave the number lower.
        QCOMPARE(m_service.request(m_id, "SIN", read).toInt(), start + 4000);
    }

    void killLosesNoAcknowledgedWrite()
    {
        std::mutex mutex;
        QList<int> acknowledged;
        std::atomic<bool> running = true;
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; running; ++i) {
                    // Each writer has its own range, so numbers don't collide: writer 2 at i = 5
                    // inserts code C2000005, which substr(Code, 2) later turns back into 2000005.
                    const int n = w * 1000000 + i;
                    const QByteArray reply = m_service.request(m_id, "EXE",
                        QStringLiteral("INSERT INTO AirlineMaster VALUES ('Airline %1', 'C%1')")
                            .arg(n));
                    if (reply == "OK||1") {
                        std::lock_guard lock(mutex);
                        acknowledged << n;
                    }
                }
            });
        // Killed mid-stream once writes are under way, however slow the machine.
        const auto written = [&] {
            std::lock_guard lock(mutex);
            return acknowledged.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(written() > 200, 60000);
        m_service.kill();
        // Cleared only after the kill, so that writers are still sending when it strikes.
        running = false;
        for (auto& t : writers)
            t.join();

        const QByteArray path = (m_service.dataDir() + "/" + m_id + ".db").toUtf8();
        sqlite3* db = nullptr;
        // Write access lets SQLite recover a journal left by the kill; without the create flag a
        // missing file fails here.
        QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        jet::RegisterExtensions(db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
            QByteArray("ok"));
        sqlite3_finalize(stmt);
        QSet<int> stored;
        sqlite3_prepare_v2(db, "SELECT substr(Code, 2) FROM AirlineMaster", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            stored << sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // Checked one way only: a row may be stored though its reply never arrived.
        for (int n : acknowledged)
            QVERIFY2(stored.contains(n), qPrintable(QString::number(n)));

        // The service comes back on the same folder.
        QVERIFY(m_service.start(m_service.dataDir()));
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT COUNT(*) FROM AirlineMaster").toInt(),
            stored.size());
    }
};

TAVELLE_TEST_MAIN(TestServiceStress)
#include "tst_servicestress.moc"
