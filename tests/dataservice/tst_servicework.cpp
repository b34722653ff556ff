#include "adaptivemutex.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "replychain.h"
#include "requestlog.h"
#include "servicework.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

// A thread whose statement waits at the gate, notes whether it was let in, and leaves.
static std::thread PassAndLeave(StatementGate& gate, ServiceConnection& conn, std::atomic<bool>& passed)
{
    return std::thread([&gate, &conn, &passed] {
        passed = gate.pass(conn, StatementGate::Clock::now());
        gate.leave(conn);
    });
}

// Where the statements run: reads at once beside any write, the writes of a company one
// batch at a time in arrival order, each statement of a batch kept apart from the others;
// and the reply's chain of blocks.
class TestServiceWork : public QObject {
    Q_OBJECT
    static constexpr int kLogThreads = 8;
    static constexpr int kLinesEach = 300;
    ServiceConfig m_config;
    std::unique_ptr<CompanyStore> m_store;
    QString m_id;

    // Six copies of the rights catalogue joined: far past any deadline of a test.
    static QString SlowWrite()
    {
        return QStringLiteral(
            "UPDATE Menus SET MenuLevel2 = MenuLevel2 WHERE MenuID IN (SELECT a.MenuID FROM "
            "Menus a, Menus b, Menus c, Menus d, Menus e, Menus f WHERE a.MenuID + b.MenuID + "
            "c.MenuID + d.MenuID + e.MenuID + f.MenuID < 0)");
    }

    std::string target(const QByteArray& action, const QString& sql) const
    {
        return DataServiceFixture::statementTarget(m_id, action, sql).toStdString();
    }

    // Handed to the workers as the HTTP layer hands it: routed by its target.
    static void Submit(ServiceWork& work, std::string target, ServiceWork::Done done)
    {
        RequestRoute route = RouteOf(target);
        work.submit(std::move(target), std::move(route), std::move(done));
    }

    std::vector<std::string> bodies(const std::vector<ServiceReply>& replies) const
    {
        std::vector<std::string> out;
        for (const ServiceReply& reply : replies)
            out.push_back(reply.body.str());
        return out;
    }

    QString single(const QString& sql) const
    {
        return QString::fromStdString(
            HandleServiceRequest(m_config, *m_store, target("SIN", sql)).body.str());
    }

    // A service of that many I/O threads and that deadline, with one company (its id).
    static QString StartService(DataServiceFixture& service, int threads, int deadlineMs)
    {
        installation::SetValue("DataService", "Threads", threads);
        installation::SetValue("DataService", "StatementDeadlineMs", deadlineMs);
        return service.start() ? service.createCompany() : QString();
    }

    // The one-row reads that come back while the long statement is still at work, counting
    // only those begun after `after` (a read held up behind it would end with it).
    static int ReadsWhile(const DataServiceFixture& service, const QString& id,
        const std::atomic<bool>& longDone, const std::function<bool()>& after)
    {
        int reads = 0;
        while (!longDone) {
            const bool counts = after();
            if (service.request(id, "SEL", "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'")
                    .startsWith("<xml><Rec>")
                && counts && !longDone)
                ++reads;
        }
        return reads;
    }

