/*
 * Asks SQLite how it would run the office's daily statements, and fails when a plan lacks a step
 * it must have, walks a table without leave or builds an index for one statement. Two company
 * files are set up before the first test and stay open until the last: one made new, one made
 * without indexes and then upgraded. Statements in Jet's dialect are translated first, then
 * explained without being run, and the plan's lines are compared as text. Further tests check that
 * an upgrade adds the indexes to older files, and that the change counts shown in the lists equal
 * the stored ones.
 */
#include "companyschema.h"
#include "frmAccounts.h"
#include "frmSystemMessages.h"
#include "jetsql.h"
#include "listlimit.h"
#include "modARAging.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modAvailabilityBoard.h"
#include "modBatchInvoices.h"
#include "modCommissionPayable.h"
#include "modDriverCommission.h"
#include "modDriverServices.h"
#include "modInvoiceFiles.h"
#include "modInvoiceList.h"
#include "modInvoiceTools.h"
#include "modInvoices.h"
#include "modInvoicing.h"
#include "modPayables.h"
#include "modPaymentRecord.h"
#include "modPaymentStatements.h"
#include "modReceivePaymentList.h"
#include "modReservationList.h"
#include "modRunSheets.h"
#include "modTripListQuery.h"
#include "modVendors.h"
#include "recordversion.h"
#include "reportpages.h"
#include "serviceclock.h"
#include "testenv.h"
#include "tripreceipts.h"

#include <QSet>

// The plans SQLite makes for the statements of the office's daily paths, as the programs
// build them and the service translates them: each must search its index, never walk the
// whole table or build an index of its own, in a new company file and in an older file
// brought up to date.
class TestPathPlans : public QObject {
    Q_OBJECT
    sqlite3* m_new = nullptr;
    // Shared by the tests like the new file's connection: opened in initTestCase, closed in
    // cleanupTestCase. What one test writes is still there for the next, so a test that needs
    // particular rows has to clear and insert them itself, as listCountsReadInOneJoin does.
    sqlite3* m_upgraded = nullptr;

    // Gives a connection ready for the programs' statements, or null when the file cannot be
    // opened, which the callers check with QVERIFY. SQLite creates the file when it does not exist
    // yet, so a new name is enough to start from an empty database.
    static sqlite3* Open(const QString& name)
    {
        sqlite3* db = nullptr;
        // SQLite takes the file name as UTF-8. The temporary byte array lives until the end of the
        // whole expression, so the pointer taken from it stays valid during the call.
        if (sqlite3_open((testenv::Dir() + u'/' + name).toUtf8().constData(), &db) != SQLITE_OK)
            return nullptr;
        // Functions and collations registered with SQLite belong to a connection and are not
        // stored in the file. Every handle therefore needs these two calls before its first
        // statement, also when it opens a file that an earlier handle had already set up.
        jet::RegisterExtensions(db);
        RegisterServiceClock(db);
        return db;
    }

    // Takes the expected names from CompanyIndexes(), so an index added to the schema is checked
    // here without a change to this test. It looks at names only, not at the columns an index
    // covers. A failed check returns from this helper alone: the test is marked as failed, but its
    // caller goes on with the next line.
    static void HasEveryIndex(sqlite3* db)
    {
        for (const SchemaIndex& index : CompanyIndexes()) {
            const std::string sql
                = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '"
                + index.name + "'";
            sqlite3_stmt* stmt = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
            // An index name is unique within a database, so the count is 1 when the index is there
            // and 0 when it is not. The name is the failure message, because the loop would
            // otherwise not tell which index is absent.
            QVERIFY2(sqlite3_column_int(stmt, 0) == 1, index.name.c_str());
            sqlite3_finalize(stmt);
        }
    }

