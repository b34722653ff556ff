#include "answerlinks.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modConfirmStatus.h"
#include "modHarklineRun.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "officescripts.h"
#include "programfolder.h"
#include "smsgateway.h"
#include "sqltext.h"
#include "testenv.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

void Exec(const QString& sql)
{
    QVERIFY2(ExecuteOnlineSQLOK(gstrCompanyID, sql), qPrintable(sql + ": " + LastOnlineError()));
}

QString HarklineLog()
{
    return QString::fromLatin1(testenv::ReadFile(programfolder::Path(kHarklineLog)));
}

QStringList LogLines()
{
    return QString::fromLatin1(testenv::ReadFile(programfolder::Path("SMSURL.txt")))
        .split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

// Harkline runs with a fixed clock and zone against the data service and a fake gateway.
class TestHarklineRun : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    FakeGateway gateway;

    void driver(const char* first, const char* last, const char* active, const char* mobile)
    {
        Exec(QString("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, "
                     "ActiveYN, Mobile) VALUES ('%1', '%1', '%2', 'E', '%3', '%4')")
                 .arg(first, last, active, mobile));
    }
    void job(int id, const char* driver, const char* date, const char* time, const char* cancelled = "Null")
    {
        Exec(QString("INSERT INTO Reservations (ID, DriverID, EventDate, txtPickupTime1, "
                     "txtAddressFrom1, txtAddressTo1, txtPassenger1, txtSpecialInstructions, "
                     "UserDefinedRef10) VALUES (%1, '%2', #%3#, '%4', 'From %1', 'To %1', "
                     "'Mary', 'Ring', %5)")
                 .arg(id)
                 .arg(driver, date, time, cancelled));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(gateway.start());
        installation::SetValue("Installation", "SmsGatewayUrl", gateway.url());
        installation::SetValue("Installation", "ServiceTimeout", 1);
        SetRegistryValue(ProgramKeyPath(), "txtLocationDB", gstrCompanyID);
        const auto set = [](const char* code, const QString& value) {
            SaveStoredSetting(ProgramKeyPath(), code, value);
        };
        set("txtTitle", "Acme Limo");
        set("chkUseStandardTime", "0");
        set("txtSMSUsername", "acct");
        set("txtSMSPasswordEncrypt", ScrambleText("s3cret&", MailScrambleKey()));
        set("txtSMSFromPhone", "+61400111222");
        set("cboNumHrsAdvanceHarkline", "3");
        set("cboUTCOffset", "Default");
        set("Language", "English");
        set("txtTelephoneCountryCode", "+1");
        // A run at midnight in New York; the gateway keeps Sydney's summer time.
        SetClock([] {
            return QDateTime(QDate(2026, 12, 15), QTime(0, 0), QTimeZone("America/New_York"));
        });
        driver("John", "Smith", "Y", "555-010.1 2");
        driver("Ann", "Lee", "N", "555-0200");
        driver("Gina", "Fail", "Y", "500");
        driver("Hank", "Hang", "Y", "999");
        job(1, "John Smith", "12/15/2026", "14:30");
        job(2, "John Smith", "12/16/2026", "01:30", "''");
        job(3, "John Smith", "12/15/2026", "03:00"); // due now: delivered at once
        job(4, "John Smith", "12/15/2026", "02:00"); // before the lead hour: not selected
        job(5, "Ann Lee", "12/15/2026", "15:00"); // inactive driver
        job(6, "Gina Fail", "12/15/2026", "16:00");
        job(7, "Hank Hang", "12/15/2026", "17:00");
        job(8, "John Smith", "12/15/2026", "18:00");
        job(9, "John Smith", "12/15/2026", "19:00", "'12/1/2026'"); // cancelled
        job(10, "John Smith", "12/16/2026", "04:00"); // tomorrow after the lead hour
    }
    void init()
    {
        gateway.requests.clear();
        QFile::remove(programfolder::Path("SMSURL.txt"));
        QFile::remove(programfolder::Path(kHarklineLog));
        QFile::remove(programfolder::Path("HarklineSent.txt"));
    }

    // Every due job, in pickup order; a gateway that refuses or never answers does not
    // stop the run. A request the gateway never answered is no message sent.
    void aDaysJobsReachTheGateway()
    {
        QCOMPARE(StartHarkline({}), 0);
        QCOMPARE(gateway.requests.size(), 6);
        const auto first = gateway.requests[1];
        QCOMPARE(first.value("action"), QString("sendsms"));
        QCOMPARE(first.value("user"), QString("acct"));
        QCOMPARE(first.value("password"), QString("s3cret&"));
        QCOMPARE(first.value("to"), QString("155501012"));
        QCOMPARE(first.value("from"), QString("+61400111222"));
        QCOMPARE(first.value("text"),
            QString("Job from Acme Limo: Date 12/15/2026 @ 14:30 - From 1 to To 1 - Mary "
                    "Instructions: Ring"));
        // 11:30 in New York is 03:30 the next day in Sydney.
        QCOMPARE(first.value("scheduledatetime"), QString("2026-12-16 03:30:00"));
        QStringList order;
        for (const auto& request : gateway.requests)
            order << request.value("to") + " " + request.value("scheduledatetime");
        QCOMPARE(order,
            QStringList({ "155501012 2026-12-15 16:01:00", "155501012 2026-12-16 03:30:00",
                "1500 2026-12-16 05:00:00",
                "1999 2026-12-16 06:00:00", "155501012 2026-12-16 07:00:00",
                "155501012 2026-12-16 14:30:00" }));
        QVERIFY(!QFile::exists(programfolder::Path("SMSURL.txt")));
        // What went and what did not, and why, in the run's own log.
        const QString log = HarklineLog();
        QCOMPARE(log.count(" -- Sent: reservation "), 5);
        QVERIFY2(
            log.contains(" -- Sent: reservation 1 (John Smith, 12/15/2026 14:30) to 155501012, "
                         "delivered at 2026-12-16 03:30:00 on the gateway's clock "
                         "(Australia/Sydney)."),
            qPrintable(log));
        // Its delivery time has come, its pickup is ahead: told at once, and said so.
        QVERIFY2(log.contains(" -- Sent: reservation 3 (John Smith, 12/15/2026 03:00) to "
                              "155501012, delivered at 2026-12-15 16:01:00 on the gateway's clock "
                              "(Australia/Sydney): its delivery time, 3 hours before the pickup, "
                              "was 12/15/2026 00:00, past when the run started at 12/15/2026 "
                              "00:00; the pickup at 12/15/2026 03:00 is still ahead, so it is "
                              "delivered at once."),
            qPrintable(log));
        // The gateway's error page is its answer, which the run does not read.
        QVERIFY2(log.contains(" -- Sent: reservation 6 (Gina Fail, 12/15/2026 16:00) to 1500, "),
            qPrintable(log));
        QVERIFY2(log.contains(" -- Not sent: reservation 7 (Hank Hang, 12/15/2026 17:00) to 1999: "
                              "the SMS gateway could not be reached."),
            qPrintable(log));
        QVERIFY2(log.contains(" -- 5 of 6 jobs selected"), qPrintable(log));
        QVERIFY(!log.contains("s3cret"));
    }

    // The recipient the gateway gets: the international form, whatever form the office
    // typed the driver's mobile in.
    void recipientIsInternational_data()
    {
        QTest::addColumn<QString>("countryCode");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("to");
        QTest::newRow("AU trunk 0") << "61" << "0412345678" << "61412345678";
        QTest::newRow("AU without trunk 0") << "61" << "412345678" << "61412345678";
        QTest::newRow("AU blanks") << " 61 " << "0412 345 678" << "61412345678";
        QTest::newRow("AU typed +61") << "61" << "+61 412 345 678" << "61412345678";
        QTest::newRow("AU typed 0061") << "61" << "0061 412-345-678" << "61412345678";
        QTest::newRow("code typed +61") << "+61" << "0412345678" << "61412345678";
        QTest::newRow("UK trunk 0") << "44" << "07700 900123" << "447700900123";
        QTest::newRow("UK number under the AU code") << "61" << "+44 7700 900123" << "447700900123";
        QTest::newRow("UK typed +44 (0)") << "44" << "+44 (0)7700 900123" << "447700900123";
        QTest::newRow("NZ brackets") << "64" << "(021) 123-4567" << "64211234567";
        QTest::newRow("US dots") << "+1" << "555.010.1234" << "15550101234";
        QTest::newRow("no code") << "" << "0412 345 678" << "0412345678";
        QTest::newRow("letters: none") << "61" << "04x1" << "";
    }
    void recipientIsInternational()
    {
        QFETCH(QString, countryCode);
        QFETCH(QString, mobile);
        QFETCH(QString, to);
        QCOMPARE(SmsRecipient(countryCode, mobile), to);

        // Against the gateway: John's jobs alone, the others' drivers kept out of the run.
        SaveStoredSetting(ProgramKeyPath(), "txtTelephoneCountryCode", countryCode);
        Exec("UPDATE VendorMaster SET Mobile = " + SqlText(mobile) + " WHERE VendorID = 'John'");
        Exec("UPDATE VendorMaster SET ActiveYN = 'N' WHERE VendorID IN ('Gina', 'Hank')");
        const auto restore = qScopeGuard([] {
            SaveStoredSetting(ProgramKeyPath(), "txtTelephoneCountryCode", "+1");
            Exec("UPDATE VendorMaster SET Mobile = '555-010.1 2' WHERE VendorID = 'John'");
            Exec("UPDATE VendorMaster SET ActiveYN = 'Y' WHERE VendorID IN ('Gina', 'Hank')");
        });
        QCOMPARE(StartHarkline({}), 0);
        if (to.isEmpty()) {
            // Nothing goes to a number that is none; the log says why.
            QVERIFY(gateway.requests.isEmpty());
            QVERIFY2(HarklineLog().contains(" -- Not sent: reservation 1 (John Smith, 12/15/2026 "
                                            "14:30): the driver's mobile \"04x1\" is no phone "
                                            "number."),
                qPrintable(HarklineLog()));
            return;
        }
        QCOMPARE(gateway.requests.size(), 4);
        for (const auto& request : gateway.requests)
            QCOMPARE(request.value("to"), to);
        QVERIFY2(HarklineLog().contains(") to " + to + ", delivered at "), qPrintable(HarklineLog()));
    }

    // A gateway that cannot be reached at all: every due job is logged as not sent.
    void anUnreachableGatewaySendsNothing()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        installation::SetValue(
            "Installation", "SmsGatewayUrl", QString("http://127.0.0.1:%1/http-api.php").arg(port));
        const int status = StartHarkline({});
        installation::SetValue("Installation", "SmsGatewayUrl", gateway.url());
        QCOMPARE(status, 0);
        const QString log = HarklineLog();
        QVERIFY2(!log.contains(" -- Sent: "), qPrintable(log));
        QCOMPARE(log.count(": the SMS gateway could not be reached."), 6);
        QVERIFY2(log.contains(" -- Not sent: reservation 1 (John Smith, 12/15/2026 14:30) to "
                              "155501012: the SMS gateway could not be reached."),
            qPrintable(log));
        QVERIFY2(log.contains(" -- 0 of 6 jobs selected"), qPrintable(log));
    }

    // The decision for one selected job: when the gateway is to deliver it, or why not.
    void sendDecision_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("utcOffset");
        QTest::addColumn<int>("lead");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("gateway"); // empty: not sent
        QTest::addColumn<QString>("reason");
        const QTimeZone newYork("America/New_York");
        const QTimeZone utc("UTC");
        const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0), newYork);
        QTest::newRow("today, lead 3") << midnight << "Default" << 3 << "12/15/2026"
                                       << "14:30"
                                       << "2026-12-16 03:30:00"
                                       << "";
        QTest::newRow("tomorrow before the lead hour, delivered tonight")
            << midnight << "0" << 3 << "12/16/2026"
            << "01:30"
            << "2026-12-16 14:30:00"
            << "";
        QTest::newRow("delivery at the present minute: at once")
            << midnight << "Default" << 2 << "12/15/2026"
            << "02:00"
            << "2026-12-15 16:01:00"
            << "";
        QTest::newRow("lead 24: tomorrow at today's clock time")
            << midnight << "Default" << 24 << "12/16/2026"
            << "10:00"
            << "2026-12-16 02:00:00"
            << "";
        QTest::newRow("late run, job inside its lead time: at once")
            << QDateTime(QDate(2026, 12, 15), QTime(23, 54, 30), utc) << "Default" << 3
            << "12/16/2026"
            << "01:30"
            << "2026-12-16 10:55:00"
            << "";
        QTest::newRow("pickup passed")
            << QDateTime(QDate(2026, 12, 16), QTime(1, 31), utc) << "Default" << 3
            << "12/16/2026"
            << "01:30"
            << ""
            << "its pickup at 12/16/2026 01:30 has passed (the run started at 12/16/2026 01:31)";
        QTest::newRow("a minute ahead") << QDateTime(QDate(2026, 12, 15), QTime(22, 29, 59), utc)
                                        << "Default" << 3 << "12/16/2026"
                                        << "01:30"
                                        << "2026-12-16 09:30:00"
                                        << "";
        QTest::newRow("summer in New York, winter in Sydney")
            << QDateTime(QDate(2026, 7, 1), QTime(0, 0), newYork) << "Default" << 3 << "7/1/2026"
            << "14:30"
            << "2026-7-2 01:30:00"
            << "";
        QTest::newRow("fixed offset +10 read on a UTC clock")
            << QDateTime(QDate(2026, 12, 15), QTime(0, 0), utc) << "+10" << 1 << "12/15/2026"
            << "20:00"
            << "2026-12-15 20:00:00"
            << "";
        QTest::newRow("fixed offset, delivery already past there")
            << QDateTime(QDate(2026, 12, 15), QTime(12, 0), utc) << "+10" << 1 << "12/15/2026"
            << "20:00"
            << ""
            << "its pickup at 12/15/2026 20:00 has passed (the run started at 12/15/2026 22:00)";
        QTest::newRow("a time that is no time") << midnight << "Default" << 3 << "12/15/2026"
                                                << "7h"
                                                << ""
                                                << "pickup time \"7h\" cannot be read";
        QTest::newRow("a date that is no date") << midnight << "Default" << 3 << "2026-12-15"
                                                << "14:30"
                                                << ""
                                                << "its date \"2026-12-15\"";
    }
    void sendDecision()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, utcOffset);
        QFETCH(int, lead);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, gateway);
        QFETCH(QString, reason);
        SmsJob job;
        job.EventDate = date;
        job.txtPickupTime1 = time;
        const QTimeZone zone = PickupZone(utcOffset, now.timeZone());
        const SmsSendDecision decision = DecideSmsSend(job, lead, zone, now);
        QCOMPARE(decision.moment
                ? GatewayDateTimeText(*decision.moment, QTimeZone("Australia/Sydney"))
                : QString(),
            gateway);
        QVERIFY2(decision.moment ? decision.reason.isEmpty() : decision.reason.contains(reason),
            qPrintable(decision.reason));
        // Late, the message says why.
        QCOMPARE(!decision.note.isEmpty(),
            decision.moment && !IsStillAhead(*SmsSendMoment(job, lead, zone), now));
    }

    // A second run sends the jobs still ahead again, as nothing marks a job as texted: its
    // log says which, and when the first run sent them.
    void aSecondRunSaysWhatItSendsAgain()
    {
        QCOMPARE(StartHarkline({}), 0);
        const int first = int(gateway.requests.size());
        QCOMPARE(StartHarkline({}), 0);
        QCOMPARE(int(gateway.requests.size()), 2 * first);
        const QString log = HarklineLog();
        QVERIFY2(log.contains(" -- Sent again: reservation 1 (John Smith, 12/15/2026 14:30) to "
                              "155501012, delivered at 2026-12-16 03:30:00 on the gateway's clock "
                              "(Australia/Sydney); the run of 12/15/2026 00:00 handed the same "
                              "job to the gateway already, so the driver gets it twice."),
            qPrintable(log));
        // Five of the six requests were answered: those are sent, each again.
        QVERIFY2(log.contains(" -- 5 of 6 jobs selected (12/15/2026 from 03:00, the next day "
                              "before it) sent, 5 of them again."),
            qPrintable(log));
        // A job moved since is no repeat.
        Exec("UPDATE Reservations SET txtPickupTime1 = '14:45' WHERE ID = 1");
        QCOMPARE(StartHarkline({}), 0);
        QVERIFY2(HarklineLog().contains(" -- Sent: reservation 1 (John Smith, 12/15/2026 14:45)"),
            qPrintable(HarklineLog()));
        Exec("UPDATE Reservations SET txtPickupTime1 = '14:30' WHERE ID = 1");
    }

    // A job past its lead hours goes at the run's next minute; a later run that sends it
    // again says so all the same.
    void aLateJobSentAgainIsSaid()
    {
        QCOMPARE(StartHarkline({}), 0);
        SetClock([] {
            return QDateTime(QDate(2026, 12, 15), QTime(0, 20), QTimeZone("America/New_York"));
        });
        auto back = qScopeGuard([] {
            SetClock([] {
                return QDateTime(QDate(2026, 12, 15), QTime(0, 0), QTimeZone("America/New_York"));
            });
        });
        QCOMPARE(StartHarkline({}), 0);
        const QString log = HarklineLog();
        QVERIFY2(log.contains(" -- Sent again: reservation 3 (John Smith, 12/15/2026 03:00) to "
                              "155501012, delivered at 2026-12-15 16:21:00"),
            qPrintable(log));
    }

    void aFixedOffsetReplacesTheLocalZone()
    {
        SaveStoredSetting(ProgramKeyPath(), "cboUTCOffset", "-8");
        QCOMPARE(StartHarkline({}), 0);
        SaveStoredSetting(ProgramKeyPath(), "cboUTCOffset", "Default");
        // Pickups at UTC-8: job 3 (00:00 there, 08:00 UTC) now lies ahead and goes first;
        // job 1's 11:30 is 19:30 UTC, 06:30 in Sydney.
        QCOMPARE(gateway.requests.value(0).value("scheduledatetime"), QString("2026-12-15 19:00:00"));
        QVERIFY(gateway.requests.value(1).value("text").contains("From 1 to To 1"));
        QCOMPARE(gateway.requests.value(1).value("scheduledatetime"), QString("2026-12-16 06:30:00"));
    }

    void debugLogsWithThePasswordBlank()
    {
        QCOMPARE(StartHarkline({ "DEBUG" }), 0);
        SetOnlineRequestLog(false);
        const QStringList lines = LogLines();
        // The dispatch settings' three reads (the dispatcher's address for the links), the
        // jobs, the signing, then each of the six texts twice.
        QCOMPARE(lines.size(), 3 + 2 + 2 * 6);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(lines[i].contains("System = 'DI'"), qPrintable(lines[i]));
        QVERIFY(lines[3].startsWith("\"SELECT Reservations.txtPassenger1"));
        QVERIFY(lines[4].contains("t4v3113qu0rv1k0n11n3_5q1.asp"));
        QCOMPARE(lines[5], lines[6]);
        QVERIFY(lines[5].startsWith("\"" + gateway.url() + "?action=sendsms&user=acct&password=&to=155501012&"));
        QVERIFY(!testenv::ReadFile(programfolder::Path("SMSURL.txt")).contains("s3cret"));
    }

    // A passenger typed in any script reaches the driver's text as typed, through a gateway
    // whose own address holds such letters too; the request log keeps both.
    void everyScriptReachesTheGateway_data() { AddOfficeScriptRows(); }
    void everyScriptReachesTheGateway()
    {
        QFETCH(QString, text);
        const QString address
            = QString(gateway.url()).replace("/http-api.php", "/" + text + "/http-api.php");
        installation::SetValue("Installation", "SmsGatewayUrl", address);
        Exec("UPDATE Reservations SET txtPassenger1 = " + SqlText(text) + " WHERE ID = 1");
        const auto restore = qScopeGuard([this] {
            installation::SetValue("Installation", "SmsGatewayUrl", gateway.url());
            Exec("UPDATE Reservations SET txtPassenger1 = 'Mary' WHERE ID = 1");
        });
        gateway.paths.clear();
        QCOMPARE(StartHarkline({ "DEBUG" }), 0);
        SetOnlineRequestLog(false);
        QCOMPARE(gateway.requests.size(), 6);
        QCOMPARE(gateway.paths.value(0), "/" + text + "/http-api.php");
        // Job 1 comes after job 3, which is delivered at once.
        QVERIFY2(gateway.requests[1].value("text").contains(" - " + text + " Instructions"),
            qPrintable(gateway.requests[1].value("text")));
        const QString log
            = QString::fromUtf8(testenv::ReadFile(programfolder::Path("SMSURL.txt")));
        // Each message's address twice, the gateway's own letters as typed.
        QCOMPARE(log.count("\"" + address + "?action=sendsms&user=acct&password=&to="), 2 * 6);
    }

    // A scheduled run that had no account to send with did not do its work: status 1.
    void noUserNameSendsNothing()
    {
        SaveStoredSetting(ProgramKeyPath(), "txtSMSUsername", "  ");
        QCOMPARE(StartHarkline({}), 1);
        SaveStoredSetting(ProgramKeyPath(), "txtSMSUsername", "acct");
        QVERIFY(gateway.requests.isEmpty());
        QVERIFY2(HarklineLog().contains(" -- Nothing was sent: no SMS gateway user name is set up "
                                        "(Tavelle: Options, SMS tab, \"SMS Global Username\")."),
            qPrintable(HarklineLog()));
    }

    // An unattended run that could not read its settings failed: it says why and ends 1,
    // as Pellmark does, instead of taking the missing settings for "no SMS user".
    void serviceStoppedIsAFailure()
    {
        const QString data = service.dataDir();
        service.stop();
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("^Harkline: Nothing was sent: the settings could not be read: "
                               ".*cannot be reached"));
        QCOMPARE(StartHarkline({}), 1);
        QVERIFY(gateway.requests.isEmpty());
        // The reason is in the run's log, where the office looks after a scheduled run.
        QVERIFY2(HarklineLog().contains(" -- Nothing was sent: the settings could not be read: "),
            qPrintable(HarklineLog()));
        QVERIFY(service.start(data));
        QCOMPARE(StartHarkline({}), 0);
        QCOMPARE(gateway.requests.size(), 6);
    }

    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("full stop kept") << "Pick up: 9:30 A&B Co." << "Pick%20up%3A%209%3A30%20A%26B%20Co.";
        QTest::newRow("plus kept") << "+61400" << "%2B61400";
        QTest::newRow("time") << "2009-12-25 23:00:00" << "2009-12-25%2023%3A00%3A00";
        QTest::newRow("accents as UTF-8") << "é" << "%C3%A9";
    }
    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(URLEncode(text, false), encoded);
    }

    // Texted within the usual 160 characters, changed, texted again: each text carries a
    // short link whole, the new text's link records the driver's answer (followed as a
    // phone would, a plain GET), which the office takes into the job; the first text's link
    // is refused and records nothing.
    void retextedJobAnswersThroughTheNewLinkOnly()
    {
        SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", gstrCompanyID);
        SaveStoredSetting(ProgramKeyPath(), "txtMaxMessageLength", "160");
        auto restore = qScopeGuard([] {
            SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", "");
            SaveStoredSetting(ProgramKeyPath(), "txtMaxMessageLength", "0");
            Exec("UPDATE Reservations SET txtPickupTime1 = '14:30', DispatchMark = Null, "
                 "UserDefinedRef11 = Null WHERE ID = 1");
        });
        const auto acceptOfJob1 = [this] {
            for (const auto& request : gateway.requests) {
                const QString text = request.value("text");
                if (text.contains(" - From 1 ")) {
                    if (text.size() > 160)
                        return QString("longer than 160: ") + text;
                    return text.mid(text.indexOf(" Accept: ") + 9);
                }
            }
            return QString();
        };
        const auto target = [](const QString& link) {
            return link.mid(link.indexOf("/kp/")).toLatin1();
        };
        QCOMPARE(StartHarkline({}), 0);
        const QString first = acceptOfJob1();
        const QRegularExpression shortLink(
            "^http://" + QRegularExpression::escape(service.host()) + "/kp/A\\.asp\\?t=[A-Za-z0-9]{12}$");
        QVERIFY2(shortLink.match(first).hasMatch(), qPrintable(first));
        Exec("UPDATE Reservations SET txtPickupTime1 = '15:30' WHERE ID = 1");
        gateway.requests.clear();
        QCOMPARE(StartHarkline({}), 0);
        const QString second = acceptOfJob1();
        QVERIFY2(shortLink.match(second).hasMatch() && second != first, qPrintable(second));
        const auto refused = service.get(target(first));
        QCOMPARE(refused.status, 409);
        QVERIFY(refused.body.contains("Reservation #1 has changed since this message was sent"));
        QCOMPARE(service.get(answerlinks::FetchTarget(gstrCompanyID)).body, QByteArray());
        const auto recorded = service.get(target(second));
        QCOMPARE(recorded.status, 200);
        QVERIFY(recorded.body.contains("to dispatch 2 of reservation #1 has been recorded"));
        // Followed again (a phone's preview and the driver's tap) it records nothing more.
        QCOMPARE(service.get(target(second)).status, 200);
        SyncConfirmationStatuses(gstrCompanyID);
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            "SELECT UserDefinedRef11, DispatchMark FROM Reservations WHERE ID = 1", row);
        QCOMPARE(row.Value(1, 1), QString("Accepted"));
        QVERIFY(row.Value(1, 2).startsWith("2-"));
        QCOMPARE(service.get("/kp/A.asp?t=AAAAAAAAAAAA").status, 404);
    }

    // A text whose link the service would not sign is not sent, and the run fails.
    void unsignedLinkIsNoSend()
    {
        SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", "NoSuchCompany1");
        auto restore
            = qScopeGuard([] { SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", ""); });
        QCOMPARE(StartHarkline({}), 1);
        QVERIFY(gateway.requests.isEmpty());
        QVERIFY2(HarklineLog().contains(": the data service did not sign the answer links "
                                        "(HTTP status 404)."),
            qPrintable(HarklineLog()));
    }

    // What the driver reads: a part without a value, or with the editor's placeholder of
    // an empty choice, is left out with its label.
    void messageText_data()
    {
        QTest::addColumn<QString>("airline");
        QTest::addColumn<QString>("flight");
        QTest::addColumn<QString>("passenger");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("expected");
        const QString start = "Job from Acme: Date 3/5/2009 @ 07:05 AM - Pearson Airport";
        QTest::newRow("every part") << "AC" << "100" << "Mary" << "Ring"
                                    << start + " - Mary Airline: AC Terminal: 1 Flight: 100   "
                                               "Employee ID: E1 Instructions: Ring";
        QTest::newRow("no airline, flight or instructions")
            << "-- No Airline --" << "" << "Mary" << ""
            << start + " - Mary Terminal: 1   Employee ID: E1";
        QTest::newRow("no passenger") << "" << " " << "" << "Ring"
                                      << start + " Terminal: 1   Employee ID: E1 Instructions: Ring";
    }
    void messageText()
    {
        QFETCH(QString, airline);
        QFETCH(QString, flight);
        QFETCH(QString, passenger);
        QFETCH(QString, instructions);
        QFETCH(QString, expected);
        HarklineSettings s;
        s.companyName = "Acme";
        s.standardTime = "1";
        SmsJob j;
        j.EventDate = "3/5/2009";
        j.txtPickupTime1 = "07:05";
        j.txtAddressFrom1 = "Pearson Airport";
        j.txtAddressTo1 = "-- Landmark --";
        j.txtPassenger1 = passenger;
        j.cboAirline = airline;
        j.cboTerminal = "1";
        j.txtFlightNo = flight;
        j.txtSpecialInstructions = instructions;
        j.UserDefinedRef7 = " E1";
        const DispatchTextSet t = ShippedDispatchTexts();
        const QString text = SmsMessageText(t, s, j);
        QCOMPARE(text, expected);
        QVERIFY(!text.contains("--"));
        s.maxMessageLength = 20;
        QCOMPARE(SmsMessageText(t, s, j), QString("Job from Acme: Date "));
        // 5 March 2009 at 7:05, Sydney summer time, given in Sydney.
        const QTimeZone sydney("Australia/Sydney");
        const auto moment = SmsSendMoment(j, 0, sydney);
        QVERIFY(moment);
        QCOMPARE(GatewayDateTimeText(*moment, sydney), QString("2009-3-5 07:05:00"));
        j.txtPickupTime1 = "7h";
        QVERIFY(!SmsSendMoment(j, 0, sydney));
    }

    // The answer link stays whole within the longest text; one that cannot is left out.
    void answerLinkWithinTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no limit") << 0 << "Job at 9 Accept: http://s/a";
        QTest::newRow("text cut for the link") << 25 << "Job at Accept: http://s/a";
        QTest::newRow("link longer than the limit") << 8 << "Job at 9";
    }
    void answerLinkWithinTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(SmsTextWithAnswer("Job at 9", "http://s/a", limit), expected);
        // The text itself was cut to the limit before.
        QCOMPARE(SmsTextWithAnswer("Job at 9", "", limit), QString("Job at 9"));
    }
};

TAVELLE_TEST_MAIN(TestHarklineRun)
#include "tst_harklinerun.moc"
