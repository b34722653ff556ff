#include "../invoicing/invoicingfixture.h"
#include "installation.h"
#include "modARAging.h"
#include "modARAgingTable.h"
#include "sqlitedb.h"
#include "modDateFunctions.h"
#include "queryresult.h"
#include "money.h"
#include "testenv.h"

#include <QTemporaryDir>

namespace {

const QDate kToday(2026, 8, 3);

QString DaysAgo(int days)
{
    return kToday.addDays(-days).toString("yyyyMMdd");
}

QList<QStringList> Summary(const QString& box)
{
    QList<AgingRow> rows;
    if (ReadAgingRows(AgingView::Summary, box, rows) != AgingRead::Done)
        return { { "failed" } };
    return AgingSummaryLines(rows, kToday);
}

QList<QStringList> ByInvoice(const QString& box)
{
    QList<AgingRow> rows;
    if (ReadAgingRows(AgingView::ByInvoice, box, rows) != AgingRead::Done)
        return { { "failed" } };
    return AgingInvoiceLines(rows, kToday, "MM/DD/YYYY");
}

QList<QStringList> ByOrder(const QString& box, const QString& format = "MM/DD/YYYY")
{
    QList<AgingRow> rows;
    if (ReadAgingRows(AgingView::ByOrder, box, rows) != AgingRead::Done)
        return { { "failed" } };
    return AgingOrderLines(rows, kToday, format);
}

} // namespace

