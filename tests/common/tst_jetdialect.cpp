/*
 * Sends statements in Jet's dialect to the data service and compares the rows that come back,
 * flattened to one text. initTestCase() fills the tables through Exec(), and each case then runs
 * one SELECT through Rows(). The cases share those rows and only read them, so they can run in any
 * order, but a change to an inserted row can alter the result of several cases.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "modTQOnline.h"
#include "testenv.h"

// The SQL the programs write, run through the real data service on fixture rows: the
// rows must be the ones Jet would return.
class TestJetDialect : public QObject {
    Q_OBJECT

    DataServiceFixture service;

    static void Exec(const QString& sql)
    {
        // The status and error text belong to the latest call, so they are read before anything
        // else is sent. QVERIFY2 returns from Exec() alone: initTestCase() goes on to its next
        // insert, though the failure is recorded.
        ExecuteOnlineSQL(gstrCompanyID, sql);
        QVERIFY2(
            LastOnlineStatus() == OnlineStatus::Done, qPrintable(sql + ": " + LastOnlineError()));
    }

    // Rows as "a,b;c,d".
    static QString Rows(const QString& sql)
    {
        QueryResult r;
        GetOnlineRecords(gstrCompanyID, sql, r);
        // The error is returned as text, so a failed statement shows its reason in the comparison
        // and cannot pass for a result without rows.
        if (LastOnlineStatus() != OnlineStatus::Done)
            return "ERROR: " + LastOnlineError();
        QStringList rows;
        // IsNoRows() keeps the marker for an empty result from being read as a record; the text
        // returned is then empty.
        for (int i = 1; i <= r.Rows() && !r.IsNoRows(); ++i) {
            QStringList cells;
            for (int j = 1; j <= r.Columns(); ++j)
                cells << r.Value(i, j);
            rows << cells.join(',');
        }
        return rows.join(';');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // The four reservations give their dates in different forms: a literal, a text, a text
        // with leading zeros and a literal with a time. The doubled quote stores one apostrophe,
        // O'Neil.
        Exec("INSERT INTO Reservations (ID, txtFirstName, txtLastName, EventDate, DriverID, "
             "UserDefinedRef10) "
             "VALUES (1, 'Pat', 'O''Neil', #7/4/2026#, 'ANN LEE', 'x')");
        // The Null first name is what the cases on &, IIf and Nz work on.
        Exec("INSERT INTO Reservations (ID, txtFirstName, txtLastName, EventDate, DriverID, "
             "UserDefinedRef10) "
             "VALUES (2, Null, 'apple', '3/5/2024', 'bob', '')");
        Exec("INSERT INTO Reservations (ID, txtFirstName, txtLastName, EventDate, DriverID, "
             "UserDefinedRef10) "
             "VALUES (3, 'Ann', 'Banana', '07/05/2026', 'carl', '_')");
        Exec("INSERT INTO Reservations (ID, txtFirstName, txtLastName, EventDate, DriverID, "
             "UserDefinedRef10) "
             "VALUES (4, 'Cy', 'cherry', #7/6/2026 2:30 PM#, 'dan', 'Zed')");
        Exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('A1', "
             "'john@x.com', 'John')");
        Exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('A1', ' ', "
             "'Blank')");
        Exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('A1', "
             "'9to5@x.com', 'Nine')");
        // The three second-level texts lie on both sides of '_' in Jet's order, and the IDs above
        // 900 let the query pick out these rows.
        Exec("INSERT INTO Menus VALUES (901, 'Test', '_', 'Y')");
        Exec("INSERT INTO Menus VALUES (902, 'Test', 'Sub', 'Y')");
        Exec("INSERT INTO Menus VALUES (903, 'Test', ' ', 'Y')");
        Exec("INSERT INTO UserMaster (UserID, Password) VALUES ('ADMIN', 'p')");
        for (const char* t : { "1", "10", "2" })
            Exec(QString("INSERT INTO AirlineMaster VALUES ('%1', 'T')").arg(t));
        Exec("INSERT INTO Invoices (OrderNum, AccountID, TotalAmount, AmtPaid) VALUES (1, 'A1', "
             "100, 30)");
        Exec("INSERT INTO Invoices (OrderNum, AccountID, TotalAmount, AmtPaid) VALUES (2, 'A1', "
             "50.5, 0)");
    }

    void cases_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("date literal equality")
            << "SELECT ID FROM Reservations WHERE EventDate = #7/4/2026#"
            << "1";
        // Reservation 4 is on 7/6/2026 at 2:30 PM, later than the midnight that #7/6/2026# means,
        // so the upper bound shuts it out.
        QTest::newRow("date literal range") << "SELECT ID FROM Reservations WHERE EventDate >= "
                                               "#07/04/2026# AND EventDate < #7/6/2026# ORDER BY ID"
                                            << "1;3";
        // Dates compare as day numbers: 46207 is 7/4/2026 and 46208 the day after, which takes in
        // reservations 1 and 3.
        QTest::newRow("serial between")
            << "SELECT ID FROM Reservations WHERE EventDate BETWEEN 46207 AND 46208 ORDER BY ID"
            << "1;3";
        QTest::newRow("text stored as a date") << "SELECT EventDate FROM Reservations WHERE ID = 2"
                                               << "3/5/2024";
        // The time comes back with seconds although it was written without them.
        QTest::newRow("date with a time") << "SELECT EventDate FROM Reservations WHERE ID = 4"
                                          << "7/6/2026 2:30:00 PM";
        // & takes Null as an empty text, so the result keeps its comma and final blank instead of
        // becoming Null.
        QTest::newRow("& with a Null")
            << "SELECT txtLastName & ', ' & txtFirstName FROM Reservations WHERE ID = 2"
            << "apple, ";
        QTest::newRow("+ joins text")
            << "SELECT Name + ' <' + EmailAddress + '>' FROM AccountEmails WHERE Name = 'John'"
            << "John <john@x.com>";
        QTest::newRow("date parts") << "SELECT Month(EventDate) & '/' & Day(EventDate) & '/' & "
                                       "Year(EventDate) FROM Reservations WHERE ID = 1"
                                    << "7/4/2026";
        // Punctuation and blanks sort before letters here. By character code 'S' comes before '_',
        // and menu 902 with 'Sub' would wrongly be returned too.
        QTest::newRow("below '_'")
            << "SELECT MenuID FROM Menus WHERE MenuID > 900 AND MenuLevel2 <= '_' ORDER BY MenuID"
            << "901;903";
        // The empty text and '_' itself pass. By character code 'Zed' would pass as well and add
        // reservation 4.
        QTest::newRow("ref10 below '_'")
            << "SELECT ID FROM Reservations WHERE UserDefinedRef10 <= '_' ORDER BY ID"
            << "2;3";
        QTest::newRow("addresses above '_'")
            << "SELECT Name FROM AccountEmails WHERE EmailAddress > '_' ORDER BY Name"
            << "John;Nine";
        QTest::newRow("above ''") << "SELECT Count(*) FROM AccountEmails WHERE AccountID > ''"
                                  << "3";
        QTest::newRow("case-insensitive =")
            << "SELECT ID FROM Reservations WHERE DriverID = 'ann lee'"
            << "1";
        // The condition names no column and so holds for each row; the single ADMIN expected means
        // that UserMaster must have no other user.
        QTest::newRow("literals compare alike")
            << "SELECT UserID FROM UserMaster WHERE 'admin' = 'ADMIN'"
            << "ADMIN";
        // The joined text is compared without regard to case, and the doubled quote in the literal
        // stands for one apostrophe.
        QTest::newRow("expression equality")
            << "SELECT ID FROM Reservations WHERE txtFirstName & ' ' & txtLastName = 'pat o''neil'"
            << "1";
        // By character code the capital B would put Banana before apple.
        QTest::newRow("text order")
            << "SELECT txtLastName FROM Reservations WHERE ID > 1 ORDER BY txtLastName"
            << "apple;Banana;cherry";
        // The codes are text, so "10" comes before "2"; as numbers the order would be 1, 2, 10.
        QTest::newRow("digits as text") << "SELECT Airline FROM AirlineMaster ORDER BY Airline"
                                        << "1;10;2";
        // The second column uses the alias of the first within the same list: 100 + 50.5 is 150.5,
        // less the 30 paid leaves 120.5.
        QTest::newRow("alias reuse") << "SELECT Sum(TotalAmount) as [Gross Amt], [Gross Amt] - "
                                        "Sum(AmtPaid) as [Open Amt] FROM Invoices "
                                        "WHERE AccountID = 'A1'"
                                     << "150.5,120.5";
        QTest::newRow("top") << "SELECT TOP 1 ID FROM Reservations ORDER BY ID DESC"
                             << "4";
        // Both * and % stand for any run of characters, and 'ba' matches Banana whatever the case.
        QTest::newRow("like *") << "SELECT ID FROM Reservations WHERE txtLastName LIKE 'ba*'"
                                << "3";
        QTest::newRow("like %") << "SELECT ID FROM Reservations WHERE txtLastName LIKE 'ba%'"
                                << "3";
        // For the Null name IIf picks 'none' and Nz gives an empty text, so the two bars stand
        // side by side.
        QTest::newRow("iif and nz with Null")
            << "SELECT IIf(IsNull(txtFirstName), 'none', txtFirstName) & '|' & Nz(txtFirstName) & "
               "'|' FROM Reservations "
               "WHERE ID = 2"
            << "none||";
        // Outside quotes, &, #, +, * and -- have meanings of their own; inside a literal they must
        // reach the result unchanged, with Banana joined on.
        QTest::newRow("literals left alone")
            << "SELECT 'a & b # c + d * e -- f' & [txtLastName] FROM Reservations WHERE ID = 3"
            << "a & b # c + d * e -- fBanana";
        // An empty text means that the statement ran and found nothing, since a failure would read
        // "ERROR: " and its reason.
        QTest::newRow("no rows") << "SELECT ID FROM Reservations WHERE ID = 99"
                                 << "";
    }
    void cases()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QCOMPARE(Rows(sql), rows);
    }
};

TAVELLE_TEST_MAIN(TestJetDialect)
#include "tst_jetdialect.moc"
