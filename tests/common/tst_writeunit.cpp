/*
 * Sends units of SQL statements to a real data service and checks that the client tells applied,
 * guard failed, refused and unanswered apart. A unit is filled with add() and guard(), sent with
 * commit(), and can be looked up afterwards with ask() under its id. FaultProxy stands between
 * client and service to lose a request or a reply or to kill a process at that point, and
 * StationProcess runs a second client. The tests share one service and company, so they clear the
 * tables they count in or read a counter first, and start the service again after it went down.
 */
#include "companyfixture.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "globals.h"
#include "installation.h"
#include "modTQOnline.h"
#include "onlinestatusmeta.h"
#include "recordversion.h"
#include "seenrow.h"
#include "stationprocess.h"
#include "testenv.h"
#include "unitwords.h"
#include "writeunit.h"

#include <optional>


namespace {

// A second station: "commit <airline>" sends a unit adding that airline; the outcome's number.
int RunUnitStation(const QString& host, const QString& company)
{
    // Host and company have to be set before ServeStation takes the first line, since its commits
    // go there. The test passes the proxy's host, so faults reach this process too.
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    return ServeStation([](const QString& line) {
        WriteUnit unit;
        // section(' ', 1) is all that follows the first blank: "commit first" adds the airline
        // first.
        unit.add(QStringLiteral("INSERT INTO AirlineMaster VALUES ('%1', 'S')").arg(line.section(' ', 1)));
        return QString::number(int(unit.commit()));
    });
}

} // namespace

