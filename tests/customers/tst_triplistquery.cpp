/*
 * Checks the trip list statement in two ways: its exact wording for given filter values, and the
 * orders it yields when a data service runs it. The wording rows pass five filter strings to
 * BuildTripListQuery and compare the result with a statement put together from kHead, the expected
 * conditions and kOrder. The service test has to start the company and insert accounts and trips
 * before it can read order numbers back through OrderNums. Sorting, joining and date bounds are
 * thus proved on real rows, not by text alone.
 */
#include "companyfixture.h"
#include "companystatements.h"
#include "globals.h"
#include "modTQOnline.h"
#include "modTripListQuery.h"
#include "testenv.h"

namespace {

// Version rows are LEFT JOINed, so a trip with no RecordVersions row still appears. Accounts has
// no join condition here; the I.AccountID = A.AccountID test comes later, in the WHERE part. The
// text must match the builder's output to the blank, since it is compared as a whole.
const QString kHead = "SELECT I.OrderNum, I.DriverID, I.Passenger, I.InvoiceNum, I.Date, "
                      "A.AccountID as Acct, A.LastName as LN, A.FirstName as FN, I.Region, "
                      "I.DismissTime, I.Amount, I.MiscAmount, I.AmtPaid, I.AmtOutstanding, "
                      "I.UserDefinedAmount2, I.PaidYN, I.DriverID, RV.ChangeCount AS RecordVersion "
                      "FROM Invoices as I, Accounts as A LEFT JOIN RecordVersions AS RV ON "
                      "(RV.TableName = 'Invoices' AND RV.RecordKey = CStr(I.OrderNum)) WHERE ";
const QString kOrder = " ORDER BY I.Date, I.PickupTime, I.OrderNum";

// Runs the statement and returns the first column, I.OrderNum, in the order the service gave, so
// callers check sorting as well as selection.
QStringList OrderNums(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    // QCOMPARE leaves its function with a bare return, which a function returning a list can't
    // have. The lambda takes that return; a failure is still recorded, but the lines below run on.
    [&] { QCOMPARE(LastOnlineStatus(), OnlineStatus::Done); }();
    QStringList nums;
    // Rows and columns count from 1 here.
    for (int r = 1; r <= rows.Rows(); ++r)
        if (!rows.Value(r, 1).isEmpty())
            nums.append(rows.Value(r, 1));
    return nums;
}

} // namespace

class TestTripListQuery : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void statementText_data()
    {
        QTest::addColumn<QStringList>("args"); // from, account, to, order, invoice
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("writtenFrom");
        QTest::addColumn<QString>("writtenTo");
        const QString open
            = " AND I.AccountID = A.AccountID AND I.Date between 19000101 and 99999999";
        // The quote in the account is doubled for SQL, 12 becomes a condition, and abc adds none
        // because it is no number. The account condition follows the date range, while the number
        // conditions stand before the join.
        QTest::newRow("account, order, bad invoice")
            << QStringList { "", "O'Neil Co", "", "12", "abc" }
            << kHead + "OrderNum > 0  AND OrderNum = 12" + open + " AND I.AccountID = 'O''Neil Co'"
                + kOrder
            << "19000101"
            << "99999999";
        QTest::newRow("no filter") << QStringList { "", "", "", "", "" }
                                   << kHead + "OrderNum > 0 " + open + kOrder << "19000101"
                                   << "99999999";
        // Numbers are read and written out again rather than copied: 012 becomes 12 and 1e3
        // becomes 1000.
        QTest::newRow("both numbers, as plain numbers")
            << QStringList { "20240101", "", "20241231", "012", "1e3" }
            << kHead + "OrderNum > 0  AND OrderNum = 12 AND InvoiceNum = 1000"
                + " AND I.AccountID = A.AccountID AND I.Date between 20240101 and 20241231" + kOrder
            << "20240101"
            << "20241231";
        // A date that is not a whole number must not reach the statement.
        QTest::newRow("dates that are no date numbers")
            << QStringList { "2024-01-01", "", "1 or 1=1", "abc", "" }
            << kHead + "OrderNum > 0 " + open + kOrder << "19000101"
            << "99999999";
    }
    void statementText()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // Both start with a text no row expects, so a builder that left the outputs alone would
        // fail. They must receive the bounds actually used, including the defaults 19000101 and
        // 99999999.
        QString from = "unchanged", to = "unchanged";
        QCOMPARE(
            BuildTripListQuery(args[0], args[1], args[2], args[3], args[4], &from, &to), expected);
        QFETCH(QString, writtenFrom);
        QFETCH(QString, writtenTo);
        QCOMPARE(from, writtenFrom);
        QCOMPARE(to, writtenTo);
    }

    void onTheService()
    {
        QVERIFY(StartCompany(service));
        Run("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN) "
            "VALUES ('O''Neil Co', 'Kelly', 'Pat', 'Y')");
        Run("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN) "
            "VALUES ('O''Neil', 'Short', 'Id', 'Y')");
        // Takes the account with a plain quote and doubles it for SQL, so the calls below read
        // like the stored values.
        const auto trip
            = [](int order, const char* account, int date, const char* time, int invoice) {
                  Run(QString("INSERT INTO Invoices (OrderNum, AccountID, Date, PickupTime, "
                              "InvoiceNum, DriverID) VALUES (%1, '%2', %3, '%4', %5, 'D1')")
                          .arg(order)
                          .arg(QString(account).replace("'", "''"))
                          .arg(date)
                          .arg(time)
                          .arg(invoice));
              };
        trip(12, "O'Neil Co", 20240301, "09:00", 0);
        // Entered after 12 but picked up an hour earlier on the same day, so it must be listed
        // before 12.
        trip(13, "O'Neil Co", 20240301, "08:00", 7);
        trip(14, "O'Neil", 20240201, "10:00", 7);
        trip(15, "Gone Account", 20240101, "10:00", 0); // its account row is missing
        // Has a valid account, and only the OrderNum > 0 condition keeps it out of the list.
        trip(0, "O'Neil Co", 20240101, "10:00", 0);

        // 14 leads by date, then 13 at 08:00 comes before 12 at 09:00. Trip 15 drops out because
        // no account row matches it.
        QCOMPARE(
            OrderNums(BuildTripListQuery("", "", "", "", "")), QStringList({ "14", "13", "12" }));
        // The account is an exact match, not a prefix.
        QCOMPARE(OrderNums(BuildTripListQuery("", "O'Neil", "", "", "")), QStringList({ "14" }));
        QCOMPARE(
            OrderNums(BuildTripListQuery("", "O'Neil Co", "", "12", "abc")), QStringList({ "12" }));
        // 13 and 14 share invoice 7 under different accounts, so the invoice filter alone must
        // find both.
        QCOMPARE(OrderNums(BuildTripListQuery("20240101", "", "20240301", "", "7")),
            QStringList({ "14", "13" }));
        // The lower bound of 15 February drops 14, dated 1 February. The trips of 1 March stay,
        // which shows that the upper bound is included.
        QCOMPARE(OrderNums(BuildTripListQuery("20240215", "", "20240301", "", "")),
            QStringList({ "13", "12" }));
        QCOMPARE(OrderNums(BuildTripListQuery("20240215", "", "20240301", "13", "7")),
            QStringList({ "13" }));
    }
};

TAVELLE_TEST_MAIN(TestTripListQuery)
#include "tst_triplistquery.moc"
