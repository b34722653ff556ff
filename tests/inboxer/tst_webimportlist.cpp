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
#include "passwordcipher.h"
#include "pop3serverfixture.h"
#include "programfolder.h"
#include "programkeys.h"
#include "smtpserverfixture.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QAction>
#include <QtTest>

// D/L Reserv runs the real Inboxer against a real mailbox: the list then shows the new
// reservation without a driver, its status line says what the import brought in, and the
// daily dispatch mails it with the jobs without a driver.
class TestWebImportList : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    Pop3ServerFixture pop3;

    void exec(SqliteDb& db, const char* sql) { QVERIFY2(db.exec(sql), qPrintable(db.errorText())); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetRegistryValue(kProgramKey, "txtLocationDB", gstrCompanyID);
        gstrLanguage = "English";
        LoadMessages();
        LoadReservationStatuses();
        const QString today = QDate::currentDate().toString("MMMM d yyyy");
        QVERIFY(pop3.start({ .user = "office",
            .password = "secret",
            .messages = { "From: web@example.com\r\nTo: office@example.com\r\nSubject: Online "
                          "Reservation Submitted\r\nContent-Type: text/plain\r\n\r\nFirst Name: "
                          "Ann\r\nLast Name: Lee\r\nDate: "
                + today.toLatin1() + "\r\nTime: 9:30 pm\r\n" } }));
        installation::SetValue("Installation", "MailCAFile", pop3.caFile());
        // The program's own settings file, mapped and pointed at the mailbox.
        const QString file = programfolder::Path("Inboxer.db");
        QFile::remove(file);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDb db;
        QVERIFY(db.open(file));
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
        SaveInboxerSetting(db, inboxerkey::kPOPPassword, Encipher("secret"));
        SaveInboxerSetting(db, inboxerkey::kPOPPort, QString::number(pop3.port()));
        SaveInboxerSetting(db, inboxerkey::kPOPUseSSL, "1");
    }

    void downloadShowsWhatCame()
    {
        QVERIFY(QFileInfo(programfolder::Executable("inboxer")).isExecutable());
        frmBrowseReservations list;
        list.RefreshReservationGrid();
        QVERIFY(list.ToolbarButton(13)->isVisible());
        list.ToolbarButton(13)->trigger();
        QCOMPARE(list.PanelText(1), MessageText(12));
        QTRY_VERIFY_WITH_TIMEOUT(list.PanelText(1).startsWith("The web reservation import brought"), 20000);
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT ID, DriverID, UserDefinedRef6 FROM Reservations WHERE txtLastName = 'Lee'", rows);
        QVERIFY(rows.HasRows());
        const QString id = rows.Value(1, 1);
        QCOMPARE(list.PanelText(1),
            "The web reservation import brought in 1 new reservation: " + id + ".");
        // Stored without a driver, no placeholder text.
        QCOMPARE(rows.Value(1, 2), QString());
        QCOMPARE(rows.Value(1, 3), QString("Y"));
        int row = 0;
        for (int r = 1; r < list.CustomGrid1->Rows(); ++r)
            if (list.CustomGrid1->TextMatrix(r, 1) == id)
                row = r;
        QVERIFY2(row > 0, "the new reservation is listed");
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 0), QString("Web"));
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 5), QString());
        QVERIFY(pop3.mailbox().isEmpty());
    }

    // The daily dispatch reads the imported job with the jobs without a driver and mails it
    // to the default address.
    void dailyDispatchTakesTheImportedJob()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 }));
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        QFile::remove(programfolder::Path(kSchedulerLog));
        frmPellmarkMain run;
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
