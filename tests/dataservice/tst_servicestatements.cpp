#include "answerlinks.h"
#include "companystore.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "openrequest.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace {

// A new company holding reservation 101; empty when either step failed.
QString companyWithReservation101(DataServiceFixture& service)
{
    const QString id = service.createCompany();
    if (id.isEmpty()
        || !service.request(id, "EXE", "INSERT INTO Reservations (ID) VALUES (101)")
                .startsWith("OK||"))
        return QString();
    return id;
}

// A new company holding three accounts (rows: "id,last" pairs); empty when a step failed.
QString companyWithAccounts(DataServiceFixture& service, const QStringList& rows)
{
    const QString id = service.createCompany();
    for (const QString& row : rows) {
        const QStringList parts = row.split(',');
        if (id.isEmpty()
            || !service
                    .request(id, "EXE",
                        QStringLiteral("INSERT INTO Accounts (AccountID, LastName) VALUES ('%1', '%2')")
                            .arg(parts[0], parts[1]))
                    .startsWith("OK||"))
            return QString();
    }
    return id;
}

} // namespace

// A signed station may send any statement of its company: none of them takes the service's
// memory or holds an I/O thread past its budget or a worker past the deadline; an answer
// link counts only under the installation's own key, and once.
class TestServiceStatements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        installation::SetValue("DataService", "Threads", 2);
        installation::SetValue("DataService", "StatementDeadlineMs", 2000);
        installation::SetValue("DataService", "MaxRequestBytes", 1 << 20);
    }

    // Statements of one shape run prepared once with their literals bound: a statement that
    // differs in anything but a literal, a literal SQLite reads as more than a value (a
    // column's place after ORDER BY, a column's name, TOP n), or another company's, gets
    // the answer it gets on a service that never saw the others.
    void sameShapeAnswersAsAlone_data()
    {
        QTest::addColumn<QString>("warm"); // sent with %1 = 1, 2 and 3 first
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("otherCompany"); // the probe on another company
        const QString byAccount
            = QStringLiteral("SELECT LastName, %1 AS k FROM Accounts WHERE AccountID = 'A%1'");
        QTest::newRow("another literal") << byAccount
                                         << QStringLiteral("SELECT LastName, 7 AS k FROM "
                                                           "Accounts WHERE AccountID = 'A2'")
                                         << false;
        QTest::newRow("another company") << byAccount
                                         << QStringLiteral("SELECT LastName, 1 AS k FROM "
                                                           "Accounts WHERE AccountID = 'A1'")
                                         << true;
        QTest::newRow("another column") << byAccount
                                        << QStringLiteral("SELECT FirstName, 1 AS k FROM "
                                                          "Accounts WHERE AccountID = 'A1'")
                                        << false;
        QTest::newRow("a column's place")
            << QStringLiteral("SELECT AccountID, LastName, %1 AS k FROM Accounts ORDER BY 1")
            << QStringLiteral("SELECT AccountID, LastName, 4 AS k FROM Accounts ORDER BY 2")
            << false;
        QTest::newRow("a column named by its literal")
            << QStringLiteral("SELECT '%1', LastName FROM Accounts WHERE AccountID = 'A1'")
            << QStringLiteral("SELECT 'x', LastName FROM Accounts WHERE AccountID = 'A1'")
            << false;
        QTest::newRow("a number for a text")
            << QStringLiteral("SELECT '%1' + '2' AS v FROM Accounts WHERE AccountID = 'A1'")
            << QStringLiteral("SELECT 1 + 2 AS v FROM Accounts WHERE AccountID = 'A1'") << false;
        QTest::newRow("a decimal")
            << QStringLiteral("SELECT 0.%1 + 0.2 AS v FROM Accounts WHERE AccountID = 'A1'")
            << QStringLiteral("SELECT 0.1 + 0.7 AS v FROM Accounts WHERE AccountID = 'A1'") << false;
        QTest::newRow("top")
            << QStringLiteral("SELECT TOP %1 AccountID FROM Accounts ORDER BY AccountID")
            << QStringLiteral("SELECT TOP 2 AccountID FROM Accounts ORDER BY AccountID") << false;
    }
    void sameShapeAnswersAsAlone()
    {
        QFETCH(QString, warm);
        QFETCH(QString, probe);
        QFETCH(bool, otherCompany);
        const QStringList rows { "A1,Lee", "A2,Kim", "A3,Ng" };
        const QStringList others { "A1,Roe", "A2,Diaz", "A3,Abe" };
        DataServiceFixture alone;
        QVERIFY(alone.start());
        const QString aloneId = companyWithAccounts(alone, otherCompany ? others : rows);
        QVERIFY(!aloneId.isEmpty());
        const QByteArray expected = alone.request(aloneId, "SEL", probe);
        QVERIFY2(expected.startsWith("<xml>"), expected.constData());

        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = companyWithAccounts(service, rows);
        QVERIFY(!id.isEmpty());
        for (int k = 1; k <= 3; ++k) {
            const QByteArray reply = service.request(id, "SEL", warm.arg(k));
            QVERIFY2(reply.startsWith("<xml>"), reply.constData());
        }
        const QString probeId = otherCompany ? companyWithAccounts(service, others) : id;
        QVERIFY(!probeId.isEmpty());
        QCOMPARE(service.request(probeId, "SEL", probe), expected);
    }

    // Forty blobs of 60 MB joined by Jet's "&": refused before anything is built, under an
    // address space the whole would not fit in.
    void largeJoinRefusedUnderAddressLimit_data()
    {
        QTest::addColumn<QString>("sql");
        QString join = QStringLiteral("SELECT Len('x'");
        for (int i = 0; i < 40; ++i)
            join += QStringLiteral(" & zeroblob(60000000)");
        QTest::newRow("&") << join + QStringLiteral(") AS n");
        QTest::newRow("+") << QStringLiteral(
            "SELECT Len(CStr(zeroblob(60000000)) + CStr(zeroblob(60000000))) AS n");
        QTest::newRow("two 40 MB texts") << QStringLiteral(
            "SELECT Len(CStr(zeroblob(40000000)) & CStr(zeroblob(40000000))) AS n");
    }
    void largeJoinRefusedUnderAddressLimit()
    {
        QFETCH(QString, sql);
        // The refusal is the outcome; a loaded machine may take long to build the blobs.
        installation::SetValue("DataService", "StatementDeadlineMs", 60000);
        DataServiceFixture service;
        service.setAddressSpaceLimit(qint64(2) << 30);
        QVERIFY(service.start());
        const QString id = service.createCompany();
        QVERIFY(!id.isEmpty());
        const QByteArray reply = service.request(id, "SEL", sql);
        QVERIFY2(
            reply.startsWith("ERROR||") && reply.contains("too big"), reply.left(200).constData());
        QVERIFY(service.isRunning());
        QCOMPARE(service.request(id, "SIN", "SELECT 1 + 1"), QByteArray("2"));
    }

    // A call that alone would outlast the deadline (a long LIKE pattern against 2 MB of text,
    // printf asked for a billion characters) ends by it, or a long one within the limits
    // runs to its answer, and another connection of the same I/O thread (one here) is
    // answered meanwhile.
    void longCallEndsByDeadline_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("answer"); // the start of the reply; empty: the deadline
        QTest::addColumn<int>("deadlineMs");
        const QString text = QStringLiteral("replace(hex(zeroblob(1000000)), '0', 'a')");
        QTest::newRow("LIKE") << QStringLiteral("SELECT 1 AS m WHERE %1 LIKE '*%2b*'")
                                     .arg(text, QString(3000, QLatin1Char('a')))
                              << QByteArray("") << 1000;
        // A value an I/O thread may build (under a megabyte): the call itself hands over.
        QTest::newRow("LIKE on an I/O thread")
            << QStringLiteral("SELECT 1 AS m WHERE replace(hex(zeroblob(500000)), '0', 'a') "
                              "LIKE '*%1b*'")
                   .arg(QString(40000, QLatin1Char('a')))
            << QByteArray("") << 1000;
        // Short calls, row after row without end: each too short to read the clock itself,
        // the statement's own checks end it.
        QString ten = QStringLiteral("(SELECT 0 AS i");
        for (int i = 1; i < 10; ++i)
            ten += QStringLiteral(" UNION ALL SELECT %1").arg(i);
        ten += QLatin1Char(')');
        QString rows = QStringLiteral("SELECT Max(LTrim(' ' & a.i) & Len(b.i)) AS m FROM ");
        for (const char* name : { "a", "b", "c", "d", "e", "f", "g", "h" })
            rows += ten + QStringLiteral(" AS ") + QLatin1String(name)
                + (name[0] == 'h' ? "" : ", ");
        QTest::newRow("short joins and trims, a hundred million rows")
            << rows << QByteArray("") << 1000;
        // Answers that must come whole: a deadline no loaded machine comes near.
        QTest::newRow("printf") << QStringLiteral(
            "SELECT printf('%.*c', 1000000000, 'x') IS NULL AS n")
                                << QByteArray("<xml><Rec><n>||1</n>") << 60000;
        QTest::newRow("printf under the limit")
            << QStringLiteral("SELECT Len(printf('%.*c', 60000000, 'x')) AS n")
            << QByteArray("<xml><Rec><n>||60000000</n>") << 60000;
        // A megabyte of operators is refused untranslated, under half that translated in one
        // pass (the engine then refuses the depth).
        QTest::newRow("a million operators")
            << QStringLiteral("SELECT ") + QString(1000000, QLatin1Char('*'))
            << QByteArray("ERROR||the statement is longer than") << 60000;
        QTest::newRow("200,000 operators")
            << QStringLiteral("SELECT 1") + QStringLiteral("*1").repeated(200000)
            << QByteArray("ERROR||") << 60000;
    }
    void longCallEndsByDeadline()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, answer);
        QFETCH(int, deadlineMs);
        installation::SetValue("DataService", "Threads", 1);
        installation::SetValue("DataService", "StatementDeadlineMs", deadlineMs);
        installation::SetValue("DataService", "MaxRequestBytes", 4 << 20);
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = service.createCompany();
        QVERIFY(!id.isEmpty());
        QCOMPARE(service.request(id, "SIN", "SELECT 1"), QByteArray("1")); // the company open
        OpenRequest longOne(service.port(), DataServiceFixture::statementTarget(id, "SEL", sql));
        const TimedReply other
            = TimedGet(service, DataServiceFixture::statementTarget(id, "SIN", "SELECT 1 + 1"));
        QCOMPARE(other.body, QByteArray("2"));
        QVERIFY2(other.ms < 1000, qPrintable(QStringLiteral("answered after %1 ms").arg(other.ms)));
        const QByteArray reply = longOne.body();
        if (answer.isEmpty())
            QVERIFY2(
                reply == "<xml></xml>" || reply.contains("deadline"), reply.left(200).constData());
        else
            QVERIFY2(reply.startsWith(answer), reply.left(200).constData());
        QVERIFY2(longOne.answeredMs() < deadlineMs + 3000,
            qPrintable(
                QStringLiteral("the long call answered after %1 ms").arg(longOne.answeredMs())));
        QVERIFY(service.isRunning());
    }

    // The engine's calls that the service replaces answer as the engine's own.
    void boundedCallsAnswerAsTheEngine_data()
    {
        QTest::addColumn<QString>("sql");
        const char* const cases[] = {
            "replace('a.b.c', '.', '--')",
            "replace('aaaa', 'aa', 'b')",
            "replace('abc', '', 'x')",
            "replace(NULL, 'a', 'b')",
            "replace('abc', NULL, 'b')",
            "replace('abc', 'b', NULL)",
            "replace('été', 'é', 'e')",
            "replace(12345, 3, 'x')",
            "replace(x'616263', 'b', 'B')",
            "instr('hello', 'l')",
            "instr('été', 't')",
            "instr('abc', '')",
            "instr('abc', 'x')",
            "instr(NULL, 'a')",
            "instr(x'00616200', x'6200')",
            "instr(x'616263', 'c')",
            "instr(12345, 34)",
            "instr('a' || char(233) || 'b', 'b')",
            "instr(cast(x'61c3a962' AS TEXT), cast(x'a962' AS TEXT))",
            "trim('xxhixx', 'x')",
            "ltrim('xyhiyx', 'yx')",
            "rtrim('xyhiyx', 'yx')",
            "trim('ééaé', 'é')",
            "trim('abc', '')",
            "trim(NULL, 'a')",
            "trim('abc', NULL)",
            "trim(cast(x'c3c3a961' AS TEXT), cast(x'c3c3a9' AS TEXT))",
            "printf('%d|%5s|%-5s|%.2f|%c|%%|%q', 42, 'ab', 'cd', 3.14159, 'xyz', 'it''s')",
            "printf('%*d|%.*s', 6, 7, 2, 'abcdef')",
            "printf('%.*c', 5, 'é')",
            "printf(NULL)",
            "format('%s and %s', 'a')",
            "like('a%', 'abc')",
            "like('a!%', 'a%', '!')",
            "glob('a*', 'abc')",
            "glob('[a-c]?', 'bz')",
        };
        for (const char* expression : cases)
            QTest::newRow(expression)
                << QStringLiteral("SELECT quote(%1)").arg(QLatin1String(expression));
    }
    void boundedCallsAnswerAsTheEngine()
    {
        QFETCH(QString, sql);
        const QString path = testenv::Dir() + QStringLiteral("/bounded.db");
        sqlite3* plain = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &plain), SQLITE_OK);
        const auto answer = [&sql](sqlite3* db) {
            sqlite3_stmt* stmt = nullptr;
            QByteArray out;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
                return QByteArray("prepare: ") + sqlite3_errmsg(db);
            const int rc = sqlite3_step(stmt);
            out = rc == SQLITE_ROW
                ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                : QByteArray("step: ") + sqlite3_errmsg(db);
            sqlite3_finalize(stmt);
            return out;
        };
        const QByteArray engine = answer(plain);
        std::string error;
        const auto conn = OpenServiceConnection(path.toStdString(), 1000, true, &error);
        QVERIFY2(conn, error.c_str());
        QCOMPARE(answer(conn->db), engine);
        sqlite3_close(plain);
    }

    // The same replaced calls on long values: one pass, far inside the deadline.
    void boundedCallsOnLongValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("answer");
        const QString text = QStringLiteral("replace(hex(zeroblob(1000000)), '0', 'a')");
        const QString needle = QString(20000, QLatin1Char('a')) + QLatin1Char('b');
        QTest::newRow("replace")
            << QStringLiteral("SELECT Len(replace(%1, '%2', 'x')) AS n").arg(text, needle)
            << QByteArray("<xml><Rec><n>||2000000</n></Rec></xml>");
        QTest::newRow("InStr") << QStringLiteral("SELECT InStr(%1, '%2') AS n").arg(text, needle)
                               << QByteArray("<xml><Rec><n>||0</n></Rec></xml>");
    }
    void boundedCallsOnLongValues()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, answer);
        // The answer is the outcome: its speed is measured in bench/.
        installation::SetValue("DataService", "StatementDeadlineMs", 60000);
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = service.createCompany();
        QVERIFY(!id.isEmpty());
        QCOMPARE(service.request(id, "SEL", sql), answer);
    }

    // The answer links are signed by the service under the company's key. A service whose
    // settings hold the shipped ResponseLinkKey says so at start and honours no link signed
    // with it; one whose settings hold a key of the office's own (with which its stations
    // signed before) still honours those links, and tells a station whose own key differs.
    void answerKeysOfServiceAndStations()
    {
        const QString before = ResponseLinkKey();
        const QString shipped = installation::ShippedSetting(QStringLiteral("ResponseLinkKey"));
        QVERIFY(!shipped.isEmpty());
        auto restore = qScopeGuard([&] {
            installation::SetValue(
                QStringLiteral("Installation"), QStringLiteral("ResponseLinkKey"), before);
        });
        const auto startWithKey = [](DataServiceFixture& service, const QString& key) {
            installation::SetValue(
                QStringLiteral("Installation"), QStringLiteral("ResponseLinkKey"), key);
            return service.start();
        };
        DataServiceFixture service;
        QVERIFY(startWithKey(service, shipped));
        const QString id = companyWithReservation101(service);
        QVERIFY(!id.isEmpty());
        const ResponseLinkValues values { id, 101, "dispatch@example.com", "Jo", "Accept",
            "Accepted" };
        QCOMPARE(service.get(answerlinks::AnswerTarget(values, shipped)).status, 403);
        QCOMPARE(service.get(answerlinks::FetchTarget(id)).body, QByteArray());
        QVERIFY(testenv::ReadFile(service.logFile()).contains("ResponseLinkKey"));
        QVERIFY(testenv::ReadFile(service.logFile()).contains("shipped value"));
        // The company's own signature answers; the key is made once and kept.
        const QString signature = answerlinks::ServiceSignature(values);
        QCOMPARE(signature.size(), 64);
        QCOMPARE(answerlinks::ServiceSignature(values), signature);
        QCOMPARE(service.get(answerlinks::LinkTarget(values, signature)).status, 200);

        DataServiceFixture office;
        QVERIFY(startWithKey(office, "OfficeKeyOfBefore"));
        const QString officeId = office.createCompany();
        QVERIFY(office.request(officeId, "EXE", "INSERT INTO Reservations (ID) VALUES (7)")
                    .startsWith("OK||"));
        const ResponseLinkValues sent { officeId, 7, "", "Jo", "Accept", "Accepted" };
        QCOMPARE(office.get(answerlinks::AnswerTarget(sent, "OtherStationKey")).status, 403);
        QVERIFY(office.get(answerlinks::AnswerTarget(sent, "OtherStationKey"))
                    .body.contains("ask the dispatcher to send the job again"));
        QCOMPARE(office.get(answerlinks::AnswerTarget(sent, "OfficeKeyOfBefore")).status, 200);
        // Another company's key signs nothing of this one.
        QCOMPARE(office.get(answerlinks::LinkTarget(sent, signature)).status, 403);
        // The station's own key, told to the service as a probe only.
        const auto refusedOwnKey = [&](const QString& stationKey) {
            installation::SetValue(
                QStringLiteral("Installation"), QStringLiteral("ResponseLinkKey"), stationKey);
            const SignedLinks links = SignResponseLinks(officeId, { { sent } });
            return links.ok ? QString::number(links.ownKeyRefused) : links.error;
        };
        QCOMPARE(refusedOwnKey("OfficeKeyOfBefore"), QString("0"));
        QCOMPARE(refusedOwnKey("OtherStationKey"), QString("1"));
        QCOMPARE(refusedOwnKey(shipped), QString("0"));
    }

    // A genuine link followed again, before or after the office fetched and deleted its
    // answer, records nothing new.
    void replayedLinkStoredOnce()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = companyWithReservation101(service);
        QVERIFY(!id.isEmpty());
        const QByteArray link = answerlinks::AnswerTarget(
            { id, 101, "dispatch@example.com", "Jo", "Accept", "Accepted" });
        for (int i = 0; i < 50; ++i)
            QCOMPARE(service.get(link).status, 200);
        // The first fetch names the dispatcher the link carried, for the station that mails him.
        QCOMPARE(service.get(answerlinks::FetchTarget(id)).body,
            QByteArray("1,101,Accepted,Accept,,dispatch@example.com,Jo|"));
        QCOMPARE(service.get(answerlinks::DeleteTarget(id)).status, 200);
        QCOMPARE(service.get(link).status, 200);
        QCOMPARE(service.get(answerlinks::FetchTarget(id)).body, QByteArray());
        // Another answer of the same driver is another link.
        QCOMPARE(service
                     .get(answerlinks::AnswerTarget(
                         { id, 101, "dispatch@example.com", "Jo", "OnRoute", "On route" }))
                     .status,
            200);
        QVERIFY(service.get(answerlinks::FetchTarget(id))
                    .body.endsWith(",101,On route,OnRoute,,dispatch@example.com,Jo|"));
    }

    // A read request runs reads only: a write in it, however it is dressed, is refused by
    // name of the request and changes nothing; a write as a unit or as EXE still runs.
    void writeSentAsAReadIsRefused_data()
    {
        // engine: the statement reaches the engine (else Jet's grammar refuses it first).
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("engine");
        QTest::newRow("delete") << QStringLiteral("DELETE FROM Reservations") << true;
        QTest::newRow("update") << QStringLiteral("UPDATE Reservations SET ID = 102") << true;
        QTest::newRow("update returning")
            << QStringLiteral("UPDATE Reservations SET ID = 102 WHERE ID = 101 RETURNING ID")
            << true;
        QTest::newRow("insert") << QStringLiteral("INSERT INTO Reservations (ID) VALUES (7)")
                                << true;
        QTest::newRow("insert select")
            << QStringLiteral("INSERT INTO Reservations (ID) SELECT ID + 1 FROM Reservations")
            << true;
        QTest::newRow("with delete") << QStringLiteral(
            "WITH Gone AS (SELECT ID FROM Reservations) DELETE FROM Reservations WHERE ID IN "
            "(SELECT ID FROM Gone)") << false;
        QTest::newRow("replace") << QStringLiteral("REPLACE INTO Reservations (ID) VALUES (101)")
                                 << true;
        QTest::newRow("behind a comment")
            << QStringLiteral("/* SELECT * FROM Reservations */ DELETE FROM Reservations") << true;
        QTest::newRow("behind a line comment")
            << QStringLiteral("-- SELECT 1\nDELETE FROM Reservations") << true;
        QTest::newRow("second statement")
            << QStringLiteral("SELECT ID FROM Reservations; DELETE FROM Reservations") << false;
    }
    void writeSentAsAReadIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(bool, engine);
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString id = companyWithReservation101(service);
        QVERIFY(!id.isEmpty());
        const QString read = QStringLiteral("SELECT Count(*) AS n, Max(ID) AS m FROM Reservations");
        const QByteArray before = service.request(id, "SEL", read);
        QVERIFY2(
            before.contains("<n>||1</n>") && before.contains("<m>||101</m>"), before.constData());

        const QByteArray asSelect = service.request(id, "SEL", sql);
        QVERIFY2(asSelect.startsWith("ERROR||"), asSelect.constData());
        QCOMPARE(service.request(id, "SIN", sql), QByteArray());
        QCOMPARE(service.request(id, "SEL", read), before);
        // A write that reaches the engine is refused by the request's kind.
        if (engine) {
            QVERIFY2(asSelect.contains("may not come as SEL"), asSelect.constData());
            QTRY_VERIFY(testenv::ReadFile(service.logFile()).contains("may not come as SIN"));
        }
        // Reads still answer, and a write sent as a write still runs.
        QCOMPARE(service.request(id, "SIN", "SELECT Max(ID) FROM Reservations"), QByteArray("101"));
        QVERIFY(service.request(id, "EXE", "DELETE FROM Reservations").startsWith("OK||1"));
    }
};

TAVELLE_TEST_MAIN(TestServiceStatements)
#include "tst_servicestatements.moc"
