/*
 * Checks the aging views against SQL on about forty thousand open trips. One setup fills the test
 * company's database with computed accounts and trips, and the tests then only read. Each test
 * reads a view's rows through the data service, turns them into display lines and compares these
 * with sums or counts SQL makes over the same open invoiced trips. Both sides meet as whole cents
 * or as the text made from them, so floating-point tails in SQL's sums do not matter.
 */
#include "../invoicing/invoicingfixture.h"
#include "modARAging.h"
#include "money.h"
#include "testenv.h"

#include <QHash>

namespace {

// Must stay the day written in the setup's strftime call: the stored ages count back from there,
// the buckets from here.
const QDate kAgingDay(2026, 8, 3);
// 50,000 invoiced trips less the fifth that is paid in full.
constexpr int kOpenTrips = 40000;

// The gross of the stored trips, as the statement adds it.
const char kVolumeGross[] = "I.Amount + I.Stop + I.Waiting + I.Toll + I.PhoneUse + I.Gratuity + "
                      "I.MiscAmount + I.TaxAmount + I.OtherAmount1";

QString VolumeCentsText(const QString& sum)
{
    // SQL adds doubles, so a sum can end in a tiny fraction; going through cents drops it before
    // the texts are compared.
    return AgingAmountText(money::CentsOf(sum));
}

} // namespace

