/*
 * Runs the code that stores settings, hands out numbers and queues failed mail against a live data
 * service, then reads the tables back with plain SQL to see what was left there. One service
 * serves the whole run, but each case works in a company of its own, reached through the global
 * gstrCompanyID, which the helpers and the code under test share. Cases about lost answers put a
 * fault proxy in front of the service, and the case about many stations starts this same program
 * again as child processes. The entry function therefore decides first whether it is such a child
 * or the test run itself.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "globals.h"
#include "installation.h"
#include "keyedsave.h"
#include "modCreditCardPayment.h"
#include "modFailedEmail.h"
#include "modNextNum.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "testenv.h"
#include "vberror.h"

#include <map>
#include <set>

// Settings rows, next numbers and the failed-mail queue against the real data service.
class TestCompanySettings : public QObject {
    Q_OBJECT

    DataServiceFixture service;

    // Gives the first column of the first row as text; rows and columns count from 1. Numbers are
    // compared as strings for that reason, "3" and not 3.
    static QString Value(const QString& sql)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, sql, rows);
        return rows.Value(1, 1);
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the cases, so they can count on a running
    // service.
    void initTestCase() { QVERIFY(StartCompany(service)); }

    // Qt Test calls this before each data row too, not just once per function, so the counters and
    // rows stored by one row cannot reach the next.
    void init()
    {
        // Every case starts from a fresh company.
        gstrCompanyID = service.createCompany();
    }

    void storedSetting()
    {
        QCOMPARE(
            GetStoredSetting("HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtMissing"),
            QString());
        // The first value holds an apostrophe and a trailing backslash, so the save has to quote
        // it properly. The second save goes to the same name and must replace the first value,
        // leaving one row.
        SaveStoredSetting(
            "HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtBackupLoc", "D:\\O'Brien\\");
        SaveStoredSetting(
            "HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtBackupLoc", "E:\\Backup");
        // Read back with an empty path, the setting is still found by its name. The path given at
        // the save is kept in Description2, as the last check shows.
        QCOMPARE(GetStoredSetting({}, "txtBackupLoc"), QString("E:\\Backup"));
        QCOMPARE(Value("SELECT Count(*) FROM UserDefinedCodes WHERE System = 'RG' AND Code = "
                       "'txtBackupLoc'"),
            QString("1"));
        QCOMPARE(Value("SELECT Description2 FROM UserDefinedCodes WHERE Code = 'txtBackupLoc'"),
            QString("HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle"));
    }

    // Saves an account whose password is built to be awkward once scrambled, and reads each field
    // back. Control characters, separators and apostrophes in the stored text must not cut or
    // shift a value.
    void smtpRoundTrip()
    {
        // A password that, under the key, scrambles to TAB, CR and "||" and holds an apostrophe.
        const QString key = MailScrambleKey();
        QString hard;
        for (char target : { '\t', '\r', '|', '|' }) {
            // Position i pairs with key character (i + 1) mod L, counting from 0.
            const QChar k = key.toUpper().at((hard.size() + 1) % key.size());
            // Takes the key character away from the wanted byte, so that the scrambler, adding it
            // again, lands on that byte. With a key character A (65), TAB (9) needs (9 - 65 + 256)
            // % 256 = 200, and 200 + 65 = 265 is 9 again modulo 256. Adding 256 first keeps the
            // remainder from going negative.
            const int code = (static_cast<unsigned char>(target) - k.unicode() + 256) % 256;
            hard += QChar(char16_t(code));
        }
        // Proves that the built text really scrambles to the four characters meant; without this
        // the round trip could pass on a harmless password.
        QCOMPARE(ScrambleText(hard, key).left(4), QString("\t\r||"));
        SmtpSettings saved;
        saved.server = "smtp.example.com";
        saved.port = "587";
        saved.mailFrom = "office@example.com";
        saved.auth = 2;
        saved.userName = "o'neil";
        // The tail is added after the four built characters, so their positions, and with them
        // their key characters, stay as computed.
        saved.password = hard + "it's";
        saved.ssl = 1;
        SaveSmtpSettings(saved);

        SmtpSettings read;
        LoadSmtpSettings(read);
        QCOMPARE(read.server, saved.server);
        QCOMPARE(read.port, saved.port);
        QCOMPARE(read.mailFrom, saved.mailFrom);
        QCOMPARE(read.auth, 2);
        QCOMPARE(read.userName, saved.userName);
        QCOMPARE(read.password, saved.password);
        QCOMPARE(read.ssl, 1);
        // The secrets are not stored in the clear.
        QVERIFY(Value("SELECT Description1 FROM UserDefinedCodes WHERE System = 'SM' AND Code = "
                      "'Username'")
            != saved.userName);
    }

    void smtpDefaults()
    {
        // Nothing is stored in a fresh company, so loading must leave what the caller already
        // holds instead of blanking it.
        SmtpSettings untouched;
        untouched.server = "keep";
        untouched.port = "2525";
        LoadSmtpSettings(untouched);
        QCOMPARE(untouched.server, QString("keep"));

        // Stores an empty port, then spoils the stored Auth by hand. On loading, the empty port
        // becomes 25 and the Auth that is no number becomes 0, rather than either raising an
        // error.
        SaveSmtpSettings(SmtpSettings { "mail", "", "", 0, "", "", 0 });
        ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE UserDefinedCodes SET Description1 = 'x' WHERE System = 'SM' AND Code = 'Auth'");
        SmtpSettings read;
        LoadSmtpSettings(read);
        QCOMPARE(read.port, QString("25"));
        QCOMPARE(read.auth, 0);
    }

    void dispatchSettings()
    {
        // With nothing stored yet, the recipient and the "0" passed in are kept, while the empty
        // delay comes back as 12. After a save the stored values win, even over a struct that
        // starts out blank.
        DispatchSettings read { "keep@example.com", "", "0" };
        LoadDispatchSettings(read);
        QCOMPARE(read.recipient, QString("keep@example.com"));
        QCOMPARE(read.delay, QString("12"));
        QCOMPARE(read.responseEmails, QString("0"));
        SaveDispatchSettings({ "drivers@example.com", "6", "1" });
        DispatchSettings again;
        LoadDispatchSettings(again);
        QCOMPARE(again.recipient, QString("drivers@example.com"));
        QCOMPARE(again.delay, QString("6"));
        QCOMPARE(again.responseEmails, QString("1"));
    }

    void firstNumbers()
    {
        // The counter row holds the next number to hand out, not the last one given: after 1 and 2
        // it stands at 3. Receipts begin at 1000 instead of 1, so after the first one their
        // counter stands at 1001.
        QCOMPARE(NextReservationNum(), 1);
        QCOMPARE(NextReservationNum(), 2);
        QCOMPARE(
            Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReservationNum'"), QString("3"));
        QCOMPARE(NextReceiptNum(), 1000);
        QCOMPARE(
            Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReceiptNum'"), QString("1001"));
    }

    // A counter missing from a company (restored, or brought from an older file), or
    // holding junk, is made one past the numbers its table already holds.
    void counterMadeAgainStartsPastStoredNumbers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored"); // the statement that stores a number
        QTest::addColumn<QString>("counter"); // what the counter holds before, "" none
        QTest::addColumn<int>("next");
        // The highest stored number plus one is the next: 1000 gives 1001. A counter holding 0 is
        // treated like a missing one, so in the row below 1500 gives 1501.
        QTest::newRow("receipt")
            << "ReceiptNum"
            << "INSERT INTO ARReceipts (InvoiceNum, ReceiptNum) VALUES (7, 1000)"
            << "" << 1001;
        QTest::newRow("receipt, counter 0")
            << "ReceiptNum"
            << "INSERT INTO ARReceipts (InvoiceNum, ReceiptNum) VALUES (7, 1500)"
            << "0" << 1501;
        // The start of the series is a lower bound. One past the stored 12 would be 13, which is
        // below 1000, so 1000 is handed out.
        QTest::newRow("receipts below the start")
            << "ReceiptNum"
            << "INSERT INTO ARReceipts (InvoiceNum, ReceiptNum) VALUES (7, 12)"
            << "" << 1000;
        QTest::newRow("payment") << "PaymentNum"
                                 << "INSERT INTO PaymentsHeader (PaymentID, Payee) VALUES (1, 'x')"
                                 << "" << 2;
        QTest::newRow("reservation") << "ReservationNum"
                                     << "INSERT INTO Reservations (ID) VALUES (41)"
                                     << "" << 42;
        // Vendor ids are stored as text, yet must be compared as numbers: '17' gives 18.
        QTest::newRow("vendor") << "VendorNum"
                                << "INSERT INTO VendorMaster (VendorID) VALUES ('17')"
                                << "" << 18;
        // Ids typed by hand need not be numbers. 'Smith' must neither raise an error nor count,
        // and the highest number, 2500, gives 2501.
        QTest::newRow("passenger, typed ids")
            << "PassengerNum"
            << "INSERT INTO PassPickupLocation (PassengerID) VALUES ('2500'), ('Smith'), ('99.5')"
            << "" << 2501;
    }
    void counterMadeAgainStartsPastStoredNumbers()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, counter);
        QFETCH(int, next);
        ExecuteOnlineSQL(gstrCompanyID, stored);
        // The counter is removed in either case, then put back by hand only when the data row
        // names a value, so the take meets exactly one bad counter or none.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = '" + type + "'");
        if (!counter.isEmpty())
            ExecuteOnlineSQL(
                gstrCompanyID, "INSERT INTO NextNumber VALUES ('" + type + "', " + counter + ")");
        // Maps the counter's type to the function that takes from it, so one test body serves all
        // the data rows. A new data row with another type needs an entry here, or at() throws.
        const std::map<QString, int (*)()> take = { { "ReceiptNum", NextReceiptNum },
            { "PaymentNum", NextPaymentNum }, { "ReservationNum", NextReservationNum },
            { "VendorNum", NextVendorNum }, { "PassengerNum", NextPassengerNum } };
        QCOMPARE(take.at(type)(), next);
        // The second take shows that the counter made by the first one was stored and raised, and
        // the row count that it was not made twice.
        QCOMPARE(take.at(type)(), next + 1);
        QCOMPARE(
            Value("SELECT Count(*) FROM NextNumber WHERE Type = '" + type + "'"), QString("1"));
    }

    void junkCounterIsSetNotDuplicated()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'VehicleNum'");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO NextNumber VALUES ('VehicleNum', 0)");
        // With no vehicles stored, the 0 is replaced by the start and 1 is handed out. The row is
        // changed in place: a second VehicleNum row beside the old one would make the count 2.
        QCOMPARE(NextVehicleNum(), 1);
        QCOMPARE(Value("SELECT Count(*) FROM NextNumber WHERE Type = 'VehicleNum'"), QString("1"));
        QCOMPARE(NextVehicleNum(), 2);
    }

    // A counter that is never reset (its start would give numbers out twice) and holds no
    // whole number from 1 up hands out nothing, not 0, and is left as it is.
    void unusableCounterHandsOutNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("letters") << "'abc'";
        QTest::newRow("zero") << "0";
        QTest::newRow("empty") << "NULL";
        QTest::newRow("fraction") << "4.5";
    }
    void unusableCounterHandsOutNothing()
    {
        QFETCH(QString, stored);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'OrderNum'");
        ExecuteOnlineSQL(
            gstrCompanyID, "INSERT INTO NextNumber VALUES ('OrderNum', " + stored + ")");
        // quote() writes the value with its type visible, so NULL, the text 'abc' and a number
        // stay distinct, and the comparison after the failed take would notice a change from one
        // to another.
        const QString before
            = Value("SELECT quote(NextNum) FROM NextNumber WHERE Type = 'OrderNum'");
        QString told;
        try {
            const int taken = NextOrderNum();
            // If no error is raised, the number taken becomes the text checked below, so a failure
            // message shows what was handed out.
            told = QString::number(taken);
        } catch (const VbError& e) {
            told = e.displayText();
        }
        QVERIFY2(told.contains("The next trip number could not be taken: its counter is missing "
                               "from the company's data or holds no whole number from 1 up"),
            qPrintable(told));
        QCOMPARE(Value("SELECT quote(NextNum) FROM NextNumber WHERE Type = 'OrderNum'"), before);
        ExecuteOnlineSQL(
            gstrCompanyID, "UPDATE NextNumber SET NextNum = 1 WHERE Type = 'OrderNum'");
    }

    // A counter behind the stored vehicles never hands out a stored vehicle's id, and is moved
    // past them to a whole number.
    void vehicleCounterBehindTheRows_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("next");
        // The counter says 2, but vehicle 2 exists, and so does 7; the code LIMO is no number and
        // does not count. One past the highest number is 8.
        QTest::newRow("numbers and a code") << QStringList { "2", "7", "LIMO" } << 8;
        // The counter must land on a whole number above the fraction: past 12.5 that is 13, not
        // 13.5.
        QTest::newRow("a fraction") << QStringList { "2", "12.5" } << 13;
    }
    void vehicleCounterBehindTheRows()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, next);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'VehicleNum'");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO NextNumber VALUES ('VehicleNum', 2)");
        for (const QString& id : stored)
            ExecuteOnlineSQL(gstrCompanyID,
                QString("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('%1', 'Car')")
                    .arg(id));
        // Both numbers are taken before anything is compared. A failed check returns from the
        // function at once, so the vehicles are deleted first, on the error path as well.
        int first = 0, second = 0;
        try {
            first = NextVehicleNum();
            second = NextVehicleNum();
        } catch (const VbError& e) {
            ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM VehicleMaster");
            QFAIL(qPrintable(e.displayText()));
        }
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM VehicleMaster");
        QCOMPARE(first, next);
        QCOMPARE(second, next + 1);
    }

    void sixteenBitOverflow()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'VendorNum'");
        // 32768 is one more than a signed 16-bit number can hold (32767), so the take has to raise
        // an overflow instead of handing out a wrapped, negative number.
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO NextNumber VALUES ('VendorNum', 32768)");
        try {
            NextVendorNum();
            // Reached when no error was raised; QFAIL records the failure and returns.
            QFAIL("no overflow");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), int(VbError::Overflow));
        }
    }

    void accountNumbers()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'AccountNum'");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO NextNumber VALUES ('AccountNum', 100)");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Accounts (AccountID) VALUES ('100')");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Accounts (AccountID) VALUES ('101')");
        // The counter stands at 100, but accounts 100 and 101 are stored, so the first free number
        // is 102. "N" and the lower-case "y" both give it without moving the counter, which is why
        // the same number comes twice.
        QCOMPARE(NextAccountNum("N"), QString("102"));
        QCOMPARE(NextAccountNum("y"), QString("102"));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'AccountNum'"), QString("100"));
        // A capital "Y" gives 102 again and raises the counter by one from its own value, 100 to
        // 101. It does not jump to the number handed out; the stored accounts are what makes the
        // next call skip 101.
        QCOMPARE(NextAccountNum("Y"), QString("102"));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'AccountNum'"), QString("101"));
    }

    // The reply of a take lost (the counter made and raised in one unit, one request): the
    // unit is sent again under its id, so the number taken is handed out, and the counter
    // rises once.
    void aLostReplyTakesOneNumber_data()
    {
        QTest::addColumn<int>("request");
        QTest::newRow("the take") << 1;
    }
    void aLostReplyTakesOneNumber()
    {
        QFETCH(int, request);
        // Taken before the proxy exists, so the counter row is already there and this request is
        // not among those the proxy counts.
        QCOMPARE(NextReservationNum(), 1);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.failAt(request, FaultProxy::Point::ReplyLost, 0, gstrCompanyID);
        int taken = 0;
        try {
            taken = NextReservationNum();
        } catch (const VbError& e) {
            QFAIL(qPrintable(e.displayText()));
        }
        // Without this the case would also pass when no reply was lost at all.
        QVERIFY(proxy.failed());
        // The service had already raised the counter when the reply was lost. Sent again as a new
        // unit, the take would give 3 and leave the counter at 4; under the same id it gives 2 and
        // leaves 3.
        QCOMPARE(taken, 2);
        QCOMPARE(
            Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReservationNum'"), QString("3"));
    }

    // A keyed insert whose answer was lost counts as applied only where it wrote its row: one
    // that met a row of its key (stored by another station meanwhile) did not, and that
    // row's count is not taken for this station's own.
    void aLostKeyedInsertCountsOnlyWhereItWrote_data()
    {
        QTest::addColumn<bool>("rowThere");
        QTest::newRow("the key free") << false;
        QTest::newRow("another station's row of the key") << true;
    }
    void aLostKeyedInsertCountsOnlyWhereItWrote()
    {
        QFETCH(bool, rowThere);
        const QString id = QStringLiteral("KEYED1");
        const QString where = QStringLiteral("AccountID = 'KEYED1'");
        // Stored before the proxy starts, so the reply to this insert is not the one that gets
        // lost.
        if (rowThere)
            QVERIFY(ExecuteOnlineSQLOK(gstrCompanyID,
                "INSERT INTO Accounts (AccountID, FirstName) VALUES ('KEYED1', 'Other')"));
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.loseReplies({ "INSERT INTO Accounts" });
        KeyedVersion version(QStringLiteral("Accounts"), id, 0);
        const QString insert = QStringLiteral(
            "INSERT INTO Accounts (AccountID, FirstName) VALUES ('KEYED1', 'Mine')");
        // With the reply lost, the save cannot tell whether its row was written and must say so,
        // not guess at success or failure. The version object carries the open question to the
        // settling call below.
        QCOMPARE(SaveKeyedRow(false, insert, insert, QStringLiteral("Accounts"), where, &version),
            KeyedSave::NotKnown);
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        proxy.loseReplies({}); // the service answers again, that save's id too
        // Settling asks about that one save. With the key free the answer is true and the name is
        // Mine; with the other station's row in place it is false and the name stays Other. Either
        // way the version no longer counts as unanswered.
        QCOMPARE(SettleUnansweredSave(version), std::optional<bool>(!rowThere));
        QVERIFY(!version.unanswered);
        QCOMPARE(Value("SELECT FirstName FROM Accounts WHERE " + where),
            rowThere ? QString("Other") : QString("Mine"));
    }

    void unreachableServiceRaises()
    {
        const QString host = installation::Setting("ServiceHost");
        // Points the program at a port where no service is expected to listen, so the take has no
        // one to ask and must raise an error rather than return a number.
        installation::SetValue("Installation", "ServiceHost", "127.0.0.1:1");
        bool raised = false;
        try {
            NextReservationNum();
        } catch (const VbError&) {
            raised = true;
        }
        // Put back before the check, because a failed check returns at once and would leave the
        // later cases without a service.
        installation::SetValue("Installation", "ServiceHost", host);
        QVERIFY(raised);
    }

    void concurrentStationsNeverShareANumber()
    {
        // Eight stations at once on a company whose counter row does not exist yet.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM NextNumber WHERE Type = 'ReservationNum'");
        QList<QProcess*> stations;
        for (int i = 0; i < 8; ++i) {
            auto* p = new QProcess(this);
            // Each child is this same executable, started with the switch that its entry function
            // looks for. They are all started before the first is waited for, so that their takes
            // overlap.
            p->start(QCoreApplication::applicationFilePath(),
                testenv::SelfArguments() << "-taker" << gstrCompanyID);
            stations << p;
        }
        std::set<int> numbers;
        int total = 0;
        for (QProcess* p : stations) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            // Splitting on the line end leaves an empty piece after the last number, which must
            // not be counted as a 0.
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                if (line.isEmpty())
                    continue;
                numbers.insert(line.toInt());
                ++total;
            }
        }
        // 8 stations with 200 numbers each make 1600. As many distinct values as lines means none
        // was given twice, and 1600 distinct values running from 1 to 1600 leave no gap.
        QCOMPARE(total, 1600);
        QCOMPARE(int(numbers.size()), 1600);
        QCOMPARE(*numbers.begin(), 1);
        QCOMPARE(*numbers.rbegin(), 1600);
    }

    void failedMailQueue()
    {
        const QString confirmation = "Reservation Confirmation";
        LogFailedEmail("Invoice/Statement", "a@x.com", QDate(2025, 3, 4), "550 it's refused",
            "C:\\Inv\\O'Hare.pdf");
        // Same message type and same file as the entry above, so no row is added. The first
        // address and status text stay, and just the attempt date moves, from 3/4 to 3/9.
        LogFailedEmail(
            "Invoice/Statement", "b@x.com", QDate(2025, 3, 9), "421 later", "C:\\Inv\\O'Hare.pdf");
        // The same file under another message type is an entry of its own, hence two rows in all.
        LogFailedEmail(confirmation, "c@x.com", QDate(2025, 3, 9), "", "C:\\Inv\\O'Hare.pdf");
        QCOMPARE(Value("SELECT Count(*) FROM FailedEmail"), QString("2"));
        QCOMPARE(Value("SELECT EmailAddress & '|' & StatusText & '|' & Month(AttemptDate) & '/' & "
                       "Day(AttemptDate) "
                       "FROM FailedEmail WHERE MessageType = 'Invoice/Statement'"),
            QString("a@x.com|550 its refused|3/9"));
        // An empty status is stored as a single space. In the invoice's text above, the apostrophe
        // of "it's" is dropped.
        QCOMPARE(Value("SELECT StatusText FROM FailedEmail WHERE MessageType = 'Reservation "
                       "Confirmation'"),
            QString(" "));
        // Clearing goes by type and file together, so the confirmation for the same file stays.
        // Clearing a file that is not queued removes nothing.
        ClearFailedEmail("Invoice/Statement", "C:\\Inv\\O'Hare.pdf");
        QCOMPARE(Value("SELECT MessageType FROM FailedEmail"), confirmation);
        ClearFailedEmail("Invoice/Statement", "nothing");
        QCOMPARE(Value("SELECT Count(*) FROM FailedEmail"), QString("1"));
    }

    void smtpRefusedKeepsTheAccount()
    {
        const SmtpSettings smtp { "mail", "25", "a@x.com", 1, "user", "secret", 0 };
        QVERIFY(SaveSmtpSettings(smtp).written());
        // A sender the service refuses (a NUL) takes nothing with it: the account stands.
        SmtpSettings refused = smtp;
        // The server is changed too, although nothing is wrong with it: finding "mail" afterwards
        // shows that the fields are saved together or not at all.
        refused.server = "other";
        refused.mailFrom = QString("b") + QChar(0) + "@x.com";
        QVERIFY(!SaveSmtpSettings(refused).written());
        SmtpSettings loaded;
        QVERIFY(LoadSmtpSettings(loaded));
        QCOMPARE(loaded.server, QString("mail"));
        QCOMPARE(loaded.password, QString("secret"));
        // One row for each of the seven fields, with none lost or doubled by the refused save.
        QCOMPARE(Value("SELECT Count(*) FROM UserDefinedCodes WHERE System = 'SM'"), QString("7"));
    }

    void refusedWritesSaySo()
    {
        const SmtpSettings smtp { "mail", "25", "a@x.com", 0, "", "", 0 };
        QVERIFY(SaveSmtpSettings(smtp).written());
        QVERIFY(LogFailedEmail("Invoice/Statement", "a@x.com", QDate(2025, 3, 4), "", "a.pdf")
                    .written());
        // The second call meets the entry of the first, so both ways of logging, adding a row and
        // changing one, are seen to report success before the tables go.
        QVERIFY(LogFailedEmail("Invoice/Statement", "a@x.com", QDate(2025, 3, 5), "", "a.pdf")
                    .written());
        // With the tables gone the service has to refuse the writes, and the same calls that
        // succeeded above must now report that nothing was written.
        for (const char* table : { "UserDefinedCodes", "FailedEmail" })
            QVERIFY(
                ExecuteOnlineSQL(gstrCompanyID, QString("DROP TABLE ") + table).startsWith("OK"));
        QVERIFY(!SaveSmtpSettings(smtp).written());
        QVERIFY(!LogFailedEmail("Invoice/Statement", "a@x.com", QDate(2025, 3, 6), "", "a.pdf")
                     .written());
    }
};

// A station for the concurrency case: "<test> -taker <company>" prints 200 numbers.
static int CompanySettingsMain(int argc, char** argv)
{
    // The three arguments are the program, the switch and the company. Standard output must carry
    // nothing but numbers here, since the parent turns each line that is not empty into one, and a
    // stray line would count as 0.
    if (argc == 3 && qstrcmp(argv[1], "-taker") == 0) {
        QCoreApplication app(argc, argv);
        gstrCompanyID = QString::fromLatin1(argv[2]);
        for (int i = 0; i < 200; ++i)
            printf("%d\n", NextReservationNum());
        return 0;
    }
    testenv::Init();
    QApplication app(argc, argv);
    TestCompanySettings tc;
    return QTest::qExec(&tc, argc, argv);
}
TAVELLE_TEST_ENTRY(CompanySettingsMain)
#include "tst_companysettings.moc"