    // True once a writer of the company holds its write lock.
    static bool WriteLockTaken(const QString& dataDir, const QString& id)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dataDir + u'/' + id + ".db").toUtf8().constData(), &db,
            SQLITE_OPEN_READWRITE, nullptr);
        const bool busy
            = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return busy;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The service's own SQLite set-up, so every test here runs under its mutexes.
        QVERIFY2(UseAdaptiveSqliteMutexes(), "SQLite was initialized before the test");
        ConfigureSqliteForService();
        m_config = LoadServiceConfig();
        m_config.dataDir = (testenv::Dir() + "/data").toStdString();
        m_config.statementDeadlineMs = 3000;
        m_config.rowLimit = 3;
        m_config.threads = 2;
        m_store = std::make_unique<CompanyStore>(m_config);
        std::string error;
        QVERIFY2(m_store->prepare(&error), error.c_str());
        m_id = QString::fromStdString(m_store->createCompany(&error));
        QVERIFY2(!m_id.isEmpty(), error.c_str());
    }
    void init()
    {
        HandleServiceRequest(m_config, *m_store, target("EXE", "DELETE FROM AirlineMaster"));
    }

    // SQLite's mutexes of the service: a recursive one is entered twice by its holder, a
    // plain one is refused to another thread while held, a static one is one mutex.
    void adaptiveSqliteMutexes()
    {
        sqlite3_mutex* recursive = sqlite3_mutex_alloc(SQLITE_MUTEX_RECURSIVE);
        sqlite3_mutex_enter(recursive);
        QCOMPARE(sqlite3_mutex_try(recursive), SQLITE_OK);
        sqlite3_mutex_leave(recursive);
        sqlite3_mutex_leave(recursive);
        sqlite3_mutex_free(recursive);

        sqlite3_mutex* plain = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
        sqlite3_mutex_enter(plain);
        QCOMPARE(std::async(std::launch::async, [plain] { return sqlite3_mutex_try(plain); }).get(),
            SQLITE_BUSY);
        sqlite3_mutex_leave(plain);
        QCOMPARE(std::async(std::launch::async,
                     [plain] {
                         const int rc = sqlite3_mutex_try(plain);
                         if (rc == SQLITE_OK)
                             sqlite3_mutex_leave(plain);
                         return rc;
                     })
                     .get(),
            SQLITE_OK);
        sqlite3_mutex_free(plain);

        QCOMPARE(sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1),
            sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1));
    }

    // Eight threads reading and raising one counter through the store at once, each on a
    // connection of its own: no raise is lost and every read is whole.
    void concurrentRaisesUnderTheServiceMutexes()
    {
        constexpr int kThreads = 8;
        constexpr int kRaises = 150;
        HandleServiceRequest(m_config, *m_store, target("EXE", "CREATE TABLE Raises (n INTEGER)"));
        QCOMPARE(
            HandleServiceRequest(m_config, *m_store, target("EXE", "INSERT INTO Raises VALUES (0)"))
                .body.str(),
            std::string("OK||1"));
        const std::string raise = target("EXE", "UPDATE Raises SET n = n + 1");
        const std::string read = target("SEL", "SELECT n FROM Raises");
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kRaises; ++i) {
                    if (HandleServiceRequest(m_config, *m_store, raise).body.str() != "OK||1")
                        ++failures;
                    if (!HandleServiceRequest(m_config, *m_store, read)
                             .body.starts_with("<xml><Rec><n>||"))
                        ++failures;
                }
            });
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(single("SELECT n FROM Raises"), QString::number(kThreads * kRaises));
        HandleServiceRequest(m_config, *m_store, target("EXE", "DROP TABLE Raises"));
    }

    // A statement that fails, or one refused, undoes only itself.
    void batchKeepsStatementsApart()
    {
        HandleServiceRequest(m_config, *m_store,
            target("EXE",
                "INSERT INTO AirlineMaster VALUES ('Old', 'O1'), ('Old', 'O2'), "
                "('Old', 'O3'), ('Old', 'O4')"));
        const auto replies = HandleWriteBatch(m_config, *m_store, m_id.toStdString(),
            { target("EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"),
                target("EXE", "INSERT INTO NoSuchTable VALUES (1)"),
                target("SEL", "UPDATE AirlineMaster SET Airline = 'X' RETURNING Code"),
                target("OPT", "NOQUERY") + "&1a=txtTitle&1b=Kept&CNT=1",
                target("SIN",
                    "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'OrderNum' "
                    "RETURNING NextNum"),
                target("EXE", "INSERT INTO AirlineMaster VALUES ('C', 'C1')") });
        const auto got = bodies(replies);
        QCOMPARE(got.size(), std::size_t(6));
        QCOMPARE(got[0], std::string("OK||1"));
        QVERIFY(got[1].starts_with("ERROR||"));
        // A write sent as a read is refused, as SEL and as SIN (empty).
        QVERIFY2(got[2].find("send it as a write unit") != std::string::npos, got[2].c_str());
        QCOMPARE(got[3], std::string("OK||1"));
        QCOMPARE(got[4], std::string());
        QCOMPARE(got[5], std::string("OK||1"));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster WHERE Airline = 'X'"), QString("0"));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("6"));
        QCOMPARE(single("SELECT Description1 FROM UserDefinedCodes WHERE Code = 'txtTitle'"),
            QString("Kept"));
    }

    // An interrupted write takes SQLite's whole transaction down: the statements of the
    // batch before it are done again, and answered as done.
    void interruptedWriteRedoesTheOthers()
    {
        const auto got = bodies(HandleWriteBatch(m_config, *m_store, m_id.toStdString(),
            { target("EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"),
                target("EXE", SlowWrite()),
                target("EXE", "INSERT INTO AirlineMaster VALUES ('C', 'C1')") }));
        QCOMPARE(got[0], std::string("OK||1"));
        QVERIFY2(got[1].find("deadline") != std::string::npos, got[1].c_str());
        QCOMPARE(got[2], std::string("OK||1"));
        QCOMPARE(single("SELECT Code FROM AirlineMaster WHERE Code IN ('A1', 'C1') ORDER BY Code"),
            QString("A1"));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("2"));
    }

    // Past its budget a batch begins no further write: the first is answered, the rest come
    // back unanswered and undone, for the next batch.
    void budgetLeavesTheRest()
    {
        const std::vector<std::string> targets {
            target("EXE", "UPDATE Menus SET MenuLevel2 = MenuLevel2 WHERE MenuID < 0"),
            target("EXE", "INSERT INTO AirlineMaster VALUES ('B', 'B1')"),
            target("EXE", "INSERT INTO AirlineMaster VALUES ('C', 'C1')")
        };
        const auto first = bodies(HandleWriteBatch(
            m_config, *m_store, m_id.toStdString(), targets, std::chrono::nanoseconds(1)));
        QCOMPARE(first, std::vector<std::string>({ "OK||0" }));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("0"));
        const auto rest = bodies(HandleWriteBatch(
            m_config, *m_store, m_id.toStdString(), { targets.begin() + 1, targets.end() }));
        QCOMPARE(rest, std::vector<std::string>({ "OK||1", "OK||1" }));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("2"));
    }

    // A write interrupted past the budget: the one before it is done again and answered
    // with it, whatever the time; only what follows is left.
    void budgetStillRedoesWhatARollbackUndid()
    {
        const std::vector<std::string> targets {
            target("EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"),
            target("EXE", SlowWrite()),
            target("EXE", "INSERT INTO AirlineMaster VALUES ('C', 'C1')")
        };
        const auto first = bodies(HandleWriteBatch(
            m_config, *m_store, m_id.toStdString(), targets, std::chrono::seconds(1)));
        QCOMPARE(first.size(), std::size_t(2));
        QCOMPARE(first[0], std::string("OK||1"));
        QVERIFY2(first[1].find("deadline") != std::string::npos, first[1].c_str());
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("1"));
        QCOMPARE(bodies(HandleWriteBatch(m_config, *m_store, m_id.toStdString(), { targets[2] })),
            std::vector<std::string>({ "OK||1" }));
    }

    // A client's own BEGIN is refused (every request runs in the service's transaction);
    // the batch's other writes run as before.
    void clientTransactionRefused()
    {
        const auto got = bodies(HandleWriteBatch(m_config, *m_store, m_id.toStdString(),
            { target("EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"), target("EXE", "BEGIN"),
                target("EXE", "INSERT INTO AirlineMaster VALUES ('B', 'B1')") }));
        QCOMPARE(got,
            std::vector<std::string>({ "OK||1",
                "ERROR||BEGIN is not allowed: each request runs in a transaction of the service's own",
                "OK||1" }));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("2"));
    }

    // A transaction word behind a byte the translator skips (a control byte, or a UTF-8
    // byte-order mark) is known from the statement SQLite would run and refused: it neither
    // ends nor splits the batch's transaction, so the writes before it are stored once and
    // stay stored.
    void hiddenTransactionWordRefused_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QByteArray>("statement"); // the bytes sent
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("word");
        const QList<std::tuple<QByteArray, QString>> words = { { "COMMIT", "COMMIT" },
            { "END", "COMMIT" }, { "ROLLBACK", "ROLLBACK" }, { "BEGIN", "BEGIN" },
            { "SAVEPOINT x", "SAVEPOINT" }, { "ROLLBACK TO request", "ROLLBACK TO" },
            { "RELEASE request", "RELEASE" } };
        const QList<std::tuple<const char*, QByteArray, bool>> hidings = { { "bom", "\xEF\xBB\xBF", true },
            { "0x01", "\x01", false }, { "0x08", "\x08", false }, { "0x0E", "\x0E", false },
            { "0x1F", "\x1F", false } };
        for (const QByteArray action : { "SEL", "SIN", "EXE" })
            for (const auto& [sent, word] : words)
                for (const auto& [name, hiding, utf8] : hidings)
                    QTest::addRow("%s %s %s", action.constData(), sent.constData(), name)
                        << action << hiding + sent << utf8 << word;
    }
    void hiddenTransactionWordRefused()
    {
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, statement);
        QFETCH(bool, utf8);
        QFETCH(QString, word);
        std::string hidden = DataServiceFixture::statementTarget(m_id, action, {}).toStdString()
            + statement.toPercentEncoding().toStdString() + (utf8 ? "&cs=utf-8" : "");
        const auto got = bodies(HandleWriteBatch(m_config, *m_store, m_id.toStdString(),
            { target("EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"), hidden,
                target("EXE", "INSERT INTO AirlineMaster VALUES ('B', 'B1')") }));
        QCOMPARE(got.size(), std::size_t(3));
        QCOMPARE(got[0], std::string("OK||1"));
        QCOMPARE(got[2], std::string("OK||1"));
        // SIN answers a failure as nothing.
        if (action == "SIN")
            QCOMPARE(got[1], std::string());
        else
            QCOMPARE(QString::fromStdString(got[1]),
                "ERROR||" + word + " is not allowed: each request runs in a transaction of the service's own");
        QCOMPARE(single("SELECT Airline & Count(*) FROM AirlineMaster GROUP BY Airline ORDER BY Airline"),
            QString("A1"));
        QCOMPARE(single("SELECT COUNT(*) FROM AirlineMaster"), QString("2"));
    }

    // A read past its budget stops unanswered; the connection keeps no budget after it.
    void handOverPastBudget()
    {
        const std::chrono::microseconds budget(2000);
        QVERIFY(HandleServiceRequest(m_config, *m_store,
            target("SEL",
                "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c, Menus d, Menus e, Menus f"),
            budget)
                    .handedOver);
        const ServiceReply quick = HandleServiceRequest(m_config, *m_store,
            target("SEL", "SELECT NextNum AS n FROM NextNumber WHERE Type = 'AccountNum'"),
            std::chrono::seconds(60));
        QVERIFY(!quick.handedOver);
        QCOMPARE(quick.body.str(), std::string("<xml><Rec><n>||1</n></Rec></xml>"));
        const ServiceReply after = HandleServiceRequest(m_config, *m_store,
            target("SEL", "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c"));
        QVERIFY(!after.handedOver);
        QCOMPARE(after.body.str(), std::string("<xml><Rec><n>||117649</n></Rec></xml>"));
    }

    // A company whose file is removed or moved away while its connections are open reads
    // as unknown (the store looks again at the file once the folder changed), and again as
    // itself once the file is back.
    void aCompanyFileGoneIsUnknown_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << true;
        QTest::newRow("moved away") << false;
    }
    void aCompanyFileGoneIsUnknown()
    {
        QFETCH(bool, removed);
        std::string error;
        const QString id = QString::fromStdString(m_store->createCompany(&error));
        QVERIFY2(!id.isEmpty(), error.c_str());
        const std::string read = DataServiceFixture::statementTarget(
            id, "SIN", "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'")
                                     .toStdString();
        const auto known = [&] {
            return HandleServiceRequest(m_config, *m_store, read).outcome != "unknown company";
        };
        for (int i = 0; i < 3; ++i)
            QVERIFY(known());
        const QString path = QString::fromStdString(m_store->pathOf(id.toStdString()));
        QVERIFY(removed ? QFile::remove(path) : QFile::rename(path, path + ".away"));
        QTRY_VERIFY(!known());
        QVERIFY(!known());
        if (removed)
            return;
        QVERIFY(QFile::rename(path + ".away", path));
        QVERIFY(known());
    }

    // An I/O thread's budget is its own time: a read whose clock budget ran out while the
    // system ran other threads goes on, one that spent the time itself or waited ten
    // budgets by the clock (for the disk) is handed over.
    void inlineBudgetOfThreadTime_data()
    {
        QTest::addColumn<int>("cpuLeftMs");
        QTest::addColumn<bool>("pastLatest");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QByteArray>("sql");
        const QByteArray four = "SELECT COUNT(*) FROM Menus a, Menus b, Menus c, Menus d";
        QTest::newRow("preempted, its time left") << 60000 << false << false << four;
        QTest::newRow("its time spent") << 0 << false << true << four;
        QTest::newRow("ten budgets by the clock") << 60000 << true << true << four;
        // Its start's thread time is read at the first look, a second late by the clock:
        // only the look's delay counts as its own, and a short read goes on.
        QTest::newRow("preempted before its first look")
            << -1 << false << false << QByteArray("SELECT COUNT(*) FROM Menus a, Menus b");
    }
    void inlineBudgetOfThreadTime()
    {
        QFETCH(int, cpuLeftMs);
        QFETCH(bool, pastLatest);
        QFETCH(bool, handedOver);
        QFETCH(QByteArray, sql);
        CompanyStore::Lease lease = m_store->acquire(m_id.toStdString());
        QVERIFY(lease);
        // Every hundred steps, and as an I/O thread's read looks: less often while quick.
        for (const bool spaced : { false, true }) {
            TryInline(*lease, std::chrono::milliseconds(2));
            const auto now = std::chrono::steady_clock::now();
            lease->handOverAt = now - std::chrono::seconds(1);
            lease->handedOver = false;
            if (cpuLeftMs >= 0)
                lease->handOverCpu = ThreadCpuTime() + std::chrono::milliseconds(cpuLeftMs);
            else
                lease->handOverFrom = now - std::chrono::seconds(1);
            if (!pastLatest)
                lease->handOverLatest = now + std::chrono::seconds(60);
            else
                lease->handOverLatest = now - std::chrono::seconds(1);
            if (spaced)
                CheckClockInline(*lease);
            else
                CheckClockEvery(*lease, kClockSteps / 10);
            const int rc = sqlite3_exec(lease->db, sql.constData(), nullptr, nullptr, nullptr);
            CheckClockEvery(*lease, kClockSteps);
            QCOMPARE(lease->handedOver, handedOver);
            QCOMPARE(rc, handedOver ? SQLITE_INTERRUPT : SQLITE_OK);
        }
    }

    // The gate lets a fresh statement in before the long ones that waited longer, and a
    // long statement gives its slot up at once for a fresh one, for another long one only
    // once it is past the margin (here from the start) and its fresh turn; one whose
    // deadline passes while it waits leaves the line.
    void gateLetsFreshStatementsFirst()
    {
        using Clock = StatementGate::Clock;
        StatementGate gate(1);
        ServiceConnection holder, longOne, fresh, late;
        longOne.held = StatementGate::kFresh;
        holder.held = 4 * StatementGate::kFresh;
        QVERIFY(gate.pass(holder, Clock::now()));
        // Each thread notes when it got its slot (0: refused), then gives it up.
        std::atomic<int> order = 0;
        int longAt = 0, freshAt = 0;
        const auto turnOf = [&](ServiceConnection& conn, int& at) {
            return std::thread([&] {
                if (gate.pass(conn, Clock::now()))
                    at = ++order;
                gate.leave(conn);
            });
        };
        std::thread longThread = turnOf(longOne, longAt);
        QTRY_VERIFY(gate.turnOver(holder, holder.turnFrom + StatementGate::kFreshTurn));
        QVERIFY(!gate.turnOver(holder, holder.turnFrom));
        std::thread freshThread = turnOf(fresh, freshAt);
        QTRY_VERIFY(gate.turnOver(holder, holder.turnFrom));
        late.deadline = Clock::now();
        QVERIFY(!gate.pass(late, Clock::now()));
        QVERIFY(!late.holdsSlot);
        gate.leave(holder);
        freshThread.join();
        longThread.join();
        QCOMPARE(freshAt, 1);
        QCOMPARE(longAt, 2);
    }

    // A statement that has run long in its first turn (it has held nothing before) gives its
    // slot up for a fresh one as a long one does: it is not taken for fresh itself.
    void aLongFirstTurnGivesWayToAFreshOne()
    {
        using Clock = StatementGate::Clock;
        StatementGate gate(1);
        const int companies[2] = {};
        ServiceConnection holder, fresh;
        holder.company = &companies[0];
        fresh.company = &companies[1];
        QVERIFY(gate.pass(holder, Clock::now()));
        holder.turnFrom -= std::chrono::seconds(1);
        std::atomic<bool> passed = false;
        std::thread freshThread = PassAndLeave(gate, fresh, passed);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(gate.turnOver(holder, Clock::now()));
        QVERIFY(gate.pass(holder, Clock::now()));
        QVERIFY(passed);
        gate.leave(holder);
        freshThread.join();
    }

    // Past their fresh time the statements are let in by the time they have held slots,
    // the least first (least attained service), not by their arrival.
    void gateLetsTheLeastAttainedFirst()
    {
        using Clock = StatementGate::Clock;
        using std::chrono::milliseconds;
        StatementGate gate(1);
        const int companies[4] = {};
        ServiceConnection holder, longest, shortest, middle;
        holder.held = StatementGate::kFresh;
        holder.company = &companies[0];
        QVERIFY(gate.pass(holder, Clock::now()));
        std::atomic<int> order = 0;
        std::vector<std::thread> threads;
        std::map<const ServiceConnection*, int> at;
        for (auto [conn, held, company] :
            { std::tuple { &longest, milliseconds(900), 1 }, std::tuple { &shortest, milliseconds(30), 2 },
                std::tuple { &middle, milliseconds(200), 3 } }) {
            conn->held = held;
            conn->company = &companies[company];
            at[conn] = 0;
            threads.emplace_back([&gate, &order, &at, conn = conn] {
                const bool passed = gate.pass(*conn, Clock::now());
                at[conn] = passed ? ++order : -1; // each thread its own entry
                gate.leave(*conn);
            });
            QTRY_COMPARE(gate.waiting(), static_cast<int>(threads.size()));
        }
        gate.leave(holder);
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(at[&shortest], 1);
        QCOMPARE(at[&middle], 2);
        QCOMPARE(at[&longest], 3);
    }

    // A statement that has held less than every waiting one is not stopped for them, however
    // long its turns by the clock, and when it passes the gate (its progress call after a
    // fresh one's stop) it is let in again before them all: beside any number of
    // statements that ran longer it holds a slot throughout.
    void aStatementBesideLongerOnesKeepsItsSlot()
    {
        using Clock = StatementGate::Clock;
        using std::chrono::milliseconds;
        StatementGate gate(1);
        const int companies[4] = {};
        ServiceConnection probe;
        probe.company = &companies[0];
        probe.held = milliseconds(5);
        QVERIFY(gate.pass(probe, Clock::now()));
        std::atomic<int> passed = 0;
        std::vector<std::unique_ptr<ServiceConnection>> longer;
        std::vector<std::thread> threads;
        for (int i = 1; i < 4; ++i) {
            longer.push_back(std::make_unique<ServiceConnection>());
            ServiceConnection& conn = *longer.back();
            conn.company = &companies[i];
            conn.held = milliseconds(200 + i);
            threads.emplace_back([&gate, &passed, &conn] {
                if (gate.pass(conn, Clock::now()))
                    ++passed;
                gate.leave(conn);
            });
            QTRY_COMPARE(gate.waiting(), i);
        }
        for (int turn = 0; turn < 3; ++turn) {
            QVERIFY(!gate.turnOver(probe, probe.turnFrom + std::chrono::seconds(1)));
            QVERIFY(gate.pass(probe, probe.turnFrom + std::chrono::seconds(1)));
            QCOMPARE(gate.waiting(), 3);
        }
        QCOMPARE(passed.load(), 0);
        gate.leave(probe);
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(passed.load(), 3);
    }

    // A long holder keeps its slot until it has had twice what the least waiting long
    // statement has had; then it gives the slot to that one. Whatever the turn's length by
    // the clock, and however long both have run.
    void gateKeepsTheSlotUntilTheMargin_data()
    {
        QTest::addColumn<int>("leastMs");
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("over");
        QTest::newRow("under twice") << 40 << 75 << false;
        QTest::newRow("past twice") << 40 << 85 << true;
        QTest::newRow("short ones, under twice") << 3 << 5 << false;
        QTest::newRow("short ones, past twice") << 3 << 7 << true;
        QTest::newRow("long ones, under twice") << 600 << 1150 << false;
        QTest::newRow("long ones, past twice") << 600 << 1250 << true;
    }
    void gateKeepsTheSlotUntilTheMargin()
    {
        QFETCH(int, leastMs);
        QFETCH(int, heldMs);
        QFETCH(bool, over);
        using Clock = StatementGate::Clock;
        using std::chrono::milliseconds;
        StatementGate gate(1);
        const int companies[2] = {};
        ServiceConnection holder, waiter;
        holder.company = &companies[0];
        holder.held = milliseconds(heldMs);
        waiter.company = &companies[1];
        waiter.held = milliseconds(leastMs);
        QVERIFY(gate.pass(holder, Clock::now()));
        std::atomic<bool> passed = false;
        std::thread waiterThread = PassAndLeave(gate, waiter, passed);
        QTRY_COMPARE(gate.waiting(), 1);
        // The holder has had heldMs: this thread's own work since it passed is not counted.
        holder.turnCpu = ThreadCpuTime();
        QCOMPARE(gate.turnOver(holder, holder.turnFrom + std::chrono::seconds(2)), over);
        // Passing, it waits for the one that has had less.
        QVERIFY(gate.pass(holder, Clock::now()));
        QVERIFY(passed);
        gate.leave(holder);
        waiterThread.join();
    }

    // What a statement has had is its thread's processor time in its slots, not the time it
    // held them: one whose turn lasted long by the clock while its thread hardly ran (the
    // busy processors' case) is not stopped for one that ran more, and is let in again
    // before it; once its thread has run past the other and the margin, it is stopped. By
    // the clock, the short one "had" as much as the long ones before it had done their
    // work, and shared the slots with all of them.
    void gateCountsProcessorTimeNotTheClock()
    {
        using Clock = StatementGate::Clock;
        using std::chrono::milliseconds;
        StatementGate gate(1);
        const int companies[2] = {};
        ServiceConnection probe, longer;
        probe.company = &companies[0];
        probe.held = StatementGate::kFresh;
        longer.company = &companies[1];
        longer.held = StatementGate::kFresh + milliseconds(5);
        QVERIFY(gate.pass(probe, Clock::now()));
        std::atomic<bool> passed = false;
        std::thread longThread = PassAndLeave(gate, longer, passed);
        QTRY_COMPARE(gate.waiting(), 1);
        // 200 ms by the clock, next to nothing of this thread's time.
        const auto end = probe.turnFrom + milliseconds(200);
        QVERIFY(!gate.turnOver(probe, end));
        QVERIFY(gate.pass(probe, end));
        QVERIFY(probe.held < longer.held);
        QCOMPARE(gate.waiting(), 1);
        QVERIFY(!passed);
        // Its thread's own time past the other's and the margin: its turn is over.
        const auto spinFrom = ThreadCpuTime();
        while (ThreadCpuTime() - spinFrom < milliseconds(14)) { }
        QVERIFY(gate.turnOver(probe, Clock::now()));
        QVERIFY(gate.pass(probe, Clock::now()));
        QVERIFY(passed);
        gate.leave(probe);
        longThread.join();
    }

    // No company holds more than its share of the slots while another waits: a freed slot
    // goes to the company holding fewer, even to a statement that has run longer; a fresh
    // statement ends the turn of its own company's long one at once, not another's that
    // holds no more than its share.
    void gateKeepsEachCompanyToItsShare()
    {
        using Clock = StatementGate::Clock;
        StatementGate gate(2);
        const int x = 0, y = 0;
        ServiceConnection x1, x2, x3, y1;
        for (ServiceConnection* conn : { &x1, &x2, &x3 })
            conn->company = &x;
        y1.company = &y;
        x1.held = x2.held = StatementGate::kFresh;
        x3.held = 2 * StatementGate::kFresh;
        y1.held = 100 * StatementGate::kFresh;
        QVERIFY(gate.pass(x1, Clock::now()));
        QVERIFY(gate.pass(x2, Clock::now()));
        std::atomic<int> order = 0;
        std::atomic<int> x3At = 0;
        std::atomic<int> y1At = 0;
        std::thread x3Thread([&] {
            x3At = gate.pass(x3, Clock::now()) ? ++order : -1;
        });
        QTRY_COMPARE(gate.waiting(), 1);
        std::thread y1Thread([&] {
            y1At = gate.pass(y1, Clock::now()) ? ++order : -1;
        });
        QTRY_COMPARE(gate.waiting(), 2);
        gate.leave(x1);
        QTRY_COMPARE(y1At.load(), 1);
        QCOMPARE(x3At.load(), 0);
        // x2 and y1 hold a slot each; a fresh statement of x waits.
        ServiceConnection fresh;
        fresh.company = &x;
        std::thread freshThread([&] {
            if (gate.pass(fresh, Clock::now()))
                gate.leave(fresh);
        });
        QTRY_VERIFY(gate.turnOver(x2, x2.turnFrom));
        QVERIFY(!gate.turnOver(y1, y1.turnFrom));
        gate.leave(x2);
        freshThread.join();
        QTRY_COMPARE(x3At.load(), 2);
        gate.leave(x3);
        gate.leave(y1);
        x3Thread.join();
        y1Thread.join();
    }

    // A long statement of a company holding no slot, beside one company holding two: one of
    // those two gives its slot up at its next progress call, however little it has run, and
    // the waiter gets it. Beside a company holding only one more, nothing is given up: the
    // two would trade the slot back and forth.
    void aLongWaiterTakesTheSlotOfACompanyHoldingTwoMore()
    {
        using Clock = StatementGate::Clock;
        StatementGate gate(3);
        const int x = 0, y = 0, z = 0;
        ServiceConnection x1, x2, y1, z1;
        x1.company = x2.company = &x;
        y1.company = &y;
        z1.company = &z;
        for (ServiceConnection* conn : { &x1, &x2, &y1 })
            conn->held = StatementGate::kFresh;
        z1.held = 100 * StatementGate::kFresh; // more than any holder has had
        QVERIFY(gate.pass(x1, Clock::now()));
        QVERIFY(gate.pass(x2, Clock::now()));
        QVERIFY(gate.pass(y1, Clock::now()));
        std::atomic<bool> passed = false;
        std::thread zThread = PassAndLeave(gate, z1, passed);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(!gate.turnOver(y1, y1.turnFrom));
        const bool x1Yields = gate.turnOver(x1, x1.turnFrom);
        QVERIFY(x1Yields != gate.turnOver(x2, x2.turnFrom));
        ServiceConnection& yielding = x1Yields ? x1 : x2;
        std::atomic<bool> back = false;
        std::thread yieldingThread([&] {
            back = gate.pass(yielding, Clock::now());
        });
        QTRY_VERIFY(passed);
        zThread.join();
        // z has left again: x takes its slot back.
        QTRY_VERIFY(back);
        yieldingThread.join();
        QCOMPARE(gate.waiting(), 0);
        for (ServiceConnection* conn : { &x1, &x2, &y1 })
            gate.leave(*conn);

        // Two slots: x holds one, y one; a long statement of x waits: nobody gives way.
        StatementGate two(2);
        ServiceConnection a, b, waiter;
        a.company = waiter.company = &x;
        b.company = &y;
        a.held = b.held = StatementGate::kFresh;
        waiter.held = 100 * StatementGate::kFresh;
        QVERIFY(two.pass(a, Clock::now()));
        QVERIFY(two.pass(b, Clock::now()));
        std::atomic<bool> waiterPassed = false;
        std::thread waiterThread = PassAndLeave(two, waiter, waiterPassed);
        QTRY_COMPARE(two.waiting(), 1);
        QVERIFY(!two.turnOver(a, a.turnFrom));
        QVERIFY(!two.turnOver(b, b.turnFrom));
        two.leave(a);
        QTRY_VERIFY(waiterPassed);
        waiterThread.join();
        two.leave(b);
    }

    // A text goes to a worker at once only while its run there costs more than half the
    // inline budget in CPU time; a short read that overran because its thread was preempted
    // is tried inline again.
    void longReadsByWorkerCpu()
    {
        using std::chrono::microseconds;
        LongReads texts(microseconds(2000));
        texts.learn(7, microseconds(900));
        QVERIFY(!texts.contains(7));
        texts.learn(7, microseconds(1500));
        QVERIFY(texts.contains(7));
        texts.learn(7, microseconds(20));
        QVERIFY(!texts.contains(7));
        for (std::size_t i = 0; i <= LongReads::kMostTexts; ++i)
            texts.learn(100 + i, microseconds(5000));
        QVERIFY(!texts.contains(100));
        QVERIFY(texts.contains(100 + LongReads::kMostTexts));

        // A thread that waits is charged nothing; a worker's reply carries what it used.
        const auto before = ThreadCpuTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(ThreadCpuTime() - before < std::chrono::milliseconds(25));
        ServiceWork work(m_config, *m_store);
        std::promise<ServiceReply> heavy;
        Submit(work, target("SEL", "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c"),
            [&](ServiceReply reply) { heavy.set_value(std::move(reply)); });
        const ServiceReply reply = heavy.get_future().get();
        QCOMPARE(reply.body.str(), std::string("<xml><Rec><n>||117649</n></Rec></xml>"));
        QVERIFY(reply.workerCpu > std::chrono::microseconds(0));
    }

    // The statement page reads a request's pairs as they come: of a repeated name the
    // first, an escaped name as its text, empty pairs skipped, a "%" without two hex
    // digits kept, and the statement in the request's own code page.
    void queryPairs_data()
    {
        QTest::addColumn<QByteArray>("pairs");
        QTest::addColumn<QByteArray>("body");
        QByteArray many;
        for (int i = 1; i <= 20; ++i)
            many += "&x" + QByteArray::number(i) + "=" + QByteArray::number(i);
        QTest::newRow("repeated name") << QByteArray("&axn=SIN&q=SELECT%201&q=SELECT%202")
                                       << QByteArray("1");
        QTest::newRow("escaped names") << QByteArray("&%61xn=SIN&%71=SELECT%203") << QByteArray("3");
        QTest::newRow("empty pairs") << QByteArray("&&axn=SIN&&q=SELECT%204&") << QByteArray("4");
        QTest::newRow("a lone percent") << QByteArray("&axn=SIN&q=SELECT%20'%zz%2'")
                                        << QByteArray("%zz%2");
        QTest::newRow("many pairs, repeated") << many + "&axn=SIN&q=SELECT%205" + many
                + "&q=SELECT%206" << QByteArray("5");
        QTest::newRow("Windows-1252") << QByteArray("&axn=SIN&q=SELECT%20'%E9'")
                                      << QByteArray("\xE9");
        QTest::newRow("UTF-8") << QByteArray("&cs=utf-8&axn=SIN&q=SELECT%20'%C3%A9'")
                               << QByteArray("\xC3\xA9");
    }
    void queryPairs()
    {
        QFETCH(QByteArray, pairs);
        QFETCH(QByteArray, body);
        QByteArray base = DataServiceFixture::statementTarget(m_id, "SIN", {});
        base.truncate(base.indexOf("&axn="));
        const ServiceReply reply
            = HandleServiceRequest(m_config, *m_store, (base + pairs).toStdString());
        QCOMPARE(QByteArray::fromStdString(reply.body.str()), body);
    }

    void routes_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("writes");
        QTest::newRow("SEL read") << QByteArray("SEL") << "  select 1" << false;
        QTest::newRow("SIN read") << QByteArray("SIN") << "SELECT 1" << false;
        QTest::newRow("EXE read") << QByteArray("EXE") << "SELECT 1" << false;
        QTest::newRow("EXE") << QByteArray("EXE") << "DELETE FROM Menus" << true;
        QTest::newRow("SEL returning")
            << QByteArray("SEL") << "UPDATE Menus SET MenuID = 1 RETURNING MenuID" << true;
        QTest::newRow("WITH") << QByteArray("SEL") << "WITH x AS (SELECT 1) SELECT * FROM x"
                              << true;
        QTest::newRow("OPT") << QByteArray("OPT") << "NOQUERY" << true;
        // The keyword is read from the statement's first escaped bytes where it stands
        // within them, else from the whole statement.
        QTest::newRow("write past a long comment")
            << QByteArray("SEL") << "/* " + QString(120, 'x') + " */ DELETE FROM Menus" << true;
        QTest::newRow("read past a long comment")
            << QByteArray("SEL") << "/* " + QString(120, 'x') + " */ SELECT 1" << false;
        QTest::newRow("write cut by the head's end")
            << QByteArray("SEL") << QString(31, ' ') + "DELETE FROM Menus" << true;
        QTest::newRow("an escape cut after the keyword")
            << QByteArray("SEL") << QString(29, ' ') + "EXPLAIN SELECT 1" << true;
        QTest::newRow("read after the head's end")
            << QByteArray("SEL") << QString(40, ' ') + "SELECT 1" << false;
    }
    void routes()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, sql);
        QFETCH(bool, writes);
        const RequestRoute route = RouteOf(target(action, sql));
        QCOMPARE(route.writeQueue, writes ? m_id.toStdString() : std::string());
        QCOMPARE(route.statementRead, !writes);
        QCOMPARE(route.company, m_id.toStdString());
        QVERIFY(RouteOf("/Kp/GtUnqCmpHsh.asp").writeQueue.empty());
        QVERIFY(!RouteOf("/Kp/GtUnqCmpHsh.asp").statementRead);
    }

    // The writes of one company, submitted one after the other, land in that order.
    void writesInArrivalOrder()
    {
        ServiceWork work(m_config, *m_store);
        const int count = 200;
        std::atomic<int> answered = 0;
        std::atomic<int> failed = 0;
        for (int i = 0; i < count; ++i)
            Submit(work,
                target(
                    "EXE", QStringLiteral("INSERT INTO AirlineMaster VALUES ('A', '%1')").arg(i)),
                [&](ServiceReply reply) {
                    if (reply.body.str() != "OK||1")
                        ++failed;
                    ++answered;
                });
        QTRY_VERIFY2_WITH_TIMEOUT(answered == count, "every write answered", 60000);
        QCOMPARE(failed.load(), 0);
        QCOMPARE(
            single("SELECT COUNT(*) FROM AirlineMaster WHERE CInt(Code) <> "
                   "(SELECT COUNT(*) FROM AirlineMaster B WHERE B.rowid < AirlineMaster.rowid)"),
            QString("0"));
    }

    // A read waits neither for a long write nor for the write queued behind it.
    void readNotBehindWriters()
    {
        ServiceWork work(m_config, *m_store);
        std::promise<std::string> slow;
        std::promise<std::string> queued;
        std::atomic<bool> slowDone = false;
        Submit(work, target("EXE", SlowWrite()), [&](ServiceReply reply) {
            slowDone = true;
            slow.set_value(reply.body.str());
        });
        QTRY_VERIFY2_WITH_TIMEOUT(WriteLockTaken(QString::fromStdString(m_config.dataDir), m_id),
            "the long write holding the write lock", 10000);
        Submit(work, target("EXE", "INSERT INTO AirlineMaster VALUES ('Q', 'Q1')"),
            [&](ServiceReply reply) { queued.set_value(reply.body.str()); });
        std::promise<bool> read;
        Submit(work, target("SEL", "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'"),
            [&](ServiceReply reply) {
                read.set_value(!slowDone && reply.body.starts_with("<xml><Rec>"));
            });
        QVERIFY2(read.get_future().get(), "the read answered while the long write ran");
        QVERIFY(slow.get_future().get().find("deadline") != std::string::npos);
        QCOMPARE(queued.get_future().get(), std::string("OK||1"));
    }

    // The same over HTTP: a writer waiting behind a long write stalls no read of any
    // connection, whichever I/O thread it came in on.
    void readsOverHttpBesideWaitingWriter()
    {
        DataServiceFixture service;
        const QString id = StartService(service, 2, 4000);
        QVERIFY(!id.isEmpty());
        std::atomic<bool> slowDone = false;
        std::thread slow([&] {
            service.request(id, "EXE", SlowWrite());
            slowDone = true;
        });
        QTRY_VERIFY2_WITH_TIMEOUT(
            WriteLockTaken(service.dataDir(), id), "the long write holding the write lock", 10000);
        QByteArray queued;
        std::thread writer([&] {
            queued = service.request(id, "EXE", "INSERT INTO AirlineMaster VALUES ('Q', 'Q1')");
        });
        const int readsWhileWriting = ReadsWhile(service, id, slowDone, [] { return true; });
        slow.join();
        writer.join();
        QVERIFY2(readsWhileWriting >= 5, qPrintable(QString::number(readsWhileWriting)));
        QCOMPARE(queued, QByteArray("OK||1"));
    }

    // Eight threads logging at once into a log slow to write: every line is written whole
    // and once, in batches, all of it by the time the log is closed, and no add writes
    // (the log's own thread does).
    void requestLogUnderLoad()
    {
        static thread_local int writesOfThisAdd = 0;
        std::string written; // one writer at a time
        int writes = 0;
        std::atomic<int> mostOfOneAdd = 0;
        {
            RequestLog log([&](std::string_view text) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                written.append(text);
                ++writes;
                ++writesOfThisAdd;
                return text.size();
            });
            std::vector<std::thread> threads;
            for (int t = 0; t < kLogThreads; ++t)
                threads.emplace_back([&, t] {
                    for (int i = 0; i < kLinesEach; ++i) {
                        writesOfThisAdd = 0;
                        log.add(
                            "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n");
                        if (writesOfThisAdd > mostOfOneAdd)
                            mostOfOneAdd = writesOfThisAdd;
                    }
                });
            for (std::thread& t : threads)
                t.join();
        }
        const QList<QByteArray> lines = QByteArray::fromStdString(written).split('\n');
        QCOMPARE(lines.size(), kLogThreads * kLinesEach + 1);
        QSet<QByteArray> distinct(lines.begin(), lines.end() - 1);
        QCOMPARE(distinct.size(), kLogThreads * kLinesEach);
        for (const QByteArray& line : distinct)
            QVERIFY2(QRegularExpression("^thread \\d line \\d+$")
                         .match(QString::fromLatin1(line))
                         .hasMatch(),
                line.constData());
        QVERIFY2(writes < kLogThreads * kLinesEach / 2, "lines written in batches");
        QCOMPARE(mostOfOneAdd.load(), 0);
    }

    // A log that stops taking lines holds up only its writer: past the limit lines are
    // counted, and the count is logged when it moves again.
    void requestLogStuck()
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::string written;
        bool first = true;
        const std::string line(99, 'x');
        const int kLines = 2 * int(RequestLog::kMostWaiting / 100);
        {
            RequestLog log([&](std::string_view text) {
                if (std::exchange(first, false))
                    entered.set_value();
                released.wait();
                written.append(text);
                return text.size();
            });
            std::thread writer([&] { log.add(line + "\n"); });
            entered.get_future().wait();
            for (int i = 0; i < kLines; ++i)
                log.add(line + "\n");
            release.set_value();
            log.add(line + "\n");
            writer.join();
        }
        const qsizetype kept
            = QByteArray::fromStdString(written).count(QByteArray(line.c_str()) + '\n');
        const QRegularExpressionMatch dropped
            = QRegularExpression("dataservice: (\\d+) request log lines were dropped\n")
                  .match(QString::fromStdString(written));
        QVERIFY2(dropped.hasMatch(),
            written.substr(written.size() - std::min<std::size_t>(written.size(), 200)).c_str());
        QCOMPARE(kept + dropped.captured(1).toInt(), kLines + 2);
        QVERIFY(kept < kLines);
    }

    // A write that stops inside a line: the rest of the batch is counted as dropped, and
    // the next line begins a line of its own.
    void requestLogShortWrite()
    {
        std::string written;
        std::promise<void> firstDone;
        int calls = 0;
        {
            RequestLog log([&](std::string_view text) {
                const std::size_t taken = ++calls == 1 ? 5 : text.size();
                written.append(text.substr(0, taken));
                if (calls == 1)
                    firstDone.set_value();
                return taken;
            });
            log.add("first line\n");
            firstDone.get_future().wait();
            log.add("second line\n");
        }
        QCOMPARE(QString::fromStdString(written),
            QString("first\nsecond line\ndataservice: 1 request log lines were dropped\n"));
    }

    // Requests of eight connections at once: every one is logged on a whole line of its
    // own, and none is left unwritten after the last reply.
    void everyRequestLoggedWhole()
    {
        DataServiceFixture service;
        const QString id = StartService(service, 4, 3000);
        QVERIFY(!id.isEmpty());
        constexpr int kThreads = 8;
        constexpr int kEach = 60;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i)
                    service.request(id, "SEL", "SELECT NextNum FROM NextNumber");
            });
        for (std::thread& t : threads)
            t.join();
        QTRY_COMPARE(service.loggedRequests(id, "SEL"), kThreads * kEach);
        const QByteArray mark = " id=" + id.toLatin1() + " SEL ";
        for (const QByteArray& line : testenv::ReadFile(service.logFile()).split('\n'))
            if (line.contains(mark))
                QVERIFY2(line.endsWith(" ms") && line.count(" id=") == 1, line.constData());
    }

    // A long read stalls no other connection, though one I/O thread serves them all: it
    // leaves that thread for a worker once past its budget.
    void readsBesideLongRead()
    {
        DataServiceFixture service;
        const QString id = StartService(service, 1, 3000);
        QVERIFY(!id.isEmpty());
        QVERIFY(service.request(id, "SEL", "SELECT 1 AS n").startsWith("<xml><Rec>")); // opened
        std::atomic<bool> longDone = false;
        QByteArray longReply;
        QElapsedTimer sinceLong;
        sinceLong.start();
        std::thread reader([&] {
            longReply = service.request(id, "SEL",
                "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c, Menus d, Menus e, Menus f");
            longDone = true;
        });
        // Begun well after the long read reached the service.
        const int readsMeanwhile
            = ReadsWhile(service, id, longDone, [&] { return sinceLong.elapsed() > 500; });
        reader.join();
        QVERIFY2(longReply.contains("deadline"), longReply.constData());
        QVERIFY2(readsMeanwhile >= 5, qPrintable(QString::number(readsMeanwhile)));
    }

    // A reply of many blocks over HTTP comes whole and in order.
    void replyOfManyBlocks()
    {
        installation::SetValue("DataService", "RowLimit", 20000);
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = service.createCompany();
        QString insert = "INSERT INTO AirlineMaster VALUES ";
        QByteArray expected = "<xml>";
        for (int i = 0; i < 5000; ++i) {
            insert += QStringLiteral("%1('Airline %2 <%2>', 'C%2')").arg(i ? ", " : "").arg(i);
            expected += QStringLiteral(
                "<Rec><Airline>||Airline %1 &lt;%1&gt;</Airline><Code>||C%1</Code></Rec>")
                            .arg(i)
                            .toLatin1();
        }
        expected += "</xml>";
        QCOMPARE(service.request(id, "EXE", insert), QByteArray("OK||5000"));
        QVERIFY(expected.size() > 4 * qsizetype(ReplyChain::kBlockBytes));
        QCOMPARE(
            service.request(id, "SEL", "SELECT Airline, Code FROM AirlineMaster ORDER BY rowid"),
            expected);
    }

    void chain()
    {
        ReplyChain chain = std::string("head|");
        std::string expected = "head|";
        for (int i = 0; i < 30000; ++i) {
            const std::string piece = std::to_string(i) + (i % 7 ? "," : std::string(5000, 'x'));
            chain += piece;
            chain += ';';
            expected += piece + ';';
        }
        QCOMPARE(chain.size(), expected.size());
        QCOMPARE(chain.str(), expected);
        QVERIFY(chain.pieces().size() > 3);
        std::size_t total = 0;
        for (std::string_view piece : chain.pieces()) {
            QVERIFY(piece.size() <= ReplyChain::kBlockBytes || total == 0);
            total += piece.size();
        }
        QCOMPARE(total, expected.size());
        QVERIFY(chain.starts_with(expected.substr(0, 3 * ReplyChain::kBlockBytes)));
        QVERIFY(!chain.starts_with(expected.substr(0, ReplyChain::kBlockBytes) + "?"));
        ReplyChain moved = std::move(chain);
        QCOMPARE(moved.size(), expected.size());
        QVERIFY(chain.empty());
        chain += "again";
        QCOMPARE(chain.str(), std::string("again"));
    }
};

TAVELLE_TEST_MAIN(TestServiceWork)
#include "tst_servicework.moc"
