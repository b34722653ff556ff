#include "statementcache.h"
#include "testenv.h"

// The statements kept per connection: found by their text, the least recently used
// given up first, long texts not kept.
class TestStatementCache : public QObject {
    Q_OBJECT
    sqlite3* m_db = nullptr;

    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
        return stmt;
    }
    static std::string Text(int n) { return "SELECT " + std::to_string(n); }

private Q_SLOTS:
    void init() { QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK); }
    void cleanup()
    {
        // Every statement was finalized by the cache, or the connection would not close.
        QCOMPARE(sqlite3_close(m_db), SQLITE_OK);
        m_db = nullptr;
    }

    void leastRecentlyUsedGoesFirst()
    {
        StatementCache cache;
        for (std::size_t n = 0; n < StatementCache::kCapacity; ++n) {
            sqlite3_stmt* stmt = Prepare(Text(static_cast<int>(n)));
            QVERIFY(cache.keep(Text(static_cast<int>(n)), stmt));
        }
        sqlite3_stmt* first = cache.find(Text(0)); // now the most recent
        QVERIFY(first);
        QCOMPARE(sqlite3_sql(first), Text(0).c_str());
        QVERIFY(cache.keep("SELECT 'new'", Prepare("SELECT 'new'")));
        QVERIFY(cache.find(Text(0)));
        QVERIFY(!cache.find(Text(1)));
        QVERIFY(cache.find(Text(2)));
        QVERIFY(cache.find("SELECT 'new'"));
        cache.clear();
        QVERIFY(!cache.find(Text(0)));
    }

    void longTextNotKept()
    {
        StatementCache cache;
        const std::string sql
            = "SELECT '" + std::string(StatementCache::kLongest, 'x') + "'";
        sqlite3_stmt* stmt = Prepare(sql);
        QVERIFY(!cache.keep(sql, stmt));
        QVERIFY(!cache.find(sql));
        sqlite3_finalize(stmt);
    }
};

TAVELLE_TEST_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
