#include "adaptivemutex.h"
#include "ansi.h"
#include "dataservicefixture.h"
#include "jetsql.h"
#include "serviceprotocol.h"
#include "testenv.h"

#include <QFile>
#include <QSet>

#include <sys/resource.h>
#include <thread>

namespace {

// The process's data segment and private mappings in use now (VmData), in bytes.
rlim_t DataInUse()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024;
    return 0;
}

// The replies of the batches, each of its own thread, while the process may take at most
// more bytes of memory than it holds now; "out of memory" for a batch that ran out.
std::vector<std::string> RepliesWithin(rlim_t more, const ServiceConfig& config,
    CompanyStore& store, const std::vector<std::pair<std::string, std::string>>& idAndTarget)
{
    rlimit limit {};
    getrlimit(RLIMIT_DATA, &limit);
    const rlimit kept = limit;
    limit.rlim_cur = DataInUse() + more;
    setrlimit(RLIMIT_DATA, &limit);
    std::vector<std::string> replies(idAndTarget.size());
    {
        std::vector<std::thread> clients;
        for (std::size_t k = 0; k < idAndTarget.size(); ++k)
            clients.emplace_back([&, k] {
                try {
                    replies[k] = HandleWriteBatch(
                        config, store, idAndTarget[k].first, { idAndTarget[k].second })
                                     .front()
                                     .body.str();
                } catch (const std::bad_alloc&) {
                    replies[k] = "out of memory";
                }
            });
        for (std::thread& client : clients)
            client.join();
    }
    setrlimit(RLIMIT_DATA, &kept);
    return replies;
}

// A unit's statement and its guard (-1: none).
struct UnitPart {
    QString sql;
    int rows = -1;
};
} // namespace

// Declared before its first use, as a Release tree needs.
Q_DECLARE_METATYPE(QList<UnitPart>)

namespace {

QByteArray UnitTarget(const QString& id, const QByteArray& uid, const QList<UnitPart>& parts)
{
    QByteArray target = DataServiceFixture::statementTarget(id, "UNI", {});
    target.chop(2); // "q="
    target += "uid=" + uid + "&n=" + QByteArray::number(parts.size());
    for (int k = 1; k <= parts.size(); ++k) {
        target += "&s" + QByteArray::number(k) + '=' + ansi::Encode(parts[k - 1].sql).toPercentEncoding();
        if (parts[k - 1].rows >= 0)
            target += "&g" + QByteArray::number(k) + '=' + QByteArray::number(parts[k - 1].rows);
    }
    return target;
}

QByteArray AskTarget(const QString& id, const QByteArray& uid)
{
    QByteArray target = DataServiceFixture::statementTarget(id, "UNQ", {});
    target.chop(2);
    return target + "uid=" + uid;
}

const QString kInsertA = QStringLiteral("INSERT INTO AirlineMaster VALUES ('A', 'A1')");

} // namespace

// A write unit on the service: all or nothing under its guards, its id answered from the
// record ever after, its statements' values handed on, and what a unit may not hold.
class TestServiceUnits : public QObject {
    Q_OBJECT
    ServiceConfig m_config;
    std::unique_ptr<CompanyStore> m_store;
    QString m_id;
    int m_units = 0;

    // A fresh unit id for each unit of a test.
    QByteArray uid() { return "unit-test-" + QByteArray::number(++m_units).rightJustified(6, '0'); }

    std::string run(const QByteArray& target, const QString& id = {})
    {
        return HandleWriteBatch(m_config, *m_store, (id.isEmpty() ? m_id : id).toStdString(),
            { target.toStdString() })
            .front()
            .body.str();
    }
    std::string unit(const QByteArray& uid, const QList<UnitPart>& parts)
    {
        return run(UnitTarget(m_id, uid, parts));
    }
    // The airline codes, in order, joined by ",".
    QString codes()
    {
        QStringList out;
        const std::string rows = HandleServiceRequest(m_config, *m_store,
            DataServiceFixture::statementTarget(m_id, "SEL", "SELECT Code FROM AirlineMaster ORDER BY Code")
                .toStdString())
                                     .body.str();
        const QString text = QString::fromStdString(rows);
        for (qsizetype at = text.indexOf("<Code>||"); at >= 0; at = text.indexOf("<Code>||", at + 1))
            out << text.mid(at + 8, text.indexOf("</Code>", at) - at - 8);
        return out.join(',');
    }