// The aging views over invoiced trips read from the real data service.
class TestAging : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    void trip(const QString& account, qint32 invoice, double amount, const QString& date,
        double paid = 0)
    {
        Trip t;
        t.amount = amount;
        t.paid = paid;
        t.invoice = invoice;
        const qint32 order = AddTrip(account, t);
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = %1 WHERE OrderNum = %2").arg(date).arg(order));
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "RowLimit", 20);
        QVERIFY(StartCompany(service));
        SetClock([] { return QDateTime(kToday, QTime(9, 0)); });

        // Every bucket border; each trip's amount is its own binary digit.
        AddAccount("B1");
        trip("B1", 101, 1, DaysAgo(30));
        trip("B1", 101, 2, DaysAgo(31), 0.5);
        trip("B1", 101, 4, DaysAgo(60));
        trip("B1", 101, 8, DaysAgo(61));
        trip("B1", 101, 16, DaysAgo(90));
        trip("B1", 101, 32, DaysAgo(91));
        trip("B1", 102, 64, DaysAgo(120));
        trip("B1", 102, 128, DaysAgo(121));
        trip("B1", 102, 256, DaysAgo(9999));
        trip("B1", 102, 512, DaysAgo(10000));
        trip("B1", 102, 1024, DaysAgo(-1));
        trip("B1", 102, 0.5, "0");
        // Nets to nothing.
        AddAccount("C2");
        trip("C2", 201, 50, DaysAgo(10));
        trip("C2", 201, -50, DaysAgo(10));
        // The system's own account never shows.
        AddAccount("D3");
        Run("UPDATE Accounts SET FirstName = '~ARAGING~' WHERE AccountID = 'D3'");
        trip("D3", 301, 10, DaysAgo(5));
        // Outstanding column stale at 0 though 10 is open; one settled; one not invoiced.
        AddAccount("E'4");
        trip("E'4", 401, 30, DaysAgo(5), 20);
        Run("UPDATE Invoices SET AmtOutstanding = 0 WHERE InvoiceNum = 401");
        trip("E'4", 402, 30, DaysAgo(5), 30);
        trip("E'4", 0, 40, DaysAgo(5));
    }

    void buckets_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("bucket");
        const QList<std::pair<int, int>> cases { { 0, 0 }, { 30, 0 }, { 31, 1 }, { 60, 1 },
            { 61, 2 }, { 90, 2 }, { 91, 3 }, { 120, 3 }, { 121, 4 }, { 9999, 4 }, { 10000, -1 },
            { -1, -1 } };
        for (auto [age, bucket] : cases)
            QTest::addRow("%d", age) << age << bucket;
    }
    void buckets()
    {
        QFETCH(int, age);
        QFETCH(int, bucket);
        QCOMPARE(AgingBucket(age), bucket);
    }

    void datesAndAmounts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("text");
        QTest::newRow("valid") << "20260724" << 10 << "24/07/2026";
        QTest::newRow("future") << "20260804" << -1 << "04/08/2026";
        QTest::newRow("none") << "0" << 0 << "";
        QTest::newRow("no such day") << "20261341" << 0 << "";
        QTest::newRow("short") << "2026071" << 0 << "";
        QTest::newRow("not a number") << "x" << 0 << "";
        // Far past the 16 bits the age once had.
        QTest::newRow("old") << "10000101" << 374953 << "01/01/1000";
    }
    void datesAndAmounts()
    {
        QFETCH(QString, stored);
        QFETCH(int, age);
        QFETCH(QString, text);
        QCOMPARE(AgingAge(stored, kToday), age);
        QCOMPARE(AgingDateText(stored, "DD/MM/YYYY"), text);
    }

    void amountText()
    {
        QCOMPARE(AgingAmountText(0), "0.00");
        QCOMPARE(AgingAmountText(50), "0.50");
        QCOMPARE(AgingAmountText(-1230), "-12.30");
        QCOMPARE(AgingAmountText(123456789), "1234567.89");
    }

    // The short way to an amount's text and back agrees with the general one everywhere,
    // up to the sizes where that one goes its own way.
    void amountTextAsMoneyFormats_data()
    {
        QTest::addColumn<qint64>("cents");
        for (const qint64 cents : { 0LL, 1LL, 9LL, 10LL, 99LL, 100LL, 101LL, 1999LL, 123456789LL,
                 999'999'999'999LL, 9'999'999'999'999LL, 10'000'000'000'000LL,
                 123'456'789'012'345LL, 4'000'000'000'000'000'000LL }) {
            QTest::addRow("%lld", cents) << cents;
            QTest::addRow("-%lld", cents) << -cents;
        }
    }
    void amountTextAsMoneyFormats()
    {
        QFETCH(qint64, cents);
        const QString text = money::FormattedWithZero(money::Amount(cents));
        QCOMPARE(AgingAmountText(cents), text);
        QCOMPARE(AgingCents(text), money::CentsOf(text));
    }

    // A reply's amount texts, plain or not, in cents as money reads them.
    void amountsReadAsMoneyReads_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text : { "0", "12.5", "12.50", "-12.5", "0.29", "-0.29", ".5", "-.5", "5.",
                 "-0", "0.285", "1.005", "-1.005", "2.675", "1E2", "1.5e-3", "", "-", ".", " 3",
                 "3 ", "+3", "1,5", "12a", "&H10", "123456789012.34", "1234567890123.45",
                 "00000000000001.25", "99999999999.995" })
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void amountsReadAsMoneyReads()
    {
        QFETCH(QString, text);
        QCOMPARE(AgingCents(text), money::CentsOf(text));
    }

    // Account IDs in the order a clerk reads them; each account's rows keep their order.
    void accountsInNaturalOrder_data()
    {
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers") << QStringList { "1", "10", "2", "20", "3" }
                                 << QStringList { "1", "2", "3", "10", "20" };
        QTest::newRow("letters and numbers") << QStringList { "ACC10", "acc2", "B1", "ACC2" }
                                             << QStringList { "acc2", "ACC2", "ACC10", "B1" };
        QTest::newRow("rows of one account stay in order")
            << QStringList { "10:a", "2:a", "10:b", "2:b" } << QStringList { "2:a", "2:b", "10:a", "10:b" };
        QTest::newRow("already in order")
            << QStringList { "2:a", "2:b", "10:a", "10:b" } << QStringList { "2:a", "2:b", "10:a", "10:b" };
    }
    void accountsInNaturalOrder()
    {
        QFETCH(QStringList, read);
        QFETCH(QStringList, sorted);
        QList<AgingRow> rows;
        for (const QString& id : read) {
            AgingRow row;
            row.accountID = id.section(':', 0, 0);
            row.invoiceNum = id.section(':', 1);
            rows << row;
        }
        SortAgingRowsByAccount(rows);
        QStringList got;
        for (const AgingRow& row : rows)
            got << (row.invoiceNum.isEmpty() ? row.accountID : row.accountID + ':' + row.invoiceNum);
        QCOMPARE(got, sorted);
    }

    void summary()
    {
        const QStringList b1 { "B1", "Pat Test", "2047.50", "1.50", "5.50", "24.00", "96.00",
            "384.00", "2047.00" };
        // C2 nets to 0, so the grid keeps its empty row after B1.
        QCOMPARE(Summary(""), (QList<QStringList> { b1, {} }));
        QCOMPARE(Summary("   "), (QList<QStringList> { b1, {} }));
        QCOMPARE(Summary("B1"), (QList<QStringList> { b1 }));
        QCOMPARE(Summary(" B1"), (QList<QStringList> { {} }));
        QCOMPARE(Summary("D3"), (QList<QStringList> { {} }));
        QCOMPARE(Summary("E'4"), (QList<QStringList> { {} }));
    }

    void byInvoice()
    {
        const QList<QStringList> lines = ByInvoice("");
        QCOMPARE(lines.size(), 3);
        // The date shown is that of the invoice's last row read, which the order leaves open.
        auto fixed = [](QStringList line) { return line.mid(0, 3) + line.mid(4, 2) + line.mid(7); };
        QCOMPARE(fixed(lines[0]), (QStringList { "B1", "Pat Test", "101", "63.00", "62.50", "B1" }));
        QCOMPARE(fixed(lines[1]), (QStringList { "", "", "102", "1984.50", "1984.50", "B1" }));
        // An invoice that nets to 0 still has its line; no empty row after the last.
        QCOMPARE(lines[2],
            (QStringList { "C2", "Pat Test", "201", "07/24/2026", "0.00", "0.00", "10", "C2" }));
        QCOMPARE(ByInvoice("E'4"), (QList<QStringList> { {} }));
    }

    void byOrder()
    {
        const QList<QStringList> lines = ByOrder("", "DD/MM/YYYY");
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[0], (QStringList { "B1", "Pat Test", "101", lines[0][3], "04/07/2026", "1.00",
                               "1.00", "30" }));
        QCOMPARE(lines[1].mid(0, 2), (QStringList { "", "" }));
        QCOMPARE(lines[1].mid(4), (QStringList { "03/07/2026", "2.00", "1.50", "31" }));
        QCOMPARE(lines[9].mid(4), (QStringList { "18/03/1999", "512.00", "512.00", "10000" }));
        QCOMPARE(lines[10].mid(4), (QStringList { "04/08/2026", "1024.00", "1024.00", "-1" }));
        QCOMPARE(lines[11].mid(4), (QStringList { "", "0.50", "0.50", "0" }));
        // Both trips of the account that nets to 0.
        QCOMPARE(lines[12].mid(0, 2), (QStringList { "C2", "Pat Test" }));
        QCOMPARE(lines[12].mid(5), (QStringList { "50.00", "50.00", "10" }));
        QCOMPARE(lines[13].mid(0, 2), (QStringList { "", "" }));
        QCOMPARE(lines[13].mid(5), (QStringList { "-50.00", "-50.00", "10" }));
        QCOMPARE(lines[14], QStringList());

        // One account also reads the trip whose outstanding column says 0.
        const QList<QStringList> one = ByOrder("E'4");
        QCOMPARE(one.size(), 2);
        QCOMPARE(one[0].mid(0, 3), (QStringList { "E'4", "Pat Test", "401" }));
        QCOMPARE(one[0].mid(5), (QStringList { "30.00", "10.00", "5" }));
        QCOMPARE(ByOrder(" E'4"), (QList<QStringList> { {} }));
    }

    // Runs last: its trips pass the service's row limit (20 here). Each view reads in pages
    // (smaller ones where the service takes fewer rows a reply) and shows every row.
    void rowLimit()
    {
        AddAccount("F5");
        for (int i = 0; i < 21; ++i)
            trip("F5", 500 + i, 1, DaysAgo(1));
        QList<AgingRow> rows;
        QCOMPARE(ReadAgingRows(AgingView::ByOrder, "F5", rows), AgingRead::Done);
        QCOMPARE(rows.size(), 21);
        QCOMPARE(ReadAgingRows(AgingView::ByOrder, "B1", rows), AgingRead::Done);
        QCOMPARE(rows.size(), 12);
        QCOMPARE(ByInvoice("F5").size(), 21);
        // Every account: the lines of before, then F5's.
        const QList<QStringList> orders = ByOrder("", "DD/MM/YYYY");
        QCOMPARE(orders.size(), 15 + 21);
        QCOMPARE(orders[0][0], QString("B1"));
        QCOMPARE(orders[12][0], QString("C2"));
        QCOMPARE(orders[14][0], QString("F5"));
        QCOMPARE(orders[34][2], QString("520"));
        const QList<QStringList> summary = Summary("");
        QCOMPARE(summary.size(), 2);
        QCOMPARE(summary[1][0], QString("F5"));
        QCOMPARE(summary[1][8], QString("21.00"));
        // The same rows in pages of one.
        QList<AgingRow> paged;
        QCOMPARE(ReadAgingRows(AgingView::ByOrder, "", paged, 1), AgingRead::Done);
        QCOMPARE(paged.size(), 35);
        QCOMPARE(AgingOrderLines(paged, kToday, "DD/MM/YYYY"), orders);
    }

    // Every text stored as the same UTF-8 text, empty and missing ones as '', whether it is
    // ASCII or not and whatever stands beside it in its line.
    void storedTextsAsGiven()
    {
        const QList<QStringList> lines {
            { "CORP0001", "Acme & Sons", "", QString(), "12/01/2026", "1,234.56" },
            { QString::fromUtf8("Z\xc3\xb6" "e"), "O'Neil", QString::fromUtf8("\xe2\x82\xac 5"), "x",
                QString::fromUtf8("\xf0\x9f\x98\x80"), "a", "b", "c", "d" },
            {},
        };
        QTemporaryDir dir;
        SqliteDb db;
        QVERIFY(db.open(dir.filePath("Invoice.db")));
        QVERIFY(StoreAgingTable(db, lines));
        SqliteStatement read(db.handle(),
            "SELECT LineID, typeof(Col1), Col1, Col2, Col3, Col4, Col5, Col6, Col7, Col8, Col9 "
            "FROM ARAging ORDER BY LineID");
        for (int line = 0; line < lines.size(); ++line) {
            QCOMPARE(read.step(), SQLITE_ROW);
            QCOMPARE(read.integer(0), line);
            QCOMPARE(read.text(1), QStringLiteral("text"));
            for (int c = 0; c < 9; ++c)
                QCOMPARE(read.text(c + 2), lines[line].value(c));
        }
        QCOMPARE(read.step(), SQLITE_DONE);
    }

    // A print's lines go by blocks of many lines a step and the rest one a step: every
    // line stored once, in its place, whatever its count.
    void storedLinesWhateverTheirCount_data()
    {
        QTest::addColumn<int>("count");
        for (int count : { 0, 1, 31, 32, 33, 64, 97 })
            QTest::addRow("%d lines", count) << count;
    }
    void storedLinesWhateverTheirCount()
    {
        QFETCH(int, count);
        QList<QStringList> lines;
        for (int line = 0; line < count; ++line)
            lines << QStringList { QString::number(line), QString(line % 7, QChar(0x00e9)),
                QString(line % 3 == 0 ? 0 : 9, 'x') + QString::number(line) };
        QTemporaryDir dir;
        SqliteDb db;
        QVERIFY(db.open(dir.filePath("Invoice.db")));
        QVERIFY(StoreAgingTable(db, { { "old" }, { "lines" } }));
        QVERIFY(StoreAgingTable(db, lines));
        SqliteStatement read(db.handle(), "SELECT LineID, Col1, Col2, Col3, Col4 FROM ARAging ORDER BY rowid");
        for (int line = 0; line < count; ++line) {
            QCOMPARE(read.step(), SQLITE_ROW);
            QCOMPARE(read.integer(0), line);
            for (int c = 0; c < 4; ++c)
                QCOMPARE(read.text(c + 1), lines[line].value(c));
        }
        QCOMPARE(read.step(), SQLITE_DONE);
    }

    // A page's rows come as each cell reads alone: an account's run of trips, an account
    // without names between two runs, escaped texts, amounts the plain way and the general
    // way.
    void pageRowsAsTheirCellsRead_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<QStringList>>("cells"); // 7 a row, as the service writes them
        const QList<QStringList> runs {
            { "A1", "Pat", "Test", "20260701", "12.5", "0", "101" },
            { "A1", "Pat", "Test", "20260701", "12.50", "12.5", "101" },
            { "X9", "No", "Name", "20260702", "1,234.50", "-3", "102" },
            { "A1", "Pat", "Test", "20260702", "", "abc", "103" },
            { "B&lt;C&gt;", "Zo\u00eb", "O'Neil", "20260702", "-0.5", "1e2", "104" },
            { "B&lt;C&gt;", "Zo\u00eb", "O'Neil", "20260703", "999999999999.99", "0.123", "104" },
            { "B&#124;C", "Zo\u00eb", "O'Neil", "20260703", "7.", ".5", "104" },
        };
        for (AgingView view : { AgingView::Summary, AgingView::ByInvoice, AgingView::ByOrder })
            QTest::addRow("view %d", int(view)) << int(view) << runs;
    }
    void pageRowsAsTheirCellsRead()
    {
        QFETCH(int, view);
        QFETCH(QList<QStringList>, cells);
        const AgingView selected = AgingView(view);
        QString reply = "<xml>";
        for (const QStringList& row : cells) {
            reply += "<Rec>";
            for (int c = 1; c <= row.size(); ++c)
                reply += QStringLiteral("<F%1>||%2</F%1>").arg(c).arg(row[c - 1]);
            reply += "</Rec>";
        }
        const QueryResult table = ParseOnlineReplyUtf8((reply + "</xml>").toUtf8());
        QHash<QString, std::pair<QString, QString>> names;
        names.insert("A1", { "Pat", "Test" });
        names.insert("B<C>", { "Zo", "E" });
        AgingNames named;
        named.add("A1", "Pat", "Test");
        named.add("B<C>", "Zo", "E");
        QList<AgingRow> rows;
        AppendAgingRows(selected, table, named, rows);
        const bool byOrder = selected == AgingView::ByOrder;
        const int date = byOrder ? 2 : 4, gross = byOrder ? 3 : 5, invoice = byOrder ? 5 : 7;
        int at = 0;
        for (int r = 1; r <= table.Rows(); ++r) {
            const QString account = table(r, 1);
            if (byOrder && !names.contains(account))
                continue;
            QVERIFY(at < rows.size());
            const AgingRow& row = rows[at++];
            QCOMPARE(row.accountID, account);
            QCOMPARE(row.firstName, byOrder ? names[account].first : table(r, 2));
            QCOMPARE(row.lastName, byOrder ? names[account].second : table(r, 3));
            QCOMPARE(row.invoiceDate, table(r, date));
            QCOMPARE(row.gross, AgingCents(table(r, gross)));
            QCOMPARE(row.paid, AgingCents(table(r, gross + 1)));
            QCOMPARE(row.invoiceNum, selected == AgingView::Summary ? QString() : table(r, invoice));
            QCOMPARE(row.orderNum, byOrder ? table(r, 6) : QString());
        }
        QCOMPARE(at, rows.size());
        QCOMPARE(rows.size(), byOrder ? 5 : 7);
    }

    // An account's names as the last given for it, whatever the order of the names and of
    // the accounts asked: each in turn (a page's run going on in the next page too), one
    // asked out of turn, one with no names, names not in order, an account given twice.
    void namesOfEachAccount_data()
    {
        QTest::addColumn<QStringList>("given"); // account:first name
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("found"); // first name, "-" for none
        const QStringList abc { "A:a", "B:b", "C:c" };
        QTest::newRow("in turn") << abc << QStringList { "A", "B", "B", "C" }
                                 << QStringList { "a", "b", "b", "c" };
        QTest::newRow("out of turn") << abc << QStringList { "C", "A", "B", "A" }
                                     << QStringList { "c", "a", "b", "a" };
        QTest::newRow("none") << abc << QStringList { "A", "AB", "B", "D", "C", "" }
                              << QStringList { "a", "-", "b", "-", "c", "-" };
        QTest::newRow("names not in order") << QStringList { "B:b", "A:a", "C:c" }
                                            << QStringList { "A", "B", "C" } << QStringList { "a", "b", "c" };
        QTest::newRow("given twice") << QStringList { "A:a", "B:b1", "B:b2", "C:c" }
                                     << QStringList { "A", "B", "C", "B" }
                                     << QStringList { "a", "b2", "c", "b2" };
        QTest::newRow("given twice apart") << QStringList { "B:b1", "A:a", "B:b2" }
                                           << QStringList { "B", "A" } << QStringList { "b2", "a" };
        QTest::newRow("no names") << QStringList() << QStringList { "A" } << QStringList { "-" };
    }
    void namesOfEachAccount()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, found);
        AgingNames names;
        for (const QString& name : given)
            names.add(name.section(':', 0, 0), name.section(':', 1), "Last");
        QStringList got;
        qsizetype next = 0;
        for (const QString& account : asked) {
            const std::pair<QString, QString>* name = names.find(account, next);
            got << (name ? name->first : QStringLiteral("-"));
        }
        QCOMPARE(got, found);
    }

    // The order view's lines are the same whether the rows are shared or moved into them:
    // an account shown on the first line and where the row before is of another account.
    void orderLinesOfRowsSharedOrMoved_data()
    {
        QTest::addColumn<QStringList>("trips"); // account:open cents
        QTest::addColumn<QStringList>("shown"); // each line's account column
        QTest::newRow("runs") << QStringList { "A:1", "A:2", "B:3", "B:4", "C:5" }
                              << QStringList { "A", "", "B", "", "C" };
        // The row before counts whether it has a line or not.
        QTest::newRow("nothing open within a run") << QStringList { "A:1", "A:0", "A:2", "B:0", "B:3" }
                                                   << QStringList { "A", "", "" };
        QTest::newRow("nothing open first") << QStringList { "A:0", "A:1", "B:1" }
                                            << QStringList { "A", "B" };
        QTest::newRow("nothing open at all") << QStringList { "A:0", "B:0" } << QStringList();
        QTest::newRow("an account again later") << QStringList { "A:1", "B:1", "A:1", "A:1" }
                                                << QStringList { "A", "B", "A", "" };
    }
    void orderLinesOfRowsSharedOrMoved()
    {
        QFETCH(QStringList, trips);
        QFETCH(QStringList, shown);
        QList<AgingRow> rows;
        for (int i = 0; i < trips.size(); ++i) {
            AgingRow& row = rows.emplace_back();
            // The rows of an account share their texts, as a page's rows do.
            row.accountID = i > 0 && rows[i - 1].accountID == trips[i].section(':', 0, 0)
                ? rows[i - 1].accountID
                : trips[i].section(':', 0, 0);
            row.firstName = "Pat";
            row.lastName = "Test";
            row.invoiceDate = DaysAgo(3);
            row.gross = 1000;
            row.paid = 1000 - trips[i].section(':', 1).toLongLong();
            row.invoiceNum = QString::number(100 + i);
            row.orderNum = QString::number(900 + i);
        }
        const QList<QStringList> lines = AgingOrderLines(rows, kToday, "MM/DD/YYYY");
        QStringList got;
        for (const QStringList& line : lines.mid(0, lines.size() - 1))
            got << line[0];
        QCOMPARE(got, shown);
        QCOMPARE(lines.last(), QStringList());
        for (const QStringList& line : lines.mid(0, lines.size() - 1))
            QCOMPARE(line[1], line[0].isEmpty() ? QString() : QStringLiteral("Pat Test"));
        QList<AgingRow> moved = rows;
        QCOMPARE(AgingOrderLines(std::move(moved), kToday, "MM/DD/YYYY"), lines);
        QVERIFY(moved.isEmpty());
    }

    // Each line's amounts are their own texts, whatever amounts came before them: many
    // more than a few hundred, each again later, below zero, part paid or not.
    void orderLineAmountsAsTheirOwn()
    {
        QList<AgingRow> rows;
        for (int i = 0; i < 3000; ++i) {
            AgingRow& row = rows.emplace_back();
            row.accountID = QString::number(i / 7);
            row.invoiceDate = DaysAgo(i % 40);
            const qint64 fare = (i % 1500) * 137 - 20000;
            row.gross = i % 3 == 0 ? -fare : fare;
            row.paid = i % 4 == 0 ? row.gross / 3 : 0;
            row.orderNum = QString::number(i);
        }
        const QList<QStringList> lines = AgingOrderLines(rows, kToday, "MM/DD/YYYY");
        int at = 0;
        for (const AgingRow& row : rows) {
            if (row.gross == row.paid)
                continue;
            QCOMPARE(lines[at][3], row.orderNum);
            QCOMPARE(lines[at][5], AgingAmountText(row.gross));
            QCOMPARE(lines[at][6], AgingAmountText(row.gross - row.paid));
            QCOMPARE(lines[at][7], QString::number(AgingAge(row.invoiceDate, kToday)));
            ++at;
        }
        QCOMPARE(lines.size(), at + 1);
    }

    // The grid's lines stored for a view as they stand: the same rows as their chosen texts
    // (AgingTableTexts) stored line by line, the headings first, a view's hidden columns
    // empty.
    void storedGridLinesAsTheirTexts_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("count");
        for (AgingView view : { AgingView::Summary, AgingView::ByInvoice, AgingView::ByOrder })
            for (int count : { 0, 1, 32, 33 })
                QTest::addRow("view %d, %d lines", int(view), count) << int(view) << count;
    }
    void storedGridLinesAsTheirTexts()
    {
        QFETCH(int, view);
        QFETCH(int, count);
        const AgingView selected = AgingView(view);
        const QStringList headings = AgingHeadings(selected);
        QList<QStringList> lines;
        for (int line = 0; line < count; ++line) {
            QStringList cells;
            for (int c = 1; c <= (line % 4 == 3 ? 5 : 9); ++c)
                cells << (line % 5 == 2 && c == 2 ? QString() : QString::number(line * 10 + c));
            lines << (line % 6 == 5 ? QStringList() : cells);
        }
        QTemporaryDir dir;
        SqliteDb byView, byTexts;
        QVERIFY(byView.open(dir.filePath("view.db")));
        QVERIFY(byTexts.open(dir.filePath("texts.db")));
        QList<QStringList> texts { AgingTableTexts(headings, selected) };
        for (const QStringList& line : lines)
            texts << AgingTableTexts(line, selected);
        QVERIFY(StoreAgingTable(byView, headings, lines, selected));
        QVERIFY(StoreAgingTable(byTexts, texts));
        // Each column the same text of the same type (a hidden column '' as well, not NULL),
        // the line's number a whole number.
        const char* all = "SELECT LineID, Col1, Col2, Col3, Col4, Col5, Col6, Col7, Col8, Col9, "
                          "typeof(LineID) || typeof(Col1) || typeof(Col2) || typeof(Col3) || typeof(Col4) || "
                          "typeof(Col5) || typeof(Col6) || typeof(Col7) || typeof(Col8) || "
                          "typeof(Col9) FROM ARAging ORDER BY rowid";
        SqliteStatement fromView(byView.handle(), all), fromTexts(byTexts.handle(), all);
        for (int line = 0; line <= count; ++line) {
            QCOMPARE(fromView.step(), SQLITE_ROW);
            QCOMPARE(fromTexts.step(), SQLITE_ROW);
            QCOMPARE(fromView.integer(0), line);
            for (int c = 1; c <= 9; ++c)
                QCOMPARE(fromView.text(c), fromTexts.text(c));
            QCOMPARE(fromView.text(10), "integer" + QString("text").repeated(9));
        }
        QCOMPARE(fromView.step(), SQLITE_DONE);
    }

    void failedRequest()
    {
        service.stop();
        QList<AgingRow> rows;
        for (const AgingView view : { AgingView::Summary, AgingView::ByInvoice, AgingView::ByOrder }) {
            QCOMPARE(ReadAgingRows(view, "", rows), AgingRead::Failed);
            QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        }
    }
};

TAVELLE_TEST_MAIN(TestAging)
#include "tst_aging.moc"
