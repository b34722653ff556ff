#include "dataservicefixture.h"
#include "globals.h"
#include "modTQOnline.h"
#include "onlinestatusmeta.h"
#include "testenv.h"
#include "writeunit.h"

Q_DECLARE_METATYPE(WriteUnit::Outcome)

// The client's unit against the real service: each outcome told apart.
class TestWriteUnit : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QString id;

    QString value(const QString& sql)
    {
        return GetOnlineValue(sql).value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        id = service.createCompany();
        QVERIFY(!id.isEmpty());
        gstrCompanyID = id;
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("guardRows");
        QTest::addColumn<WriteUnit::Outcome>("outcome");
        QTest::addColumn<QString>("stored");
        QTest::newRow("done") << "UPDATE AirlineMaster SET Code = 'B' WHERE Airline = 'u1'" << 1
                              << WriteUnit::Outcome::Done << "u1:B";
        QTest::newRow("guard failed")
            << "UPDATE AirlineMaster SET Code = 'B' WHERE Airline = 'none'" << 1
            << WriteUnit::Outcome::GuardFailed << "";
        QTest::newRow("refused") << "UPDATE NoSuchTable SET x = 1" << -1
                                 << WriteUnit::Outcome::Refused << "";
    }
    void outcomes()
    {
        QFETCH(QString, second);
        QFETCH(int, guardRows);
        QFETCH(WriteUnit::Outcome, outcome);
        QFETCH(QString, stored);
        ExecuteOnlineSQL(id, "DELETE FROM AirlineMaster");
        WriteUnit unit;
        QCOMPARE(unit.add("INSERT INTO AirlineMaster VALUES ('u1', 'A')"), 1);
        if (guardRows >= 0)
            QCOMPARE(unit.guard(second, guardRows, "the airline is there"), 2);
        else
            QCOMPARE(unit.add(second), 2);
        QVERIFY(WriteUnit::ValidId(unit.id()));
        QCOMPARE(unit.commit(), outcome);
        QCOMPARE(LastOnlineStatus(),
            outcome == WriteUnit::Outcome::Refused ? OnlineStatus::SqlError : OnlineStatus::Done);
        QCOMPARE(value("SELECT IIf(Count(*) = 0, '', Min(Airline) & ':' & Min(Code)) FROM "
                       "AirlineMaster"),
            stored);
        switch (outcome) {
        case WriteUnit::Outcome::Done:
            QCOMPARE(unit.rows(1), 1);
            QCOMPARE(unit.rows(2), 1);
            QCOMPARE(unit.ask(), WriteUnit::Outcome::Done);
            break;
        case WriteUnit::Outcome::GuardFailed:
            QCOMPARE(unit.failedGuard(), 2);
            QCOMPARE(unit.failedGuardRows(), 0);
            QCOMPARE(unit.failedGuardWhy(), QString("the airline is there"));
            QCOMPARE(unit.ask(), WriteUnit::Outcome::NotApplied);
            break;
        default:
            QVERIFY2(unit.error().startsWith("statement 2: "), qPrintable(unit.error()));
            QCOMPARE(unit.ask(), WriteUnit::Outcome::NotApplied);
        }
    }
};

TAVELLE_TEST_MAIN(TestWriteUnit)
#include "tst_writeunit.moc"