// The aging of an office with more open trips than one reply of the service holds: every
// view runs, and each figure is the one SQL adds up over the same trips.
class TestAgingVolume : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // By account, the SQL sum of a figure over the open invoiced trips.
    static QHash<QString, QString> SumsByAccount(const QString& figure, const QString& condition = {})
    {
        QueryResult table;
        // The condition is pasted straight after the WHERE clause, so it has to begin with " AND
        // ". An account without a matching trip gets no group and is missing from the hash, not
        // zero.
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT I.AccountID, Sum(") + figure
                + QStringLiteral(") FROM Invoices as I WHERE I.InvoiceNum > 0 AND "
                                 "I.AmtOutstanding <> 0")
                + condition + QStringLiteral(" GROUP BY I.AccountID"),
            table);
        QHash<QString, QString> sums;
        if (!table.IsNoRows())
            for (int r = 1; r <= table.Rows(); ++r)
                sums[table(r, 1)] = table(r, 2);
        return sums;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // 400 accounts; 50,000 invoiced trips of ten a invoice over 200 days, a fifth of them
        // paid in full, the rest open, part paid or not, some below zero (credit lines), in
        // cents of every kind; and trips not invoiced, which no view shows.
        RunAsOperator(service,
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) "
            "SELECT 'V' || x, 'Account', 'No. ' || x, 'Y' FROM n");
        // Everything follows from x. For x = 1: invoice 10000, account V1, age 0 days, amount 0.37
        // - 20 = -19.63; with toll 0.25, gratuity 1.10, tax 0.13 and stop 0.35 the gross is
        // -17.80, half paid, so -8.90 stays open. Accounts repeat every 400 invoices and ages
        // every 200, so all trips of one account share one age.
        RunAsOperator(service,
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 49999), "
            "t AS (SELECT x, 'V' || ((x / 10) % 400 + 1) AS account, 10000 + x / 10 AS invoice, "
            "CAST(strftime('%Y%m%d', '2026-08-03', '-' || ((x / 10) % 200) || ' days') AS INTEGER) "
            "AS day, ((x * 37) % 20000) / 100.0 - 20 AS amount, (x % 7) * 0.25 AS toll, "
            "(x % 5) * 1.1 AS gratuity, (x % 3) * 0.13 AS tax, (x % 4) * 0.35 AS stop FROM n), "
            "g AS (SELECT *, round(amount + toll + gratuity + tax + stop, 2) AS gross FROM t) "
            "INSERT INTO Invoices (Date, AccountID, OrderNum, InvoiceNum, UserDefinedAmount2, "
            "Amount, Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, "
            "OtherAmount1, AmtPaid, AmtOutstanding, OrderStatus) "
            "SELECT day, account, 100000 + x, invoice, day, amount, stop, 0, toll, 0, gratuity, "
            "0, tax, 0, CASE WHEN x % 5 = 0 THEN gross WHEN x % 5 = 1 THEN round(gross / 2, 2) "
            "ELSE 0 END, CASE WHEN x % 5 = 0 THEN 0 WHEN x % 5 = 1 THEN gross - round(gross / 2, "
            "2) ELSE gross END, 'Invoiced' FROM g");
        // Copies the first 1,000 trips with invoice number 0. Their 50 outstanding would enter the
        // sums if a view filtered on the open amount alone. Adding 100000 puts their order numbers
        // at 200000 and up, clear of the originals.
        RunAsOperator(service,
            "INSERT INTO Invoices (Date, AccountID, OrderNum, InvoiceNum, UserDefinedAmount2, "
            "Amount, Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, "
            "OtherAmount1, AmtPaid, AmtOutstanding, OrderStatus) "
            "SELECT Date, AccountID, OrderNum + 100000, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, "
            "'Not Invoiced' FROM Invoices WHERE OrderNum < 101000");
        // The slack of 100 is for trips whose gross comes to zero, which have nothing outstanding
        // though they are not in the paid fifth.
        QVERIFY(Value("SELECT Count(*) FROM Invoices WHERE InvoiceNum > 0 AND AmtOutstanding <> 0")
                    .toInt()
            >= kOpenTrips - 100);
        QVERIFY(Value("SELECT Count(*) FROM Invoices WHERE InvoiceNum > 0 AND AmtOutstanding < 0")
                    .toInt()
            > 0);
    }

    void summaryIsTheSumsOfSql()
    {
        QList<AgingRow> rows;
        QCOMPARE(ReadAgingRows(AgingView::Summary, {}, rows), AgingRead::Done);
        const QList<QStringList> lines = AgingSummaryLines(rows, kAgingDay);
        const QString open = QStringLiteral("(") + kVolumeGross + QStringLiteral(") - I.AmtPaid");
        const QHash<QString, QString> gross = SumsByAccount(kVolumeGross);
        const QHash<QString, QString> opens = SumsByAccount(open);
        // The buckets by invoice date: 0 - 30 days back, 31 - 60, ... 121 on.
        QList<QHash<QString, QString>> buckets;
        // As yyyyMMdd numbers, dates compare in calendar order. The higher bound is the newer day:
        // 0 to 30 days back is 20260803 down to 20260704, and the next bucket starts at 20260703.
        const auto day = [](int back) { return kAgingDay.addDays(-back).toString("yyyyMMdd"); };
        for (const auto& [newest, oldest] :
            { std::pair { 0, 30 }, { 31, 60 }, { 61, 90 }, { 91, 120 }, { 121, 9999 } })
            buckets << SumsByAccount(open,
                QStringLiteral(" AND I.UserDefinedAmount2 <= ") + day(newest)
                    + QStringLiteral(" AND I.UserDefinedAmount2 >= ") + day(oldest));
        // Each account has at least twelve invoices with open trips among them, so none may be
        // missing.
        QCOMPARE(lines.size(), 400);
        qint64 total = 0;
        for (const QStringList& line : lines) {
            const QString& id = line[0];
            QVERIFY2(gross.contains(id), qPrintable(id));
            QCOMPARE(line[1], QStringLiteral("Account No. ") + id.mid(1));
            QCOMPARE(line[2], VolumeCentsText(gross[id]));
            // An account's trips all share one age, so it is found in one bucket and reads "0"
            // from the others. V32, 31 days back, has its whole open amount in the second.
            for (int b = 0; b < 5; ++b)
                QCOMPARE(line[3 + b], VolumeCentsText(buckets[b].value(id, QStringLiteral("0"))));
            QCOMPARE(line[8], VolumeCentsText(opens[id]));
            total += money::CentsOf(line[8]);
        }
        // The shown amounts, added up again, must meet one sum over all trips, so rounding by
        // account may not gain or lose a cent.
        QCOMPARE(total,
            money::CentsOf(Value(QStringLiteral("SELECT Sum(") + open
                + QStringLiteral(") FROM Invoices as I WHERE I.InvoiceNum > 0 AND "
                                 "I.AmtOutstanding <> 0"))));
        // In the natural order of the account numbers.
        QCOMPARE(lines.first()[0], QStringLiteral("V1"));
        // Plain text order would put V10 here, and V99 last.
        QCOMPARE(lines[1][0], QStringLiteral("V2"));
        QCOMPARE(lines.last()[0], QStringLiteral("V400"));
    }

    void invoiceViewIsTheSumsOfSql()
    {
        QList<AgingRow> rows;
        QCOMPARE(ReadAgingRows(AgingView::ByInvoice, {}, rows), AgingRead::Done);
        QueryResult table;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT I.InvoiceNum, Sum(") + kVolumeGross + QStringLiteral("), Sum((")
                + kVolumeGross
                + QStringLiteral(") - I.AmtPaid) FROM Invoices as I WHERE I.InvoiceNum > 0 AND "
                                 "I.AmtOutstanding <> 0 GROUP BY I.InvoiceNum"),
            table);
        QVERIFY(table.HasRows());
        QHash<QString, QPair<QString, QString>> byInvoice;
        // Two of an invoice's ten trips are paid in full, so its gross here covers the open ones
        // only, as the view's must.
        for (int r = 1; r <= table.Rows(); ++r)
            byInvoice[table(r, 1)] = { VolumeCentsText(table(r, 2)), VolumeCentsText(table(r, 3)) };
        const QList<QStringList> lines = AgingInvoiceLines(rows, kAgingDay, "MM/DD/YYYY");
        QCOMPARE(lines.size(), byInvoice.size());
        for (const QStringList& line : lines) {
            // An invoice SQL does not have gives two empty texts, and the comparisons below then
            // fail.
            const auto sums = byInvoice.value(line[2]);
            QCOMPARE(line[4], sums.first);
            QCOMPARE(line[5], sums.second);
        }
    }

    // One line per open trip, past the service's row limit, read in pages.
    void orderViewHasEveryOpenTrip()
    {
        QList<AgingRow> rows;
        QCOMPARE(ReadAgingRows(AgingView::ByOrder, {}, rows), AgingRead::Done);
        const int open = Value("SELECT Count(*) FROM Invoices WHERE InvoiceNum > 0 AND "
                               "AmtOutstanding <> 0")
                             .toInt();
        QCOMPARE(rows.size(), open);
        // Guards the test data: with fewer trips the read might need no second page and the test
        // would prove little.
        QVERIFY(rows.size() > 32767);
        QSet<QString> trips;
        for (const AgingRow& row : rows)
            trips.insert(row.orderNum);
        QCOMPARE(trips.size(), rows.size()); // no page read twice, none left out
        const QList<QStringList> lines = AgingOrderLines(rows, kAgingDay, "MM/DD/YYYY");
        qint64 total = 0;
        // The view's lines can include empty ones, which have no column 6 to read.
        for (const QStringList& line : lines)
            if (!line.isEmpty())
                total += money::CentsOf(line[6]);
        QCOMPARE(total,
            money::CentsOf(Value(QStringLiteral("SELECT Sum((") + kVolumeGross
                + QStringLiteral(") - I.AmtPaid) FROM Invoices as I WHERE I.InvoiceNum > 0 AND "
                                 "I.AmtOutstanding <> 0"))));
    }
};

TAVELLE_TEST_MAIN(TestAgingVolume)
#include "tst_agingvolume.moc"
