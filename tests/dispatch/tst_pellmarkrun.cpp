/*
 * Drives Pellmark from its command line to the far end: each test loads the window with a line and
 * then looks at the mails received, the reservation's status, the log and the boxes shown.
 * initTestCase starts the service and the mail server and inserts drivers and jobs once; init
 * resets the server settings, boxes, log and statuses before each test. Mails pile up in the
 * shared mail server, so tests count from the number they found at the start. Some tests go on
 * from a mail to its answer links and follow them through the service. Those that change a stored
 * setting put it back, since later tests share the same store.
 */
#include "ansi.h"
#include "answerlinks.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmPellmarkMain.h"
#include "frmSchedulerLog.h"
#include "globals.h"
#include "modConfirmStatus.h"
#include "modDateFunctions.h"
#include "modReservationList.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "msgboxpresenter.h"
#include "programfolder.h"
#include "smtpserverfixture.h"
#include "testenv.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

namespace {

// The log's lines without the date and time that begin most of them.
QStringList LogTexts()
{
    QFile log(programfolder::Path(kSchedulerLog));
    QStringList texts;
    // A log that does not exist gives an empty list, the same as an empty log; init removes the
    // file, so this is the state until something is written.
    if (!log.open(QIODevice::ReadOnly))
        return texts;
    for (const QString& line : ansi::Decode(log.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
        // The cut falls before the first " -- ", so a kept line still begins with it, as in " --
        // Outcome: SUCCESSFUL". Lines without that mark, such as the dashed rule and the "Server:
        // " line, come back whole.
        const qsizetype at = line.indexOf(" -- ");
        texts << (at < 0 ? line : line.mid(at));
    }
    return texts;
}

// The attempts of the log: its rule, attachment and outcome lines (status lines dropped).
QStringList Attempts()
{
    // The lines that name recipients or reasons are dropped as well; tests that need them read
    // LogTexts directly.
    QStringList kept;
    for (const QString& line : LogTexts())
        if (line.startsWith("---") || line.startsWith(" -- Attachment") || line.contains("Outcome")
            || line.startsWith("Server: "))
            kept << line;
    return kept;
}

// Every block opens with its rule, never with an empty attachment line.
const QStringList kSuccess = { QString(61, '-'), " -- Outcome: SUCCESSFUL" };

// A failed QVERIFY2 leaves just this helper, not the test that called it, but the failure is still
// recorded with the SQL and the service's error.
void ExecPellmark(const QString& sql)
{
    QVERIFY2(ExecuteOnlineSQLOK(gstrCompanyID, sql), qPrintable(sql + ": " + LastOnlineError()));
}

} // namespace

// Whole Pellmark runs against the data service and a mail server on loopback.
class TestPellmarkRun : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Received mails are kept for the whole class, so a test notes the count first and reads what
    // came after it.
    SmtpServerFixture smtp;

