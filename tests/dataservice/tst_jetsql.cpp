/*
 * Checks the translation of Jet SQL to SQLite's SQL, both by running the result and by reading it.
 * Statements pass through Run(), which translates, executes and flattens the rows to text, on an
 * in-memory database that is built anew before each data row. The other tests look at the
 * translator alone: its output text, error messages, stop checks and the split of a statement into
 * fixed pieces and literals. Translate() may reuse earlier work, so TranslateUncached() serves as
 * the reference for what a statement gives alone.
 */
#include "jetsql.h"
#include "jettext.h"
#include "testenv.h"

#include <thread>

// A small company database, declared the way the service declares its schema.
static const char* const kFixture = R"sql(
CREATE TABLE Reservations (ID INTEGER, EventDate DATETIME, DriverID TEXT COLLATE JETTEXT,
  UserDefinedRef10 TEXT COLLATE JETTEXT, txtFirstName TEXT COLLATE JETTEXT, txtLastName TEXT COLLATE JETTEXT);
CREATE TRIGGER Reservations_date_i AFTER INSERT ON Reservations WHEN typeof(NEW.EventDate) = 'text'
  BEGIN UPDATE Reservations SET EventDate = jet_cdate(NEW.EventDate) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER Reservations_date_u AFTER UPDATE OF EventDate ON Reservations WHEN typeof(NEW.EventDate) = 'text'
  BEGIN UPDATE Reservations SET EventDate = jet_cdate(NEW.EventDate) WHERE rowid = NEW.rowid; END;
CREATE TABLE PassPickupLocation (PassengerID TEXT COLLATE JETTEXT, FirstName TEXT COLLATE JETTEXT,
  LastName TEXT COLLATE JETTEXT);
CREATE TABLE AccountEmails (AccountID TEXT COLLATE JETTEXT, EmailAddress TEXT COLLATE JETTEXT,
  Name TEXT COLLATE JETTEXT);
CREATE TABLE Menus (MenuID INTEGER, MenuLevel1 TEXT COLLATE JETTEXT, MenuLevel2 TEXT COLLATE JETTEXT);
CREATE TABLE Invoices (OrderNum INTEGER, InvoiceNum INTEGER, AccountID TEXT COLLATE JETTEXT,
  Amount DOUBLE, AmtPaid DOUBLE, Date INTEGER);
CREATE TABLE Accounts (AccountID TEXT COLLATE JETTEXT, LastName TEXT COLLATE JETTEXT);
CREATE TABLE NextNumber (Type TEXT COLLATE JETTEXT, NextNum INTEGER);
CREATE TABLE Words (W TEXT COLLATE JETTEXT);
INSERT INTO Reservations VALUES (1, 46207, 'Ann Lee', '', 'Pat', 'O''Neil');
INSERT INTO Reservations VALUES (2, 46208.75, 'Bo Ray', '3/5/2024', 'Sam', 'Ito');
INSERT INTO Reservations VALUES (3, 40180, 'ann lee', NULL, NULL, 'Nix');
INSERT INTO PassPickupLocation VALUES ('10', 'Pat', 'Smith'), ('11', NULL, 'Jones');
INSERT INTO AccountEmails VALUES ('ACME', 'ap@acme.test', 'Payables'), ('ACME', ' ', 'Blank'),
  ('ACME', '', 'Empty');
INSERT INTO Menus VALUES (1, 'File', ' '), (2, 'File', 'Open'), (3, 'Edit', '');
INSERT INTO Invoices VALUES (1, 7, 'ACME', 100, 40, 20240105), (2, 7, 'ACME', 50.5, 0, 20240120),
  (3, 8, 'BETA', 20, 20, 20240201);
INSERT INTO Accounts VALUES ('ACME', 'Acme'), ('BETA', 'Beta'), ('', 'Nobody');
INSERT INTO NextNumber VALUES ('InvoiceNum', 5);
INSERT INTO Words VALUES ('cherry'), ('Banana'), ('apple'), ('10'), ('2'), ('1'), ('-x'), (' a'), ('_');
)sql";