    // Runs one statement or several separated by semicolons, in order, and stops at the first that
    // fails. Nothing here opens a transaction, so unless the text does so itself, the statements
    // before the failing one keep their effect.
    static bool Exec(sqlite3* db, const std::string& sql)
    {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The plan's lines, one per step ("SEARCH I USING INDEX ... (AccountID=?)").
    static QStringList Plan(sqlite3* db, const QString& jetSql)
    {
        // A statement that cannot be translated or prepared comes back as a plan of one line
        // holding the error. The callers look for expected steps in the list, do not find them,
        // and print the whole list, so the error text shows up in the failure message.
        const jet::Translated t = jet::Translate(jetSql.toStdString());
        if (!t.ok())
            return { QStringLiteral("translation failed: ") + QString::fromStdString(t.error) };
        sqlite3_stmt* stmt = nullptr;
        // With this prefix SQLite only describes the plan. The UPDATE, DELETE and INSERT
        // statements among the paths can therefore be checked without changing a row, and the
        // order in which the paths are tested does not matter.
        const std::string sql = "EXPLAIN QUERY PLAN " + t.sql;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return { QStringLiteral("not prepared: ") + QString::fromUtf8(sqlite3_errmsg(db)) };
        // Column 3 of each result row is the readable text of a step. The columns before it place
        // the step in the plan's tree and are dropped, so a step of a sub-select stands in the
        // list beside those of the outer statement and can be expected in the same way.
        QStringList lines;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        return lines;
    }

private Q_SLOTS:
    // Qt Test runs this slot before all the others and skips them when it fails, so the tests may
    // use both connections without checking them for null.
    void initTestCase()
    {
        std::string error;
        m_new = Open(QStringLiteral("new.db"));
        QVERIFY(m_new);
        QVERIFY2(CreateCompanySchema(m_new, &error), error.c_str());

        // A file of the schema before the indexes, holding trips and reservations already.
        m_upgraded = Open(QStringLiteral("older.db"));
        QVERIFY(m_upgraded);
        // The tables are created from today's definitions, columns included, but none of the
        // separate index statements is run. The upgrade below thus has every one of those indexes
        // still to make, which upgradeIndexesStoredRows then checks.
        for (const SchemaTable& table : CompanyTables())
            QVERIFY(Exec(m_upgraded, CreateTableSql(table)));
        // The version number 3 is what makes this file an older one to the upgrade. The rows go in
        // before any separate index exists: order 1 on 2 July 2026 without a commission payment,
        // order 2 on 3 July with payment 42, and a reservation whose EventDate 46205 is 2 July
        // 2026 as a count of days from 30 December 1899.
        QVERIFY(Exec(m_upgraded,
            "PRAGMA user_version = 3; "
            "INSERT INTO Accounts (AccountID, LastName) VALUES ('ACC0001', 'Lee'); "
            "INSERT INTO Invoices (Date, AccountID, OrderNum, InvoiceNum, CommissionPaymentID) "
            "VALUES (20260702, 'ACC0001', 1, 0, 0), (20260703, 'ACC0001', 2, 7, 42); "
            "INSERT INTO Reservations (ID, EventDate, AccountID) VALUES (1, 46205, 'ACC0001')"));
        // Has to come after the rows are stored. Run on empty tables, it would say nothing about
        // whether an index made later takes in the rows that were there before it.
        QVERIFY2(UpgradeCompanySchema(m_upgraded, &error), error.c_str());
    }

    void cleanupTestCase()
    {
        // Qt Test calls this slot even when initTestCase failed. A connection that was never
        // opened is then still null, and sqlite3_close does nothing with a null handle.
        sqlite3_close(m_new);
        sqlite3_close(m_upgraded);
    }

    // The upgrade made every index over the rows already stored.
    void upgradeIndexesStoredRows()
    {
        HasEveryIndex(m_upgraded);
        // INDEXED BY makes SQLite refuse the statement if it cannot use the named index, so the
        // answer surely comes from the index's own entries. The account is written in lower case
        // while the row holds ACC0001. Of its two trips, the one of 20260702 falls below the lower
        // date, which leaves order 2 as the single row before SQLITE_DONE.
        sqlite3_stmt* stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_upgraded,
                     "SELECT OrderNum FROM Invoices INDEXED BY Invoices_AccountDate WHERE "
                     "AccountID = 'acc0001' AND Date >= 20260703",
                     -1, &stmt, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW); // the index compares accounts as Jet does
        QCOMPARE(sqlite3_column_int(stmt, 0), 2);
        QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        // The same proof for the payment index: of the two stored trips only order 2 carries
        // payment 42, the other has 0. Without an entry for the old row the step would give
        // SQLITE_DONE instead of a row.
        QCOMPARE(sqlite3_prepare_v2(m_upgraded,
                     "SELECT OrderNum FROM Invoices INDEXED BY Invoices_CommissionPaymentID WHERE "
                     "CommissionPaymentID = 42",
                     -1, &stmt, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(stmt, 0), 2);
        sqlite3_finalize(stmt);
        // A second upgrade of the same file must report success too, although every index it could
        // want to make is already there.
        std::string error;
        QVERIFY2(UpgradeCompanySchema(m_upgraded, &error), error.c_str()); // once is enough
    }

    // A file of an earlier schema that holds every index but those added after it gets
    // them too: the payment indexes after 4; the trips still owing, the unprinted and a
    // payee's payments and the accounts' names after 10.
    void upgradeOfTheLastVersionAddsTheNewIndexes_data()
    {
        // The column "added" names the indexes that the test takes out of a complete file before
        // upgrading it. The row for version 4 drops only its three, so the four of the row for
        // version 10 are already in that file. The upgrade from 4 must therefore cope with indexes
        // that exist as well as make those that do not.
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("4") << 4
                           << QStringList { "Invoices_CommissionPaymentID",
                                  "PaymentsHeader_PaymentID", "APLedger_PaymentID" };
        QTest::newRow("10") << 10
                            << QStringList { "Invoices_AccountOwing", "PaymentsHeader_Unprinted",
                                   "PaymentsHeader_Payee", "Accounts_Name" };
    }
    // Builds an older file backwards: the complete schema of today, less the named indexes, with
    // the version number set back. Everything else in the file is current, so the test speaks of
    // the indexes alone and not of other changes between the versions.
    void upgradeOfTheLastVersionAddsTheNewIndexes()
    {
        QFETCH(int, version);
        QFETCH(QStringList, added);
        // One file for each data row, version4.db and version10.db, so that the second row does
        // not start from what the first one left behind.
        sqlite3* db = Open(QStringLiteral("version%1.db").arg(version));
        QVERIFY(db);
        std::string error;
        QVERIFY2(CreateCompanySchema(db, &error), error.c_str());
        for (const QString& index : added)
            QVERIFY(Exec(db, "DROP INDEX " + index.toStdString()));
        // Set after the schema has been created and the indexes dropped, so that 4 or 10 is the
        // number the upgrade finds. UpgradeCompanySchema gets only the connection and a place for
        // its error, so the file itself has to say how old it is.
        QVERIFY(Exec(db, "PRAGMA user_version = " + std::to_string(version)));
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        HasEveryIndex(db);
        sqlite3_close(db);
    }

    // Qt Test calls this before plans() to collect the rows. The values handed to the statement
    // builders need not match any stored row, because the statements are never run. They are
    // chosen for the shape they give the statement: which columns are compared, and whether a
    // range has one end or two.
    void plans_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("steps");
        // One statement to be planned. The name is a plain C string because it goes through the
        // "%s" of QTest::addRow, and the statement is in Jet's dialect, since Plan() translates it
        // first. A step must equal a whole line of the plan: the check looks for equal strings in
        // the list, not for parts of a line.
        struct Path {
            const char* name;
            QString sql;
            QStringList steps; // each must be a line of the plan, in any order
        };
        // Trips hold their date as a number such as 20260702, while reservations hold a count of
        // days. That is why one month appears in several forms below: as typed text for the
        // filters, as eight digits for trips and as a day count for run sheets.
        const DateRange july
            = InvoiceDateRange(QStringLiteral("07/01/2026"), QStringLiteral("07/31/2026"));
        const QString account = QStringLiteral("ACC0001");
        // SQLite names a table in the plan by its alias when the statement gives it one. This line
        // therefore fits the statements that call Accounts "A", while accountById further down is
        // the same search in statements that use the table's own name.
        const QString byAccount
            = QStringLiteral("SEARCH A USING INDEX Accounts_AccountID (AccountID=?)");
        // The base of two further filters, each a copy with one more condition. The month alone
        // goes by Reservations_EventDate. With a vehicle type or an account added, the plan must
        // change to the index that begins with that column and goes on with the date, so that the
        // other reservations of the month are not read.
        ReservationListFilters month;
        month.eventDate = QStringLiteral("08/01/2026");
        month.eventDateTo = QStringLiteral("08/31/2026");
        ReservationListFilters vehicle = month;
        vehicle.vehicle = QStringLiteral("Sedan");
        // Twelve months instead of one: the plan must remain a search between two dates and not
        // turn into a walk of the table because the range is long.
        ReservationListFilters year;
        year.eventDate = QStringLiteral("08/01/2025");
        year.eventDateTo = QStringLiteral("07/31/2026");
        // Only the first day is given, so the statement has no upper limit and its step is
        // expected as "(EventDate>?)" without a second comparison.
        ReservationListFilters fromDay;
        fromDay.eventDate = QStringLiteral("08/01/2026");
        AccountListFilters named;
        named.lastName = QStringLiteral("Lee");
        ReservationListFilters accountFilter = month;
        accountFilter.accountId = account;
        // The three choices lead to three indexes over the same table: all drivers by the date
        // alone, one driver by driver and date, and one account's history by account and date.
        RunSheetChoice allDrivers;
        allDrivers.allDrivers = true;
        RunSheetChoice oneDriver;
        oneDriver.driver = QStringLiteral("Ann Lee");
        RunSheetChoice history;
        history.history = true;
        history.accountId = account;
        // Reservations count their days from 30 December 1899, as Jet does, so 3 August 2026 is
        // 46237. The history path starts at day - 90, which is 46147 or 5 May 2026.
        const int day = QDate(1899, 12, 30).daysTo(QDate(2026, 8, 3));
        // A booking of receipt 1001 on invoice 77 as the payments store it: two trips, one
        // paid in full, one in part.
        const QList<BookingStep> steps { { 1234, QStringLiteral("0"), 6000, true },
            { 1235, QStringLiteral("12.5"), 1500, false } };
        // The booking is encoded once and the same text is given to every payment statement below.
        // The guards built into these statements read the receipt as well, so their steps are
        // expected in the plan together with those of the trip or account that is written.
        BookingState paying;
        paying.kind = BookingState::Pay;
        paying.surplus = 'C';
        paying.steps = steps;
        const QString booking = EncodeBooking(paying);
        // The void goes over the same two trips. Its total of 7500 is the sum of the two step
        // amounts, 6000 and 1500, so the state agrees with itself if the steps are changed
        // together with it.
        BookingState voiding;
        voiding.kind = BookingState::Void;
        voiding.total = 7500;
        voiding.steps = steps;
        // These shared lines give the exact wording of SQLite: table or alias, index name, and in
        // brackets the columns that narrow the search. If an index is renamed or its columns
        // reordered, the text changes and all the paths that use the line fail together.
        const QString byInvoice
            = QStringLiteral("SEARCH Invoices USING INDEX Invoices_InvoiceNum (InvoiceNum=?)");
        const QString tripByOrder
            = QStringLiteral("SEARCH Invoices USING INDEX Invoices_OrderNum (OrderNum=?)");
        const QString receiptByInvoice
            = QStringLiteral("SEARCH ARReceipts USING INDEX ARReceipts_InvoiceNum (InvoiceNum=?)");
        PaymentRecord cheque;
        cheque.paymentId = 42;
        cheque.status = QStringLiteral("Open");
        cheque.lines = { { QStringLiteral("100"), QStringLiteral("Commission"), {} } };
        // A copy of the payment as it was loaded. Passing it to SavePaymentSQL asks for the
        // statements that write over an existing payment, while the path for a new payment passes
        // null instead and is expected to look into the payment index only.
        const PaymentRecord chequeLoaded = cheque;
        const QStringList chequeSave = SavePaymentSQL(cheque, &chequeLoaded);
        // The paths below pick these statements by position: 0 claims the delete, 2 removes the
        // lines, 3 frees the trips and 4 removes the header. A change of that order must be
        // followed there. They use value(), which gives an empty text for a position that does not
        // exist, so a shorter list fails on the absent step instead of reading past the end.
        const QStringList chequeDelete = DeletePaymentSQL(42);
        // The editor's rewrite is given the values the trip had when it was opened. The row to be
        // written is left empty, because the check is how order 1234 is found and not what is
        // stored in it. Only the first statement of the list is planned.
        const TripOpened opened { QStringLiteral("30"), QStringLiteral("0") };
        const QString editorRewrite = TripRewriteSQL(TripRow(), 1234, &opened).first();
        const QString headerById = QStringLiteral(
            "SEARCH PaymentsHeader USING INDEX PaymentsHeader_PaymentID (PaymentID=?)");
        const QString ledgerById
            = QStringLiteral("SEARCH APLedger USING INDEX APLedger_PaymentID (PaymentID=?)");
        // A payment belongs to few trips, so stamping, freeing and deleting must reach them by the
        // payment's number. Trips without a payment hold 0 in this column, which makes the same
        // index a poor choice for finding unpaid trips, as the next expectation shows.
        const QString tripsByPayment = QStringLiteral(
            "SEARCH Invoices USING INDEX Invoices_CommissionPaymentID (CommissionPaymentID=?)");
        // The commission range's unpaid trips: by date, not by the payment index's zeros.
        // Its sub-select of accounts walks the accounts' index once: a list as long as the
        // accounts, not the trips.
        const QStringList commissionRange = { QStringLiteral(
            "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND Date<?)"),
            QStringLiteral("SCAN Accounts USING COVERING INDEX Accounts_AccountID") };
        // The same search as byAccount for statements that give the table no alias. A step with
        // the wrong one of the two is not found, even though the index is the right one.
        const QString accountById
            = QStringLiteral("SEARCH Accounts USING INDEX Accounts_AccountID (AccountID=?)");
        // SQLite writes ">?" and "<?" in a plan for inclusive limits too, so this line also fits a
        // statement that uses >=, <= or BETWEEN. The plan cannot tell whether the first and last
        // day are part of the range.
        const QString tripsByDate
            = QStringLiteral("SEARCH Invoices USING INDEX Invoices_Date (Date>? AND Date<?)");
        // The account comes first in this index and the date second. That order lets one search
        // fix the account and then read a run of dates; with the date first, the trips of every
        // account in the period would have to be read.
        const QString tripsOfRange = QStringLiteral(
            "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND Date<?)");
        // A previous balance has no first day, only a limit above, so without an index limited to
        // what is owed the search would grow with the account's whole past. It is expected both
        // for one account and for the month's batch.
        const QString owingBefore = QStringLiteral(
            "SEARCH Invoices USING INDEX Invoices_AccountOwing (AccountID=? AND Date<?)");
        const QString reservationsByDate = QStringLiteral(
            "SEARCH Reservations USING INDEX Reservations_EventDate (EventDate>? AND EventDate<?)");
        // A walk of a whole index, which plans() accepts only because the paths that use it list
        // this very line. It fits the customers list and its export, which read every account and
        // want them in the order of the names.
        const QString accountsByName = QStringLiteral("SCAN Accounts USING INDEX Accounts_Name");
        // Stands for the last row of a page already read. Given to AgingSQL, it must turn the walk
        // of the open trips' index into a search that starts from its account, "(AccountID>?)", so
        // that a later page does not read the earlier ones again.
        AgingRow agingRow;
        agingRow.accountID = account;
        agingRow.invoiceDate = QStringLiteral("20260801");
        agingRow.invoiceNum = QStringLiteral("77");
        agingRow.orderNum = QStringLiteral("1234");
        // Each entry holds a name, the statement and the plan lines that must be there. Lines not
        // listed are judged in plans() only when they begin with SCAN or speak of an AUTOMATIC
        // index. A sort or some other search passes unnoticed, so a step that matters has to be
        // written down here. A walk of a whole index must be listed word for word.
        const QList<Path> paths = {
            { "trips list, one account",
                BuildTripListQuery(
                    QStringLiteral("20260601"), account, QStringLiteral("20260731"), {}, {}),
                { byAccount,
                    "SEARCH I USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND "
                    "Date<?)" } },
            { "trips list, two months",
                BuildTripListQuery(
                    QStringLiteral("20260601"), {}, QStringLiteral("20260731"), {}, {}),
                { "SEARCH I USING INDEX Invoices_Date (Date>? AND Date<?)", byAccount } },
            { "trips list, one order", BuildTripListQuery({}, {}, {}, QStringLiteral("1234"), {}),
                { "SEARCH I USING INDEX Invoices_OrderNum (OrderNum=?)", byAccount } },
            { "trips list, one invoice", BuildTripListQuery({}, {}, {}, {}, QStringLiteral("77")),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)", byAccount } },
            { "trip editor", LoadOrderRecordSQL(1234),
                { "SEARCH I USING INDEX Invoices_OrderNum (OrderNum=?)" } },
            { "trip editor's guarded rewrite", editorRewrite, { tripByOrder } },
            { "invoice stamp",
                InvoiceStampSQL(1001, account, july, QStringLiteral("Invoiced"), 20260801),
                { "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND "
                  "Date<?)",
                    "SEARCH O USING INDEX Invoices_InvoiceNum (InvoiceNum=?)" } },
            { "number on another account", InvoiceNumberOnOtherAccountSQL(1001, account),
                { byInvoice } },
            { "invoice rows", InvoiceSelectSQL(1001, account, july, QStringLiteral("Invoice")),
                { "SEARCH I USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND Date<?)",
                    byAccount } },
            { "statement rows", InvoiceSelectSQL(0, account, july, QStringLiteral("Statement")),
                { "SEARCH I USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND Date<?)",
                    byAccount } },
            { "current charges", CurrentChargesSQL(july.from, july.to, account),
                { "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND "
                  "Date<?)" } },
            { "previous balance", PreviousBalanceSQL(july.from, july.to, account),
                { owingBefore } },
            { "invoice charges", InvoiceChargesSQL(1001, account),
                { "SEARCH Invoices USING INDEX Invoices_InvoiceNum (InvoiceNum=?)" } },
            { "account credit", AccountCreditSQL(account),
                { "SEARCH Accounts USING INDEX Accounts_AccountID (AccountID=?)" } },
            { "credit used", LowerAccountCreditSQL(account, 500),
                { "SEARCH Accounts USING INDEX Accounts_AccountID (AccountID=?)" } },
            { "open total", OpenTotalSQL(account, july.from, july.to, 0),
                { "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND "
                  "Date<?)",
                    "SEARCH Accounts USING COVERING INDEX Accounts_AccountID (AccountID=?)" } },
            { "accounts of a period",
                AccountsWithActivitySQL(QStringLiteral("07/01/2026"), QStringLiteral("07/31/2026")),
                { "SEARCH Invoices USING INDEX Invoices_Date (Date>? AND Date<?)" } },
            { "accounts to invoice",
                AccountsWithOpenOrdersSQL(
                    QStringLiteral("07/01/2026"), QStringLiteral("07/31/2026")),
                { "SEARCH Invoices USING INDEX Invoices_Date (Date>? AND Date<?)" } },
            { "past invoice numbers", PastInvoiceNumbersSQL(20260601),
                { "SEARCH Invoices USING INDEX Invoices_Date (Date>?)" } },
            { "invoice payments", OpenTripsSQL(77), { byInvoice } },
            // A booking's guarded writes and the reads that plan them: each finds its trip,
            // receipt or account by its index, the guard's sub-selects too.
            { "payment step",
                BookingStepSQL(77, 1001, steps[1], true, QStringLiteral("APP"), booking),
                { tripByOrder, receiptByInvoice } },
            { "void step", BookingStepSQL(77, 1001, steps[0], false, {}, EncodeBooking(voiding)),
                { tripByOrder, receiptByInvoice } },
            { "payment plan",
                StorePlanSQL(77, 1001, booking,
                    StillHoldsCondition(QStringLiteral("NEW:C")) + NoOtherHolderCondition(77, 1001),
                    steps),
                { receiptByInvoice, byInvoice } },
            { "void plan",
                StorePlanSQL(77, 1001, EncodeBooking(voiding), VoidableCondition(77, 1001), steps),
                { receiptByInvoice, byInvoice } },
            { "void plan under this station's claim",
                StorePlanSQL(77, 1001, EncodeBooking(voiding),
                    VoidableCondition(77, 1001, QStringLiteral("CLAIM:m1")), steps),
                { receiptByInvoice, byInvoice } },
            // The units' statements: a payment's receipt written once, a void, a sale given
            // up, the card work of an invoice and of a station.
            { "receipt written once",
                ReceiptInsertOnceSQL(77, 1001, 2500, QStringLiteral("CASH"), QStringLiteral(" "),
                    QStringLiteral(" "), booking),
                { receiptByInvoice } },
            { "receipt voided", VoidReceiptSQL(77, 1001, QStringLiteral("CLAIM:m1")),
                { receiptByInvoice } },
            { "card sale given up", SaleRemovedSQL(77, 1001, QStringLiteral("SALE:N")),
                { receiptByInvoice } },
            { "card sales under way", PendingSaleRowsSQL(77, 1001), { receiptByInvoice } },
            { "card work of an invoice", CardWorkSQL(77),
                { "SEARCH ARReceipts USING INDEX ARReceipts_Pending (InvoiceNum=?)" } },
            // Each time Receive Payments opens: only the receipts with a booking under way.
            { "card work of a station", CardWorkSQL(0, QStringLiteral("m1")),
                { "SCAN ARReceipts USING INDEX ARReceipts_Pending" } },
            { "a station's sign of life",
                StationSignSQL(QStringLiteral("m1"), QStringLiteral("f"),
                    { { 77, 1001, QStringLiteral("CLAIM:m1") } }),
                { "SEARCH Stations USING INDEX Stations_StationID (StationID=?)",
                    receiptByInvoice } },
            { "a station's first card work",
                StationKnownSQL(QStringLiteral("m1"), QStringLiteral("f"), QStringLiteral("host")),
                { "SEARCH Stations USING INDEX Stations_StationID (StationID=?)" } },
            { "the stations' last signs", StationSignsSQL({ QStringLiteral("m1") }),
                { "SEARCH Stations USING INDEX Stations_StationID (StationID=?)" } },
            { "open trips as read",
                OpenTripsAsReadGuards(77, { { 5, QStringLiteral("0"), QStringLiteral("120") } })
                    .value(0)
                    .sql,
                { byInvoice } },
            { "receipt claimed for a card void",
                ClaimReceiptSQL(77, 1001, QStringLiteral("CLAIM:m1")), { receiptByInvoice } },
            { "card sales not answered", PendingSalesSQL(77), { receiptByInvoice } },
            { "card sale approved",
                SaleApprovedSQL(77, 1001, 2500, QStringLiteral("APP"), QStringLiteral("4111"),
                    QStringLiteral("1228"), QStringLiteral("SALE:N"), booking),
                { receiptByInvoice } },
            { "card sale that took nothing", SaleEndedSQL(77, 1001), { receiptByInvoice } },
            { "booking carried on", AdvanceBookingSQL(77, 1001, booking, QString()),
                { receiptByInvoice } },
            { "overpayment credited",
                CreditOverpaymentSQL(77, 1001, account, 2500, QStringLiteral("10"), booking),
                { accountById, receiptByInvoice } },
            { "credit step begun",
                AdvanceBookingSQL(77, 1001, booking, QStringLiteral("CREDIT:10:2500:m1"))
                    + NoOtherCreditStepCondition(account, 77, 1001),
                { receiptByInvoice } },
            { "credit step taken over",
                AdvanceBookingSQL(77, 1001, booking, QStringLiteral("CREDIT:10:2500:m2"))
                    + CreditStillHoldsCondition(account, QStringLiteral("10")),
                { receiptByInvoice, accountById } },
            { "another receipt's credit step", OtherCreditStepSQL(account, 77, 1001),
                { receiptByInvoice } },
            { "surcharge line", SurchargeLineSQL(77, account, 2500, 20260731, 9001, 1001, booking),
                { "SEARCH Invoices USING COVERING INDEX Invoices_OrderNum (OrderNum=?)",
                    receiptByInvoice } },
            { "receipt voided", MarkVoidedSQL(77, 1001, EncodeBooking(voiding)),
                { receiptByInvoice } },
            { "a receipt's booking", ReceiptReadSQL(77, 1001), { receiptByInvoice } },
            { "receipts left unbooked", UnbookedReceiptsSQL(77), { receiptByInvoice } },
            { "receipt holding steps", StepHolderSQL(77, 1001), { receiptByInvoice } },
            { "trips of the steps", StepTripsSQL(77, steps), { byInvoice } },
            { "trips a receipt paid", ReceiptPaidTripsSQL(77, 1001), { byInvoice } },
            { "a trip's receipts", TripReceiptRowsSQL(7001), { receiptByInvoice } },
            { "what a trip's receipts stand for", TripReceivedSQL(7001), { receiptByInvoice } },
            { "a trip's receipt covered", TripReceiptCoveredSQL(7001, 1001), { receiptByInvoice } },
            { "a trip's books", TripBooksGapSQL(7001), { receiptByInvoice } },
            { "paid trips", PaidTripsSQL(77), { byInvoice } },
            { "invoice account", SurplusAccountSQL(77), { byInvoice } },
            { "invoice date", InvoiceDateSQL(77), { byInvoice } },
            { "trips to stamp", TripsToStampSQL(account, july),
                { "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND "
                  "Date<?)" } },
            { "credit taken", TakeAccountCreditSQL(account, -2500), { accountById } },
            // A cheque payment's guarded writes, and the commission payable that stamps and
            // frees a payment's trips: the trips by their payment, never all of them.
            { "cheque marked printed", MarkPrintedSQL(42, 1001), { headerById } },
            { "cheque mark taken back",
                UnmarkPrintedSQL(cheque, QStringLiteral("Open"), QStringLiteral("0")),
                { headerById } },
            { "payment saved over the one loaded", chequeSave.first(), { headerById } },
            { "new payment's header", SavePaymentSQL(cheque, nullptr).first(),
                { "SEARCH PaymentsHeader USING COVERING INDEX PaymentsHeader_PaymentID "
                  "(PaymentID=?)" } },
            { "payment's lines written again", chequeSave.value(1), { ledgerById } },
            { "payment delete claimed", chequeDelete.value(0), { headerById } },
            { "payment deleted, its lines", chequeDelete.value(2), { ledgerById, headerById } },
            { "payment deleted, its trips", chequeDelete.value(3), { tripsByPayment, headerById } },
            { "payment deleted, its header", chequeDelete.value(4), { headerById } },
            { "voided payment's trips", ReleaseTripsSQL(42), { tripsByPayment } },
            { "commission stamped", StampedCommissionSQL(42), { tripsByPayment } },
            { "commission to pay",
                UnpaidCommissionSQL(QStringLiteral("Ann Lee"), 20260701, 20260731),
                commissionRange },
            { "commission stamp",
                CommissionStampSQL(42, QStringLiteral("Ann Lee"), 20260701, 20260731),
                commissionRange },
            { "cancel invoice",
                QStringLiteral("UPDATE Invoices SET InvoiceNum = 0, UserDefinedAmount2 = 0 WHERE "
                               "InvoiceNum = 77"),
                { "SEARCH Invoices USING INDEX Invoices_InvoiceNum (InvoiceNum=?)" } },
            { "receipts of an invoice",
                QStringLiteral("SELECT InvoiceNum as [Inv #], ReceiptNum as [Receipt #], "
                               "ReceiptDate as [Date], "
                               "Amount FROM ARReceipts WHERE InvoiceNum = 77"),
                { "SEARCH ARReceipts USING INDEX ARReceipts_InvoiceNum (InvoiceNum=?)" } },
            { "one receipt",
                QStringLiteral("SELECT Amount, Voided FROM ARReceipts WHERE InvoiceNum = 77 and "
                               "ReceiptNum = 2"),
                { "SEARCH ARReceipts USING INDEX ARReceipts_InvoiceNum (InvoiceNum=?)" } },
            // Every account's aging walks the open trips' own index in its order: a walk as
            // long as the open trips, never as the company's.
            { "aging, summary", AgingSQL(AgingView::Summary, {}, nullptr, kAgingPageRows),
                { "SCAN I USING COVERING INDEX Invoices_Aging", byAccount } },
            { "aging, invoice view", AgingSQL(AgingView::ByInvoice, {}, nullptr, kAgingPageRows),
                { "SCAN I USING COVERING INDEX Invoices_Aging", byAccount } },
            { "aging, order view", AgingSQL(AgingView::ByOrder, {}, nullptr, kAgingPageRows),
                { "SCAN I USING COVERING INDEX Invoices_Aging" } },
            // A next page starts at the last account read.
            { "aging, order view's next page", AgingSQL(AgingView::ByOrder, {}, &agingRow, kAgingPageRows),
                { "SEARCH I USING INDEX Invoices_Aging (AccountID>?)" } },
            // Its accounts' names, once each: those with open trips, by the open trips' index.
            { "aging, order view's names", AgingNamesSQL({}, {}, kAgingPageRows),
                { "SEARCH A USING INDEX Accounts_AccountID (AccountID=?)",
                    "SEARCH I USING COVERING INDEX Invoices_Aging (AccountID>?)" } },
            { "aging, order view's next names", AgingNamesSQL({}, account, kAgingPageRows),
                { "SEARCH A USING INDEX Accounts_AccountID (AccountID=?)",
                    "SEARCH I USING COVERING INDEX Invoices_Aging (AccountID>?)" } },
            { "aging, one account's name", AgingNamesSQL(account), { byAccount } },
            { "aging, summary's next page", AgingSQL(AgingView::Summary, {}, &agingRow, kAgingPageRows),
                { "SEARCH I USING INDEX Invoices_Aging (AccountID>?)", byAccount } },
            // The payments lists and a payment's details: the payee by its id.
            { "payments printed", PaymentListSQL(0, false, {}, 1),
                { "SEARCH A USING INDEX VendorMaster_VendorID (VendorID=?) LEFT-JOIN" } },
            { "payment's details", PaymentHeaderSQL(42),
                { "SEARCH PH USING INDEX PaymentsHeader_PaymentID (PaymentID=?)",
                    "SEARCH V USING INDEX VendorMaster_VendorID (VendorID=?) LEFT-JOIN" } },
            { "aging, one account", AgingSQL(AgingView::ByInvoice, account),
                { "SEARCH I USING INDEX Invoices_Aging (AccountID=? AND InvoiceNum>?)", byAccount } },
            { "aging, one account's trips", AgingSQL(AgingView::ByOrder, account),
                { "SEARCH I USING INDEX Invoices_AccountDate (AccountID=?)" } },
            { "reservation list, one month",
                ReservationListSQL(month, QStringLiteral("MM/DD/YYYY")),
                { "SEARCH Reservations USING INDEX Reservations_EventDate (EventDate>? AND "
                  "EventDate<?)" } },
            { "reservation list, one vehicle type",
                ReservationListSQL(vehicle, QStringLiteral("MM/DD/YYYY")),
                { "SEARCH Reservations USING INDEX Reservations_VehicleTypeDate (cboVehicleType=? "
                  "AND "
                  "EventDate>? AND EventDate<?)" } },
            { "reservation list, one account",
                ReservationListSQL(accountFilter, QStringLiteral("MM/DD/YYYY")),
                { "SEARCH Reservations USING INDEX Reservations_AccountDate (AccountID=? AND "
                  "EventDate>? AND "
                  "EventDate<?)" } },
            { "board, vehicle type month",
                BoardMonthSQL(BoardChooser::VehicleType, QStringLiteral("Sedan"), QDate(2026, 8, 1),
                    QDate(2026, 8, 31)),
                { "SEARCH Reservations USING INDEX Reservations_VehicleTypeDate (cboVehicleType=? "
                  "AND "
                  "EventDate>? AND EventDate<?)" } },
            { "board, driver day",
                BoardDaySQL(BoardChooser::Driver, QStringLiteral("Ann Lee"), QDate(2026, 8, 3)),
                { "SEARCH Reservations USING INDEX Reservations_DriverDate (DriverID=? AND "
                  "EventDate=?)" } },
            { "board, previous day",
                BoardPreviousDaySQL(
                    BoardChooser::VehicleType, QStringLiteral("Sedan"), QDate(2026, 8, 2), true),
                { "SEARCH Reservations USING INDEX Reservations_VehicleTypeDate (cboVehicleType=? "
                  "AND "
                  "EventDate=?)" } },
            { "run sheets, every driver", RunSheetSQL(allDrivers, day, day),
                { "SEARCH Reservations USING INDEX Reservations_EventDate (EventDate>? AND "
                  "EventDate<?)" } },
            { "run sheet, one driver", RunSheetSQL(oneDriver, day, day),
                { "SEARCH Reservations USING INDEX Reservations_DriverDate (DriverID=? AND "
                  "EventDate>? AND "
                  "EventDate<?)" } },
            { "reservation history, one account", RunSheetSQL(history, day - 90, day),
                { "SEARCH Reservations USING INDEX Reservations_AccountDate (AccountID=? AND "
                  "EventDate>? AND "
                  "EventDate<?)" } },
            { "greeting sign", GreetSignSQL(4567),
                { "SEARCH Reservations USING INDEX Reservations_ID (ID=?)" } },
            // Receive Payments' list: one account's open invoices by its open trips, not its
            // years of paid ones; with the paid ones its trips by the account; every
            // account's open invoices by the open trips; a number skipped to by the invoice
            // index.
            { "receive payments, one account open", ReceivePaymentQuery(account, {}, false),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)", "LIST SUBQUERY 1",
                    "SEARCH Invoices USING INDEX Invoices_OpenAccount (AccountID=? AND "
                    "InvoiceNum>?)",
                    byAccount } },
            { "receive payments, one account paid too", ReceivePaymentQuery(account, {}, true),
                { "SEARCH I USING INDEX Invoices_AccountDate (AccountID=?)", byAccount } },
            { "receive payments, one account from a number",
                ReceivePaymentQuery(account, QStringLiteral("1000"), false),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)", "LIST SUBQUERY 1",
                    "SEARCH Invoices USING INDEX Invoices_OpenAccount (AccountID=? AND "
                    "InvoiceNum>?)",
                    byAccount } },
            { "receive payments, every account open", ReceivePaymentQuery({}, {}, false),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)",
                    "LIST SUBQUERY 1", "SEARCH Invoices USING INDEX Invoices_Open (InvoiceNum>?)",
                    byAccount } },
            { "receive payments, every account from a number",
                ReceivePaymentQuery({}, QStringLiteral("1000"), true),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum>?)", byAccount } },
            // The main window's counts at every start.
            { "web orders", WebOrdersSQL(),
                { "SEARCH Reservations USING COVERING INDEX Reservations_WebOrder "
                  "(UserDefinedRef6=?)" } },
            { "trips not invoiced", OpenInvoicesSQL(),
                { "SEARCH Invoices USING COVERING INDEX Invoices_InvoiceNum (InvoiceNum=?)" } },
            { "today's reservations", TodayReservationsSQL(QDate(2026, 8, 3)),
                { "SEARCH Reservations USING COVERING INDEX Reservations_EventDate "
                  "(EventDate>? AND EventDate<?)" } },
            // The lists that count first, so that a range too long for one reply is never
            // read whole: each count by the index its list takes.
            { "trips list count, one account",
                ListCountSQL(BuildTripListQuery({}, account, {}, {}, {})),
                { "SEARCH I USING INDEX Invoices_AccountDate (AccountID=? AND Date>? AND Date<?)",
                    byAccount } },
            { "trips list count, two months",
                ListCountSQL(BuildTripListQuery(
                    QStringLiteral("20260601"), {}, QStringLiteral("20260731"), {}, {})),
                { "SEARCH I USING INDEX Invoices_Date (Date>? AND Date<?)", byAccount } },
            { "reservation list count, one month",
                ListCountSQL(ReservationListSQL(month, QStringLiteral("MM/DD/YYYY"))),
                { reservationsByDate } },
            { "reservation list count, one account",
                ListCountSQL(ReservationListSQL(accountFilter, QStringLiteral("MM/DD/YYYY"))),
                { "SEARCH Reservations USING INDEX Reservations_AccountDate (AccountID=? AND "
                  "EventDate>? AND EventDate<?)" } },
            { "reservation list, a year", ReservationListSQL(year, QStringLiteral("MM/DD/YYYY")),
                { reservationsByDate } },
            { "reservation list, from a day on",
                ReservationListSQL(fromDay, QStringLiteral("MM/DD/YYYY")),
                { "SEARCH Reservations USING INDEX Reservations_EventDate (EventDate>?)" } },
            // The month's batch: three reads for every account of the period. The previous
            // balances, alone or for the batch, read the trips still owing, never the
            // account's years of paid ones.
            { "batch, open trips", BatchOpenTripsSQL(july), { tripsByDate } },
            { "batch, account cards", BatchAccountCardsSQL(july), { accountById, tripsByDate } },
            { "batch, previous balances", BatchPreviousSQL(july), { owingBefore, tripsByDate } },
            { "previous balance before an invoice",
                PreviousBalanceBeforeInvoiceSQL(1001, july.to, account), { owingBefore } },
            { "stamp's net", StampNetSQL(account, july), { tripsOfRange } },
            { "open total holds", OpenTotalHoldsSQL(account, july.from, july.to, 0, 5000),
                { tripsOfRange, accountById } },
            { "invoice's account", InvoiceAccountSQL(1001),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)", byAccount } },
            { "invoice resent", ResendAccountSQL(1001),
                { "SEARCH I USING INDEX Invoices_InvoiceNum (InvoiceNum=?)", byAccount } },
            // An invoice's receipts as the receipts window lists them.
            { "receipts list",
                QStringLiteral("SELECT InvoiceNum as [Inv #], ReceiptNum as [Receipt #], "
                               "ReceiptDate as [Date], Amount, ApprovalCode as [Approv Cd], "
                               "Voided, CreditCardNumber as [CC Number], CreditCardExpiryMMYY as "
                               "[Exp], ")
                    + RecordVersionOfSql(
                        QStringLiteral("ARReceipts"), QStringLiteral("CStr(ARReceipts.ReceiptNum)"))
                    + QStringLiteral(" FROM ARReceipts WHERE InvoiceNum = 77 AND (PendingBooking "
                                     "IS NULL OR PendingBooking NOT LIKE 'SALE:%')"),
                { receiptByInvoice } },
            // Payables: the payments not yet printed walk their own index in the list's
            // order; a payment's lines, the drivers and a driver's figures by the payee's id.
            { "payments not printed", PaymentListSQL(0, false, {}, 0),
                { "SCAN P USING INDEX PaymentsHeader_Unprinted",
                    "SEARCH A USING INDEX VendorMaster_VendorID (VendorID=?) LEFT-JOIN" } },
            { "payments of a payee", PaymentListSQL(0, true, QStringLiteral("V001"), 1),
                { "SEARCH P USING INDEX PaymentsHeader_Payee (Payee=?)" } },
            { "payments of a payee not printed", PaymentListSQL(0, true, QStringLiteral("V001"), 0),
                { "SEARCH P USING INDEX PaymentsHeader_Payee (Payee=?)" } },
            { "payment's lines", PaymentLinesSQL(42), { ledgerById } },
            { "drivers and vendors", VendorListSQL(VendorListFilters()),
                { "SEARCH VendorMaster USING INDEX VendorMaster_VendorID (VendorID>?)" } },
            { "driver's figures", DriverFiguresSQL(QStringLiteral("V001")),
                { "SEARCH VendorMaster USING INDEX VendorMaster_VendorID (VendorID=?)" } },
            { "driver's services",
                DriverServicesStagingSQL(QStringLiteral("Ann Lee"), 20260701, 20260731),
                { "SEARCH I USING INDEX Invoices_Date (Date>? AND Date<?)", byAccount } },
            { "driver's services, accounts",
                DriverServicesAccountsSQL(QStringLiteral("Ann Lee"), 20260701, 20260731),
                { "SEARCH ACCOUNTS USING INDEX Accounts_AccountID (AccountID=?)", tripsByDate } },
            // The customers list, its export and print: every account, in the names' own
            // index order, never sorted apart.
            { "customers list", AccountListSQL(AccountListFilters()), { accountsByName } },
            { "customers list, a name", AccountListSQL(named), { accountsByName } },
            { "customers export and print", AccountsReportSQL(), { accountsByName } },
            { "account lookup",
                QStringLiteral("SELECT * FROM Accounts WHERE AccountID = 'ACC0001'"),
                { accountById } },
            { "account's trips counted",
                QStringLiteral("SELECT COUNT(*) AS Cnt FROM Invoices WHERE AccountID = 'ACC0001'"),
                { "SEARCH Invoices USING INDEX Invoices_AccountDate (AccountID=?)" } },
            { "account's reservations counted",
                QStringLiteral(
                    "SELECT COUNT(*) AS Cnt FROM Reservations WHERE AccountID = 'ACC0001'"),
                { "SEARCH Reservations USING INDEX Reservations_AccountDate (AccountID=?)" } },
        };
        // Every path becomes two data rows, such as "new file, trip editor" and "older file, trip
        // editor". A difference between the created and the upgraded schema thus shows as one of
        // the pair failing, and either row can be run alone by its name.
        for (const bool upgraded : { false, true })
            for (const Path& path : paths)
                QTest::addRow("%s, %s", upgraded ? "older file" : "new file", path.name)
                    << upgraded << path.sql << path.steps;
    }
    // The lists' change counts are read in one join, not looked up for each row, and are the
    // counts the record has: a changed one, a deleted one's number used again, one never
    // counted (Null).
    void listCountsReadInOneJoin_data()
    {
        // The table name and the key column tell the test how to look up a listed row's count by
        // itself. The key is the first column in all four lists. If a list gets a new first
        // column, its number here must change, or the lookups ask for the wrong records.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("keyColumn"); // of the list, from 0
        // The filter spans July 2026, and the reservations that the test inserts have the days
        // 46205 to 46207, which are 2 to 4 July. All three must fall within it, as the test
        // expects exactly three rows.
        ReservationListFilters days;
        days.eventDate = QStringLiteral("07/01/2026");
        days.eventDateTo = QStringLiteral("07/31/2026");
        days.showConverted = true;
        QTest::newRow("trips list, one account")
            << BuildTripListQuery(QStringLiteral("20260101"), QStringLiteral("JOIN01"),
                   QStringLiteral("20261231"), {}, {})
            << "Invoices" << 0;
        // Without an account the list takes in everybody's trips of the month. The count of three
        // rows holds because the new file has no other trips in July 2026; a test that adds some
        // to it would have to remove them.
        QTest::newRow("trips list, a month")
            << BuildTripListQuery(QStringLiteral("20260701"), {}, QStringLiteral("20260731"), {}, {})
            << "Invoices" << 0;
        QTest::newRow("reservation list") << ReservationListSQL(days, QStringLiteral("MM/DD/YYYY"))
                                          << "Reservations" << 0;
        QTest::newRow("customers list") << AccountListSQL(AccountListFilters()) << "Accounts" << 0;
    }
    // Works in two halves: first the plan must show one join to the counts, then the list is
    // really run and the count in each row is compared with a separate lookup of the same record.
    void listCountsReadInOneJoin()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(int, keyColumn);
        sqlite3* db = m_new;
        // Runs once for each data row on the same file, so it first removes its own rows. The
        // counts go after the records, because deleting a record is counted too. Trip 92 is
        // inserted and changed, which gives 2; trip 93 is inserted, deleted and inserted again,
        // which gives 3. The last statement removes the counts of trip 91, reservation 91 and
        // account JOIN03, which must then be listed as null.
        QVERIFY(Exec(db,
            "DELETE FROM Invoices WHERE AccountID = 'JOIN01'; DELETE FROM Reservations WHERE "
            "AccountID = 'JOIN01'; DELETE FROM Accounts WHERE AccountID LIKE 'JOIN%'; "
            "DELETE FROM RecordVersions WHERE RecordKey IN ('91', '92', '93', 'JOIN01', 'JOIN02', "
            "'JOIN03'); "
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES "
            "('JOIN01', 'Ann', 'Join', 'Y'), ('JOIN02', 'Bo', 'Join', 'Y'), ('JOIN03', 'Cy', 'Join', 'Y'); "
            "UPDATE Accounts SET City = 'Oslo' WHERE AccountID = 'JOIN02'; "
            "INSERT INTO Invoices (Date, AccountID, OrderNum, InvoiceNum) VALUES "
            "(20260702, 'JOIN01', 91, 0), (20260703, 'JOIN01', 92, 0), (20260704, 'JOIN01', 93, 0); "
            "UPDATE Invoices SET Passenger = 'P' WHERE OrderNum = 92; "
            "DELETE FROM Invoices WHERE OrderNum = 93; "
            "INSERT INTO Invoices (Date, AccountID, OrderNum, InvoiceNum) VALUES (20260704, 'JOIN01', 93, 0); "
            "INSERT INTO Reservations (ID, EventDate, AccountID) VALUES (91, 46205, 'JOIN01'), "
            "(92, 46206, 'JOIN01'), (93, 46207, 'JOIN01'); "
            "UPDATE Reservations SET DriverID = 'D' WHERE ID = 92; "
            // A record whose count was never kept (stored before the triggers).
            "DELETE FROM RecordVersions WHERE RecordKey IN ('91', 'JOIN03');"));
        // SQLite marks a sub-select that runs again for each outer row as CORRELATED, so the word
        // must not occur in the plan. The expected line ends in LEFT-JOIN, because a record
        // without a stored count still has to appear in the list; an inner join would drop trip
        // 91.
        const QStringList plan = Plan(db, sql);
        const QString shown = u'\n' + plan.join(u'\n');
        QVERIFY2(!shown.contains(QLatin1String("CORRELATED")), qPrintable(shown));
        QVERIFY2(plan.contains(QStringLiteral("SEARCH RV USING INDEX RecordVersions_Key (TableName=? "
                                              "AND RecordKey=?) LEFT-JOIN")),
            qPrintable(shown));

        // From here the list is run for its rows, so it is translated again without the prefix
        // that Plan() puts before it.
        const jet::Translated t = jet::Translate(sql.toStdString());
        QVERIFY2(t.ok(), t.error.c_str());
        sqlite3_stmt* stmt = nullptr;
        QVERIFY2(sqlite3_prepare_v2(db, t.sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
        // Reads one record's count straight from the table, apart from the join under test. It is
        // prepared once and used again for each listed row. The table name is part of the lookup
        // because trips and reservations both use the keys 91 to 93 here.
        sqlite3_stmt* each = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db,
                     "SELECT ChangeCount FROM RecordVersions WHERE TableName = ?1 AND RecordKey = ?2",
                     -1, &each, nullptr),
            SQLITE_OK);
        const QByteArray tableName = table.toUtf8();
        int rows = 0;
        QSet<QString> counts;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The change count is the last column of each of these lists. Counting from the end
            // lets lists of different width share this loop, but a column added after the count
            // would be read in its place.
            const int last = sqlite3_column_count(stmt) - 1;
            // SQLite hands out a number as text when asked for text, so the order number 91
            // becomes "91", the form in which RecordKey holds it.
            const QString key = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, keyColumn)));
            // The reset has to come before the new values are bound: SQLite refuses to bind to a
            // statement that has been stepped and not reset, and the lookup would then repeat the
            // previous record.
            sqlite3_reset(each);
            sqlite3_bind_text(each, 1, tableName.constData(), -1, SQLITE_TRANSIENT);
            // SQLITE_TRANSIENT makes SQLite take its own copy. The bytes of the key are a
            // temporary that is gone after this line, while the statement reads them only in the
            // step that follows.
            sqlite3_bind_text(each, 2, key.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            const bool stored = sqlite3_step(each) == SQLITE_ROW;
            // Reading a null column as a number gives 0, so the type is asked first. Otherwise a
            // record that was never counted could not be told from one with a count of 0. Both
            // sides become text, so that "null" and a number can be compared in the same way.
            const QString listed = sqlite3_column_type(stmt, last) == SQLITE_NULL
                ? QStringLiteral("null")
                : QString::number(sqlite3_column_int64(stmt, last));
            const QString looked = stored ? QString::number(sqlite3_column_int64(each, 0)) : QStringLiteral("null");
            QVERIFY2(listed == looked, qPrintable(key + ": " + listed + " listed, " + looked + " stored"));
            counts << listed;
            ++rows;
        }
        sqlite3_finalize(each);
        sqlite3_finalize(stmt);
        // Guards the loop above, which checks nothing when the list is empty. Each data row must
        // list exactly the three records that were stored for it.
        QCOMPARE(rows, 3);
        // Never counted, raised by a change (and for a trip, its number deleted and used again).
        QVERIFY2(counts.contains(QStringLiteral("null")) && counts.contains(QStringLiteral("2"))
                && (table != u"Invoices" || counts.contains(QStringLiteral("3"))),
            qPrintable(QStringList(counts.values()).join(u' ')));
        // The list's count leaves the join out: it needs no count of any row.
        const QStringList counted = Plan(db, ListCountSQL(sql));
        QVERIFY2(!counted.join(u'\n').contains(QLatin1String("RecordVersions")),
            qPrintable(counted.join(u'\n')));
    }

    // The report pages' statements, SQLite's own: each month's trips, receipts and ledger
    // lines by their date index, never a pass over all of them.
    void reportPagePlans_data()
    {
        // These statements are already in SQLite's dialect and are converted only from one string
        // type to another. The snapshot reads three tables, so it names three steps, and one table
        // falling back to a full pass is enough to fail it.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("snapshot") << QString::fromStdString(SnapshotStatement())
                                  << QStringList { "SEARCH I USING INDEX Invoices_Date (Date>? AND Date<?)",
                                         "SEARCH ARReceipts USING INDEX ARReceipts_ReceiptDate "
                                         "(ReceiptDate>? AND ReceiptDate<?)",
                                         "SEARCH L USING INDEX APLedger_DateCreated (DateCreated>? "
                                         "AND DateCreated<?)" };
        QTest::newRow("simple revenue") << QString::fromStdString(SimpleRevenueStatement())
                                        << QStringList { "SEARCH I USING INDEX Invoices_Date (Date>? AND Date<?)" };
    }
    // Does for the report pages what plans() does for the others, but without Plan(), which would
    // first translate the text from Jet's dialect. Both files are checked within one data row, so
    // a failure in the new file ends the row before the older one is looked at.
    void reportPagePlans()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, steps);
        for (sqlite3* db : { m_new, m_upgraded }) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray explain = "EXPLAIN QUERY PLAN " + sql.toUtf8();
            QVERIFY2(sqlite3_prepare_v2(db, explain.constData(), -1, &stmt, nullptr) == SQLITE_OK,
                sqlite3_errmsg(db));
            QStringList plan;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
            sqlite3_finalize(stmt);
            // Starts with a line break so that a failure message prints the plan below it, one
            // step to a line.
            const QString shown = u'\n' + plan.join(u'\n');
            for (const QString& step : steps)
                QVERIFY2(plan.contains(step), qPrintable("no \"" + step + "\" in" + shown));
            // Only the twelve months themselves are walked.
            const QStringList months { QStringLiteral("SCAN m"), QStringLiteral("SCAN r"),
                QStringLiteral("SCAN CONSTANT ROW") };
            // Stricter than the rule in plans(): a SCAN line must equal one of the three allowed
            // ones, so a walk of a whole index fails here as well. AUTOMATIC is looked for apart
            // from that, since an index built for one statement can appear in a line that begins
            // with SEARCH.
            for (const QString& line : plan)
                QVERIFY2(!line.contains(QLatin1String("AUTOMATIC"))
                        && !(line.startsWith(QLatin1String("SCAN ")) && !months.contains(line)),
                    qPrintable(line + " in" + shown));
        }
    }

    // Checks each plan from two sides. Every expected step must be there, which catches a change
    // to another index, and no line may be a forbidden walk, which catches a table that the list
    // of steps does not mention.
    void plans()
    {
        QFETCH(bool, upgraded);
        QFETCH(QString, sql);
        QFETCH(QStringList, steps);
        const QStringList plan = Plan(upgraded ? m_upgraded : m_new, sql);
        const QString shown = u'\n' + plan.join(u'\n');
        // A table with triggers (the record counts) is changed in two passes, its rows first
        // found by a covering read of the same index.
        const auto byIndex = [](QStringList lines) {
            // Changes "SEARCH Invoices USING COVERING INDEX Invoices_OrderNum (OrderNum=?)" into
            // the same line without COVERING. It is applied to both the plan and the expected
            // steps, so either wording matches the other. The list is taken by value because
            // replaceInStrings changes it in place, and the original plan is still needed below.
            return lines.replaceInStrings(
                QStringLiteral(" USING COVERING INDEX "), QStringLiteral(" USING INDEX "));
        };
        const QStringList planned = byIndex(plan);
        for (const QString& step : byIndex(steps))
            QVERIFY2(planned.contains(step), qPrintable("no \"" + step + "\" in" + shown));
        // Goes over the plan as SQLite wrote it, with COVERING left in. A step that names a walk
        // must therefore have that word exactly as the plan does, although the search above would
        // accept it either way.
        for (const QString& line : plan) {
            // A table walked without an index, or an index SQLite builds for one statement.
            // An INSERT ... SELECT without a table reads its one constant row. A walk of a
            // whole index is only where the path names it: it costs the company's size.
            const bool scan = line.startsWith(QLatin1String("SCAN "))
                && (!line.contains(QLatin1String(" USING ")) || !steps.contains(line))
                && line != u"SCAN CONSTANT ROW";
            // "SCAN Invoices" has no USING and fails even if a path lists it. "SCAN Accounts USING
            // INDEX Accounts_Name" passes only in a path that lists it. An index made for one
            // statement is usually reported as "SEARCH ... USING AUTOMATIC ...", which the test
            // for SCAN would miss, hence the second condition.
            QVERIFY2(!scan && !line.contains(QLatin1String("AUTOMATIC")),
                qPrintable(line + " in" + shown));
        }
    }
};

TAVELLE_TEST_MAIN(TestPathPlans)
#include "tst_pathplans.moc"