    // Nz turns a Null status into "-", so a reservation not yet marked can be told from one whose
    // status is an empty text.
    QString status(int reservation)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT Nz(UserDefinedRef11, '-') FROM Reservations WHERE ID = "
                + QString::number(reservation),
            rows);
        return rows.Value(1, 1);
    }
    // Writes the account that Pellmark will read at its next start. A test that points it at
    // another port needs no clean-up, because init calls this again before the next test.
    void useServer(quint16 port)
    {
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(port), "office@example.com", 0, {}, {}, 0 })
                    .written());
    }
    // The result is the exit code, or nullopt when the program would stay open with its window.
    // The window is gone when this returns, so tests that work with it create their own.
    std::optional<int> run(const QString& commandLine)
    {
        frmPellmarkMain window;
        return window.Form_Load(commandLine);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // This has to come first: the company id it sets is used by the settings and by every SQL
        // statement below.
        QVERIFY(StartCompany(service));
        SetRegistryValue(ProgramKeyPath(), "txtLocationDB", gstrCompanyID);
        QVERIFY(smtp.start({}));
        // The first value is the default driver address, where mail goes when a driver has no
        // usable address or a job has no driver.
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        // The service signs answer links for a company it knows by this id; one test below stores
        // an unknown id to see the signing refused.
        SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", gstrCompanyID);
        // Today is held at 15 December 2026, so the jobs of that date are the day's work and job
        // 350, a day later, must stay out of every run.
        SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(8, 0)); });
        ExecPellmark("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, "
                     "UserDefinedRef1, Email) VALUES ('12', 'John', 'Smith', 'E', 'Detail', "
                     "'john@example.com')");
        // Ann's address is text but no e-mail address, and her layout is the summary; she
        // therefore covers both the fallback to the default address and the plain-text mail.
        ExecPellmark(
            "INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, "
            "UserDefinedRef1, Email) VALUES ('13', 'Ann', 'Lee', 'E', 'Summary', 'no address')");
        // Type V marks a vendor who is not an employee driver, so number 20 exists but must not be
        // found.
        ExecPellmark("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) "
                     "VALUES ('20', 'Vic', 'Vendor', 'V')");
        // The id is written into both addresses, so "From 345" in a mail shows which job it came
        // from. A null driver becomes an unquoted Null, while the cancelled argument is already
        // SQL and must bring its own quotes.
        const auto reservation = [](int id, const char* driver, const char* date, const char* time,
                                     const char* cancelled) {
            ExecPellmark(
                QString("INSERT INTO Reservations (ID, DriverID, EventDate, txtPickupTime1, "
                        "txtAddressFrom1, txtAddressTo1, txtFirstName, txtLastName, AccountID, "
                        "UserDefinedRef10) VALUES (%1, %2, #%3#, '%4', 'From %1', 'To %1', "
                        "'Mary', 'Major', 'A1', %5)")
                    .arg(id)
                    .arg(driver ? QString("'%1'").arg(driver) : QString("Null"), date, time,
                        cancelled));
        };
        // Job 346 has the higher id but the earlier pickup, so the mail's order shows whether jobs
        // are sorted by time. Its cancellation date is Null where the others hold an empty text;
        // neither counts as cancelled.
        reservation(345, "John Smith", "12/15/2026", "14:30", "''");
        reservation(346, "John Smith", "12/15/2026", "09:00", "Null");
        reservation(347, "Ann Lee", "12/15/2026", "10:00", "''");
        // This job and the next hold two of the three ways a job can lack a driver, the editor's
        // placeholder and Null; job 351 holds the third, an empty text.
        reservation(348, "-- Driver --", "12/15/2026", "11:00", "''");
        reservation(349, nullptr, "12/15/2026", "12:00", "''");
        reservation(350, "John Smith", "12/16/2026", "07:00", "''");
        reservation(351, "", "12/15/2026", "13:00", "''"); // as the web import stores it
    }
    void init()
    {
        useServer(smtp.port());
        msgbox::ClearShown();
        // Log checks compare whole lists of lines, so what an earlier test wrote must be gone.
        QFile::remove(programfolder::Path(kSchedulerLog));
        // Just the status is cleared here. The dispatch mark of a job stays from test to test, so
        // a test that depends on its number resets it itself.
        ExecPellmark("UPDATE Reservations SET UserDefinedRef11 = Null");
    }

    // Every driver's day, then the jobs without a driver to the default address; nothing is
    // marked and no box is shown.
    void dailyRun()
    {
        const qsizetype before = smtp.messages().size();
        QCOMPARE(run(""), std::optional<int>(0));
        const auto mails = smtp.messages().mid(before);
        // A wrong count ends the test here, before the indexes below could run past the end of the
        // list.
        QCOMPARE(mails.size(), 3);
        QCOMPARE(mails[0].to, QStringList { "john@example.com" });
        QCOMPARE(mails[0].subject, QString("Daily Dispatch for John Smith"));
        // Pickup at 09:00 comes before 14:30, although 346 was inserted after 345.
        QVERIFY(mails[0].html.indexOf("From 346") < mails[0].html.indexOf("From 345"));
        QVERIFY(!mails[0].html.contains("From 350"));
        // The daily mail carries no answer links; those belong to runs for one driver or one
        // reservation.
        QVERIFY(!mails[0].html.contains("Confirm_Status"));
        // Ann has no address: her summary goes to the dispatcher, as plain text.
        QCOMPARE(mails[1].to, QStringList { "dispatch@example.com" });
        QCOMPARE(mails[1].subject, QString("Daily Dispatch for Ann Lee"));
        QVERIFY(mails[1].html.isEmpty());
        QVERIFY(mails[1].text.contains("Pickup: 10:00 AM from From 347"));
        QCOMPARE(mails[2].to, QStringList { "dispatch@example.com" });
        QCOMPARE(mails[2].subject, QString("Unassigned Jobs"));
        // All three forms of a missing driver end up in the same mail.
        QVERIFY(mails[2].html.contains("From 348"));
        QVERIFY(mails[2].html.contains("From 349"));
        QVERIFY(mails[2].html.contains("From 351"));
        // Each mail leaves exactly one rule and one outcome, in that order; an extra attachment
        // line would break the equality.
        QCOMPARE(Attempts(), kSuccess + kSuccess + kSuccess);
        QVERIFY(msgbox::Shown().isEmpty());
        for (int id : { 345, 346, 347, 348, 349 })
            QCOMPARE(status(id), QString("-"));
    }

    void dispatchMarksTheReservation()
    {
        const qsizetype before = smtp.messages().size();
        QCOMPARE(run("12 #345"), std::optional<int>(0));
        const auto mails = smtp.messages().mid(before);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].subject, QString("Dispatch for John Smith"));
        QVERIFY(mails[0].html.contains("a=Accept"));
        // The plain part is text: no tag, the links as addresses.
        QVERIFY2(!mails[0].text.contains("<br") && !mails[0].text.contains("<a ")
                && !mails[0].text.contains("&amp;"),
            qPrintable(mails[0].text));
        // The links lead to the data service of this run, which later tests rely on when they
        // follow them.
        QVERIFY(mails[0].text.contains(
            "ACCEPT ORDER: http://" + service.host() + "/Kp/Confirm_Status.asp?"));
        QVERIFY(mails[0].text.contains("From 345"));
        QCOMPARE(status(345), QString("Dispatched"));
        // Job 346 has the same driver and the same day, but the command named 345 alone.
        QCOMPARE(status(346), QString("-"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "The dispatch e-mail has been sent." });
        QCOMPARE(Attempts(), kSuccess);
    }

    void dispatchWithoutDriverGoesToTheDefaultAddress()
    {
        const qsizetype before = smtp.messages().size();
        // The job belongs to Ann Lee, yet without a driver number before the "#" the run looks up
        // no driver and treats the mail as one for unassigned jobs.
        QCOMPARE(run("#347"), std::optional<int>(0));
        const auto mails = smtp.messages().mid(before);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].to, QStringList { "dispatch@example.com" });
        QCOMPARE(mails[0].subject, QString("Unassigned Jobs"));
        QCOMPARE(status(347), QString("Dispatched"));
        // A vendor is no employee driver: nothing goes, nothing is marked.
        QCOMPARE(run("20 #346"), std::optional<int>(0));
        // The count is still one above the start, from the first run. The second ended with 0 as
        // well, so the exit code does not show that nothing was sent.
        QCOMPARE(smtp.messages().size(), before + 1);
        QCOMPARE(status(346), QString("-"));
    }

    void driverRunMarksEveryReservationSent()
    {
        // A Null cancellation date is no cancellation.
        SaveStoredSetting(ProgramKeyPath(), "chkExcludeCancelledOrdersFromReminders", "1");
        const qsizetype before = smtp.messages().size();
        QCOMPARE(run("12"), std::optional<int>(0));
        // The setting goes back right after the run and before the checks, since a failing check
        // leaves the function at once.
        SaveStoredSetting(ProgramKeyPath(), "chkExcludeCancelledOrdersFromReminders", "0");
        // One mail covers both jobs, but both are marked and the prompt appears twice.
        QCOMPARE(smtp.messages().size(), before + 1);
        QCOMPARE(status(345), QString("Dispatched"));
        QCOMPARE(status(346), QString("Dispatched"));
        QCOMPARE(status(350), QString("-"));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList(
                { "The dispatch e-mail has been sent.", "The dispatch e-mail has been sent." }));
        QCOMPARE(msgbox::Shown().last().title, QString("Dispatch Sent"));
    }

    // Started by the reservation list for one job, Pellmark has no window of its own in front:
    // its box stands above the others, so the clerk sees it, and the run ends once answered.
    void dispatchBoxStandsAboveAndTheRunEnds()
    {
        // The other tests record boxes without showing them; here a real widget is needed, because
        // a window flag is what is tested.
        InstallWidgetPresenter();
        // The guard takes the widgets away again even if a check fails; a later test would
        // otherwise stop at a box nobody answers.
        const auto restore = qScopeGuard([] { msgbox::SetPresenter(nullptr); });
        QString title;
        bool above = false;
        // The handler must be in place before the run starts, because the run blocks inside the
        // box until it is answered. The box is gone afterwards, so its title and flag are copied
        // out first.
        OnNextModal([&](QDialog* box) {
            title = box->windowTitle();
            above = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(run("12 #346"), std::optional<int>(0));
        QCOMPARE(title, QString("Dispatch Sent"));
        QVERIFY(above);
        QCOMPARE(status(346), QString("Dispatched"));
    }

    void followedLinksRecordTheAnswer()
    {
        const qsizetype before = smtp.messages().size();
        QCOMPARE(run("12 #346"), std::optional<int>(0));
        // value() gives an empty mail when none arrived, so the match below fails with its message
        // instead of reading past the list.
        const QString html = smtp.messages().value(before).html;
        // The first capture is the decline link, the second its image. Excluding quotes keeps each
        // match inside one attribute and so inside one link.
        const QRegularExpression href("<a href=\"([^\"]*a=Decline[^\"]*)\"><img src=\"([^\"]*)\"");
        const auto match = href.match(html);
        QVERIFY2(match.hasMatch(), qPrintable(html));
        const QString prefix = "http://" + service.host();
        // A mail program reads "&amp;" in an attribute as "&", and so must the test before it
        // sends the address.
        QString link = match.captured(1).replace("&amp;", "&");
        QVERIFY(link.startsWith(prefix));
        const QByteArray target = link.mid(prefix.size()).toLatin1();
        // The link with its reservation, driver or action changed records nothing.
        const QByteArray driver = "&dr=" + QUrl::toPercentEncoding("John Smith");
        // This makes sure the texts to be replaced are really there. If one were missing, the
        // replacement would do nothing and the unchanged link would be recorded.
        QVERIFY2(target.contains("&r=346&") && target.contains(driver + "&"), target.constData());
        // Each case copies the link first, because replace() changes the array in place. Three
        // cases change one signed value and keep the old signature; the fourth cuts the signature
        // off.
        for (const QByteArray& forged : { QByteArray(target).replace("&r=346&", "&r=345&"),
                 QByteArray(target).replace(driver, "&dr=Ann%20Lee"),
                 QByteArray(target).replace("&a=Decline&", "&a=Accept&"),
                 QByteArray(target.left(target.indexOf("&sig="))) }) {
            const auto refused = service.get(forged);
            QVERIFY2(refused.status == 403, forged.constData());
            QVERIFY(refused.body.contains("Response not recorded"));
        }
        // Nothing waits to be fetched, so the refusals left no answer behind. This has to be
        // checked before the genuine link is followed.
        QCOMPARE(service.get(answerlinks::FetchTarget(gstrCompanyID)).body, QByteArray());
        QCOMPARE(service.get(target).status, 200);
        // The waiting answer names the reservation, the status and the action that the link
        // carried.
        QCOMPARE(service.get(answerlinks::FetchTarget(gstrCompanyID)).body
                     .contains(",346,Declined,Decline,1-"),
            true);
        const auto image = service.get(match.captured(2).mid(prefix.size()).toLatin1());
        QCOMPARE(image.status, 200);
        QVERIFY(image.body.startsWith("GIF89a"));
        QCOMPARE(image.contentType, QByteArray("image/gif"));
        // The image's name ends in the language, and a name the service does not know is answered
        // with 404, not with the English picture.
        QCOMPARE(service.get("/Kp/Images/_accept_Deutsch.gif").status, 404);
    }

    // Links the service would refuse (the company's id in the settings names no company of
    // the service, so it signs none) are no send: no mail goes, the run fails and says why.
    void unsignedLinksAreNoSend()
    {
        SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", "NoSuchCompany1");
        auto restore = qScopeGuard(
            [] { SaveStoredSetting(ProgramKeyPath(), "txtCompanyHashID", gstrCompanyID); });
        const qsizetype before = smtp.messages().size();
        // The links are signed before the mail is sent, so a refusal there ends the run with 1 and
        // the mail server hears nothing.
        QCOMPARE(run("12 #346"), std::optional<int>(1));
        QCOMPARE(smtp.messages().size(), before);
        QFile log(programfolder::Path(kSchedulerLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("Not sent: the message of John Smith: the data service did not "
                               "sign the answer links (HTTP status 404)"),
            text.constData());
    }

    // Dispatched, changed, dispatched again: the new mail's link records the driver's
    // answer, which the office takes in and the list shows with the dispatch it answers; the
    // first mail's link is refused and records nothing, before and after the new mail.
    void redispatchAnswersThroughTheNewLinkOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("pickup moved") << "txtPickupTime1 = '15:15'";
        QTest::newRow("drop-off changed") << "txtAddressTo1 = 'Elsewhere'";
    }
    void redispatchAnswersThroughTheNewLinkOnly()
    {
        QFETCH(QString, change);
        SyncConfirmationStatuses(gstrCompanyID); // earlier tests' answers taken in
        // The job starts from known values for both rows. With the mark cleared the first dispatch
        // is number 1 again; otherwise the second row would go on counting from the first.
        ExecPellmark("UPDATE Reservations SET txtPickupTime1 = '14:30', txtAddressTo1 = 'To 345', "
                     "DispatchMark = Null WHERE ID = 345");
        const QString prefix = "http://" + service.host();
        // QVERIFY cannot be used in a lambda that returns a value, so a failed run or a missing
        // mail gives an empty array, and the caller's check for the dispatch number then fails.
        const auto dispatchAccept = [&] {
            const qsizetype before = smtp.messages().size();
            if (run("12 #345") != std::optional<int>(0) || smtp.messages().size() != before + 1)
                return QByteArray();
            const QRegularExpression href("<a href=\"([^\"]*a=Accept[^\"]*)\">");
            return href.match(smtp.messages().last().html)
                .captured(1)
                .replace("&amp;", "&")
                .mid(prefix.size())
                .toLatin1();
        };
        const QByteArray first = dispatchAccept();
        QVERIFY2(first.contains("&dm=1-"), first.constData());
        // Sent again unchanged, the job keeps its dispatch and its links.
        QCOMPARE(dispatchAccept(), first);
        // The change goes straight into the table, together with the status "Order Created", as
        // for a job that has to be dispatched again.
        ExecPellmark("UPDATE Reservations SET " + change
            + ", UserDefinedRef11 = 'Order Created' WHERE ID = 345");
        // The old link is refused as soon as the job has changed, before any new mail is out. The
        // answer is 409, not the 403 given to a link whose values were altered.
        QCOMPARE(service.get(first).status, 409);
        const QByteArray second = dispatchAccept();
        QVERIFY2(second.contains("&dm=2-"), second.constData());
        const auto refused = service.get(first);
        QCOMPARE(refused.status, 409);
        QVERIFY(refused.body.contains("wait for the new dispatch message"));
        // Neither attempt with the first link left an answer to fetch, so the one recorded next
        // can come from the second link alone.
        QCOMPARE(service.get(answerlinks::FetchTarget(gstrCompanyID)).body, QByteArray());
        const auto recorded = service.get(second);
        QCOMPARE(recorded.status, 200);
        QVERIFY(recorded.body.contains("to dispatch 2 of reservation #345 has been recorded"));
        // The service holds the answer until it is fetched; this call takes it in and writes it to
        // the reservation, which the list then reads.
        SyncConfirmationStatuses(gstrCompanyID);
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            ReservationListColumns("MM/DD/YYYY") + " FROM Reservations WHERE ID = 345", row);
        // Column 2 of the list is the status and column 15 the number of the dispatch that was
        // answered.
        QCOMPARE(row.Value(1, 2), QString("Accepted"));
        QCOMPARE(row.Value(1, 15), QString("2"));
        // Followed again, the new link records nothing more.
        QCOMPARE(service.get(second).status, 200);
        QCOMPARE(service.get(answerlinks::FetchTarget(gstrCompanyID)).body, QByteArray());
    }

    // The daily run nobody watches: the failure goes to the log and the run ends non-zero.
    void failedDailyRunIsLoggedWithoutBoxes()
    {
        quint16 port = 0;
        {
            // A server is started just to be given a port, and it closes at the end of this block.
            // Nothing listens on that port afterwards, so the connection is refused.
            SmtpServerFixture closed;
            QVERIFY(closed.start({}));
            port = closed.port();
        }
        useServer(port);
        QCOMPARE(run(""), std::optional<int>(1));
        const QStringList failure = { QString(61, '-'),
            "Server: 127.0.0.1 - Port: " + QString::number(port) + " - SSL: False - AuthTy: 0",
            " -- Outcome: UNSUCCESSFUL" };
        // Three failures show that the run goes on to the next mail after one that could not be
        // sent.
        QCOMPARE(Attempts(), failure + failure + failure);
        QVERIFY(msgbox::Shown().isEmpty());
        // A mail that did not go leaves the reservation unmarked.
        QCOMPARE(status(345), QString("-"));
    }

    // The set-up window shows the stored account read-only with where it is set and where
    // the log is; its test send has a subject and a body and leaves the program open.
    void setupWindowTestsTheAccountAndStaysOpen()
    {
        const qsizetype before = smtp.messages().size();
        frmPellmarkMain window;
        // No exit code means that the program goes on with its window, unlike the runs that send
        // and end.
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QString("Pellmark SMTP Setup"));
        QCOMPARE(window.txtServer->text(), QString("127.0.0.1"));
        QVERIFY(window.txtServer->isReadOnly());
        QVERIFY(window.txtPort->isReadOnly());
        QVERIFY(!window.cmbAuth->isEnabled());
        QVERIFY(window.lblSettingsNote->isVisible());
        QVERIFY(window.lblSettingsNote->text().contains("e-Invoice Server Setup"));
        QVERIFY(window.lblSettingsNote->text().contains(
            QDir::toNativeSeparators(programfolder::Path(kSchedulerLog))));
        // The recipient starts as the default driver address, so a test can be sent without
        // typing.
        QCOMPARE(window.txtSendTo->text(), QString("dispatch@example.com"));
        QCOMPARE(window.txtPassword->echoMode(), QLineEdit::Password);
        // Opening the window sends nothing; the first mail comes from the Send button.
        QCOMPARE(smtp.messages().size(), before);
        window.cmdSend_Click();
        QCOMPARE(smtp.messages().size(), before + 1);
        const auto mail = smtp.messages().last();
        QCOMPARE(mail.subject, QString("Pellmark test message"));
        QVERIFY(mail.text.startsWith("This message tests the mail account"));
        QVERIFY(window.isVisible());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "The test message was sent to dispatch@example.com." }));
        // When the variable holds a path, a picture of the window is saved there for someone to
        // look at. The result of the test does not depend on it.
        if (qEnvironmentVariableIsSet("PELLMARK_GRAB"))
            window.grab().save(qEnvironmentVariable("PELLMARK_GRAB"));
    }

    // No address to send to, not even the dispatcher's: whoever watches is told, and a
    // driver's or a dispatch run does not pass for sent.
    void blankRecipientIsTold_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("exit"); // -1: the set-up window stays open
        const QString blank = "Recipient Email Address cannot be blank!";
        QTest::newRow("set-up test") << "DEBUG" << QStringList { blank } << -1;
        // Driver 13 has no usable address, so with the default address blank nobody is left to
        // send to. Driver 12 would still be reached at his own. A driver run shows a second box
        // after the first; a dispatch shows the first one alone.
        QTest::newRow("driver") << "13"
                                << QStringList { blank,
                                       "The dispatch e-mail could not be sent.  Please review "
                                       "the dispatch log." }
                                << 1;
        QTest::newRow("dispatch") << "13 #347" << QStringList { blank } << 1;
    }
    void blankRecipientIsTold()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, prompts);
        QFETCH(int, exit);
        SaveDispatchSettings({ "", "12", "1" });
        auto restore = qScopeGuard([] { SaveDispatchSettings({ "dispatch@example.com", "12", "1" }); });
        const qsizetype before = smtp.messages().size();
        frmPellmarkMain window;
        // An open window gives no exit code, which value_or turns into the -1 of the table.
        QCOMPARE(window.Form_Load(commandLine).value_or(-1), exit);
        if (exit < 0) {
            // Blanks count as no address, the same as an empty box.
            window.txtSendTo->setText("  ");
            window.cmdSend_Click();
            QVERIFY(window.isVisible());
        }
        QCOMPARE(smtp.messages().size(), before);
        QCOMPARE(msgbox::ShownPrompts(), prompts);
        QCOMPARE(msgbox::Shown().first().title, QString("Error"));
        // The dispatch row names this job, and it must not be marked when its mail had no
        // recipient.
        QCOMPARE(status(347), QString("-"));
    }

    // The set-up test sends to what the user typed: an address that is none is refused with
    // the box named, the text kept, and nothing sent.
    void setupTestRefusesAnAddressThatIsNone_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("abc") << "abc" << ""
                             << "The To box must hold e-mail addresses such as name@example.com, "
                                "separated by \";\": \"abc\" is not one.";
        // One bad address among several holds back the whole message, so the good one gets nothing
        // either, and the prompt quotes the one that is wrong.
        QTest::newRow("second of two") << "me@example.com; you@" << ""
                                       << "The To box must hold e-mail addresses such as "
                                          "name@example.com, separated by \";\": \"you@\" is not one.";
        QTest::newRow("CC") << "me@example.com" << "copy"
                            << "The CC box must hold e-mail addresses such as name@example.com, "
                               "separated by \";\": \"copy\" is not one.";
    }
    void setupTestRefusesAnAddressThatIsNone()
    {
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, prompt);
        const qsizetype before = smtp.messages().size();
        frmPellmarkMain window;
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        window.txtSendTo->setText(to);
        window.txtCC->setText(cc);
        window.cmdSend_Click();
        QCOMPARE(smtp.messages().size(), before);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { prompt });
        // The boxes keep what was typed, so the user can mend it in place.
        QCOMPARE(window.txtSendTo->text(), to);
        QCOMPARE(window.txtCC->text(), cc);
        QVERIFY(window.isVisible());
        // The refusal is logged too, though no connection was tried.
        QVERIFY2(LogTexts().last().startsWith(" -- Not sent: the "), qPrintable(LogTexts().last()));
        // Mended, the same window sends, and the log names the address.
        window.txtSendTo->setText("me@example.com");
        // In the CC row this box still holds the bad address, which would have the second attempt
        // refused as well.
        window.txtCC->clear();
        window.cmdSend_Click();
        QCOMPARE(smtp.messages().size(), before + 1);
        QCOMPARE(smtp.messages().last().to, QStringList { "me@example.com" });
        QVERIFY(LogTexts().contains(" -- To: me@example.com (the set-up test message)"));
    }

    // Every block of the log names whom the message was for and where it went, and a send
    // that did not go says why.
    void logNamesRecipientDriverAndReason()
    {
        QCOMPARE(run(""), std::optional<int>(0));
        QStringList blocks;
        // The recipient lines and the reasons for not sending are kept together, so a mail that
        // failed here would show up as a difference.
        for (const QString& line : LogTexts())
            if (line.startsWith(" -- To: ") || line.startsWith(" -- Not sent: "))
                blocks << line;
        // The blocks follow the order of the run: drivers by number, then the jobs without one. A
        // mail sent to a substitute address says whose it was and why it went there.
        QCOMPARE(blocks,
            QStringList({ " -- To: john@example.com (driver John Smith)",
                " -- To: dispatch@example.com (driver Ann Lee, whose address \"no address\" is no "
                "e-mail address: the default driver address)",
                " -- To: dispatch@example.com (the jobs without a driver: the default driver "
                "address)" }));

        // No default address either: Ann's block says so, and the run does not pass for sent.
        SaveDispatchSettings({ "", "12", "1" });
        auto restore = qScopeGuard([] { SaveDispatchSettings({ "dispatch@example.com", "12", "1" }); });
        // The first run's lines must go, or the search below could read the wrong blocks.
        QFile::remove(programfolder::Path(kSchedulerLog));
        // Drivers without any recipient are enough to make the run end with 1, although John Smith
        // has an address of his own.
        QCOMPARE(run(""), std::optional<int>(1));
        const QStringList texts = LogTexts();
        const qsizetype ann = texts.indexOf(
            " -- Not sent: no recipient: driver Ann Lee, whose address \"no address\" is no e-mail "
            "address, and no default driver address is set up (Tavelle: Options, Pellmark Setup, "
            "Default Driver Address) (Daily Dispatch for Ann Lee).");
        // Zero is refused as well as -1, because the next check reads the line before this one.
        QVERIFY2(ann > 0, qPrintable(texts.join('\n')));
        // The reason follows the rule directly: a block without a recipient has no "To" line.
        QCOMPARE(texts[ann - 1], QString(61, '-'));
        QVERIFY(texts.contains(" -- Not sent: no recipient: the jobs without a driver, and no "
                               "default driver address is set up (Tavelle: Options, Pellmark "
                               "Setup, Default Driver Address) (Unassigned Jobs)."));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // Display Log opens the program's own window on the log, or says there is none yet.
    void displayLogShowsTheLog()
    {
        frmPellmarkMain window;
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        // The menu entry is found by its object name, so renaming the action in the window breaks
        // this test.
        window.findChild<QAction*>("DisplayLog")->trigger();
        // The log window is a child of the set-up window, which therefore deletes it, yet it
        // stands as a window of its own.
        auto* log = window.findChild<frmSchedulerLog*>();
        QVERIFY(log);
        QVERIFY(log->isVisible());
        QVERIFY(log->isWindow());
        QVERIFY2(log->lblPath->text().startsWith("There is no dispatch log yet"),
            qPrintable(log->lblPath->text()));
        QVERIFY(log->txtLog->toPlainText().isEmpty());

        window.cmdSend_Click();
        // The test message has just created the log; Refresh reads it into the window that is
        // already open and puts the path where the notice stood.
        log->cmdRefresh->click();
        QCOMPARE(log->lblPath->text(), QDir::toNativeSeparators(programfolder::Path(kSchedulerLog)));
        QVERIFY(log->txtLog->toPlainText().contains(" -- To: dispatch@example.com (the set-up test message)"));
        QVERIFY(log->txtLog->toPlainText().contains(" -- Outcome: SUCCESSFUL"));
        // Asked again, the same window comes up with the log read afresh.
        window.findChild<QAction*>("DisplayLog")->trigger();
        // A second request must reuse the window, since a new one each time would leave several
        // under the same parent.
        QCOMPARE(window.findChildren<frmSchedulerLog*>().size(), 1);
        if (qEnvironmentVariableIsSet("PELLMARK_LOG_GRAB"))
            log->grab().save(qEnvironmentVariable("PELLMARK_LOG_GRAB"));
    }

    // With the service stopped the window says so instead of opening empty; Send reads the
    // account again once the service is back.
    void setupWindowWithoutTheServiceSaysWhy()
    {
        const qsizetype before = smtp.messages().size();
        service.stop();
        // The other tests need the service too, so it is started again if a check fails before the
        // restart further down. When that restart has been reached, the guard finds it running and
        // does nothing.
        auto restart = qScopeGuard([this] {
            if (!service.isRunning())
                QVERIFY(service.start(service.dataDir()));
        });
        frmPellmarkMain window;
        // A service that cannot be reached does not end set-up; the window opens and gives the
        // reason in its note.
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        QVERIFY(
            window.lblSettingsNote->text().startsWith("The server settings could not be read: "));
        QVERIFY(window.lblSettingsNote->text().contains("cannot be reached"));
        window.txtSendTo->setText("me@example.com");
        // The answer is queued before the click, because Send shows a box about the unread
        // settings.
        msgbox::QueueAnswer(vbOK);
        window.cmdSend_Click();
        // The mail server is up all the while, so nothing arrives because the account could not be
        // read and not because the mail failed.
        QCOMPARE(smtp.messages().size(), before);
        QVERIFY(
            msgbox::ShownPrompts().value(0).startsWith("The server settings could not be read: "));
        // The same data folder is used again, so the stored account is there when Send reads it.
        QVERIFY(service.start(service.dataDir()));
        // The same window is used without being loaded again, which shows that Send itself reads
        // the account afresh; the note below changes with it.
        window.cmdSend_Click();
        QCOMPARE(smtp.messages().size(), before + 1);
        QCOMPARE(smtp.messages().last().to, QStringList { "me@example.com" });
        QVERIFY(window.lblSettingsNote->text().startsWith("The server settings are"));
        QVERIFY(window.isVisible());
    }
};

TAVELLE_TEST_MAIN(TestPellmarkRun)
#include "tst_pellmarkrun.moc"