// init() and cleanup() run around each data row, so a row that writes can't disturb the next one:
// the NextNum that one row raises to 6 is 5 again afterwards.
class TestJetSql : public QObject {
    Q_OBJECT
    sqlite3* db_ = nullptr;

    // Rows as the service would reply: DATETIME columns as dates, cells joined by "|".
    QStringList Run(const QString& jetSql, QString* error = nullptr)
    {
        // Failures come back as the single row ERROR. The reason goes to the optional error
        // pointer, so a caller that passes none still sees that it failed.
        const jet::Translated t = jet::Translate(jetSql.toStdString());
        if (!t.ok()) {
            if (error)
                *error = QString::fromStdString(t.error);
            return { "ERROR" };
        }
        sqlite3_stmt* st = nullptr;
        // The message carries the translated SQL, since SQLite's complaint refers to that text and
        // not to the Jet statement in the test.
        if (sqlite3_prepare_v2(db_, t.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db_)) + " in "
                    + QString::fromStdString(t.sql);
            return { "ERROR" };
        }
        QStringList rows;
        int rc;
        // The last code is kept after the loop because it alone tells a finished result from one
        // broken off midway.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SQLite reports a declared type for plain columns and null for expressions, hence
                // the null test below. EventDate is thus rendered as a date, but a number computed
                // from it is not, and text that stayed in a date column is shown as stored.
                const char* decl = sqlite3_column_decltype(st, c);
                const int type = sqlite3_column_type(st, c);
                // Null becomes an empty cell, so in the joined row it looks the same as an empty
                // text.
                if (type == SQLITE_NULL)
                    cells << QString();
                else if (decl && QByteArray(decl) == "DATETIME" && type != SQLITE_TEXT)
                    cells << QString::fromStdString(jet::RenderDate(sqlite3_column_double(st, c)));
                else if (type == SQLITE_FLOAT)
                    cells << QString::fromStdString(jet::NumberText(sqlite3_column_double(st, c)));
                else
                    cells << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
            rows << cells.join('|');
        }
        // The message is taken before the statement is finalized.
        if (rc != SQLITE_DONE && error)
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        // Rows read before an error are dropped, so a partial result can't pass for a complete
        // one.
        return rc == SQLITE_DONE ? rows : QStringList { "ERROR" };
    }

