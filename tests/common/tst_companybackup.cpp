#include "companyfixture.h"
#include "dataservicefixture.h"
#include "globals.h"
#include "installation.h"
#include "modTQOnline.h"
#include "sqlitedb.h"
#include "stationprocess.h"
#include "testenv.h"
#include "writeunit.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A station of the office: "write <first> <count>" adds that many rows, one unit each, in
// order; answers how many were done.
int RunBackupStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    return ServeStation([](const QString& line) {
        const int first = line.section(' ', 1, 1).toInt();
        const int count = line.section(' ', 2, 2).toInt();
        int done = 0;
        for (int n = first; n < first + count; ++n) {
            WriteUnit unit;
            unit.add(QStringLiteral("INSERT INTO UserDefinedCodes VALUES ('BK', '%1', 'row %1', "
                                    "'Łódź 東京')")
                         .arg(n));
            done += unit.commitOrAsk() == WriteUnit::Outcome::Done;
        }
        return QString::number(done);
    });
}

// What the README tells the operator to run: the sqlite3 tool on the company's file.
bool Sqlite3(const QString& file, const QString& command)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), { file, command });
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit
        && tool.exitCode() == 0;
}

QSet<QString> RowsOfFile(const QString& file)
{
    QSet<QString> rows;
    SqliteDb db;
    if (!db.open(file, SQLITE_OPEN_READONLY))
        return rows;
    SqliteStatement all(db.handle(),
        "SELECT Code || '|' || Description1 || '|' || Description2 FROM UserDefinedCodes "
        "WHERE System COLLATE BINARY = 'BK'");
    while (all.step() == SQLITE_ROW)
        rows.insert(all.text(0));
    return rows;
}

QSet<QString> RowsOfService()
{
    QueryResult result;
    GetOnlineRecords(gstrCompanyID,
        "SELECT Code & '|' & Description1 & '|' & Description2 FROM UserDefinedCodes WHERE "
        "System = 'BK'",
        result);
    QSet<QString> rows;
    for (int r = 1; result.HasRows() && r <= result.Rows(); ++r)
        rows.insert(result(r, 1));
    return rows;
}

int ServiceCount()
{
    return GetOnlineValue("SELECT count(*) FROM UserDefinedCodes WHERE System = 'BK'")
        .value(0)
        .toInt();
}

} // namespace

// A company held by the running service, backed up while two stations write and restored
// into the same running service: every row of the copy is back, and the office goes on.
class TestCompanyBackup : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartCompany(service)); }

    void backupWhileStationsWriteRestoresEveryRow()
    {
        const QString file = service.dataDir() + "/" + gstrCompanyID + ".db";
        QTemporaryDir dir;
        const QString copy = dir.filePath("company-backup.db");
        StationProcess first;
        StationProcess second;
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
        first.send("write 1000 250");
        second.send("write 5000 250");
        QTRY_VERIFY_WITH_TIMEOUT(ServiceCount() >= 40, 60000);
        // Every row answered before the copy began is in it.
        const QSet<QString> before = RowsOfService();
        QVERIFY(Sqlite3(file, ".backup '" + copy + "'"));
        QCOMPARE(first.answer(), QString("250"));
        QCOMPARE(second.answer(), QString("250"));
        QCOMPARE(ServiceCount(), 500);

        const QSet<QString> copied = RowsOfFile(copy);
        QVERIFY(copied.contains(before));
        QVERIFY2(copied.size() < 500, "the copy was taken after the writes");
        QVERIFY(copied.contains("1000|row 1000|Łódź 東京"));
        // Each station writes in order: a consistent copy has no gap in either's rows.
        for (const int from : { 1000, 5000 }) {
            int held = 0;
            while (copied.contains(QString("%1|row %1|Łódź 東京").arg(from + held)))
                ++held;
            int all = 0;
            for (const QString& row : copied)
                all += row.section('|', 0, 0).toInt() / 1000 == from / 1000;
            QCOMPARE(all, held);
        }

        // Restored into the running service: the stations read the copy's rows, and write on.
        QVERIFY(Sqlite3(file, ".restore '" + copy + "'"));
        QCOMPARE(RowsOfService(), copied);
        QCOMPARE(RowsOfFile(file), copied);
        first.send("write 9000 1");
        QCOMPARE(first.answer(), QString("1"));
        QCOMPARE(ServiceCount(), int(copied.size()) + 1);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestCompanyBackup, RunBackupStation)
#include "tst_companybackup.moc"
