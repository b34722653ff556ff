#include "companyfixture.h"
#include "directwrite.h"
#include "inboxerglobals.h"
#include "inboxerwindows.h"
#include "installation.h"
#include "modInboxerSettings.h"
#include "modInboxerStart.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "passwordcipher.h"
#include "pop3serverfixture.h"
#include "programfolder.h"
#include "programkeys.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vberror.h"
#include "webimportlog.h"
#include "windowregistry.h"

#include <QtTest>

namespace {

QByteArray Mail(const QByteArray& subject, const QByteArray& body,
    const QByteArray& type = "text/plain; charset=utf-8", const QByteArray& extra = {})
{
    return "From: web@example.com\r\nTo: office@example.com\r\nSubject: " + subject
        + "\r\nMIME-Version: 1.0\r\nContent-Type: " + type + "\r\n" + extra + "\r\n" + body;
}

// Ann's order in plain text, with an apostrophe and a two-word time.
const QByteArray kAnn = Mail("Online Reservation Submitted",
    "First Name: Ann\r\nLast Name: O'Lee\r\nDate: March 5 2027\r\nTime: 9:30 pm\r\nAccount: "
    "A100\r\n");
// Zoe's order in an encoded subject, text and HTML alternatives, the text in base64; no
// account.
const QByteArray kZoe = Mail("=?UTF-8?Q?Re:_online_reservation_submitted?=",
    "--b1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        + QByteArray("First Name: Zo\xc3\xab\r\nLast Name: Roe\r\nDate: 12-24-2027\r\nTime: 10 30 PM\r\n").toBase64()
        + "\r\n--b1\r\nContent-Type: text/html\r\n\r\n<p>First Name: X</p>\r\n--b1--\r\n",
    "multipart/alternative; boundary=\"b1\"");
// Dan's order without the colon of its name, a date and a time that are none.
const QByteArray kDan = Mail("Online Reservation Submitted - Dan",
    "First Name Dan\r\nLast Name: Dee\r\nDate: 45/99/20x7\r\nTime: twenty five o clock\r\n"
    "Account: A1\r\n");
const QByteArray kNewsletter = Mail("Newsletter", "First Name: Spam\r\n");
const QByteArray kOther = Mail("Reservation", "First Name: Other\r\n");

struct Row {
    QString id, first, last, date, time, account, status, driver, web, ref1, ref3, ref5;
};

QList<Row> Reservations()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT ID, txtFirstName, txtLastName, Format(EventDate, 'mm/dd/yyyy'), txtPickupTime1, "
        "AccountID, UserDefinedRef11, DriverID, UserDefinedRef6, UserDefinedRef1, "
        "UserDefinedRef3, UserDefinedRef5 FROM Reservations ORDER BY ID",
        rows);
    QList<Row> list;
    if (rows.IsNoRows())
        return list;
    for (int r = 1; r <= rows.Rows(); ++r)
        list << Row { rows(r, 1), rows(r, 2), rows(r, 3), rows(r, 4), rows(r, 5), rows(r, 6),
            rows(r, 7), rows(r, 8), rows(r, 9), rows(r, 10), rows(r, 11), rows(r, 12) };
    return list;
}

// The counter at a number of the test's choosing.
void SetReservationCounter(int next)
{
    ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'ReservationNum'");
    QCOMPARE(ExecuteOnlineSQL(gstrCompanyID,
                 QString("INSERT INTO NextNumber (Type, NextNum) VALUES ('ReservationNum', %1)")
                     .arg(next)),
        QString("OK||1"));
}

int ReservationCounter()
{
    QueryResult rows;
    GetOnlineRecords(
        gstrCompanyID, "SELECT NextNum FROM NextNumber WHERE Type = 'ReservationNum'", rows);
    return rows(1, 1).toInt();
}

} // namespace

class TestMailDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<DataServiceFixture> service;
    std::unique_ptr<Pop3ServerFixture> pop3;

    void exec(const QString& sql)
    {
        QVERIFY2(gdbInboxer->exec(sql.toStdString()), qPrintable(gdbInboxer->errorText()));
    }
    // The mailbox's settings as the set-up stores them, the password enciphered.
    void mailboxSettings(const QString& password, bool ssl, quint16 port)
    {
        SqliteDb& db = *gdbInboxer;
        SaveInboxerSetting(db, inboxerkey::kPOPServer, "127.0.0.1");
        SaveInboxerSetting(db, inboxerkey::kPOPLogin, "office");
        SaveInboxerSetting(db, inboxerkey::kPOPPassword, Encipher(password));
        SaveInboxerSetting(db, inboxerkey::kPOPPort, QString::number(port));
        SaveInboxerSetting(db, inboxerkey::kPOPUseSSL, ssl ? "1" : "0");
    }
    void startMailbox(const QByteArrayList& messages)
    {
        pop3 = std::make_unique<Pop3ServerFixture>();
        QVERIFY(pop3->start({ .user = "office", .password = "secret", .messages = messages }));
        installation::SetValue("Installation", "MailCAFile", pop3->caFile());
        mailboxSettings("secret", true, pop3->port());
    }
    // The unattended run, as the reservation list and the schedule start it.
    int runDownload(const QStringList& arguments = {})
    {
        gdbInboxer.reset();
        const std::optional<int> finished = StartInboxer(arguments);
        return finished.value_or(-1);
    }
    void reopenSettings()
    {
        gdbInboxer = std::make_shared<SqliteDb>();
        QVERIFY(gdbInboxer->open(programfolder::Path("Inboxer.db")));
    }

