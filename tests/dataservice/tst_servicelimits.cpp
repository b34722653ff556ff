#include "dataservicefixture.h"
#include "installation.h"
#include "testenv.h"

// The bounds of a request: row limit, statement deadline and request size.
class TestServiceLimits : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QString m_id;

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "RowLimit", 5);
        installation::SetValue("DataService", "StatementDeadlineMs", 300);
        installation::SetValue("DataService", "MaxRequestBytes", 128 * 1024);
        installation::SetValue("DataService", "MaxReplyBytes", 32 * 1024);
        installation::SetValue("DataService", "CompanyFileMegabytes", 3);
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(
                m_service.request(m_id, "EXE",
                    QStringLiteral("INSERT INTO AirlineMaster VALUES ('Air %1', 'A%1')").arg(i)),
                QByteArray("OK||1"));
    }

    // A company's file grows to its limit and no further: the write past it is refused in
    // words (not as a disk error), the company reads and, rows deleted, writes again, and
    // the other companies write on.
    void companyFileBoundedByItsLimit()
    {
        const QString company = m_service.createCompany();
        QCOMPARE(m_service.request(company, "EXE",
                     "INSERT INTO AirlineMaster VALUES (printf('%.2000c', 'x'), 'Z')"),
            QByteArray("OK||1"));
        QByteArray refused;
        for (int doubling = 0; doubling < 16 && refused.isEmpty(); ++doubling) {
            const QByteArray reply = m_service.request(
                company, "EXE", "INSERT INTO AirlineMaster SELECT Airline, Code FROM AirlineMaster");
            if (!reply.startsWith("OK||"))
                refused = reply;
        }
        QCOMPARE(QString::fromUtf8(refused),
            QString("ERROR||the company's file has reached its limit of 3 MB (CompanyFileMegabytes "
                    "in [DataService] of the service's settings): nothing was written; delete rows "
                    "the company no longer needs, or have the limit raised"));
        const QByteArray rows = m_service.request(company, "SIN", "SELECT Count(*) FROM AirlineMaster");
        QVERIFY2(rows.toInt() >= 512 && rows.toInt() < 2048, rows.constData());
        const QString other = m_service.createCompany();
        QCOMPARE(m_service.request(other, "EXE", "INSERT INTO AirlineMaster VALUES ('A', 'A1')"),
            QByteArray("OK||1"));
        QVERIFY(m_service.request(company, "EXE", "DELETE FROM AirlineMaster WHERE rowid > 16")
                    .startsWith("OK||"));
        QCOMPARE(m_service.request(company, "EXE",
                     "INSERT INTO AirlineMaster SELECT Airline, Code FROM AirlineMaster"),
            QByteArray("OK||16"));
    }

    void rowLimit()
    {
        const QByteArray five
            = m_service.request(m_id, "SEL", "SELECT Code FROM AirlineMaster WHERE Code <> 'A6'");
        QCOMPARE(five.count("<Rec>"), 5);
        QVERIFY(!five.contains("<LIMIT>"));
        QVERIFY(
            m_service.request(m_id, "SEL", "SELECT Code FROM AirlineMaster").contains("<LIMIT>"));
    }

    // A write sent as a read is refused before any row, whatever its reply would hold.
    void rowLimitOfWritingSelect()
    {
        QVERIFY(m_service.request(m_id, "SEL", "UPDATE AirlineMaster SET Code = 'X' RETURNING Code")
                    .contains("send it as a write unit"));
        QCOMPARE(
            m_service.request(m_id, "SIN", "SELECT COUNT(*) FROM AirlineMaster WHERE Code = 'X'"),
            QByteArray("0"));
    }

    void deadline()
    {
        // Forty-nine catalogue rows to the sixth power: far beyond 300 ms.
        const QString slow
            = "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c, Menus d, Menus e, Menus f";
        QElapsedTimer timer;
        timer.start();
        const QByteArray reply = m_service.request(m_id, "SEL", slow);
        QVERIFY2(reply.startsWith("ERROR||") && reply.contains("deadline"), reply.constData());
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(m_service.request(m_id, "SIN", slow), QByteArray());
        QCOMPARE(
            m_service.request(m_id, "SIN", "SELECT COUNT(*) FROM AirlineMaster"), QByteArray("6"));
    }

    void requestSize()
    {
        const QString big(64 * 1024, QLatin1Char('x'));
        const auto accepted = m_service.get(DataServiceFixture::statementTarget(
            m_id, "EXE", "INSERT INTO UserDefinedCodes VALUES ('BG', 'Big', '" + big + "', '')"));
        QCOMPARE(accepted.status, 200);
        QCOMPARE(accepted.body, QByteArray("OK||1"));
        QCOMPARE(m_service
                     .request(m_id, "SIN",
                         "SELECT Description1 FROM UserDefinedCodes WHERE System = 'BG'")
                     .size(),
            big.size());
        // A reply past the reply cap is refused like one past the row limit.
        QVERIFY(m_service
                    .request(m_id, "SEL",
                        "SELECT Description1 FROM UserDefinedCodes WHERE System = 'BG'")
                    .contains("<LIMIT>"));

        const QString huge(200 * 1024, QLatin1Char('y'));
        const auto refused = m_service.get(DataServiceFixture::statementTarget(
            m_id, "EXE", "INSERT INTO UserDefinedCodes VALUES ('HG', 'Huge', '" + huge + "', '')"));
        QCOMPARE(refused.status, 200);
        QVERIFY(refused.body.startsWith("ERROR||"));
        QCOMPARE(m_service.request(
                     m_id, "SIN", "SELECT COUNT(*) FROM UserDefinedCodes WHERE System = 'HG'"),
            QByteArray("0"));
    }
};

TAVELLE_TEST_MAIN(TestServiceLimits)
#include "tst_servicelimits.moc"
