/*
 * Runs a job dispatch end to end across two processes and checks that a driver's answer reaches
 * the office that did not send it. The test process sets up the data service, a mail server and a
 * text gateway, stores the settings and two jobs, then starts the second station. Each dispatch
 * test sends that station a one-line command, picks the Accept link out of the captured message,
 * requests it over HTTP and reads the status back through the reservation list. The tests rely on
 * initTestCase having run first, and each uses a reservation of its own.
 */
#include "companyfixture.h"
#include "frmPellmarkMain.h"
#include "globals.h"
#include "installation.h"
#include "modConfirmStatus.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modHarklineRun.h"
#include "modRegistry.h"
#include "modReservationList.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "programfolder.h"
#include "smsgateway.h"
#include "smtpserverfixture.h"
#include "stationprocess.h"
#include "testenv.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace {

// Both processes install this fixed clock, so "today" is the EventDate of the two jobs whatever
// day the tests run.
QDateTime OfficeClock()
{
    return QDateTime(QDate(2026, 12, 15), QTime(0, 0), QTimeZone("America/New_York"));
}

// Station 2: a process of its own, with its own program folder and settings folders
// (testenv::Init gave it fresh ones), on the office's company at the one service.
int RunOfficeStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    SetRegistryValue(ProgramKeyPath(), "txtLocationDB", company);
    SetClock(OfficeClock);
    // The first word picks the action and the returned string is the reply the test compares. For
    // "pellmark 12 #501" Form_Load receives "12 #501".
    return ServeStation([](const QString& command) {
        const QStringList words = command.split(' ');
        if (words.first() == "pellmark") {
            // A new window for each command keeps form state from carrying over. When Form_Load
            // returns no value the reply is "exit -1", which cannot pass for "exit 0".
            frmPellmarkMain window;
            return "exit " + QString::number(window.Form_Load(words.mid(1).join(' ')).value_or(-1));
        }
        if (words.first() == "harkline") {
            installation::SetValue("Installation", "SmsGatewayUrl", words.value(1));
            return "exit " + QString::number(StartHarkline({}));
        }
        if (words.first() == "folder")
            return programfolder::Path() + " key " + ResponseLinkKey();
        return QString("unknown command");
    });
}

} // namespace

