/*
 * Sends reads, writes, write units and settings through the online request functions to a data
 * service started for the test, then checks both what comes back and the status the request leaves
 * behind. Results land in the shared gastrQueryResult, and LastOnlineStatus speaks for the latest
 * request, so a status has to be checked before the next one is sent. The tests share one database
 * and run in the order they are declared: later ones count rows that earlier ones inserted. The
 * test that stops the service therefore has to stay last.
 */
#include "companyfixture.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "onlinestatusmeta.h"
#include "onlinewrite.h"
#include "testenv.h"
#include "unitwords.h"
#include "writeunit.h"

namespace {

// Every character one of the escaping sets touches, and the ones the wire escapes.
const QString kAwkward = QStringLiteral("%50/50 & <VIP> +tip#1% [x] O'Neil \x7f é");

// Doubles each apostrophe and wraps the text as an SQL literal, so O'Neil becomes 'O''Neil'. The
// parameter is taken by value, so the replacement leaves the caller's string alone.
QString Quoted(QString text)
{
    return "'" + text.replace("'", "''") + "'";
}

} // namespace

// Each test keeps to its own System value in UserDefinedCodes: ZZ for the escaping and row count
// tests, RG for settings, SB for the reads side by side. QQ has to stay empty, because the refused
// signature test proves its point by counting zero rows there.
class TestOnlineService : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Copied from gstrCompanyID once StartCompany has succeeded; before that there is no company
    // to ask for.
    QString id;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        id = gstrCompanyID;
    }

    void everyRequestKind()
    {
        const QString insert = "INSERT INTO UserDefinedCodes (System, Code, Description1, "
                               "Description2) VALUES ('ZZ', 'A1', "
            + Quoted(kAwkward) + ", '')";
        QCOMPARE(ExecuteOnlineSQL(id, insert), QString("OK||1"));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);

        // The literal comes back as written only when the service read the statement so.
        GetOnlineRecords(id,
            "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'ZZ' AND "
            "Description1 = "
                + Quoted(kAwkward),
            gastrQueryResult);
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        QCOMPARE(gastrQueryResult.Rows(), 1);
        QCOMPARE(gastrQueryResult(1, 1), QString("A1"));
        QCOMPARE(gastrQueryResult(1, 2), kAwkward);

        // This read needs no company id and gives the columns of a row as a list. It has to come
        // before the PW row is added, while ZZ still holds a single row.
        QCOMPARE(GetOnlineValue("SELECT Code FROM UserDefinedCodes WHERE System = 'ZZ'"),
            QStringList { "A1" });
    }

    void secretsKeepTabCrAndBars()
    {
        // The double bar also divides a write's own answer, as in OK||1, so a value holding it, a
        // tab or line ends shows whether data can be mistaken for a separator.
        const QString secret = QStringLiteral("a\tb\rc||d|e\n<f>");
        QCOMPARE(ExecuteOnlineSQL(id,
                     "INSERT INTO UserDefinedCodes (System, Code, Description1, Description2) "
                     "VALUES ('ZZ', 'PW', "
                         + Quoted(secret) + ", 'x')"),
            QString("OK||1"));
        GetOnlineRecords(id,
            "SELECT Description1, Description2 FROM UserDefinedCodes WHERE Code = 'PW'",
            gastrQueryResult);
        QCOMPARE(gastrQueryResult(1, 1), secret);
        // The short second column catches a split inside the secret: a stray separator would push
        // x out of column 2.
        QCOMPARE(gastrQueryResult(1, 2), QString("x"));
        QCOMPARE(GetOnlineValue("SELECT Description1, Description2 FROM UserDefinedCodes WHERE "
                                "Code = 'PW'"),
            QStringList({ secret, "x" }));
    }

    // IsNoRows is true after a bad statement, a refused signature and a stopped service alike, so
    // the table alone does not tell why it is empty; the status does.
    void failuresAreNotDone()
    {
        GetOnlineRecords(id, "SELECT * FROM NoSuchTable", gastrQueryResult);
        QVERIFY(gastrQueryResult.IsNoRows());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::SqlError);
        QVERIFY(LastOnlineError().contains("NoSuchTable"));

        QVERIFY(ExecuteOnlineSQL(id, "DELETE FROM NoSuchTable").startsWith("ERROR||"));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::SqlError);

        const QString suffix = installation::Setting("SignatureSuffix");
        installation::SetValue("Installation", "SignatureSuffix", "WrongSignKeyXY");
        GetOnlineRecords(id, "SELECT Code FROM UserDefinedCodes", gastrQueryResult);
        // The right suffix goes back before the checks, because a failing QVERIFY leaves the
        // function at once and the tests after it would sign wrongly.
        installation::SetValue("Installation", "SignatureSuffix", suffix);
        QVERIFY(gastrQueryResult.IsNoRows());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::SignatureRefused);
    }

    // A station whose key is not the one the service holds (a joining computer that made its
    // own, or copied a wrong one): every way of asking is refused, and what the clerk reads
    // says so and what to do, never the service's bare "Invalid MD5" nor "cannot be reached".
    void refusedSignatureSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("rows") << "rows";
        QTest::newRow("one value") << "value";
        QTest::newRow("a write") << "write";
        QTest::newRow("a unit") << "unit";
    }
    void refusedSignatureSaysWhatToDo()
    {
        QFETCH(QString, request);
        const QString prefix = installation::Setting("SignaturePrefix");
        installation::SetValue("Installation", "SignaturePrefix", "AnotherComputersOwnPrefix0123456");
        QString unitText;
        if (request == "rows") {
            GetOnlineRecords(id, "SELECT Code FROM UserDefinedCodes", gastrQueryResult);
            QVERIFY(gastrQueryResult.IsNoAnswer());
        } else if (request == "value") {
            GetOnlineValue("SELECT count(*) FROM UserDefinedCodes");
        } else if (request == "write") {
            ExecuteOnlineSQL(id, "DELETE FROM UserDefinedCodes WHERE System = 'QQ'");
        } else {
            WriteUnit unit;
            unit.add("INSERT INTO UserDefinedCodes (System, Code) VALUES ('QQ', 'K1')");
            QCOMPARE(unit.commit(), WriteUnit::Outcome::Refused);
            // A unit has its own wording for the outcome, which takes the place of
            // OnlineFailureMessage in the list of texts below.
            unitText = UnitOutcomeText(unit, "code K1");
        }
        // Kept in a variable because it is compared only after the key is restored and other calls
        // have been made.
        const OnlineStatus status = LastOnlineStatus();
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        const bool done = OnlineRequestDone("The code was not saved.");
        // value(0) gives an empty string when no prompt was shown, so a missing prompt fails the
        // word checks below instead of reading past the list.
        const QStringList told = { LastOnlineError(), OnlineFailureReason(),
            OnlineFailureSentence(), ServiceUnreachableText(), msgbox::ShownPrompts().value(0),
            unitText.isEmpty() ? OnlineFailureMessage("x") : unitText };
        installation::SetValue("Installation", "SignaturePrefix", prefix);
        QCOMPARE(status, OnlineStatus::SignatureRefused);
        QVERIFY(NoOnlineAnswer());
        QVERIFY(!done);
        for (const QString& text : told) {
            for (const QString& words : { QString("The data service at http://" + service.host()
                                              + " refused this computer's signature"),
                     QString("this computer does not hold the office's key"),
                     QString("SignaturePrefix and SignatureSuffix"),
                     QString("of the office's first computer into " + installation::File()),
                     QString("\"A second computer\"") })
                QVERIFY2(text.contains(words), qPrintable(text + "\n lacks: " + words));
            QVERIFY2(!text.contains("Invalid MD5") && !text.contains("cannot be reached"),
                qPrintable(text));
        }
        QVERIFY(msgbox::ShownPrompts().value(0).startsWith("The code was not saved.\n\n"));
        // Nothing of the unit was written, and the station's own key reads again.
        QCOMPARE(GetOnlineValue("SELECT count(*) FROM UserDefinedCodes WHERE System = 'QQ'"),
            QStringList { "0" });
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
    }

    // A guarded write tells "changed nothing" (0) from "not done" (-1).
    void changedRowCount_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("changed");
        // The two rows are A1 from everyRequestKind and PW from secretsKeepTabCrAndBars; run
        // without those tests, this case would count 0.
        QTest::newRow("rows changed") << "UPDATE UserDefinedCodes SET Description2 = 'y' WHERE "
                                         "System = 'ZZ'"
                                      << 2;
        QTest::newRow("guard refused")
            << "UPDATE UserDefinedCodes SET Description2 = 'y' WHERE System = 'NONE'" << 0;
        QTest::newRow("statement refused") << "DELETE FROM NoSuchTable" << -1;
    }
    void changedRowCount()
    {
        QFETCH(QString, sql);
        QFETCH(int, changed);
        QCOMPARE(ExecuteOnlineSQLCount(id, sql), changed);
    }

    void settingsBatchesLandInRG()
    {
        QList<OnlineSetting> boxes;
        // Makes t01 to t40, each with 49 equal letters and an ampersand: i = 1 gives 'b', i = 26
        // wraps to 'a'. The zero padding makes the text order of the codes match their numbers,
        // which the row checks below rely on.
        for (int i = 1; i <= 40; ++i)
            boxes.append({ "RegistryText", QString("t%1").arg(i, 2, 10, QChar('0')),
                QString(49, QChar('a' + i % 26)) + "&" });
        boxes.append({ "RegistryCheckbox", "chkFlag", "1" });
        SaveOnlineSettings(boxes, id);
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        GetOnlineRecords(id,
            "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG' AND "
            "(Code LIKE 't%' OR Code = 'chkFlag') ORDER BY Code",
            gastrQueryResult);
        // 40 texts and one checkbox make 41 rows. Rows count from 1 and chkFlag sorts before the t
        // codes, so t01 is row 2 and t40 is row 41.
        QCOMPARE(gastrQueryResult.Rows(), 41);
        QCOMPARE(gastrQueryResult(1, 1), QString("chkFlag"));
        QCOMPARE(gastrQueryResult(1, 2), QString("1"));
        QCOMPARE(gastrQueryResult(2, 1), QString("t01"));
        QCOMPARE(gastrQueryResult(2, 2), QString(49, 'b') + "&");
        QCOMPARE(gastrQueryResult(41, 1), QString("t40"));
    }

    // Reads asked side by side come back each as its own read would, in their order, and
    // the status is the first failure's: a later read that worked does not hide it.
    void readsSideBySide()
    {
        QCOMPARE(ExecuteOnlineSQL(id,
                     "INSERT INTO UserDefinedCodes (System, Code, Description1, Description2) "
                     "VALUES ('SB', 'S1', 'one', 'x')"),
            QString("OK||1"));
        // Puts S1 in the shared table first, so the last check can show that the reads side by
        // side left it alone.
        GetOnlineRecords(id, "SELECT Code FROM UserDefinedCodes WHERE Code = 'S1'", gastrQueryResult);
        const QString code = "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'SB'";

        QList<QueryResult> tables = GetOnlineRecordsTogether(id, { code, "SELECT 1 AS One" });
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[0](1, 2), QString("one"));
        QCOMPARE(tables[1](1, 1), QString("1"));

        // Two different bad tables stand between two good reads: the error must name the first,
        // and the good read at the end must neither lose its rows nor reset the status.
        tables = GetOnlineRecordsTogether(id,
            { code, "SELECT * FROM NoSuchTable", "SELECT * FROM NorThisOne", code });
        QCOMPARE(LastOnlineStatus(), OnlineStatus::SqlError);
        QVERIFY(LastOnlineError().contains("NoSuchTable"));
        QCOMPARE(tables.size(), 4);
        QCOMPARE(tables[0](1, 1), QString("S1"));
        QVERIFY(tables[1].IsNoAnswer());
        QVERIFY(tables[2].IsNoAnswer());
        QCOMPARE(tables[3](1, 1), QString("S1"));
        // The window's own last table stays as it was read.
        QCOMPARE(gastrQueryResult(1, 1), QString("S1"));
    }

    void stoppedService()
    {
        service.stop();
        GetOnlineRecords(id, "SELECT Code FROM UserDefinedCodes", gastrQueryResult);
        QVERIFY(gastrQueryResult.IsNoRows());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        // With no answer the write returns an empty string, unlike the ERROR|| text of a statement
        // the service refused. The counting form gives -1 for both, so only the status separates
        // them.
        QCOMPARE(ExecuteOnlineSQL(id, "DELETE FROM UserDefinedCodes"), QString());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        QCOMPARE(ExecuteOnlineSQLCount(id, "DELETE FROM UserDefinedCodes"), -1);
        const QList<QueryResult> tables
            = GetOnlineRecordsTogether(id, { "SELECT 1 AS One", "SELECT 2 AS Two" });
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        QVERIFY(tables[0].IsNoAnswer() && tables[1].IsNoAnswer());
    }
};

TAVELLE_TEST_MAIN(TestOnlineService)
#include "tst_onlineservice.moc"