    // Six copies of the rights catalogue joined: far past the deadline.
    static QString SlowWrite()
    {
        return QStringLiteral(
            "UPDATE Menus SET MenuLevel2 = MenuLevel2 WHERE MenuID IN (SELECT a.MenuID FROM "
            "Menus a, Menus b, Menus c, Menus d, Menus e, Menus f WHERE a.MenuID + b.MenuID + "
            "c.MenuID + d.MenuID + e.MenuID + f.MenuID < 0)");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(UseAdaptiveSqliteMutexes(), "SQLite was initialized before the test");
        ConfigureSqliteForService();
        m_config = LoadServiceConfig();
        m_config.dataDir = (testenv::Dir() + "/data").toStdString();
        m_config.statementDeadlineMs = 1500;
        m_config.maxReplyBytes = 64 * 1024;
        m_config.busyTimeoutMs = 100; // resendAfterAnEarlyError holds the write lock
        m_store = std::make_unique<CompanyStore>(m_config);
        std::string error;
        QVERIFY2(m_store->prepare(&error), error.c_str());
        m_id = QString::fromStdString(m_store->createCompany(&error));
        QVERIFY2(!m_id.isEmpty(), error.c_str());
    }
    void init()
    {
        run(DataServiceFixture::statementTarget(m_id, "EXE", "DELETE FROM AirlineMaster"));
        run(DataServiceFixture::statementTarget(
            m_id, "EXE", "INSERT INTO AirlineMaster VALUES ('Old', 'O1')"));
    }

    void allOrNothing_data()
    {
        QTest::addColumn<QList<UnitPart>>("parts");
        QTest::addColumn<QString>("reply"); // its beginning
        QTest::addColumn<QString>("stored");
        const UnitPart update { "UPDATE AirlineMaster SET Code = 'O2' WHERE Airline = 'Old'", 1 };
        QTest::newRow("applied") << QList<UnitPart> { { kInsertA }, update } << "OK||1,1||||"
                                 << "A1,O2";
        QTest::newRow("a later statement fails")
            << QList<UnitPart> { { kInsertA }, update, { "INSERT INTO NoSuchTable VALUES (1)" } }
            << "ERROR||statement 3: no such table" << "O1";
        QTest::newRow("a write guard changes none")
            << QList<UnitPart> { { kInsertA },
                   { "UPDATE AirlineMaster SET Code = 'O2' WHERE Airline = 'None'", 1 } }
            << "GUARD||2||0" << "O1";
        QTest::newRow("a read guard returns two")
            << QList<UnitPart> { { kInsertA }, { "SELECT Code FROM AirlineMaster", 1 } }
            << "GUARD||2||2" << "O1";
        QTest::newRow("a guard of no rows holds")
            << QList<UnitPart> { { "SELECT Code FROM AirlineMaster WHERE Airline = 'A'", 0 },
                   { kInsertA } }
            << "OK||0,1||||" << "A1,O1";
        // The deadline covers the unit, and a statement past it takes the unit down whole.
        QTest::newRow("past the deadline")
            << QList<UnitPart> { { kInsertA }, { SlowWrite() } }
            << "ERROR||statement 2: the statement ran past its deadline" << "O1";
    }
    void allOrNothing()
    {
        QFETCH(QList<UnitPart>, parts);
        QFETCH(QString, reply);
        QFETCH(QString, stored);
        const QByteArray id = uid();
        const QString got = QString::fromStdString(unit(id, parts));
        QVERIFY2(got.startsWith(reply), qPrintable(got));
        QCOMPARE(codes(), stored);
        // Only an applied unit is held.
        const QString asked = QString::fromStdString(run(AskTarget(m_id, id)));
        QCOMPARE(asked, got.startsWith("OK||") ? got : QString("NONE||"));
    }