// One office on two computers: station 2 dispatches by mail and by text; the driver
// answers through the link with a plain HTTP request, as a phone would; station 1 takes
// the answer in and shows it. Neither station holds a key of its own.
class TestOfficeLinks : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    SmtpServerFixture smtp;
    FakeGateway gateway;
    // Declared last, so it is destroyed first, while the service, mail server and gateway members
    // still exist.
    StationProcess station2;

    void exec(const QString& sql)
    {
        // A failed QVERIFY2 returns from exec only. The test is marked as failed, but the caller
        // carries on with its next statement.
        QVERIFY2(ExecuteOnlineSQLOK(gstrCompanyID, sql), qPrintable(sql + ": " + LastOnlineError()));
    }
    // The driver's phone: one GET of the link as the message carries it.
    int follow(const QString& link)
    {
        const QUrl url(link);
        // A link to any other host gives -1, which is no HTTP status. QUrl::port() is also -1 when
        // the link names no port, so such a link fails here too.
        if (url.host() + ":" + QString::number(url.port()) != service.host())
            return -1;
        // Dropping scheme and authority leaves the path and query, still percent-encoded, as the
        // request target.
        return service.get(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)).status;
    }
    // What station 1's reservation list shows as the job's status.
    QString shownStatus(int reservation)
    {
        // The sync has to come before the query, or the row would show the status from before the
        // answer.
        SyncConfirmationStatuses(gstrCompanyID);
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            ReservationListColumns("MM/DD/YYYY") + " FROM Reservations WHERE ID = "
                + QString::number(reservation),
            row);
        // The status is picked by position, so a change to the column order in
        // ReservationListColumns must be matched here.
        return row.Value(1, 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetRegistryValue(ProgramKeyPath(), "txtLocationDB", gstrCompanyID);
        QVERIFY(smtp.start({}));
        QVERIFY(gateway.start());
        SetClock(OfficeClock);
        // The port is read only after smtp.start, since these settings must point at the running
        // server.
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        const auto set = [](const char* code, const QString& value) {
            SaveStoredSetting(ProgramKeyPath(), code, value);
        };
        set("txtCompanyHashID", gstrCompanyID);
        set("txtSMSUsername", "acct");
        set("txtSMSPasswordEncrypt", ScrambleText("s3cret", MailScrambleKey()));
        set("txtSMSFromPhone", "+61400111222");
        set("cboNumHrsAdvanceHarkline", "3");
        set("Language", "English");
        set("txtTelephoneCountryCode", "+1");
        set("txtMaxMessageLength", "160");
        exec("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, ActiveYN, "
             "UserDefinedRef1, Email, Mobile) VALUES ('12', 'John', 'Smith', 'E', 'Y', 'Detail', "
             "'john@example.com', '555-0101')");
        // DriverID holds the driver's full name as in VendorMaster, not the VendorID 12. The
        // addresses carry the reservation number, so "From 502" identifies a job's text message
        // later.
        for (const auto& [id, time] : { std::pair { 501, "09:00" }, std::pair { 502, "14:30" } })
            exec(QString("INSERT INTO Reservations (ID, DriverID, EventDate, txtPickupTime1, "
                         "txtAddressFrom1, txtAddressTo1, txtPassenger1, txtFirstName, "
                         "txtLastName, AccountID) VALUES (%1, 'John Smith', #12/15/2026#, '%2', "
                         "'From %1', 'To %1', 'Mary', 'Mary', 'Major', 'A1')")
                     .arg(id)
                     .arg(time));
        QVERIFY(station2.start(service, gstrCompanyID));
    }

    void stationsHoldNoKey()
    {
        station2.send("folder");
        const QString answer = station2.answer();
        // The space after the path makes this compare whole folder names: a station folder that
        // merely begins with this one's path does not count as the same.
        QVERIFY2(!answer.startsWith(programfolder::Path() + " "), qPrintable(answer));
        const QString shipped = installation::ShippedSetting("ResponseLinkKey");
        QVERIFY2(answer.endsWith(" key " + shipped), qPrintable(answer));
        QCOMPARE(ResponseLinkKey(), shipped);
    }

    void mailedJobAnsweredAndShownOnStation1()
    {
        const qsizetype before = smtp.messages().size();
        station2.send("pellmark 12 #501");
        QCOMPARE(station2.answerServing(), QString("exit 0"));
        // Comparing with the count taken beforehand proves that the command sent exactly one mail.
        QCOMPARE(smtp.messages().size(), before + 1);
        // The [^"]* parts keep the match inside one href value, and a=Accept selects the accepting
        // link.
        const QRegularExpression href("<a href=\"([^\"]*a=Accept[^\"]*)\">");
        // The link is taken from HTML, where & is written &amp;, so it is turned back before use.
        // Without a match the link is empty and the next check fails, printing the mail.
        const QString link
            = href.match(smtp.messages().last().html).captured(1).replace("&amp;", "&");
        QVERIFY2(link.contains("r=501&"), qPrintable(smtp.messages().last().html));
        QCOMPARE(follow(link), 200);
        QCOMPARE(shownStatus(501), QString("Accepted"));
    }

    void textedJobAnsweredAndShownOnStation1()
    {
        // Earlier requests are dropped so that only texts from this run are searched.
        gateway.requests.clear();
        station2.send("harkline " + gateway.url());
        QCOMPARE(station2.answerServing(), QString("exit 0"));
        QString text;
        for (const auto& request : gateway.requests)
            if (request.value("text").contains("From 502"))
                text = request.value("text");
        // 160 is the txtMaxMessageLength stored in initTestCase; change both together.
        QVERIFY2(!text.isEmpty() && text.size() <= 160, qPrintable(text));
        const qsizetype at = text.indexOf(" Accept: ");
        QVERIFY2(at > 0, qPrintable(text));
        // " Accept: " is 9 characters long, so a marker found at 60 puts the link at 69.
        // Everything from there on is taken, so the link must end the text.
        QCOMPARE(follow(text.mid(at + 9)), 200);
        QCOMPARE(shownStatus(502), QString("Accepted"));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestOfficeLinks, RunOfficeStation)
#include "tst_officelinks.moc"
