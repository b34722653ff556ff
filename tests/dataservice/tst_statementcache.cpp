/*
 * Runs StatementCache and the literal-binding helpers SameStatement, ShapeOf and BindShape against
 * a real SQLite connection. Qt Test calls init() and cleanup() around each test function and each
 * data row, so each starts on an empty in-memory database and can create table T afresh. A
 * statement belongs to the cache once keep() has returned true and to the test otherwise, which
 * must then finalize it.
 */
#include "statementcache.h"
#include "testenv.h"

// The statements kept per connection: found by their text, the least recently used
// given up first, long texts not kept.
class TestStatementCache : public QObject {
    Q_OBJECT
    sqlite3* m_db = nullptr;

    // Yields null when the text does not compile, so callers check the result; a table the text
    // names must already exist.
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
        // With the cache filled from 0 to kCapacity - 1, reading 0 leaves 1 as the oldest, so the
        // next keep() pushes out 1 while 0 and 2 stay.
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

    // A statement with its literals bound stands for the written one only where it does the
    // same: the same plan (a partial index the written terms meet), columns and parameters.
    void shapeOnlyWhereItDoesTheSame_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("shaped");
        QTest::addColumn<int>("parameters");
        QTest::addColumn<bool>("same");
        QTest::newRow("values bound") << "SELECT a FROM T WHERE a = 5 AND c = 'x'"
                                      << "SELECT a FROM T WHERE a = ?1 AND c = ?2" << 2 << true;
        // SQLite uses T_Open only when the query's own terms prove b = 1. An unbound ?1 proves
        // nothing, so the shaped text gets another plan.
        QTest::newRow("a partial index")
            << "SELECT a FROM T WHERE b = 1 AND a = 5" << "SELECT a FROM T WHERE b = ?1 AND a = ?2"
            << 2 << false;
        // Without AS, SQLite names a result column after its expression, so the first column would
        // be called ?1 instead of 'x'.
        QTest::newRow("a column named by its literal")
            << "SELECT 'x', a FROM T" << "SELECT ?1, a FROM T" << 1 << false;
        // The first row's texts again, but with 1 expected where the shaped statement has 2
        // parameters.
        QTest::newRow("fewer parameters") << "SELECT a FROM T WHERE a = 5 AND c = 'x'"
                                          << "SELECT a FROM T WHERE a = ?1 AND c = ?2" << 1 << false;
    }
    void shapeOnlyWhereItDoesTheSame()
    {
        QFETCH(QString, literal);
        QFETCH(QString, shaped);
        QFETCH(int, parameters);
        QFETCH(bool, same);
        QCOMPARE(sqlite3_exec(m_db,
                     "CREATE TABLE T (a, b, c); CREATE INDEX T_Open ON T (a) WHERE b = 1; "
                     "CREATE INDEX T_C ON T (c)",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* written = Prepare(literal.toStdString());
        sqlite3_stmt* bound = Prepare(shaped.toStdString());
        QVERIFY(written && bound);
        const bool answer = SameStatement(m_db, written, bound, std::size_t(parameters));
        // Finalized before the comparison, because a failing QCOMPARE returns at once and would
        // leave both open when cleanup() closes the connection.
        sqlite3_finalize(written);
        sqlite3_finalize(bound);
        QCOMPARE(answer, same);
    }

    // What is bound and what stays written: a whole number after a BY is a column's place.
    void shapeBindsValuesOnly()
    {
        jet::Literals literals;
        // Piece n stands before literal n and the last piece ends the text, hence six pieces for
        // five literals.
        literals.pieces = { "SELECT a, b FROM T WHERE c = ", " AND a = ", " AND b > ", " AND d = ",
            " ORDER BY ", "" };
        literals.literals = { { "x", true, false }, { "5", false, false },
            { "1.5", false, false }, { "1234567890123456789", false, false },
            { "2", false, true } };
        const StatementShape shape = ShapeOf(literals);
        QCOMPARE(shape.sql,
            std::string("SELECT a, b FROM T WHERE c = ?1 AND a = ?2 AND b > ?3 AND d = "
                        "1234567890123456789 ORDER BY 2"));
        QCOMPARE(shape.values.size(), std::size_t(3));
        // Values count from 0 but parameters from 1, so values[1] belongs to ?2. The 19-digit
        // number stays written and takes no place among the values.
        QCOMPARE(shape.values[1].integer, sqlite3_int64(5));
        QCOMPARE(sqlite3_exec(m_db, "CREATE TABLE T (a, b, c, d)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* stmt = Prepare(shape.sql);
        QVERIFY(stmt);
        sqlite3_stmt* real = nullptr;
        QVERIFY(BindShape(stmt, shape, m_db, real));
        QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        // BindShape can hand back a statement through this reference, and the caller finalizes it;
        // for null, sqlite3_finalize does nothing.
        sqlite3_finalize(real);
        // A ? of the statement's own: nothing bound.
        literals.pieces[0] = "SELECT a, b FROM T WHERE e = ? AND c = ";
        QVERIFY(ShapeOf(literals).sql.empty());
    }

    void longTextNotKept()
    {
        StatementCache cache;
        const std::string sql
            = "SELECT '" + std::string(StatementCache::kLongest, 'x') + "'";
        sqlite3_stmt* stmt = Prepare(sql);
        // The text is kLongest + 9 characters long. After the refusal the statement is still the
        // test's to finalize.
        QVERIFY(!cache.keep(sql, stmt));
        QVERIFY(!cache.find(sql));
        sqlite3_finalize(stmt);
    }
};

TAVELLE_TEST_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