private slots:
    void initTestCase() { RegisterInboxerWindows(); }

    void init()
    {
        service = std::make_unique<DataServiceFixture>();
        QVERIFY(StartCompany(*service));
        SetRegistryValue(kProgramKey, "txtLocationDB", gstrCompanyID);
        const QString file = programfolder::Path("Inboxer.db");
        QFile::remove(file);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        reopenSettings();
        exec("INSERT INTO ClientHeadings VALUES (1, 'First Name:'), (2, 'Last Name:'), "
             "(3, 'Date:'), (4, 'Time:'), (5, 'Account:')");
        exec("UPDATE Mapping SET EmailField = 'First Name:', SequenceNumber = 10 WHERE TQColName = "
             "'txtFirstName'");
        exec("UPDATE Mapping SET EmailField = 'Last Name:', SequenceNumber = 20 WHERE TQColName = "
             "'txtLastName'");
        exec("UPDATE Mapping SET EmailField = 'Date:', SequenceNumber = 30 WHERE TQColName = "
             "'EventDate'");
        exec("UPDATE Mapping SET EmailField = 'Time:', SequenceNumber = 40 WHERE TQColName = "
             "'txtPickupTime1'");
        exec("UPDATE Mapping SET EmailField = 'Account:', SequenceNumber = 50 WHERE TQColName = "
             "'AccountID'");
        SaveInboxerSetting(*gdbInboxer, inboxerkey::kSubject, "Online Reservation Submitted");
        msgbox::ClearShown();
    }
    void cleanup()
    {
        UnloadAllWindows();
        gdbInboxer.reset();
        msgbox::SetUnattended(false);
        pop3.reset();
        service.reset();
    }

    // Two of four messages are web orders: each becomes one reservation, and only those
    // two leave the mailbox.
    void importsTheMatchingMessages()
    {
        startMailbox({ kAnn, kNewsletter, kZoe, kOther });
        const int first = 500;
        SetReservationCounter(first);

        QCOMPARE(runDownload(), 0);

        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join('\n')));
        QCOMPARE(ReservationCounter(), first + 2);
        const QList<Row> rows = Reservations();
        QCOMPARE(rows.size(), 2);
        const QList<QStringList> expected {
            { QString::number(first), "Ann", "O'Lee", "03/05/2027", "21:30", "A100" },
            { QString::number(first + 1), "Zo\u00eb", "Roe", "12/24/2027", "22:30", "N/A" },
        };
        for (int i = 0; i < 2; ++i) {
            const Row& r = rows[i];
            QCOMPARE(
                (QStringList { r.id, r.first, r.last, r.date, r.time, r.account }), expected[i]);
            // No driver is stored as no text, not as the editor's placeholder.
            QCOMPARE((QStringList { r.status, r.driver, r.web, r.ref1, r.ref3, r.ref5 }),
                (QStringList { "Order Created", "", "Y", " ", " ", "0" }));
        }
        QCOMPARE(pop3->mailbox(), (QByteArrayList { kNewsletter, kOther }));
    }

    // The same web mail twice (one Message-ID), in one run or the next, is one reservation;
    // every copy leaves the mailbox, the later ones named in the log. A mail's reservation
    // names no trip yet (0), so it is settled as one the editor saved.
    void sameMailTwiceIsOneReservation()
    {
        const QByteArray once = Mail("Online Reservation Submitted",
            "First Name: Ann\r\nLast Name: Twice\r\nDate: March 5 2027\r\nTime: 9:30 pm\r\n",
            "text/plain; charset=utf-8", "Message-ID: <order-17@web.example.com>\r\n");
        startMailbox({ once, once, kZoe });
        SetReservationCounter(600);
        const qint64 logStart = WebImportLogSize();
        QCOMPARE(runDownload(), 0);
        QCOMPARE(pop3->mailbox(), QByteArrayList());
        QList<Row> rows = Reservations();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].last, QString("Twice"));
        QueryResult stored;
        GetOnlineRecords(gstrCompanyID,
            "SELECT WebMessageID, RelatedOrderNum FROM Reservations WHERE ID = 600", stored);
        QCOMPARE(stored(1, 1), QString("<order-17@web.example.com>"));
        QCOMPARE(stored(1, 2), QString("0"));
        const QString log = WebImportLogSince(logStart).join('\n');
        QVERIFY2(log.contains("The message \"Online Reservation Submitted\" was already "
                              "imported as reservation 600"),
            qPrintable(log));

        // Sent again the next day: still one.
        reopenSettings();
        startMailbox({ once });
        QCOMPARE(runDownload(), 0);
        QCOMPARE(pop3->mailbox(), QByteArrayList());
        QCOMPARE(Reservations().size(), 2);
    }

    // A message that is no whole booking makes no reservation and takes no number; it stays
    // in the mailbox and is named, with each reason, in the run's box and in the log the
    // reservation list shows.
    void incompleteMessageStaysAndIsNamed()
    {
        startMailbox({ kAnn, kDan, kZoe });
        const int first = 500;
        SetReservationCounter(first);
        const qint64 logStart = WebImportLogSize();

        QCOMPARE(runDownload(), 1);

        QCOMPARE(ReservationCounter(), first + 2);
        const QList<Row> rows = Reservations();
        QCOMPARE(rows.size(), 2);
        QCOMPARE((QStringList { rows[0].first, rows[1].first }), (QStringList { "Ann", "Zo\u00eb" }));
        QCOMPARE(pop3->mailbox(), QByteArrayList { kDan });
        QCOMPARE(msgbox::Shown().size(), 1);
        const QString prompt = msgbox::Shown().first().prompt;
        QCOMPARE(prompt,
            QString("Error 13: The message \"Online Reservation Submitted - Dan\" (number 2 in the "
                    "mailbox) was not imported and stays in the mailbox: nothing under \"First "
                    "Name:\"; the date \"45/99/20x7\" is not a date; the time \"twenty five o "
                    "clock\" is not a time of day."));
        QStringList problems;
        const QStringList log = WebImportLogSince(logStart, &problems);
        QCOMPARE(problems,
            (QStringList { QString("Reservation %1 made of the message \"Online Reservation "
                                   "Submitted\" names the account \"A100\", which is not on "
                                   "file: it cannot be invoiced under it. Open the reservation "
                                   "and Save to make the account or choose one.")
                               .arg(first),
                prompt }));
        QVERIFY2(log.contains(QString("Reservation %1 made of the message \"Online Reservation "
                                      "Submitted\".").arg(first)),
            qPrintable(log.join('\n')));
        QVERIFY2(log.contains("The mailbox held 3 messages, 3 with \"Online Reservation Submitted\" "
                              "in the subject; 2 reservations made."),
            qPrintable(log.join('\n')));
    }

    // Without a mailbox the run says so, in its box and its log, and connects nowhere.
    // A web order naming an account that is not on file is made, and told as a problem of
    // the run (the list's D/L Reserv shows those); one on file or none is not.
    void missingAccountIsToldAtTheImport_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<bool>("told");
        QTest::newRow("not on file") << QByteArray("A100") << true;
        QTest::newRow("on file") << QByteArray("ACME") << false;
        QTest::newRow("on file, other case") << QByteArray("acme") << false;
        QTest::newRow("none") << QByteArray() << false;
    }
    void missingAccountIsToldAtTheImport()
    {
        QFETCH(QByteArray, account);
        QFETCH(bool, told);
        QCOMPARE(ExecuteOnlineSQL(gstrCompanyID,
                     "INSERT INTO Accounts (AccountID, FirstName) VALUES ('ACME', 'Acme')"),
            QString("OK||1"));
        startMailbox({ Mail("Online Reservation Submitted",
            "First Name: Ann\r\nLast Name: O'Lee\r\nDate: March 5 2027\r\nTime: 9:30 pm\r\n"
            "Account: " + account + "\r\n") });
        SetReservationCounter(700);
        const qint64 logStart = WebImportLogSize();
        QCOMPARE(runDownload(), 0);
        QCOMPARE(Reservations().size(), 1);
        QCOMPARE(pop3->mailbox(), QByteArrayList());
        QStringList problems;
        WebImportLogSince(logStart, &problems);
        QCOMPARE(problems,
            told ? QStringList { "Reservation 700 made of the message \"Online Reservation "
                                 "Submitted\" names the account \"A100\", which is not on file: "
                                 "it cannot be invoiced under it. Open the reservation and Save "
                                 "to make the account or choose one." }
                 : QStringList {});
    }

    void noMailboxIsSaid()
    {
        startMailbox({ kAnn });
        SaveInboxerSetting(*gdbInboxer, inboxerkey::kPOPServer, " ");
        const qint64 logStart = WebImportLogSize();

        QCOMPARE(runDownload(), 1);

        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("No mailbox is set up, so no web "
                                                          "reservation was downloaded."));
        QStringList problems;
        WebImportLogSince(logStart, &problems);
        QCOMPARE(problems, QStringList { msgbox::Shown().first().prompt });
        QCOMPARE(pop3->mailbox(), QByteArrayList { kAnn });
    }

    // A row the service refuses keeps its message; the next message is still imported.
    void refusedInsertKeepsItsMessage()
    {
        service->stop();
        {
            SqliteDb company;
            QVERIFY(company.open(service->dataDir() + "/" + gstrCompanyID + ".db"));
            QVERIFY(company.exec(
                "CREATE TRIGGER refuse BEFORE INSERT ON Reservations "
                "WHEN NEW.txtLastName = 'O''Lee' BEGIN SELECT RAISE(ABORT, 'no'); END"));
        }
        QVERIFY(service->start(service->dataDir()));
        startMailbox({ kAnn, kZoe });

        QCOMPARE(runDownload(), 1);

        QCOMPARE(Reservations().size(), 1);
        QCOMPARE(Reservations().first().first, QString("Zo\u00eb"));
        QCOMPARE(pop3->mailbox(), QByteArrayList { kAnn });
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("Error 3146: "));
    }

    // Without a reservation number nothing is sent and nothing leaves the mailbox.
    void unreadableCounterDeletesNothing()
    {
        startMailbox({ kAnn, kZoe });
        service->stop();

        QCOMPARE(runDownload(), 1);

        QCOMPARE(pop3->mailbox(), (QByteArrayList { kAnn, kZoe }));
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY(msgbox::Shown().first().prompt.contains("reservation number"));
    }

    // A settings file naming another table or a piece of SQL as a column inserts nothing
    // and takes no number.
    void columnOutsideReservationsInsertsNothing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("another table") << "NextNumber";
        QTest::newRow("SQL") << "txtLastName) VALUES (1, 2); DELETE FROM Reservations; --";
    }
    void columnOutsideReservationsInsertsNothing()
    {
        QFETCH(QString, column);
        startMailbox({ kAnn });
        exec(QString("UPDATE Mapping SET TQColName = %1 WHERE TQColName = 'txtLastName'")
                 .arg("'" + QString(column).replace("'", "''") + "'"));
        const int first = 500;
        SetReservationCounter(first);

        QCOMPARE(runDownload(), 1);

        QVERIFY(Reservations().isEmpty());
        QCOMPARE(ReservationCounter(), first);
        QCOMPARE(pop3->mailbox(), QByteArrayList { kAnn });
        QVERIFY(msgbox::Shown().first().prompt.startsWith("Error 3265: "));
    }

    // A refused login is told in both modes and nothing is imported.
    void wrongPasswordIsReported()
    {
        startMailbox({ kAnn });
        mailboxSettings("wrong", false, pop3->port());

        QCOMPARE(runDownload(), 1);

        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("Error 12009: "));
        QVERIFY(!msgbox::Shown().first().prompt.contains("wrong"));
        QVERIFY(Reservations().isEmpty());
        QCOMPARE(pop3->mailbox(), QByteArrayList { kAnn });
    }

    // Started from the set-up, only "S" in capitals reports a message that does not fit.
    void interactiveModeNeedsCapitalS_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("boxes");
        QTest::newRow("S") << "S" << 1;
        QTest::newRow("s") << "s" << 0;
    }
    void interactiveModeNeedsCapitalS()
    {
        QFETCH(QString, commandLine);
        QFETCH(int, boxes);
        // A message with its headings in another order than the list fails the parse.
        const QByteArray backwards = Mail("Online Reservation Submitted",
            "Account: A1\r\nTime: 9\r\nDate: 1/2/2027\r\nLast Name: Lee\r\nFirst Name: Bo\r\n");
        startMailbox({ backwards, kAnn });
        gstrCommandLine = commandLine;
        gstrInboxerPath = programfolder::Path("Inboxer.db");

        QVERIFY(LoadWindow(kDownloadWindowName));

        QCOMPARE(msgbox::Shown().size(), boxes);
        if (boxes)
            QVERIFY(msgbox::Shown().first().prompt.startsWith("Error 5: "));
        QCOMPARE(Reservations().size(), 1);
        QCOMPARE(pop3->mailbox(), QByteArrayList { backwards });
    }
};

TAVELLE_TEST_MAIN(TestMailDownload)
#include "tst_maildownload.moc"
