#include "ansi.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "globals.h"
#include "modConfirmationEmail.h"
#include "modFailedEmail.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "queryresult.h"
#include "smtpserverfixture.h"
#include "testenv.h"

namespace {

// Given both to the fixture and to the settings, so the login succeeds; the log is later searched
// for it in plain and in encoded form.
const QString kPassword = QStringLiteral("Conf1rm-pw");

// Builds the reservation the tests start from. The first name holds markup, so a body that does
// not escape it fails. Legs 1 and 3 and passengers 1 and 3 are filled, with gaps between them, so
// the tests can see that an empty entry is left out without ending the list early.
ReservationRow Sample(bool cancelled)
{
    ReservationRow row;
    row.ID = 1234;
    row.txtFirstName = "Ann <b>";
    row.txtLastName = "O'Neil";
    row.txtBillToEmail = "ann@example.com";
    row.cboVehicleType = "Sedan";
    row.EventDate = "03/15/2026";
    row.txtPickupTime1 = "09:15";
    row.txtAddressFrom1 = "1 Main St";
    row.txtAddressTo1 = "Airport";
    row.txtAddressFrom2 = "hidden from"; // no time: the leg stays out
    row.txtPickupTime3 = "17:00";
    row.txtAddressFrom3 = "Airport";
    row.txtAddressTo3 = "Hotel";
    row.txtPassenger1 = "Bob";
    row.txtPassenger3 = "Carl";
    row.txtSpecialInstructions = "Sign";
    // This date is the sole difference between the two variants. With it the subject starts from
    // m161 and the body takes the cancelled wording; empty, the subject uses m160.
    row.UserDefinedRef10 = cancelled ? "03/10/2026" : "";
    return row;
}

} // namespace

class TestConfirmationEmail : public QObject {
    Q_OBJECT
private:
    DataServiceFixture m_service;