private Q_SLOTS:
    // Qt Test calls this before each row of each test, including those that never touch the
    // database.
    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // This must come before the fixture: its tables name the JETTEXT collation and its
        // triggers call jet_cdate, and SQLite looks up both on the connection.
        jet::RegisterExtensions(db_);
        char* err = nullptr;
        // The fixture gives EventDate as serial numbers, so its triggers, which fire on text,
        // leave those rows alone.
        QVERIFY2(sqlite3_exec(db_, kFixture, nullptr, nullptr, &err) == SQLITE_OK, err);
    }
    // Run() finalizes what it prepares, so no open statement keeps the connection from closing.
    void cleanup() { sqlite3_close(db_); }

    // The expected rows are in the form Run() returns, with cells joined by a bar and Null as an
    // empty cell.
    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // The literal must turn into the serial 46207 to equal the stored number.
        QTest::newRow("date literal equality")
            << "SELECT ID FROM Reservations WHERE EventDate = #7/4/2026#" << QStringList { "1" };
        // Reservation 2 is stored as 46208.75, exactly 7/5/2026 6:00 PM, so the strict upper bound
        // leaves it out.
        QTest::newRow("date literal range")
            << "SELECT ID FROM Reservations WHERE EventDate >= #7/4/2026# AND EventDate < "
               "#07/05/2026 6:00 PM# ORDER BY ID"
            << QStringList { "1" };
        QTest::newRow("date with time renders it")
            << "SELECT EventDate FROM Reservations WHERE ID = 2"
            << QStringList { "7/5/2026 6:00:00 PM" };
        // Plain numbers compare with the column directly; the range is the last part of January
        // 2010 counted from its first day, 40179, and holds 40180.
        QTest::newRow("serial BETWEEN")
            << "SELECT ID FROM Reservations WHERE EventDate BETWEEN 40179 AND 40209"
            << QStringList { "3" };
        // The text is built from three numbers and has no declared type, so Run() shows it as it
        // is.
        QTest::newRow("month & day & year")
            << "SELECT Month(EventDate) & '/' & Day(EventDate) & '/' & Year(EventDate) as [Event "
               "Date] FROM Reservations WHERE ID = 1"
            << QStringList { "7/4/2026" };
        // Jones has a Null first name. SQLite's own join operator would make the whole result
        // Null.
        QTest::newRow("& reads Null as empty")
            << "SELECT LastName & ', ' & FirstName FROM PassPickupLocation ORDER BY LastName"
            << QStringList { "Jones, ", "Smith, Pat" };
        // With text on both sides + must become a join, as SQLite's + would add the texts as
        // numbers and give 0.
        QTest::newRow("+ joins text") << "SELECT Name + ' <' + EmailAddress + '>' as [Email] FROM "
                                         "AccountEmails WHERE Name = 'payables'"
                                      << QStringList { "Payables <ap@acme.test>" };
        // The two tables are crossed without a join condition; NextNumber has one row, so one row
        // is left: 5 + 3 and 50.5 + 0.
        QTest::newRow("+ adds numbers")
            << "SELECT NextNum + 3, Amount + AmtPaid FROM NextNumber, Invoices WHERE OrderNum = 2"
            << QStringList { "8|50.5" };
        // Unlike &, + passes Null on, and Run() shows it as an empty cell.
        QTest::newRow("+ with Null gives Null")
            << "SELECT Name + Null FROM AccountEmails WHERE Name = 'Blank'" << QStringList { "" };
        // A joined text has no column collation in SQLite, so ignoring case here has to come from
        // the translation.
        QTest::newRow("expression = text, case and apostrophe")
            << "SELECT ID FROM Reservations WHERE txtFirstName & ' ' & txtLastName = 'pat o''neil'"
            << QStringList { "1" };
        // Two signs written next to each other would start a comment in SQLite and swallow the
        // rest of the statement. They must stay apart, and each pair cancels out to 1.
        QTest::newRow("minus minus is no comment")
            << "SELECT - - ID, -+-ID, 5 FROM Reservations WHERE ID = 1" << QStringList { "1|1|5" };
        QTest::newRow("column = text ignores case")
            << "SELECT ID FROM Reservations WHERE DriverID = 'ann lee' ORDER BY ID"
            << QStringList { "1", "3" };
        // Neither side is a column, so there is no declared collation to rely on. A bytewise
        // comparison would count 0 and not the three menus.
        QTest::newRow("literal = literal ignores case")
            << "SELECT count(*) FROM Menus WHERE 'admin' = 'ADMIN'" << QStringList { "3" };
        // The underscore divides empty from filled: an empty text and a blank sort before it,
        // letters and digits after it.
        QTest::newRow("MenuLevel2 <= '_'")
            << "SELECT MenuID FROM Menus WHERE MenuLevel2 <= '_' ORDER BY MenuID"
            << QStringList { "1", "3" };
        QTest::newRow("MenuLevel2 > '_'")
            << "SELECT MenuID FROM Menus WHERE MenuLevel2 > '_'" << QStringList { "2" };
        // Null satisfies no comparison, so reservation 3 comes in through the second condition,
        // while the empty text of reservation 1 passes the first.
        QTest::newRow("UserDefinedRef10 <= '_'")
            << "SELECT ID FROM Reservations WHERE (UserDefinedRef10 <= '_' or UserDefinedRef10 is "
               "null) ORDER BY ID"
            << QStringList { "1", "3" };
        QTest::newRow("EmailAddress > '_'")
            << "SELECT Name FROM AccountEmails WHERE EmailAddress > '_'"
            << QStringList { "Payables" };
        QTest::newRow("AccountID > ''")
            << "SELECT AccountID FROM Accounts WHERE AccountID > '' ORDER BY AccountID"
            << QStringList { "ACME", "BETA" };
        // Punctuation comes before digits and letters ignore case. Byte order would put Banana
        // before apple and the underscore after the digits.
        QTest::newRow("text order")
            << "SELECT W FROM Words ORDER BY W"
            << QStringList { " a", "-x", "_", "1", "10", "2", "apple", "Banana", "cherry" };
        // SQLite can't use an alias elsewhere in the same select list, so the translator has to
        // resolve [Gross Amt]. Invoice 7 gives 100 + 50.5 = 150.5, less 40 paid is 110.5; invoice
        // 8 is fully paid and falls to HAVING.
        QTest::newRow("alias reused in the list")
            << "SELECT InvoiceNum as [Invoice #], sum(Amount) as [Gross Amt], [Gross Amt] - "
               "Sum(AmtPaid) as [Open Amt] "
               "FROM INVOICES as I GROUP BY InvoiceNum HAVING sum(Amount - AmtPaid) > 0.01 ORDER "
               "BY InvoiceNum"
            << QStringList { "7|150.5|110.5" };
        // TOP has to take effect after the ordering, which puts the amount of 100 first. The
        // closing semicolon is allowed.
        QTest::newRow("TOP 1") << "SELECT TOP 1 OrderNum FROM Invoices ORDER BY Amount DESC;"
                               << QStringList { "1" };
        QTest::newRow("LIKE with *")
            << "SELECT W FROM Words WHERE W LIKE 'ba*'" << QStringList { "Banana" };
        QTest::newRow("LIKE with % and ?")
            << "SELECT W FROM Words WHERE W LIKE '%err?' OR W LIKE '_pple'"
            << QStringList { "cherry", "apple" };
        // NOT takes in the whole LIKE, and & binds before LIKE does. Otherwise NOT would apply to
        // FirstName alone.
        QTest::newRow("NOT LIKE over an expression")
            << "SELECT PassengerID FROM PassPickupLocation WHERE NOT FirstName & ' ' & LastName "
               "LIKE '%smi%'"
            << QStringList { "11" };
        // Nz without a second argument turns Null into empty text, the blank middle cell of the
        // second row.
        QTest::newRow("IIf and Nz with Null")
            << "SELECT IIf(FirstName Is Null, 'none', FirstName), Nz(FirstName), Nz(FirstName, "
               "'-') FROM PassPickupLocation ORDER BY PassengerID"
            << QStringList { "Pat|Pat|Pat", "none||-" };
        // The parentheses belong to the column and not to DISTINCT, so this is no function call.
        // ACME has two invoices in the range and appears once.
        QTest::newRow("DISTINCT(col)") << "SELECT Distinct(AccountID) FROM Invoices WHERE Date >= "
                                          "20240101 AND Date <= 20241231 ORDER BY AccountID"
                                       << QStringList { "ACME", "BETA" };
        QTest::newRow("DISTINCTROW")
            << "SELECT DISTINCTROW AccountID FROM Accounts WHERE AccountID = 'beta'"
            << QStringList { "BETA" };
        // Both invoice numbers are above NextNum 5, so that join keeps everything and the amount
        // leaves order 1.
        QTest::newRow("nested joins")
            << "SELECT I.OrderNum, A.LastName FROM ((Invoices AS I INNER JOIN Accounts AS A ON "
               "I.AccountID = A.AccountID) "
               "INNER JOIN NextNumber AS N ON N.NextNum < I.InvoiceNum) WHERE I.Amount > 60"
            << QStringList { "1|Acme" };
        // True is -1. The backslash divides whole numbers, giving 3, while / must give 3.5 even
        // between integers, where SQLite alone would give 3.
        QTest::newRow("True, Mod, \\ and negative literal")
            << "SELECT True, False, 7 Mod 3, 7 \\ 2, 7 / 2, 2 * -3, 1.5E2 FROM NextNumber"
            << QStringList { "-1|0|1|3|3.5|-6|150" };
        QTest::newRow("subquery in IN")
            << "SELECT LastName FROM Accounts WHERE AccountID in (Select AccountID From Invoices "
               "WHERE Date BETWEEN 20240201 AND 20240301)"
            << QStringList { "Beta" };
        // The returned value is the one after the update, 5 + 1, and the type is found regardless
        // of case.
        QTest::newRow("UPDATE RETURNING") << "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE "
                                             "Type = 'invoicenum' RETURNING NextNum"
                                          << QStringList { "6" };
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        QString error;
        QCOMPARE(Run(sql, &error), rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The column has numeric affinity, which leaves a text such as 3/5/2024 as text. A trigger
    // then sees typeof text and replaces it with the result of jet_cdate.
    void textIntoDateColumn_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("month first") << "3/5/2024"
                                     << "3/5/2024";
        QTest::newRow("leading zeros") << "07/04/2026"
                                       << "7/4/2026";
        QTest::newRow("ISO") << "2024-03-05"
                             << "3/5/2024";
        QTest::newRow("with time") << "3/5/2024 2:30 PM"
                                   << "3/5/2024 2:30:00 PM";
        // Text that can't be read as a date is kept as written, and Run() shows it so because it
        // is still of type text.
        QTest::newRow("not a date stays") << "next week"
                                          << "next week";
    }
    void textIntoDateColumn()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        QString error;
        // Covers the insert trigger. The returned rows are ignored, since an INSERT has none, and
        // the error text tells whether it worked.
        Run("INSERT INTO Reservations (ID, EventDate) VALUES (9, '" + written + "')", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Run("SELECT EventDate FROM Reservations WHERE ID = 9"), QStringList { read });
        // Covers the update trigger, on a row that held a number before.
        Run("UPDATE Reservations SET EventDate = '" + written + "' WHERE ID = 1", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Run("SELECT EventDate FROM Reservations WHERE ID = 1"), QStringList { read });
    }

    // What is inside quotes and brackets must reach SQLite as written.
    void literalsUntouched_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        QTest::newRow("text") << "SELECT 'a & b # c + d * e -- f' FROM T"
                              << "SELECT 'a & b # c + d * e -- f' FROM T";
        QTest::newRow("doubled apostrophe") << "SELECT 'O''Neil' FROM T"
                                            << "SELECT 'O''Neil' FROM T";
        // In Jet double quotes also enclose text, but in SQLite they enclose names, so the literal
        // changes its quotes and the doubled ones inside become single.
        QTest::newRow("double quotes are text") << "SELECT \"say \"\"hi\"\"\" FROM T"
                                                << "SELECT 'say \"hi\"' FROM T";
        // Bracketed names become double-quoted names, and the signs inside are not taken for
        // operators, dates or comments.
        QTest::newRow("bracketed names")
            << "SELECT [Trip #], [Rate ($/Hour)], [a+b*c--d&e] FROM T"
            << "SELECT \"Trip #\", \"Rate ($/Hour)\", \"a+b*c--d&e\" FROM T";
        // The comment ends at the line break and the text after it still counts, with one blank
        // between the tokens.
        QTest::newRow("comment dropped") << "SELECT a -- a & b\nFROM T"
                                         << "SELECT a FROM T";
    }
    void literalsUntouched()
    {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        // Translated without the cache, so the text compared is a fresh translation of this very
        // statement.
        const jet::Translated t = jet::TranslateUncached(sql.toStdString());
        QVERIFY2(t.ok(), t.error.c_str());
        QCOMPARE(QString::fromStdString(t.sql), translated);
    }

    // A message is part of the expected error and needn't be the whole of it.
    void errors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("open text") << "SELECT 'abc FROM T"
                                   << "Unterminated text literal";
        QTest::newRow("open bracket") << "SELECT [abc FROM T"
                                      << "Unterminated bracketed name";
        // The day is checked during translation, so the statement is refused before SQLite sees
        // it.
        QTest::newRow("bad date") << "SELECT * FROM T WHERE d = #2/30/2024#"
                                  << "Syntax error in date";
        // One call runs one statement; a second one is an error and is not silently ignored.
        QTest::newRow("two statements") << "DELETE FROM T; DELETE FROM U"
                                        << "after end of SQL statement";
        QTest::newRow("unbalanced") << "SELECT (a FROM T"
                                    << "Syntax error";
        QTest::newRow("extra parenthesis") << "SELECT a) FROM T"
                                           << "Unbalanced parentheses";
        QTest::newRow("argument count") << "SELECT Left(a) FROM T"
                                        << "Wrong number of arguments";
        QTest::newRow("dangling operator") << "SELECT a + FROM T"
                                           << "Syntax error near 'FROM'";
        QTest::newRow("empty") << " ; "
                               << "empty";
        // Nesting has a limit, so a hostile or broken statement ends in an error and not in an
        // exhausted stack.
        QTest::newRow("deep nesting")
            << "SELECT " + QString(500, '(') + "1" + QString(500, ')') << "nested too deeply";
        // Each use of the alias stands for the whole 100000-character text, so 201 uses would make
        // some 20 million characters out of a short statement. The translator has to refuse this
        // growth.
        QString uses = "SELECT '" + QString(100000, 'x') + "' AS a, a";
        for (int i = 0; i < 200; ++i)
            uses += " & a";
        QTest::newRow("long alias used often") << uses << "too complex";
    }

    // A flat run of operators, however long, is translated in one pass that asks its stop as
    // it goes (a statement's deadline, or an I/O thread's budget).
    void longRunsAskTheirStop_data()
    {
        // Each row builds one statement: the head, 50000 copies of the repeated part, then the
        // tail.
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("tail");
        QTest::newRow("*") << "SELECT 1" << "*1" << "";
        QTest::newRow("+ of columns") << "SELECT a" << " + a" << " FROM T";
        QTest::newRow("&") << "SELECT 'a'" << " & 'a'" << "";
        QTest::newRow("=") << "SELECT 1 FROM T WHERE a" << " = a" << "";
        QTest::newRow("AND") << "SELECT 1 FROM T WHERE a = 1" << " AND a = 1" << "";
        QTest::newRow("Mod") << "SELECT 7" << " Mod 3" << "";
        QTest::newRow("signs") << "SELECT " << "- " << "1";
        QTest::newRow("insert values")
            << "INSERT INTO T (a) VALUES (1" << "\\1" << ")";
    }
    void longRunsAskTheirStop()
    {
        QFETCH(QString, head);
        QFETCH(QString, repeated);
        QFETCH(QString, tail);
        const std::string sql = (head + repeated.repeated(50000) + tail).toStdString();
        int asked = 0;
        // The answer is yes at the first question, so the translation must end there with a single
        // count.
        const jet::StopCheck stopAtOnce { [](void* n) { return ++*static_cast<int*>(n) > 0; },
            &asked };
        const jet::Translated stopped = jet::Translate(sql, stopAtOnce);
        // A stopped translation has its own flag, so a caller can tell it from a faulty statement.
        QVERIFY(stopped.stopped);
        QCOMPARE(asked, 1);
        // The same text again without a stop: the broken-off attempt must not be remembered and
        // handed back as the result.
        const jet::Translated whole = jet::Translate(sql);
        QVERIFY2(whole.ok(), whole.error.c_str());
        // The wrapping of each operator is the same few characters, however far in.
        QVERIFY2(whole.sql.size() < 40 * sql.size(), qPrintable(QString::number(whole.sql.size())));
    }
    void errors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        const jet::Translated t = jet::Translate(sql.toStdString());
        // The translator itself must report the error. The tables named in these rows don't exist,
        // and nothing is run.
        QVERIFY(!t.ok());
        QVERIFY2(QString::fromStdString(t.error).contains(message), t.error.c_str());
    }

    // A statement of a shape translated before comes from the shape's slots, its literals
    // apart: one that differs in any other token, or whose literal the translator reads (TOP
    // n, a text as an alias, an alias named after), is translated as it is alone.
    void shapeTranslatesAsAlone_data()
    {
        // Warming the shape several times with different literals gives the translator the chance
        // to learn it before the probe arrives.
        QTest::addColumn<QString>("warm"); // translated with %1 = 1, 2 and 3 first
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("apart"); // the probe's literals come apart
        // QString::arg replaces both marks, so k = 2 gives b = 'x2' AND c = 2.
        const QString filter = QStringLiteral("SELECT a FROM T WHERE b = 'x%1' AND c = %1");
        QTest::newRow("another literal")
            << filter << QStringLiteral("SELECT a FROM T WHERE b = \"it's\" AND c = 7.5") << true;
        // The quotes around a text and the value inside it are not part of the shape, so a
        // double-quoted text fits where a single-quoted one was.
        QTest::newRow("blanks and comments between its tokens")
            << filter
            << QStringLiteral("SELECT a\tFROM T -- a note 'x' 1\r\nWHERE /* b = 1 */ b = 'y'  AND c=2")
            << true;
        QTest::newRow("quotes doubled, a number's exponent")
            << filter << QStringLiteral("SELECT a FROM T WHERE b = 'it''s ''' AND c = 1.5e-3") << true;
        QTest::newRow("a number without its whole part")
            << filter << QStringLiteral("SELECT a FROM T WHERE b = \"\" AND c = .5") << true;
        // 1.2.3 is not a single number, so the probe doesn't fit the learned shape and must give
        // what it gives alone, error or not.
        QTest::newRow("a number with two points")
            << filter << QStringLiteral("SELECT a FROM T WHERE b = 'x' AND c = 1.2.3") << false;
        QTest::newRow("a text not ended")
            << filter << QStringLiteral("SELECT a FROM T WHERE b = 'x AND c = 1") << false;
        QTest::newRow("a word's case")
            << filter << QStringLiteral("SELECT a FROM T where b = 'x' AND c = 1") << false;
        // After BY the 2 names the second result column and is no value to compare with, so it
        // must survive the split unchanged.
        QTest::newRow("a literal after BY")
            << QStringLiteral("SELECT a, b FROM T WHERE c = %1 ORDER BY 2")
            << QStringLiteral("SELECT a, b FROM T WHERE c = 8 ORDER BY 2") << true;
        // Written with a blank inside, the signs are two tokens and no longer the operator that
        // was learned.
        QTest::newRow("an operator of two characters")
            << QStringLiteral("SELECT a FROM T WHERE b <= '%1' AND c <> %1")
            << QStringLiteral("SELECT a FROM T WHERE b < = 'x' AND c < > 1") << false;
        // The minus sign is a token of its own, so this shape is new although the number after it
        // fits.
        QTest::newRow("an operator of two characters, a sign after")
            << QStringLiteral("SELECT a FROM T WHERE b <= '%1' AND c <> %1")
            << QStringLiteral("SELECT a FROM T WHERE b<='x' AND c<>-1") << false;
        QTest::newRow("an operator of two characters, as written")
            << QStringLiteral("SELECT a FROM T WHERE b <= '%1' AND c <> %1")
            << QStringLiteral("SELECT a FROM T WHERE b<='x' AND c<>1") << true;
        QTest::newRow("another name")
            << filter << QStringLiteral("SELECT a FROM T WHERE [b c] = 'x' AND c = 1") << false;
        QTest::newRow("another operator")
            << filter << QStringLiteral("SELECT a FROM T WHERE b <> 'x' AND c = 1") << false;
        // The kind of a literal belongs to the shape, because it decides the translation: two
        // texts are joined by + and two numbers are added.
        QTest::newRow("a number for a text")
            << QStringLiteral("SELECT '%1' + 'a' FROM T") << QStringLiteral("SELECT 1 + 2 FROM T")
            << false;
        QTest::newRow("a date") << QStringLiteral("SELECT a FROM T WHERE d = #1/%1/2026#")
                                << QStringLiteral("SELECT a FROM T WHERE d = #1/5/2026#") << false;
        // The translator reads the number after TOP itself, so it can't be left open as a literal.
        QTest::newRow("top") << QStringLiteral("SELECT TOP %1 a FROM T")
                             << QStringLiteral("SELECT TOP 9 a FROM T") << false;
        QTest::newRow("a text as an alias") << QStringLiteral("SELECT a AS '%1' FROM T")
                                            << QStringLiteral("SELECT a AS 'b' FROM T") << false;
        QTest::newRow("an alias named after")
            << QStringLiteral("SELECT %1 AS [5], [5] + 1 FROM T")
            << QStringLiteral("SELECT 5 AS [5], [5] + 1 FROM T") << false;
    }
    void shapeTranslatesAsAlone()
    {
        QFETCH(QString, warm);
        QFETCH(QString, probe);
        QFETCH(bool, apart);
        jet::Literals literals;
        // The last of these calls may leave its own pieces in literals, and the same object goes
        // on to the probe.
        for (int k = 1; k <= 3; ++k)
            QVERIFY(jet::Translate(warm.arg(k).toStdString(), {}, literals).ok());
        const std::string sql = probe.toStdString();
        // This call must clear what the warming left behind, or the check of pieces below would
        // fail for the rows that expect none.
        const jet::Translated t = jet::Translate(sql, {}, literals);
        const jet::Translated alone = jet::TranslateUncached(sql);
        QCOMPARE(t.sql, alone.sql);
        // Errors are compared too, so a malformed probe must report what it reports on its own.
        QCOMPARE(t.error, alone.error);
        QCOMPARE(!literals.pieces.empty(), apart);
        if (!apart)
            return;
        // Pieces and literals alternate and begin and end with a piece: two literals lie between
        // three pieces.
        QCOMPARE(literals.pieces.size(), literals.literals.size() + 1);
        std::string filled = literals.pieces[0];
        for (std::size_t k = 0; k < literals.literals.size(); ++k) {
            const jet::Literals::Literal& literal = literals.literals[k];
            // A text is held without its quotes and undoubled, so they are put back here: it's
            // becomes 'it''s'. A number is inserted as it stands.
            filled += literal.text
                ? "'" + QString::fromStdString(literal.value).replace("'", "''").toStdString() + "'"
                : literal.value;
            filled += literals.pieces[k + 1];
        }
        // Filling the literals back in must give the very SQL that the call returned, so either
        // form can be run.
        QCOMPARE(filled, t.sql);
    }

    void cacheIsSharedAcrossThreads()
    {
        std::vector<std::thread> threads;
        // The threads just count mismatches and leave the checking to the test's own thread, as a
        // failed QCOMPARE inside the lambda would merely return from the lambda.
        std::atomic<int> wrong { 0 };
        // Each thread takes its own copy of k, because the loop variable changes while the threads
        // run.
        for (int k = 0; k < 4; ++k)
            threads.emplace_back([&, k] {
                for (int n = 0; n < 3000; ++n) {
                    // 7 and 2500 share no factor, so a thread meets 2500 different statements
                    // before its last 500 rounds repeat earlier ones. The offset k shifts the
                    // threads against each other, so they ask for the same statements at different
                    // times.
                    const std::string sql
                        = "SELECT a & b FROM T WHERE ID = " + std::to_string((n * 7 + k) % 2500);
                    const jet::Translated t = jet::Translate(sql);
                    if (t.sql != jet::TranslateUncached(sql).sql)
                        ++wrong;
                }
            });
        // Joined before the count is read, and before the vector goes away: destroying a thread
        // that is still joinable ends the program.
        for (auto& t : threads)
            t.join();
        QCOMPARE(wrong.load(), 0);
    }
};

TAVELLE_TEST_MAIN(TestJetSql)
#include "tst_jetsql.moc"
