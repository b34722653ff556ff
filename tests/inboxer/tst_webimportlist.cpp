/*
 * Drives the reservation list's web download from the toolbar action to the stored rows, then the
 * daily dispatch over the same data. The first step starts the data service and a mailbox with
 * three messages and writes the settings that lead the import to it. The list test imports two of
 * them and checks the status line, the box, the tables, the grid and the mailbox. Qt Test runs the
 * slots in the order they are declared, and the dispatch test needs this: the job it expects to
 * mail is the one the list test left in the shared service.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "frmBrowseReservations.h"
#include "frmPellmarkMain.h"
#include "globals.h"
#include "inboxerglobals.h"
#include "installation.h"
#include "modInboxerSettings.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "passwordcipher.h"
#include "pop3serverfixture.h"
#include "programfolder.h"
#include "programkeys.h"
#include "smtpserverfixture.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QAction>
#include <QtTest>

namespace {
// Kept apart from the mails built below, as the mailbox is later compared with these exact bytes.
// "First Name Dan" has no colon, so the heading "First Name:" is not found in it.
const QByteArray kDan = "From: web@example.com\r\nTo: office@example.com\r\nSubject: Online "
                        "Reservation Submitted\r\nContent-Type: text/plain\r\n\r\nFirst Name "
                        "Dan\r\nLast Name: Dee\r\nDate: 45/99/20x7\r\nTime: twenty five o clock\r\n";
} // namespace

// D/L Reserv runs the real Inboxer against a real mailbox: the list then shows the new
// reservation without a driver, its status line says what the import brought in, and the
// daily dispatch mails it with the jobs without a driver.
class TestWebImportList : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // One mailbox serves the whole class, so messages taken out by one test are gone for the next.
    Pop3ServerFixture pop3;

    // A failing statement fails the test with the database's own error text. QVERIFY2 returns from
    // this helper only, so the calling slot runs on to its next line.
    void exec(SqliteDb& db, const char* sql) { QVERIFY2(db.exec(sql), qPrintable(db.errorText())); }

private Q_SLOTS:
    // Runs once, before the tests; when a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetRegistryValue(kProgramKey, "txtLocationDB", gstrCompanyID);
        gstrLanguage = "English";
        LoadMessages();
        LoadReservationStatuses();
        // Ann's date comes from the clock, because a fixed day would sooner or later fall outside
        // the dates the list shows.
        const QString today = QDate::currentDate().toString("MMMM d yyyy");
        const auto mail = [](const QByteArray& body) {
            return "From: web@example.com\r\nTo: office@example.com\r\nSubject: Online "
                   "Reservation Submitted\r\nContent-Type: text/plain\r\n\r\n"
                + body;
        };
        // Ann's today, Bo's beyond the list's two weeks, Dan's no booking at all.
        const QString later = QDate::currentDate().addDays(40).toString("MMMM d yyyy");
        // The order of the messages counts: Dan's is the third, and the box is expected to call it
        // number 3. The server must also be running before its port is read for the settings.
        QVERIFY(pop3.start({ .user = "office",
            .password = "secret",
            .messages = { mail("First Name: Ann\r\nLast Name: Lee\r\nDate: " + today.toLatin1()
                              + "\r\nTime: 9:30 pm\r\n"),
                mail("First Name: Bo\r\nLast Name: Ray\r\nDate: " + later.toLatin1()
                    + "\r\nTime: 14:15\r\n"),
                kDan } }));
        // The settings below turn SSL on, so the fixture's CA file is named here for the
        // connection.
        installation::SetValue("Installation", "MailCAFile", pop3.caFile());
        // The program's own settings file, mapped and pointed at the mailbox.
        const QString file = programfolder::Path("Inboxer.db");
        // QFile::copy does not overwrite, so a file left by an earlier run has to go first. A copy
        // out of the Qt resources is read-only, hence the permissions set before the first
        // statement.
        QFile::remove(file);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDb db;
        QVERIFY(db.open(file));
        // The headings are numbered in the order the messages carry them, and each EmailField
        // below repeats its heading's text, colon included.
        exec(db, "INSERT INTO ClientHeadings VALUES (1, 'First Name:'), (2, 'Last Name:'), "
                 "(3, 'Date:'), (4, 'Time:')");
        exec(db, "UPDATE Mapping SET EmailField = 'First Name:', SequenceNumber = 10 WHERE "
                 "TQColName = 'txtFirstName'");
        exec(db, "UPDATE Mapping SET EmailField = 'Last Name:', SequenceNumber = 20 WHERE "
                 "TQColName = 'txtLastName'");
        exec(db, "UPDATE Mapping SET EmailField = 'Date:', SequenceNumber = 30 WHERE TQColName "
                 "= 'EventDate'");
        exec(db, "UPDATE Mapping SET EmailField = 'Time:', SequenceNumber = 40 WHERE TQColName "
                 "= 'txtPickupTime1'");
        SaveInboxerSetting(db, inboxerkey::kSubject, "Online Reservation Submitted");
        SaveInboxerSetting(db, inboxerkey::kPOPServer, "127.0.0.1");
        SaveInboxerSetting(db, inboxerkey::kPOPLogin, "office");
        // The password is stored enciphered, never as plain text.
        SaveInboxerSetting(db, inboxerkey::kPOPPassword, Encipher("secret"));
        SaveInboxerSetting(db, inboxerkey::kPOPPort, QString::number(pop3.port()));
        SaveInboxerSetting(db, inboxerkey::kPOPUseSSL, "1");
    }

    void downloadShowsWhatCame()
    {
        // The import is a program of its own, so without its executable the test stops here and
        // not at the end of the long wait.
        QVERIFY(QFileInfo(programfolder::Executable("inboxer")).isExecutable());
        frmBrowseReservations list;
        list.RefreshReservationGrid();
        QVERIFY(list.ToolbarButton(13)->isVisible());
        list.ToolbarButton(13)->trigger();
        // This text stands in the panel while the import is still running; the result replaces it
        // later.
        QCOMPARE(list.PanelText(1), MessageText(12));
        // Emptied after the trigger, so the count of one box further down covers just what the
        // import's end brings.
        msgbox::ClearShown();
        // The wait keeps processing events, which the list needs to notice that the import has
        // ended; it gives up after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(list.PanelText(1).startsWith("The web reservation import brought"), 20000);
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT ID, DriverID, UserDefinedRef6 FROM Reservations WHERE txtLastName = 'Lee'", rows);
        QVERIFY(rows.HasRows());
        const QString id = rows.Value(1, 1);
        QueryResult bo;
        GetOnlineRecords(gstrCompanyID,
            "SELECT ID, txtPickupTime1 FROM Reservations WHERE txtLastName = 'Ray'", bo);
        QCOMPARE(bo.Value(1, 2), QString("14:15"));
        // The status line writes dates without leading zeros: March 5 2027 reads 3/5/2027. The
        // paired arg call fills %1 and both places of %2, then the single calls fill %3, %4 and %5
        // in turn.
        const QDate later = QDate::currentDate().addDays(40);
        const QString boId = bo.Value(1, 1);
        // Bo's is named, as the list leaves it out; Dan's message is a problem, told in a box.
        QCOMPARE(list.PanelText(1),
            QString("The web reservation import brought in 2 new reservations: %1, %2. Not in "
                    "the list's dates or filters: %2 (%3/%4/%5). 1 problem: see the message.")
                .arg(id, boId)
                .arg(later.month())
                .arg(later.day())
                .arg(later.year()));
        QCOMPARE(msgbox::Shown().size(), 1);
        const QString box = msgbox::Shown().first().prompt;
        QVERIFY2(box.contains("- The message \"Online Reservation Submitted\" (number 3 in the "
                              "mailbox) was not imported and stays in the mailbox: nothing under "
                              "\"First Name:\"; the date \"45/99/20x7\" is not a date; the time "
                              "\"twenty five o clock\" is not a time of day."),
            qPrintable(box));
        QVERIFY(box.contains("Inboxer.log"));
        // Stored without a driver, no placeholder text.
        QCOMPARE(rows.Value(1, 2), QString());
        QCOMPARE(rows.Value(1, 3), QString("Y"));
        // Row 0 is not searched, so a row still at 0 after the loop means the reservation was not
        // found.
        int row = 0;
        for (int r = 1; r < list.CustomGrid1->Rows(); ++r)
            if (list.CustomGrid1->TextMatrix(r, 1) == id)
                row = r;
        QVERIFY2(row > 0, "the new reservation is listed");
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 0), QString("Web"));
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 5), QString());
        QCOMPARE(pop3.mailbox(), QByteArrayList { kDan });
    }

    // The daily dispatch reads the imported job with the jobs without a driver and mails it
    // to the default address.
    void dailyDispatchTakesTheImportedJob()
    {
        // Needs Ann's reservation from the test before; it adds none itself.
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        // Removed first, so the log read below holds the text of this run alone.
        QFile::remove(programfolder::Path(kSchedulerLog));
        frmPellmarkMain run;
        // The optional must hold 0; an empty one would fail the comparison as well.
        QCOMPARE(run.Form_Load(""), std::optional<int>(0));
        const QString log = QString::fromLatin1(testenv::ReadFile(programfolder::Path(kSchedulerLog)));
        QVERIFY2(!log.contains("could not be read"), qPrintable(log));
        QCOMPARE(smtp.messages().size(), 1);
        QCOMPARE(smtp.messages().first().to, QStringList { "dispatch@example.com" });
        QVERIFY(smtp.messages().first().html.contains("Ann"));
        QVERIFY(log.contains(" -- To: dispatch@example.com (the jobs without a driver: the default "
                             "driver address)"));
    }
};

TAVELLE_TEST_MAIN(TestWebImportList)
#include "tst_webimportlist.moc"