    // Reads the queue of failed mails. The column order here fixes the indexes used below: rows(1,
    // 1) is the message type, (1, 2) the address, (1, 3) the attachment field.
    QueryResult Queue()
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT MessageType, EmailAddress, AttachmentFile FROM FailedEmail", rows);
        return rows;
    }
    // Gives an empty string when the log cannot be opened, so after init() has removed the file,
    // an empty result means that nothing was logged.
    QString Log()
    {
        QFile log(programfolder::Path("SMTP.log"));
        return log.open(QIODevice::ReadOnly) ? ansi::Decode(log.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        // Entry n becomes the text "mn", so the position in the list must equal the number. The
        // list is cleared first, because entries already there would shift the numbers.
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("m%1").arg(number));
    }
    // Qt Test runs this before each test function and each data row. The failed mail table is not
    // emptied here, so a test that counts its rows has to mind what earlier tests left in it.
    void init()
    {
        msgbox::ClearShown();
        QFile::remove(programfolder::Path("SMTP.log"));
        // The reservation the mails confirm, not settled.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Reservations (ID, RelatedOrderNum, "
                                        "UserDefinedRef11) VALUES (1234, 0, 'Order Created')");
    }
    // Stands among the private slots, but Qt Test does not run it as a test because it returns a
    // value. Row and column count from 1.
    QString StoredStatus()
    {
        QueryResult rows;
        GetOnlineRecords(
            gstrCompanyID, "SELECT UserDefinedRef11 FROM Reservations WHERE ID = 1234", rows);
        return rows.Value(1, 1);
    }

    void subjectAndBody_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("subject");
        // The expected subject is the title, a blank, message 160 and the ID with nothing between
        // them: "Limo Co " + "m160" + "1234". The cancelled subject is "m161" + "1234", without
        // the title.
        QTest::newRow("active") << false << "Limo Co m1601234";
        QTest::newRow("cancelled") << true << "m1611234";
    }
    void subjectAndBody()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, subject);
        const ReservationRow row = Sample(cancelled);
        QCOMPARE(ConfirmationSubject(row, "Limo Co"), subject);
        const QString body
            = ConfirmationBody(row, "Limo Co", "Black Sedan", { "9:15 AM", "", "5:00 PM", "" });
        // The first piece is the same in both variants: the heading inside the body keeps m160 for
        // a cancelled reservation, although its subject uses m161.
        const QStringList inOrder { "<b>m1601234</b>", cancelled ? "<Pre>m162" : "m162 <b>Limo Co",
            cancelled ? "m165: " : "m163: ", "M153 1234", cancelled ? "<hr size=5" : "<hr size=3",
            "m164: Ann &lt;b&gt; O'Neil<br>", "m166: ann@example.com<br><br>",
            "m168:     Black Sedan<br>m169:     03/15/2026",
            "m170: -----[9:15 AM]<br>From: 1 Main St m171 Airport<br>",
            "<br>m173: -----[5:00 PM]<br>From: Airport m171 Hotel<br>", "m179<br><br>m180: Bob<br>",
            "m182: Carl<br>", "m184<br><br>Sign", "m185, <br>Limo Co" };
        // Each search starts where the previous piece ended, so the loop checks the order as well
        // as the presence. A piece that occurs just before that point counts as missing.
        qsizetype at = 0;
        for (const QString& piece : inOrder) {
            const qsizetype found = body.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            at = found + piece.size();
        }
        // Leg 2 has an address but an empty time, so neither its label nor its address may appear.
        QVERIFY(!body.contains("m172") && !body.contains("hidden from"));
        QVERIFY(!body.contains("m181") && !body.contains("m183"));
        QVERIFY(!body.contains("<b>O"));
    }

    // No vehicle or airline chosen: the mail says so in words, not with the lists' entries.
    void placeholdersAreNotMailed()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ SmtpServerFixture::Plain, "office", kPassword, {} }));
        ConfirmationSettings settings;
        settings.smtp = { "127.0.0.1", QString::number(smtp.port()), "Office <office@example.com>",
            2, "office", kPassword, 0 };
        settings.companyTitle = "Limo Co";
        ReservationRow row = Sample(false);
        // These are entries of the numbered message list, set as if the clerk had left the boxes
        // on their prompts. The vehicle is then replaced by words, while the airline line and the
        // flight heading m175 disappear.
        row.cboVehicleType = "m157";
        row.cboAirline = "m329";
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(SendReservationConfirmation(row, "ann@example.com", settings),
            ConfirmationOutcome::Sent);
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        QVERIFY(mails[0].html.contains("m168:     to be confirmed<br>"));
        QVERIFY(!mails[0].html.contains("m175") && !mails[0].html.contains("m176"));
        QVERIFY(!mails[0].html.contains("m157") && !mails[0].html.contains("m329"));
    }

    // A part left empty leaves out its line, label and separators: no stray blank or period,
    // no "Airline: - Terminal - Flight Number" without a flight.
    void emptyPartsAreLeftOut_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("title with blanks")
            << "  Northgate Chauffeurs " << QStringList {}
            << QStringList { "m162 <b>Northgate Chauffeurs</b>.", "m185, <br>Northgate Chauffeurs</td>" }
            << QStringList { "Chauffeurs </b>" };
        // No "Sincerely," without a name under it.
        QTest::newRow("no title") << " " << QStringList {} << QStringList { "m163: " }
                                  << QStringList { "m162", "<b></b>", "<br> ", "m185" };
        // The blank-dash-blank is looked for on its own, since a separator may stand only between
        // two flight parts that are both filled.
        QTest::newRow("no flight") << "Limo Co" << QStringList {} << QStringList { "m179<br>" }
                                   << QStringList { "m175", "m176", "m177", "m178", " - " };
        QTest::newRow("airline only") << "Limo Co" << QStringList { "airline=Qantas" }
                                      << QStringList { "m175<br><br>m176: Qantas<br>" }
                                      << QStringList { "m177", "m178", " - " };
        QTest::newRow("flight number only") << "Limo Co" << QStringList { "flight=QF12" }
                                            << QStringList { "m175<br><br>m178 QF12<br>" }
                                            << QStringList { "m176", "m177", " - " };
        QTest::newRow("whole flight")
            << "Limo Co" << QStringList { "airline=Qantas", "terminal=T1", "flight=QF12" }
            << QStringList { "m176: Qantas - m177 T1 - m178 QF12<br>" } << QStringList {};
        // The first name is a single blank and the last name is empty; both must count as no name,
        // so the label m164 goes too. With no passengers the heading m179 goes as well.
        QTest::newRow("no name, passengers or instructions")
            << "Limo Co" << QStringList { "first= ", "last=", "passenger1=", "passenger3=", "notes=" }
            << QStringList { "M153 1234" } << QStringList { "m164", "m179", "m180", "m182", "m184" };
        // The time and the destination keep the leg in the mail; just the "From: " label goes with
        // its address.
        QTest::newRow("first leg without its from")
            << "Limo Co" << QStringList { "from1=" } << QStringList { "-----[9:15 AM]<br>m171 Airport<br>" }
            << QStringList { "From: m171", "From:  " };
        // With time and both places empty, leg 1 drops out whole, and leg 3 must still be printed.
        QTest::newRow("first leg without places or time")
            << "Limo Co" << QStringList { "from1=", "to1=", "time1=" } << QStringList { "m173: -----[5:00 PM]" }
            << QStringList { "m170", "-----[]" };
    }
    void emptyPartsAreLeftOut()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ReservationRow row = Sample(false);
        std::array<QString, 4> times { "9:15 AM", "", "5:00 PM", "" };
        // Maps the short names of the data rows to the strings they change. The pointers lead into
        // the local row and times, so a write here reaches the body call below. The pickup time
        // points into the array because the body prints the times it is passed.
        const QHash<QString, QString*> boxes { { "airline", &row.cboAirline },
            { "terminal", &row.cboTerminal }, { "flight", &row.txtFlightNo },
            { "first", &row.txtFirstName }, { "last", &row.txtLastName },
            { "passenger1", &row.txtPassenger1 }, { "passenger3", &row.txtPassenger3 },
            { "notes", &row.txtSpecialInstructions }, { "from1", &row.txtAddressFrom1 },
            { "to1", &row.txtAddressTo1 }, { "time1", &times[0] } };
        for (const QString& field : fields) {
            // A field is "name=value": "airline=Qantas" gives "airline" and "Qantas", and "last="
            // gives an empty value.
            const QString name = field.section('=', 0, 0);
            // Must come before the write: looking up an unknown name in a const QHash gives a null
            // pointer, and the next statement would write through it.
            QVERIFY2(boxes.contains(name), qPrintable(name));
            *boxes[name] = field.section('=', 1);
        }
        const QString body = ConfirmationBody(row, title, "Black Sedan", times);
        for (const QString& piece : present)
            QVERIFY2(body.contains(piece), qPrintable(piece + " not in " + body));
        for (const QString& piece : absent)
            QVERIFY2(!body.contains(piece), qPrintable(piece + " in " + body));
        // The blank before the message belongs to the title. "  Northgate Chauffeurs " gives
        // "Northgate Chauffeurs m1601234", and a title of one blank gives just "m1601234".
        QCOMPARE(ConfirmationSubject(row, title),
            title.trimmed().isEmpty() ? QString("m1601234") : title.trimmed() + " m1601234");
    }

    void sendsWithCopyAndClearsTheQueue()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ SmtpServerFixture::Plain, "office", kPassword, {} }));
        // A failed earlier attempt of this reservation waits in the queue.
        LogFailedEmail("m187", "old@example.com", QDate::currentDate(), " ", "m1531234");
        // Proves that a row was queued, so that the empty queue after sending means it was
        // removed. Its address differs from the one mailed below, so the removal cannot depend on
        // the address; the row carries message 153 and the ID.
        QVERIFY(!Queue().IsNoRows());
        ConfirmationSettings settings;
        // The port comes from the fixture, which is why it is started before the settings are
        // filled.
        settings.smtp = { "127.0.0.1", QString::number(smtp.port()), "Office <office@example.com>",
            2, "office", kPassword, 0 };
        settings.companyTitle = "Limo Co";
        settings.copyToSelf = true;
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(SendReservationConfirmation(Sample(false), "ann@example.com", settings),
            ConfirmationOutcome::Sent);

        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 2);
        QCOMPARE(mails[0].to, QStringList { "ann@example.com" });
        QCOMPARE(mails[0].subject, QString("Limo Co m1601234"));
        QVERIFY(mails[0].html.contains("Ann &lt;b&gt; O'Neil"));
        QCOMPARE(mails[1].to, QStringList { "office@example.com" });
        QCOMPARE(mails[1].subject, QString("COPY: Limo Co m1601234"));
        QCOMPARE(mails[1].html, mails[0].html);
        QCOMPARE(msgbox::Shown().last().title, QString("m189"));
        QVERIFY(Queue().IsNoRows());
        QCOMPARE(StoredStatus(), QString("m190"));

        // Windows-1252 lines that end in CR LF, as the office's editor reads them.
        QVERIFY(Log().endsWith("\r\n"));
        // Equal counts mean that no line feed stands without its carriage return.
        QCOMPARE(Log().count("\r\n"), Log().count('\n'));
        const QStringList lines = Log().split("\r\n", Qt::SkipEmptyParts);
        const QStringList heads { " ---------------------", " Limo Co m1601234",
            " SERVER: 127.0.0.1", " PORT: " + QString::number(smtp.port()), " AUTH TYPE: 2",
            " FROM: Office <office@example.com>", " TO: ann@example.com" };
        // Seven heading lines are compared, and lines[7] is read after them, so at least eight
        // lines are needed.
        QVERIFY(lines.size() > heads.size());
        // Compares the line ends, because what stands before the text in a line is not part of the
        // check.
        for (int i = 0; i < heads.size(); ++i)
            QVERIFY2(lines[i].endsWith(heads[i]), qPrintable(lines[i]));
        QVERIFY(lines[7].endsWith(" 220 localhost Python SMTP 1.4.3"));
        // Both mails share one log section: a single rule line, but two successes.
        QCOMPARE(Log().count("---------------------"), 1);
        QCOMPARE(Log().count(" - SUCCESS: 250"), 2);
        const QString log = Log();
        QVERIFY(!log.contains(kPassword));
        // SMTP's PLAIN login sends the Base64 of a zero byte, the user, a zero byte and the
        // password. That form can be turned back into the password, so it must stay out of the log
        // too.
        QVERIFY(!log.contains(QString::fromLatin1(
            QByteArray(QByteArray(1, '\0') + "office" + '\0' + kPassword.toUtf8()).toBase64())));
    }

    // Settled on another station while its mail went out: the job keeps its status, and the
    // clerk is told why the confirmation's was not set.
    void aJobSettledMeanwhileKeepsItsStatus()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ SmtpServerFixture::Plain, "office", kPassword, {} }));
        ConfirmationSettings settings;
        settings.smtp = { "127.0.0.1", QString::number(smtp.port()), "Office <office@example.com>",
            2, "office", kPassword, 0 };
        // Done before the send, so the stored row is already settled when the confirmation tries
        // to set its status. The row in memory does not show it.
        ExecuteOnlineSQL(gstrCompanyID, "UPDATE Reservations SET RelatedOrderNum = 7, "
                                        "UserDefinedRef11 = 'Converted to Trip' WHERE ID = 1234");
        msgbox::QueueAnswer(vbOK);
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(SendReservationConfirmation(Sample(false), "ann@example.com", settings),
            ConfirmationOutcome::Sent);
        QCOMPARE(StoredStatus(), QString("Converted to Trip"));
        QVERIFY2(msgbox::ShownPrompts().last().contains("was not set to \"m190\": it was settled "
                                                        "or deleted on another station"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
    }

    void refusedCustomerIsQueuedEvenWhenTheCopyGoes()
    {
        SmtpServerFixture smtp;
        // The last member lists the recipient this server refuses; the office address is still
        // accepted.
        QVERIFY(smtp.start({ SmtpServerFixture::Plain, {}, {}, { "ann@example.com" } }));
        ConfirmationSettings settings;
        settings.smtp
            = { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 };
        settings.copyToSelf = true;
        msgbox::QueueAnswer(vbOK);
        // The outcome follows the customer's mail: the copy that arrives does not turn it into a
        // success.
        QCOMPARE(SendReservationConfirmation(Sample(true), "ann@example.com", settings),
            ConfirmationOutcome::Failed);
        QCOMPARE(smtp.messages().size(), 1); // the copy only
        QCOMPARE(msgbox::ShownPrompts().last(), QString("m186"));
        const QueryResult rows = Queue();
        QCOMPARE(rows.Rows(), 1);
        QVERIFY(!rows.IsNoRows());
        QCOMPARE(rows(1, 1), QString("m187"));
        QCOMPARE(rows(1, 2), QString("ann@example.com"));
        // Message 153 and the ID, the same key that the queued row of the earlier test carries.
        QCOMPARE(rows(1, 3), QString("m1531234"));
        QVERIFY(Log().contains(" - M21: 550"));
    }

    // A mail not sent whose queueing got no answer is told as not known, never as not queued;
    // it stands queued, once.
    void aLostQueueAnswerIsToldAsNotKnown()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ SmtpServerFixture::Plain, {}, {}, { "ann@example.com" } }));
        ConfirmationSettings settings;
        settings.smtp
            = { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 };
        // The test above leaves its row queued, and the count at the end needs an empty table.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM FailedEmail");
        FaultProxy proxy(m_service);
        QVERIFY(proxy.start());
        // The insert is carried out but its reply is dropped, so the sender cannot tell whether
        // the mail was queued.
        proxy.loseReplies({ "INSERT INTO FailedEmail" });
        msgbox::QueueAnswer(vbOK);
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(SendReservationConfirmation(Sample(false), "ann@example.com", settings),
            ConfirmationOutcome::Failed);
        // Confirms that the insert was sent and its reply lost; without that the prompt checked
        // below would prove nothing.
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        const QString told = msgbox::ShownPrompts().last();
        QVERIFY2(told.startsWith("It is not known whether the mail to ann@example.com was queued")
                && !told.contains("could not"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        // One row shows that the insert took effect and was not repeated after the lost reply.
        QCOMPARE(Queue().Rows(), 1);
    }

    void preChecksSendNothing_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("outcome");
        // Each row spoils one value and keeps the other usable, so the outcome can come from one
        // check alone. A recipient of blanks counts as none.
        QTest::newRow("blank recipient")
            << "   "
            << "mail.example.com" << int(ConfirmationOutcome::NoRecipient);
        QTest::newRow("short server") << "ann@example.com"
                                      << " mail " << int(ConfirmationOutcome::NoServer);
    }
    void preChecksSendNothing()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, server);
        QFETCH(int, outcome);
        ConfirmationSettings settings;
        settings.smtp.server = server;
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(int(SendReservationConfirmation(Sample(false), recipient, settings)), outcome);
        // One box tells the clerk why, and the log stays empty because the refusal comes before a
        // connection is tried.
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(Log().isEmpty());
    }
};

TAVELLE_TEST_MAIN(TestConfirmationEmail)
#include "tst_confirmationemail.moc"
