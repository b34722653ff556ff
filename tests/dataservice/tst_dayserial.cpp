/*
 * Holds the client's conversion between dates and day serials against the service's own, in both
 * directions. Each row's date and serial go through both implementations, first as whole days and
 * then with a time of day added.
 */
#include "jetdates.h"
#include "modDateFunctions.h"
#include "testenv.h"

// The client's day serials against the service's, both ways.
class TestDaySerial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheService_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("serial");
        QTest::newRow("epoch") << QDate(1899, 12, 30) << 0;
        QTest::newRow("day before the epoch") << QDate(1899, 12, 29) << -1;
        QTest::newRow("1 January 1900") << QDate(1900, 1, 1) << 2;
        // 1 January is 2; adding 31 days of January and 28 of February gives 61. A 29 February
        // would make it 62.
        QTest::newRow("1900 is no leap year") << QDate(1900, 3, 1) << 61;
        QTest::newRow("leap day 2000") << QDate(2000, 2, 29) << 36585;
        QTest::newRow("day after leap day 2024") << QDate(2024, 3, 1) << 45352;
        QTest::newRow("last day of 2099") << QDate(2099, 12, 31) << 73050;
        QTest::newRow("1 January 2100") << QDate(2100, 1, 1) << 73051;
        QTest::newRow("1 January 1800") << QDate(1800, 1, 1) << -36522;
    }
    void agreesWithTheService()
    {
        QFETCH(QDate, day);
        QFETCH(int, serial);
        QCOMPARE(DaySerial(day), serial);
        QCOMPARE(double(DaySerial(day)), jet::SerialOf(day.year(), day.month(), day.day()));
        QCOMPARE(DateOfSerial(serial), day);
        const jet::CivilTime civil = jet::CivilOf(serial);
        QCOMPARE(QDate(civil.year, civil.month, civil.day), day);
        // The time of day never moves the date, on either side of the epoch.
        for (const double fraction : { 0.25, 0.999 }) {
            // Before the epoch the time is still counted away from zero: a quarter past the start
            // of day -1 is -1.25, not -0.75, which would belong to day 0.
            const double timed = serial < 0 ? serial - fraction : serial + fraction;
            const jet::CivilTime t = jet::CivilOf(timed);
            QCOMPARE(DateOfSerial(timed), QDate(t.year, t.month, t.day));
        }
    }

    void notADate()
    {
        QVERIFY(!DateOfSerial(std::nan("")).isValid());
        // Far beyond any day count a date can hold, so it must give an invalid date, not a wrapped
        // one.
        QVERIFY(!DateOfSerial(1e300).isValid());
    }
};

TAVELLE_TEST_MAIN(TestDaySerial)
#include "tst_dayserial.moc"
