#include "ansi.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "globals.h"
#include "modTQOnline.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "writeunit.h"

#include <QtTest>

namespace {

// The value the company's file holds, read with SQLite itself while the service runs.
QString StoredInFile(const DataServiceFixture& service, const QString& id, const QString& code)
{
    SqliteDb db;
    if (!db.open(service.dataDir() + "/" + id + ".db", SQLITE_OPEN_READONLY))
        return "the file cannot be opened";
    SqliteStatement row(
        db.handle(), "SELECT Description1 FROM UserDefinedCodes WHERE System COLLATE BINARY = 'TX' AND Code "
        "COLLATE BINARY = ?1");
    row.bind(1, code);
    return row.step() == SQLITE_ROW ? row.text(0) : "no row";
}

} // namespace

// What the office types reaches the company's file as typed, and comes back so, in every
// script; a station of before the UTF-8 mark is still read as Windows-1252.
class TestServiceText : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QString id;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        id = service.createCompany();
        QVERIFY(!id.isEmpty());
        gstrCompanyID = id;
    }

    void scripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin with accents") << QString("Crème brûlée, São Paulo, Ærø, ß");
        QTest::newRow("Polish") << QString("Łódź, Gdańsk, Źdźbło żółw");
        QTest::newRow("Greek") << QString("Ωmega Αθήνα, οδός Ερμού");
        QTest::newRow("Japanese") << QString("東京都千代田区丸の内１−１");
        QTest::newRow("all at once, with the reply's escapes")
            << QString("東京 Łódź Ωmega | tab\there <b> 'quoted' & 50%");
    }
    // Written by a unit and by a single statement, read back by a row request, a single
    // value and the file itself.
    void scripts()
    {
        QFETCH(QString, text);
        const QString quoted = "'" + QString(text).replace("'", "''") + "'";
        WriteUnit unit;
        unit.add("DELETE FROM UserDefinedCodes WHERE System = 'TX'");
        unit.add("INSERT INTO UserDefinedCodes VALUES ('TX', 'U', " + quoted + ", '')");
        QCOMPARE(unit.commitOrAsk(), WriteUnit::Outcome::Done);
        QVERIFY(ExecuteOnlineSQL(
            id, "INSERT INTO UserDefinedCodes VALUES ('TX', 'E', " + quoted + ", '')")
                    .startsWith("OK||"));

        QCOMPARE(StoredInFile(service, id, "U"), text);
        QCOMPARE(StoredInFile(service, id, "E"), text);
        QueryResult rows;
        GetOnlineRecords(id,
            "SELECT Description1, Len(Description1) FROM UserDefinedCodes WHERE System = 'TX' "
            "ORDER BY Code",
            rows);
        QCOMPARE(rows.Rows(), 2);
        QCOMPARE(rows(1, 1), text);
        QCOMPARE(rows(2, 1), text);
        // Characters, not bytes, as the boxes count them.
        QCOMPARE(rows(1, 2).toInt(), int(text.size()));
        QCOMPARE(GetOnlineValue("SELECT Description1 FROM UserDefinedCodes WHERE Code = 'U' AND "
                                "Description1 = "
                     + quoted),
            QStringList { text });
    }

    // A request without the mark is Windows-1252 both ways, as older stations send and read.
    void unmarkedRequestIsWindows1252()
    {
        const QString text = "Café Müller – 5 €";
        service.request(id, "EXE", "DELETE FROM UserDefinedCodes WHERE System = 'TX'");
        QCOMPARE(service.request(id, "EXE",
                     "INSERT INTO UserDefinedCodes VALUES ('TX', 'W', '" + text + "', '')"),
            QByteArray("OK||1"));
        QCOMPARE(StoredInFile(service, id, "W"), text);
        const DataServiceFixture::Reply reply = service.get(DataServiceFixture::statementTarget(
            id, "SIN", "SELECT Description1 FROM UserDefinedCodes WHERE Code = 'W'"));
        QCOMPARE(reply.body, ansi::Encode(text));
        QVERIFY(reply.contentType.contains("windows-1252"));
        // The station's own requests carry the mark and get UTF-8 back.
        QCOMPARE(GetOnlineValue("SELECT Description1 FROM UserDefinedCodes WHERE Code = 'W'"),
            QStringList { text });
    }
};

TAVELLE_TEST_MAIN(TestServiceText)
#include "tst_servicetext.moc"