    // The same id again: the first reply, from the record, and nothing runs; the ask too.
    // Another unit under a known id is refused, not given the first one's reply; an id
    // that differs in case only is another unit.
    void sameIdAnsweredFromTheRecord_data()
    {
        QTest::addColumn<QByteArray>("again"); // the id sent the second time
        QTest::addColumn<QList<UnitPart>>("parts"); // sent the second time
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("stored");
        const QList<UnitPart> first { { kInsertA }, { "SELECT Count(*) FROM AirlineMaster" } };
        QTest::newRow("the same unit") << QByteArray() << first << "OK||1,1||||2" << "A1,O1";
        QTest::newRow("other statements")
            << QByteArray() << QList<UnitPart> { { "INSERT INTO AirlineMaster VALUES ('B', 'B1')" } }
            << "ERROR||the unit id was applied before with other statements" << "A1,O1";
        QTest::newRow("another guard")
            << QByteArray() << QList<UnitPart> { { kInsertA, 1 }, first[1] }
            << "ERROR||the unit id was applied before with other statements" << "A1,O1";
        QTest::newRow("the id in other case")
            << QByteArray("UNIT-SAME-ID-") << QList<UnitPart> { { "INSERT INTO AirlineMaster VALUES ('B', 'B1')" } }
            << "OK||1||" << "A1,B1,O1";
    }
    void sameIdAnsweredFromTheRecord()
    {
        QFETCH(QByteArray, again);
        QFETCH(QList<UnitPart>, parts);
        QFETCH(QString, reply);
        QFETCH(QString, stored);
        const QByteArray id = "unit-same-id-" + QByteArray::number(++m_units);
        const QByteArray second = again.isEmpty() ? id : again + QByteArray::number(m_units);
        QCOMPARE(run(AskTarget(m_id, id)), std::string("NONE||"));
        const std::string first = unit(id, { { kInsertA }, { "SELECT Count(*) FROM AirlineMaster" } });
        QCOMPARE(first, std::string("OK||1,1||||2"));
        QCOMPARE(QString::fromStdString(unit(second, parts)), reply);
        QCOMPARE(run(AskTarget(m_id, id)), first);
        QCOMPARE(QString::fromStdString(run(AskTarget(m_id, second))),
            reply.startsWith("ERROR||") ? QString::fromStdString(first) : reply);
        QCOMPARE(codes(), stored);
    }