// The client's unit against the real service: each outcome told apart.
class TestWriteUnit : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QString id;

    // The first value of the reply, or an empty string if there is none. A read that got no answer
    // looks the same, which everyRequestOfAnAction relies on.
    QString value(const QString& sql)
    {
        return GetOnlineValue(sql).value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        id = gstrCompanyID;
    }

    // A guardRows of -1 sends the second statement without a guard. The first statement is an
    // insert that would succeed alone, so an empty table afterwards proves that the unit is
    // written whole or not at all.
    void outcomes_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("guardRows");
        QTest::addColumn<WriteUnit::Outcome>("outcome");
        QTest::addColumn<QString>("stored");
        QTest::newRow("done") << "UPDATE AirlineMaster SET Code = 'B' WHERE Airline = 'u1'" << 1
                              << WriteUnit::Outcome::Done << "u1:B";
        // The update is valid SQL but changes 0 rows where the guard asks for 1. The missing table
        // below fails in the statement itself, which is a different outcome.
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
        // add() and guard() return the statement's number, counted from 1. rows(), value() and
        // failedGuard() use the same numbers.
        QCOMPARE(unit.add("INSERT INTO AirlineMaster VALUES ('u1', 'A')"), 1);
        if (guardRows >= 0)
            QCOMPARE(unit.guard(second, guardRows, "the airline is there"), 2);
        else
            QCOMPARE(unit.add(second), 2);
        QVERIFY(WriteUnit::ValidId(unit.id()));
        QCOMPARE(unit.commit(), outcome);
        // A failed guard is a proper answer from the service, so the online status is Done. A
        // caller must look at the outcome, not at the status, to know whether anything was
        // written.
        QCOMPARE(LastOnlineStatus(),
            outcome == WriteUnit::Outcome::Refused ? OnlineStatus::SqlError : OnlineStatus::Done);
        // Min over no rows is Null, so the empty table is handled apart. With the row there, u1:B
        // shows both the insert and the update.
        QCOMPARE(value("SELECT IIf(Count(*) = 0, '', Min(Airline) & ':' & Min(Code)) FROM "
                       "AirlineMaster"),
            stored);
        // The clerk's words: what happened to it, and the guard's or the service's why.
        const QString words = UnitOutcomeText(unit, "airline u1");
        switch (outcome) {
        case WriteUnit::Outcome::Done:
            QCOMPARE(words, QString("Airline u1 was saved."));
            QCOMPARE(unit.rows(1), 1);
            QCOMPARE(unit.rows(2), 1);
            QCOMPARE(unit.ask(), WriteUnit::Outcome::Done);
            break;
        case WriteUnit::Outcome::GuardFailed:
            // Statement 2 failed with 0 rows changed, and the reason is the text handed to
            // guard().
            QCOMPARE(unit.failedGuard(), 2);
            QCOMPARE(unit.failedGuardRows(), 0);
            QCOMPARE(unit.failedGuardWhy(), QString("the airline is there"));
            QCOMPARE(words, QString("Airline u1 was not saved: it was changed on another station "
                                    "meanwhile (the airline is there). Nothing was written."));
            // Asked about later, a unit stopped by its guard is reported as not applied. The words
            // follow the latest outcome, so they are taken before ask() for the check above and
            // again after it.
            QCOMPARE(unit.ask(), WriteUnit::Outcome::NotApplied);
            QVERIFY2(UnitOutcomeText(unit, "airline u1").contains("never received"),
                qPrintable(UnitOutcomeText(unit, "airline u1")));
            break;
        default:
            QVERIFY2(unit.error().startsWith("statement 2: "), qPrintable(unit.error()));
            QVERIFY2(words.startsWith("Airline u1 was not saved; the data service refused it and "
                                      "nothing was written: statement 2: "),
                qPrintable(words));
            QCOMPARE(unit.ask(), WriteUnit::Outcome::NotApplied);
        }
    }

    // Every character the escaping and the reply touch, through {{k}} and back as a value.
    void valuesHandedOn()
    {
        // The {{1}} at the end is plain text. It must not be replaced in its turn when the value
        // is put into the second statement.
        const QString awkward = QStringLiteral("50% & <VIP> +tip#1 [x] O'Neil \x7f é | a||b {{1}}");
        ExecuteOnlineSQL(id, "DELETE FROM AirlineMaster");
        WriteUnit unit;
        unit.add("SELECT '" + QString(awkward).replace("'", "''") + "' AS v");
        // The placeholder stands without quotes, because the result of statement 1 is handed on as
        // a value. The quote in O'Neil would break the statement if it were pasted in as text.
        unit.guard("INSERT INTO AirlineMaster VALUES ({{1}}, 'V')");
        QVERIFY2(unit.commit() == WriteUnit::Outcome::Done, qPrintable(unit.error()));
        QCOMPARE(unit.value(1), awkward);
        // An insert returns no value, but its row is counted.
        QCOMPARE(unit.value(2), QString());
        QCOMPARE(unit.rows(2), 1);
        QCOMPARE(value("SELECT Airline FROM AirlineMaster WHERE Code = 'V'"), awkward);
    }

    // The reply of the first send lost, or the send lost before the service: commit sends
    // again under the same id and the unit is applied once. With the service killed there
    // no answer comes; after the restart ask() tells whether it was applied.
    void lostSend_data()
    {
        QTest::addColumn<FaultProxy::Point>("point");
        QTest::addColumn<bool>("killed");
        QTest::addColumn<WriteUnit::Outcome>("asked"); // after the restart
        QTest::addColumn<int>("applied");
        // The service has applied the unit when the reply is lost, so the second send must be
        // recognised by its id. In the next row it never saw the first send and applies the
        // second.
        QTest::newRow("reply lost") << FaultProxy::Point::ReplyLost << false
                                    << WriteUnit::Outcome::Done << 1;
        QTest::newRow("request lost") << FaultProxy::Point::BeforeService << false
                                      << WriteUnit::Outcome::Done << 1;
        QTest::newRow("killed after applying") << FaultProxy::Point::ReplyLost << true
                                               << WriteUnit::Outcome::Done << 1;
        QTest::newRow("killed before applying") << FaultProxy::Point::BeforeService << true
                                                << WriteUnit::Outcome::NotApplied << 0;
    }
    void lostSend()
    {
        QFETCH(FaultProxy::Point, point);
        QFETCH(bool, killed);
        QFETCH(WriteUnit::Outcome, asked);
        QFETCH(int, applied);
        // The counter is read before the proxy is set to fail, so this read is not the request
        // that gets lost.
        const QString counter = "SELECT NextNum FROM NextNumber WHERE Type = 'AccountNum'";
        const int before = value(counter).toInt();
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        WriteUnit unit;
        // Adding 1 is chosen because repeating it shows: a unit applied twice would leave the
        // counter at before + 2. RETURNING hands the new number back as the value of statement 1.
        unit.add("UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'AccountNum' "
                 "RETURNING NextNum");
        // Fails the first matching request. A process id of 0 loses the message and leaves the
        // service running.
        proxy.failAt(1, point, killed ? service.processId() : 0, id, "UNI");
        const WriteUnit::Outcome outcome = unit.commit();
        // Without this a fault that never struck would let the row pass as a normal commit.
        QVERIFY(proxy.failed());
        if (killed) {
            QCOMPARE(outcome, WriteUnit::Outcome::NoAnswer);
            QVERIFY(NoOnlineAnswer());
            QVERIFY2(OnlineFailureMessage("The payment was not saved.").contains("cannot be reached"),
                qPrintable(OnlineFailureMessage("The payment was not saved.")));
            // The last three arguments shape the sentence: what was written, the verb, and the
            // advice at the end.
            const QString words = UnitOutcomeText(unit, "the count", "raised", "Ask again.");
            QVERIFY2(words.startsWith("No answer came from the data service (")
                    && words.contains("cannot be reached")
                    && words.endsWith("so it is not known whether the count was raised. Ask again."),
                qPrintable(words));
            QVERIFY(service.restart());
            // The process that applied the unit is gone, so an answer of Done shows that the
            // service's record of the unit outlived it.
            QCOMPARE(unit.ask(), asked);
            QCOMPARE(value(counter).toInt(), before + applied);
            // Sent again after the answer: applied once all the same.
            QCOMPARE(unit.commit(), WriteUnit::Outcome::Done);
        } else {
            QCOMPARE(outcome, WriteUnit::Outcome::Done);
        }
        // The rows all end alike, whichever way they went. Killed before applying, the counter is
        // still at before when asked and the last commit raises it; killed after, that commit
        // changes nothing and still brings back the value and the row count.
        QCOMPARE(unit.value(1), QString::number(before + 1));
        QCOMPARE(unit.rows(1), 1);
        QCOMPARE(value(counter).toInt(), before + 1);
        QCOMPARE(service.loggedRequests(id, "UNI") >= 1, true);
    }

    // An action of a read and a guarded unit, the service killed at each request in turn
    // with its reply lost: a lost read writes nothing, a lost unit's reply is asked for.
    void everyRequestOfAnAction()
    {
        // Each round makes two requests, a read and a unit. EveryRequest loses the reply of
        // request k in round k, and goes on until a round meets no fault.
        const QString counter = "SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'";
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int before = 0;
        WriteUnit::Outcome outcome = WriteUnit::Outcome::Done;
        std::optional<WriteUnit> sent;
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost, id, {},
            [&](int) {
                // Cleared first, so that a round whose read is lost does not leave the unit of an
                // earlier round for the check.
                sent.reset();
                const QString read = value(counter);
                // No value means that the read was lost; without a number to build on, no unit is
                // made.
                if (read.isEmpty())
                    return;
                before = read.toInt();
                sent.emplace();
                // The number read goes into both places. Read as 7, this sets 7 + 1 where the
                // counter is still 7; if another station has raised it, no row matches and the
                // guard fails.
                sent->guard(QStringLiteral("UPDATE NextNumber SET NextNum = %1 + 1 WHERE Type = "
                                           "'OrderNum' AND NextNum = %1")
                                .arg(before),
                    1, "the counter as read");
                outcome = sent->commit();
            },
            [&](int k) {
                // In round 1 the read is lost and no unit exists; in round 2 the unit was sent and
                // its reply is lost.
                QCOMPARE(sent.has_value(), k == 2);
                if (k == 2) {
                    QCOMPARE(outcome, WriteUnit::Outcome::NoAnswer);
                    // The reply was lost after the service had applied the unit, so asking finds
                    // it, and the counter has gone up by exactly one. The service has to be
                    // running again here.
                    QCOMPARE(sent->ask(), WriteUnit::Outcome::Done);
                    QCOMPARE(value(counter).toInt(), before + 1);
                }
            });
        QCOMPARE(rounds, 2);
        QCOMPARE(outcome, WriteUnit::Outcome::Done); // the third round ran whole
    }

    // A station killed right after its unit was answered, and started again.
    void stationKilledAfterItsWrite()
    {
        // The check at the end counts the whole table, so it has to start empty.
        ExecuteOnlineSQL(id, "DELETE FROM AirlineMaster");
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        QVERIFY(station.start(proxy.host(), id));
        // Here the station is the process killed, not the service, so it must have been started to
        // have a process id.
        proxy.failAt(1, FaultProxy::Point::AfterReply, station.processId(), id, "UNI");
        station.send("commit first");
        station.answer(); // killed as it read the reply, or just after
        QVERIFY(proxy.failed());
        QVERIFY(station.start(proxy.host(), id));
        station.send("commit second");
        QCOMPARE(station.answer(), QString::number(int(WriteUnit::Outcome::Done)));
        // Both airlines and a count of 2 show that the first unit was written once and survived
        // its station. If the restarted process used the same unit id again, the service would
        // take its unit for the first one and second would be missing.
        QCOMPARE(value("SELECT Min(Airline) & ',' & Max(Airline) & ',' & Count(*) FROM AirlineMaster"),
            QString("first,second,2"));
    }

    // A row acted on as listed: written while it is as seen; changed since (its count or the
    // state the action needs), nothing is written and the words say what changed.
    void seenRowGuards_data()
    {
        QTest::addColumn<QString>("meanwhile"); // another station's write after the list
        QTest::addColumn<bool>("needsState");
        QTest::addColumn<QString>("told"); // empty: written
        QTest::newRow("unchanged") << QString() << true << QString();
        // No state is required here, so the change count alone must catch the write: the name
        // differs, but the action does not depend on it.
        QTest::newRow("changed") << "UPDATE AccountEmails SET Name = 'B' WHERE AccountID = 'A|1'"
                                 << false << "changed or deleted on another station";
        // This write changes the count as well as the state. The words must name the lost state,
        // which tells the clerk more than a general change does.
        QTest::newRow("state gone")
            << "UPDATE AccountEmails SET UserDefinedRef1 = 'Y' WHERE AccountID = 'A|1'" << true
            << "no longer not yet marked";
        QTest::newRow("deleted") << "DELETE FROM AccountEmails WHERE EmailAddress LIKE 'o''neil%'" << false
                                 << "changed or deleted on another station";
    }

    void seenRowGuards()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, needsState);
        QFETCH(QString, told);
        ExecuteOnlineSQL(id, "DELETE FROM AccountEmails");
        // A key part holding the joining "|" and a quote: each column matched on its own.
        ExecuteOnlineSQL(id, "INSERT INTO AccountEmails (AccountID, EmailAddress, Name, "
                             "UserDefinedRef1) VALUES ('A|1', 'o''neil@x.example', 'A', 'N')");
        // Shares the account with the listed row and differs in the address. It must survive in
        // the rows of this test, which shows that the whole key is matched.
        ExecuteOnlineSQL(id, "INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES "
                             "('A|1', 'other@x.example', 'A')");
        // Read before the other station's write, as a list on the screen would have it. A count
        // read later would match the changed row and hide the change.
        const QString count = value("SELECT " + RecordVersionSql("AccountEmails",
            RecordKey(QStringLiteral("A|1"), QStringLiteral("o'neil@x.example"))));
        SeenRow seen = SeenRowOf("AccountEmails", { "A|1", "o'neil@x.example" }, count,
            "the address o'neil@x.example");
        QVERIFY(seen.isValid());
        // The state is required before the row is handed to the unit, since it belongs to what the
        // delete has to check.
        if (needsState)
            seen.requireState("UserDefinedRef1 = 'N'", "not yet marked");
        if (!meanwhile.isEmpty())
            ExecuteOnlineSQL(id, meanwhile);
        WriteUnit unit;
        unit.deleteSeen(seen);
        const WriteUnit::Outcome outcome = unit.commit();
        const QString words = SeenRowRefusal(unit, seen, "deleted");
        if (told.isEmpty()) {
            QVERIFY2(outcome == WriteUnit::Outcome::Done, qPrintable(words));
            // The listed row is gone and its neighbour is left.
            QCOMPARE(value("SELECT Count(*) FROM AccountEmails"), QStringLiteral("1"));
            return;
        }
        QCOMPARE(outcome, WriteUnit::Outcome::GuardFailed);
        QVERIFY2(words.startsWith("The address o'neil@x.example was not deleted: ")
                && words.contains(told),
            qPrintable(words));
        // Tells a failed seen-row guard from one added with guard(), which carries its own reason.
        QVERIFY(unit.isSeenGuard(unit.failedGuard()));
        QCOMPARE(value("SELECT Count(*) FROM AccountEmails WHERE EmailAddress = 'other@x.example'"),
            QStringLiteral("1"));
    }

    // A row listed without its count is never written on.
    void seenRowWithoutCount()
    {
        ExecuteOnlineSQL(id, "DELETE FROM AccountEmails");
        ExecuteOnlineSQL(id, "INSERT INTO AccountEmails (AccountID, EmailAddress) VALUES ('B', 'b@x')");
        const SeenRow seen = SeenRowOf("AccountEmails", { "B", "b@x" }, QString(), "b@x");
        QVERIFY(!seen.isValid());
        WriteUnit unit;
        // The row is not skipped when its count is missing. Its statement stays in the unit as a
        // guard that fails, so nothing else in such a unit would be written without it.
        unit.updateSeen(seen, "Name = 'C'");
        QCOMPARE(unit.commit(), WriteUnit::Outcome::GuardFailed);
        QVERIFY(SeenRowRefusal(unit, seen, "saved").contains("without its change count"));
        QCOMPARE(value("SELECT Count(*) FROM AccountEmails WHERE Name = 'C'"), QStringLiteral("0"));
    }

    // No service: every send unanswered, then the outcome says so.
    void noService()
    {
        // The statement is harmless here: with the service stopped it cannot reach the table.
        WriteUnit unit;
        unit.add("DELETE FROM AirlineMaster");
        service.stop();
        QCOMPARE(unit.commit(), WriteUnit::Outcome::NoAnswer);
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        QVERIFY(unit.error().contains("cannot be reached"));
        // With no reply the unit cannot be called unapplied, so asking gives NoAnswer and not
        // NotApplied.
        QCOMPARE(unit.ask(), WriteUnit::Outcome::NoAnswer);
        // The fixture is shared by the whole class, so the service is left running for whatever
        // comes next.
        QVERIFY(service.restart());
    }
};

// RunUnitStation is passed along with the test class as the part played by the station process in
// stationKilledAfterItsWrite.
TAVELLE_TEST_MAIN_WITH_STATION(TestWriteUnit, RunUnitStation)
#include "tst_writeunit.moc"
