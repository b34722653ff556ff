/*
 * Checks how values are written into SQL text: apostrophes doubled inside quotes, dates month
 * first, and numbers with a decimal point under a locale that uses a comma.
 */
#include "testenv.h"

#include "sqltext.h"

class TestSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << "Smith" << "'Smith'";
        QTest::newRow("apostrophe") << "O'Neil" << "'O''Neil'";
        // Two apostrophes double to four, and the enclosing pair makes six.
        QTest::newRow("two") << "''" << "''''''";
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("injection") << "x' OR '1'='1" << "'x'' OR ''1''=''1'";
    }
    void quoting()
    {
        QFETCH(QString, value);
        QFETCH(QString, sql);
        QCOMPARE(SqlText(value), sql);
    }

    void datesAreMonthFirst()
    {
        QCOMPARE(SqlDate(QDate(2024, 3, 5)), QString("#03/05/2024#"));
        QCOMPARE(SqlDateText(QDate(2026, 12, 31)), QString("'12/31/2026'"));
        QCOMPARE(SqlDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QString("#03/05/2024 14:07:09#"));
    }

    void numbersUseAPoint()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(SqlNumber(12.5), QString("12.5"));
        // As a double this sum is 0.30000000000000004, so the expected text needs rounding to
        // fewer digits.
        QCOMPARE(SqlNumber(0.1 + 0.2), QString("0.3"));
        QCOMPARE(SqlNumber(-3), QString("-3"));
    }
};

TAVELLE_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