    // A resend that fails before its id is looked up (here its transaction cannot begin:
    // another connection holds the write lock) says nothing of the first send: the
    // station must not read it as "ran nothing". Once the lock goes, the record answers.
    void resendAfterAnEarlyError()
    {
        const QByteArray id = uid();
        const QList<UnitPart> parts { { kInsertA } };
        const std::string first = unit(id, parts);
        QCOMPARE(first, std::string("OK||1||"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_store->pathOf(m_id.toStdString()).c_str(), &db), SQLITE_OK);
        // Closed (its lock given up) however the test ends.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, sqlite3_close_v2);
        QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const QByteArray& target : { UnitTarget(m_id, id, parts), AskTarget(m_id, id) }) {
            std::vector<ServiceReply> replies = HandleWriteBatch(
                m_config, *m_store, m_id.toStdString(), { target.toStdString() });
            const ServiceReply& reply = replies.front();
            QVERIFY2(reply.body.str().starts_with("ERROR||"), reply.body.str().c_str());
            QCOMPARE(reply.status, kUnitUnknownStatus);
        }
        // A plain write that met it is refused as before: it ran nothing.
        std::vector<ServiceReply> replies = HandleWriteBatch(m_config, *m_store,
            m_id.toStdString(),
            { DataServiceFixture::statementTarget(m_id, "EXE", kInsertA).toStdString() });
        const ServiceReply& exe = replies.front();
        QCOMPARE(exe.status, 200);
        QVERIFY(exe.body.str().starts_with("ERROR||"));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        QCOMPARE(unit(id, parts), first);
        QCOMPARE(codes(), QString("A1,O1"));
    }

    // The values a unit holds are bounded by the reply's cap as it runs: 256 statements of
    // 8 MB each (4 GB held to the end before) fail under a gigabyte of memory.
    void largeValuesBoundedAsTheUnitRuns()
    {
        // The service's own cap, on a store of its own (a store's connections take the cap
        // as their longest value).
        ServiceConfig config = m_config;
        config.maxReplyBytes = 64 * 1024 * 1024;
        CompanyStore store(config);
        std::string error;
        QVERIFY2(store.prepare(&error), error.c_str());
        const QString id = QString::fromStdString(store.createCompany(&error));
        QVERIFY2(!id.isEmpty(), error.c_str());
        QList<UnitPart> parts;
        for (int k = 0; k < 256; ++k) // the most a unit may hold
            parts.append({ "SELECT hex(zeroblob(4000000)) AS v" });
        const std::string target = UnitTarget(id, uid(), parts).toStdString();
        QCOMPARE(RepliesWithin(1ull << 30, config, store, { { id.toStdString(), target } }),
            std::vector<std::string> { "ERROR||the unit's reply would pass 67108864 bytes" });
    }

    // The units at work share the room of one unit for their values: a large value that
    // does not fit beside what the others hold is refused, nothing written, and taken once
    // they gave it back; a station's short values never meet the others'.
    void unitsAtWorkShareTheRoomOfOne()
    {
        const std::size_t others = 2 * m_config.maxReplyBytes - 8 * 1024;
        QVERIFY(TakeUnitRoom(others, m_config));
        const QList<UnitPart> large = { { kInsertA }, { "SELECT hex(zeroblob(20000)) AS v" } };
        const QByteArray id = uid();
        const std::string refused = unit(id, large);
        const std::string small = unit(uid(), { { "INSERT INTO AirlineMaster VALUES ('B', 'B1')" },
                                                  { "SELECT Code FROM AirlineMaster WHERE Code = 'B1'" } });
        GiveUnitRoom(others);
        QCOMPARE(QString::fromStdString(refused),
            QString("ERROR||statement 2: the units at work on the service hold all the room for "
                    "values now; nothing was written: send it again in a moment"));
        QCOMPARE(QString::fromStdString(small), QString("OK||1,1||||B1"));
        QCOMPARE(codes(), QString("B1,O1"));
        QVERIFY(unit(id, large).starts_with("OK||1,1||||"));
        QCOMPARE(codes(), QString("A1,B1,O1"));
    }

    // Eight clients' large units at once hold no more than one may: each ends with the
    // reply's cap or the shared room, none out of memory (1.5 GB was held before, and one
    // was refused for memory).
    void largeUnitsOfEightClientsBoundedTogether()
    {
        ServiceConfig config = m_config;
        config.maxReplyBytes = 64 * 1024 * 1024;
        CompanyStore store(config);
        std::string error;
        QVERIFY2(store.prepare(&error), error.c_str());
        QList<UnitPart> parts;
        for (int k = 0; k < 256; ++k)
            parts.append({ "SELECT hex(zeroblob(4000000)) AS v" });
        std::vector<std::pair<std::string, std::string>> clients;
        for (int client = 0; client < 8; ++client) {
            const std::string id = store.createCompany(&error);
            QVERIFY2(!id.empty(), error.c_str());
            clients.emplace_back(id, UnitTarget(QString::fromStdString(id), uid(), parts).toStdString());
        }
        for (const std::string& reply : RepliesWithin(768ull << 20, config, store, clients))
            QVERIFY2(reply == "ERROR||the unit's reply would pass 67108864 bytes"
                    || (reply.starts_with("ERROR||statement ")
                        && reply.ends_with(": the units at work on the service hold all the room "
                                           "for values now; nothing was written: send it again in "
                                           "a moment")),
                reply.c_str());
    }

    // A value spliced into a statement many times is refused as the text grows past what
    // may be prepared: twenty thousand copies of 40 KB (800 MB) were all made before.
    void substitutionBoundedAsItGrows()
    {
        QString many = "SELECT 1";
        for (int k = 0; k < 20000; ++k)
            many += " & {{1}}";
        const std::string target
            = UnitTarget(m_id, uid(), { { "SELECT hex(zeroblob(20000)) AS v" }, { many } })
                  .toStdString();
        QCOMPARE(RepliesWithin(256ull << 20, m_config, *m_store, { { m_id.toStdString(), target } }),
            std::vector<std::string> { "ERROR||statement 2: the statement is longer than 524288 bytes" });
    }

    // In a batch each unit is a savepoint of its own beside the single writes; a unit
    // interrupted past the deadline fails whole while the batch's others are done again.
    void unitsInABatch()
    {
        const QByteArray failing = uid();
        const QByteArray applied = uid();
        const QByteArray slow = uid();
        const auto exe = [&](const QString& sql) {
            return DataServiceFixture::statementTarget(m_id, "EXE", sql).toStdString();
        };
        std::vector<std::string> got;
        for (const ServiceReply& reply : HandleWriteBatch(m_config, *m_store, m_id.toStdString(),
                 { exe("INSERT INTO AirlineMaster VALUES ('B', 'B1')"),
                     UnitTarget(m_id, failing,
                         { { kInsertA }, { "DELETE FROM AirlineMaster WHERE Code = 'X'", 1 } })
                         .toStdString(),
                     exe("INSERT INTO AirlineMaster VALUES ('C', 'C1')"),
                     UnitTarget(m_id, applied, { { "INSERT INTO AirlineMaster VALUES ('D', 'D1')" } })
                         .toStdString(),
                     UnitTarget(m_id, slow, { { "INSERT INTO AirlineMaster VALUES ('E', 'E1')" },
                                                { SlowWrite() } })
                         .toStdString(),
                     AskTarget(m_id, applied).toStdString(),
                     AskTarget(m_id, failing).toStdString() }))
            got.push_back(reply.body.str());
        QCOMPARE(got.size(), std::size_t(7));
        QCOMPARE(got[0], std::string("OK||1"));
        QCOMPARE(got[1], std::string("GUARD||2||0"));
        QCOMPARE(got[2], std::string("OK||1"));
        QCOMPARE(got[3], std::string("OK||1||"));
        QVERIFY2(got[4].find("statement 2: the statement ran past its deadline") != std::string::npos,
            got[4].c_str());
        QCOMPARE(got[5], got[3]);
        QCOMPARE(got[6], std::string("NONE||"));
        QCOMPARE(codes(), QString("B1,C1,D1,O1"));
        QCOMPARE(run(AskTarget(m_id, slow)), std::string("NONE||"));
    }

    void substitution_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("reply");
        QTest::newRow("number returned")
            << QStringList { "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'OrderNum' "
                             "RETURNING NextNum",
                   "INSERT INTO AirlineMaster VALUES ('N', {{1}})",
                   "SELECT Code FROM AirlineMaster WHERE Airline = 'N'" }
            << "OK||1,1,1||2||||2";
        QTest::newRow("text with quotes")
            << QStringList { "SELECT 'O''Neil''s | \"x\"' AS v",
                   "INSERT INTO AirlineMaster VALUES ({{1}}, 'T1')",
                   "SELECT Airline FROM AirlineMaster WHERE Code = 'T1'" }
            << "OK||1,1,1||O'Neil's &#124; \"x\"||||O'Neil's &#124; \"x\"";
        QTest::newRow("null")
            << QStringList { "SELECT Null AS v", "INSERT INTO AirlineMaster VALUES ('Z', {{1}})",
                   "SELECT IIf(IsNull(Code), 'null', Code) FROM AirlineMaster WHERE Airline = 'Z'" }
            << "OK||1,1,1||||||null";
        QTest::newRow("negative after a minus")
            << QStringList { "SELECT -5 AS v", "SELECT 10-{{1}} AS v" } << "OK||1,1||-5||15";
        QTest::newRow("a fraction exactly")
            << QStringList { "SELECT 0.1 + 0.2 AS v", "SELECT IIf({{1}} = 0.1 + 0.2, 'same', 'other')" }
            << "OK||1,1||0.3||same";
        QTest::newRow("a value with braces is not read again")
            << QStringList { "SELECT '{' & '{1}}' AS v", "SELECT {{1}} AS v" }
            << "OK||1,1||{{1}}||{{1}}";
        // A typed text that holds the marks stays text.
        QTest::newRow("marks inside literals stay")
            << QStringList { "SELECT 'it''s' AS v",
                   "SELECT '{{1}} and ''{{1}}''' & \"{{1}}\" & {{1}} & [v] FROM (SELECT 1 AS v)" }
            << "OK||1,1||it's||{{1}} and '{{1}}'{{1}}it's1";
        // Comments are skipped as the translator skips them: an apostrophe in one opens
        // no text (the typed '{{1}}' after it was replaced before).
        QTest::newRow("an apostrophe in a line comment")
            << QStringList { "SELECT 'Old' AS v",
                   "SELECT Count(*) FROM AirlineMaster -- the clerk's note\n"
                   "WHERE Airline = '{{1}}' OR Airline = {{1}} & 'x'" }
            << "OK||1,1||Old||0";
        QTest::newRow("an apostrophe in a block comment")
            << QStringList { "SELECT 'Old' AS v",
                   "SELECT /* it's */ '{{1}}' & /* {{1}} */ {{1}} AS v" }
            << "OK||1,1||Old||{{1}}Old";
        QTest::newRow("a delete after a comment")
            << QStringList { "SELECT Airline FROM AirlineMaster WHERE Code = 'O1'",
                   "DELETE FROM AirlineMaster /* the customer's */ WHERE Airline <> '{{1}}' "
                   "AND Airline <> {{1}}" }
            << "OK||1,0||Old||";
        QTest::newRow("a lone brace, minus and slash; marks in a name")
            << QStringList { "SELECT 7 AS v", "SELECT 8/2-{{1}} & '{' & [a{{1}}] FROM (SELECT 1 AS [a{{1}}])" }
            << "OK||1,1||7||-3{1";
        QTest::newRow("a later statement named")
            << QStringList { "SELECT {{2}} AS v", "SELECT 1" }
            << "ERROR||statement 1: {{2}} names no earlier statement";
        QTest::newRow("a reply past the cap")
            << QStringList { "INSERT INTO AirlineMaster VALUES ('Big', 'B1')",
                   "SELECT hex(zeroblob(40000)) AS v" }
            << "ERROR||the unit's reply would pass 65536 bytes";
        QTest::newRow("no row to take")
            << QStringList { "SELECT Code FROM AirlineMaster WHERE Airline = 'None'", "SELECT {{1}}" }
            << "ERROR||statement 2: statement 1 returned no row for {{1}}";
    }
    void substitution()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reply);
        QList<UnitPart> parts;
        for (const QString& sql : statements)
            parts.append({ sql });
        QCOMPARE(QString::fromStdString(unit(uid(), parts)), reply);
        if (!reply.startsWith("OK||"))
            QCOMPARE(codes(), QString("O1"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("pairs"); // after "axn=UNI&"
        QTest::addColumn<QString>("reply");
        const auto unitOf = [](const QStringList& statements) {
            QList<UnitPart> parts;
            for (const QString& sql : statements)
                parts.append({ sql });
            const QByteArray target = UnitTarget("x", "unit-refused-1", parts);
            return target.mid(target.indexOf("uid="));
        };
        const QByteArray insert = "s1=" + kInsertA.toLatin1().toPercentEncoding();
        QTest::newRow("short id") << "uid=abc&n=1&" + insert << "ERROR||the unit id is not valid";
        QTest::newRow("id with a quote")
            << "uid=abcdefgh%27&n=1&" + insert << "ERROR||the unit id is not valid";
        QTest::newRow("no count") << "uid=abcdefgh&" + insert << "ERROR||n is not a count";
        QTest::newRow("too many") << "uid=abcdefgh&n=257&" + insert << "ERROR||n is not a count";
        QTest::newRow("a statement past n")
            << "uid=abcdefgh&n=1&" + insert + "&s2=SELECT%201"
            << "ERROR||s2 names no statement of the 1";
        QTest::newRow("a statement missing")
            << "uid=abcdefgh&n=2&" + insert << "ERROR||statement 2 is missing";
        QTest::newRow("a guard not a count")
            << "uid=abcdefgh&n=1&" + insert + "&g1=one"
            << "ERROR||statement 1: the guard's rows are not a count";
        QTest::newRow("the record read")
            << unitOf({ kInsertA, "SELECT Reply FROM WriteUnits" })
            << "ERROR||statement 2: WriteUnits is not allowed";
        QTest::newRow("the record emptied")
            << unitOf({ kInsertA, "DELETE FROM writeunits" })
            << "ERROR||statement 2: WriteUnits is not allowed";
        QTest::newRow("the record dropped")
            << unitOf({ kInsertA, "DROP TABLE WriteUnits" })
            << "ERROR||statement 2: WriteUnits is not allowed";
        QTest::newRow("commit") << unitOf({ kInsertA, "COMMIT" })
                                << "ERROR||statement 2: COMMIT is not allowed inside a unit";
        QTest::newRow("savepoint") << unitOf({ kInsertA, "  SAVEPOINT x" })
                                   << "ERROR||statement 2: SAVEPOINT is not allowed inside a unit";
        QTest::newRow("rollback") << unitOf({ kInsertA, "/* end */ ROLLBACK" })
                                  << "ERROR||statement 2: ROLLBACK is not allowed inside a unit";
        // Behind a byte the translator skips, the word is known from the prepared statement.
        const auto hidden = [&](const QByteArray& bytes, bool utf8) {
            return QByteArray(utf8 ? "cs=utf-8&" : "") + "uid=unit-refused-1&n=2&" + insert
                + "&s2=" + bytes.toPercentEncoding();
        };
        QTest::newRow("commit behind a byte-order mark")
            << hidden("\xEF\xBB\xBF" "COMMIT", true)
            << "ERROR||statement 2: COMMIT is not allowed inside a unit";
        QTest::newRow("commit behind 0x01") << hidden("\x01" "COMMIT", false)
                                            << "ERROR||statement 2: COMMIT is not allowed inside a unit";
        QTest::newRow("savepoint behind 0x1F")
            << hidden("\x1F" "SAVEPOINT x", false)
            << "ERROR||statement 2: SAVEPOINT is not allowed inside a unit";
        QTest::newRow("rollback to behind 0x08")
            << hidden("\x08" "ROLLBACK TO request", false)
            << "ERROR||statement 2: ROLLBACK TO is not allowed inside a unit";
        QTest::newRow("release behind a byte-order mark")
            << hidden("\xEF\xBB\xBF" "RELEASE request", true)
            << "ERROR||statement 2: RELEASE is not allowed inside a unit";
        QTest::newRow("attach") << unitOf({ kInsertA, "ATTACH 'x.db' AS x" })
                                << "ERROR||statement 2: ATTACH is not allowed";
        QTest::newRow("pragma") << unitOf({ kInsertA, "PRAGMA user_version = 1" })
                                << "ERROR||statement 2: PRAGMA is not allowed";
        QTest::newRow("two statements in one")
            << unitOf({ kInsertA + "; DELETE FROM AirlineMaster" })
            << "ERROR||statement 1: ";
    }
    void refusals()
    {
        QFETCH(QByteArray, pairs);
        QFETCH(QString, reply);
        QByteArray target = DataServiceFixture::statementTarget(m_id, "UNI", {});
        target.chop(2);
        const QString got = QString::fromStdString(run(target + pairs));
        QVERIFY2(got.startsWith(reply), qPrintable(got));
        QCOMPARE(codes(), QString("O1"));
    }

    // The record is out of every request's reach, and the shared translations take no unit.
    void recordAndTranslationsOutOfReach()
    {
        QCOMPARE(run(DataServiceFixture::statementTarget(m_id, "EXE", "DELETE FROM WriteUnits")),
            std::string("ERROR||WriteUnits is not allowed"));
        QCOMPARE(run(DataServiceFixture::statementTarget(
                     m_id, "SIN", "SELECT Count(*) FROM [WriteUnits]")),
            std::string());
        QCOMPARE(run(DataServiceFixture::statementTarget(
                     m_id, "EXE", "ALTER TABLE WriteUnits RENAME TO Kept")),
            std::string("ERROR||WriteUnits is not allowed"));
        for (const QByteArray& target :
            { UnitTarget("Translation", uid(), { { "SELECT 1" } }), AskTarget("Translation", uid()) })
            QCOMPARE(run(target, "Translation"),
                std::string("ERROR||the shared translation database is read-only"));
    }

    // A record past a week goes as units are written; the week's stay.
    void recordsPastAWeekPruned()
    {
        const QByteArray old = uid();
        const QByteArray recent = uid();
        QCOMPARE(unit(old, { { "SELECT 1" } }), std::string("OK||1||1"));
        QCOMPARE(unit(recent, { { "SELECT 2" } }), std::string("OK||1||2"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_store->pathOf(m_id.toStdString()).c_str(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        const QByteArray age = "UPDATE WriteUnits SET AppliedAt = AppliedAt - 8 * 86400 WHERE UnitID = '"
            + old + "'";
        QVERIFY2(sqlite3_exec(db, age.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
            sqlite3_errmsg(db));
        sqlite3_close(db);
        QCOMPARE(run(AskTarget(m_id, old)), std::string("OK||1||1"));
        QCOMPARE(unit(uid(), { { "SELECT 3" } }), std::string("OK||1||3"));
        QCOMPARE(run(AskTarget(m_id, old)), std::string("NONE||"));
        QCOMPARE(run(AskTarget(m_id, recent)), std::string("OK||1||2"));
    }

    // On the real service: one id sent by many clients at once is applied once and every
    // one of them gets its reply; an answered unit survives a kill; the log names units.
    void serviceAppliesOnceAndKeeps()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = service.createCompany();
        QVERIFY(!id.isEmpty());
        const QByteArray target = UnitTarget(id, "unit-at-once-000001",
            { { "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'OrderNum' RETURNING NextNum", 1 },
                { "INSERT INTO AirlineMaster VALUES ('Order', {{1}})" } });
        constexpr int kClients = 6;
        std::vector<QByteArray> replies(kClients);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] { replies[c] = service.get(target).body; });
        for (std::thread& client : clients)
            client.join();
        for (const QByteArray& reply : replies)
            QCOMPARE(reply, QByteArray("OK||1,1||2||"));
        QCOMPARE(service.request(id, "SIN", "SELECT Count(*) & ':' & Min(Code) FROM AirlineMaster"),
            QByteArray("1:2"));
        QCOMPARE(service.loggedRequests(id, "UNI"), kClients);
        service.kill();
        QVERIFY(service.restart());
        QCOMPARE(service.get(AskTarget(id, "unit-at-once-000001")).body, QByteArray("OK||1,1||2||"));
        QCOMPARE(service.loggedRequests(id, "UNQ"), 1);
        QCOMPARE(service.request(id, "SIN", "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'"),
            QByteArray("2"));
    }
};


TAVELLE_TEST_MAIN(TestServiceUnits)
#include "tst_serviceunits.moc"
