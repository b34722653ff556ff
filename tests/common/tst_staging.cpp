/*
 * Builds result tables cell by cell, hands them to the staging functions and reads back what these
 * stored in a SQLite file. The tests share one connection, opened on a new file before each of
 * them, and StagedRow() and Count() query through it. A result without rows is treated in two
 * ways: invoices keep what was staged before, while accounts and reservations are emptied. Staging
 * accounts or reservations also changes the caller's table, doubling its quotes, so several tests
 * check both the stored text and the table left behind.
 */
#include "modInvoicesStaging.h"
#include "queryresult.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vberror.h"

namespace {

// A trip row of 59 columns; unnamed cells hold their column number, so a shift shows.
QueryResult TripRows(int rows)
{
    QueryResult r(rows, 59);
    for (int row = 1; row <= rows; ++row) {
        for (int c = 1; c <= 59; ++c)
            r.SetValue(row, c, QString::number(c));
        r.SetValue(row, 1, "20250307");
        r.SetValue(row, 8, "N");
        // The order number tells the rows apart: row 1 gets 1001, the value the column map test
        // expects back as OrderNum.
        r.SetValue(row, 24, QString::number(1000 + row));
        r.SetValue(row, 28, "1");
    }
    return r;
}

// Cells not set below hold "a" and their column number, so a text stored one column off shows its
// neighbour's number. Cells 11, 18, 19, 20 and 25 feed columns that are read back as numbers, and
// cover a decimal, a whole number, empty text and digits followed by a letter.
QueryResult AccountRow()
{
    QueryResult r(1, 27);
    for (int c = 1; c <= 27; ++c)
        r.SetValue(1, c, QStringLiteral("a%1").arg(c));
    r.SetValue(1, 1, "HARB");
    r.SetValue(1, 3, "Harbour's Edge");
    r.SetValue(1, 11, "12.5");
    r.SetValue(1, 18, "3");
    r.SetValue(1, 19, "");
    r.SetValue(1, 20, "7x");
    r.SetValue(1, 25, "");
    r.SetValue(1, 26, "150.25");
    return r;
}

// Makes one row for each event date, with ids from 501 up. Text cells read "r" and their column
// number; the cells in the inner list get the number and a half instead, so cell 37 holds 37.5 and
// a loss of the fraction would show.
QueryResult ReservationRows(const QStringList& eventDates)
{
    QueryResult r(eventDates.size(), 82);
    for (int row = 1; row <= eventDates.size(); ++row) {
        for (int c = 1; c <= 82; ++c)
            r.SetValue(row, c, QStringLiteral("r%1").arg(c));
        r.SetValue(row, 1, QString::number(500 + row));
        r.SetValue(row, 2, "Harbour's Edge");
        r.SetValue(row, 34, eventDates[row - 1]);
        for (int c : { 37, 40, 61, 62, 63, 64, 65, 66, 67, 68, 79, 80, 81, 82 })
            r.SetValue(row, c, QString::number(c) + ".5");
    }
    return r;
}

// Returns the first row of the query, with each value kept in its SQLite storage type. Anything
// that is neither text nor integer, NULL included, is read as a real. A statement that can't be
// prepared, or that finds no row, gives an empty list, so callers that care check the size or the
// values.
QVariantList StagedRow(SqliteDb& db, const QString& sql)
{
    SqliteStatement st(db.handle(), sql.toStdString());
    QVariantList values;
    if (st.isValid() && st.step() == SQLITE_ROW)
        for (int i = 0; i < st.columnCount(); ++i)
            values.append(st.columnType(i) == SQLITE_TEXT ? QVariant(st.text(i))
                    : st.columnType(i) == SQLITE_INTEGER  ? QVariant(st.integer(i))
                                                          : QVariant(st.real(i)));
    return values;
}

// The table name is put into the SQL text because SQLite can't bind an identifier; callers pass
// fixed names. If the query fails, value(0) of the empty list is an invalid QVariant and the count
// comes out as 0.
qint64 Count(SqliteDb& db, const char* table)
{
    return StagedRow(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .value(0)
        .toLongLong();
}

} // namespace

class TestStaging : public QObject {
    Q_OBJECT
    SqliteDb db;

private Q_SLOTS:
    void init()
    {
        // The previous test's file may hold rows, a unique index or a failing trigger, which would
        // change the outcome of the next test.
        QFile::remove(testenv::Dir() + "/staging.db");
        QVERIFY(db.open(testenv::Dir() + "/staging.db"));
    }
    void cleanup()
    {
        db.close();
        // The default locale belongs to the whole process, so a test that sets German or British
        // rules would otherwise pass them on to the tests after it.
        QLocale::setDefault(QLocale::c());
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "123.45" << 123.45;
        QTest::newRow("blanks and sign") << "   -12.5" << -12.5;
        QTest::newRow("stops at text") << "7x" << 7.0;
        QTest::newRow("one point only") << "1.2.3" << 1.2;
        QTest::newRow("comma stops") << "1,234" << 1.0;
        QTest::newRow("no exponent") << "1e3" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("point first") << ".5" << 0.5;
        // The digit after 12 is not an ASCII one, so reading ends there with 12; the blank and the
        // 1 behind it must not be joined on.
        QTest::newRow("non-ASCII digits and marks stop")
            << QString::fromUtf16(u"12\u0663 1") << 12.0;
        // Unlike leading blanks, this mark is not skipped: it ends the number before the 5 is
        // reached, which leaves 0.
        QTest::newRow("a mark first") << QString(QChar(0xfeff)) + "5" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The QString and UTF-8 overloads must agree on every row of the data, since staging may
        // start from decoded text or from a reply's bytes.
        QCOMPARE(LeadingNumber(text), value);
        QCOMPARE(LeadingNumber(text.toUtf8()), value);
    }

    void invoiceRowIsStagedByTheColumnMap()
    {
        QueryResult rows = TripRows(1);
        rows.SetValue(1, 6, "12.5abc");
        rows.SetValue(1, 9, " 57.5"); // halves go to the even neighbour
        rows.SetValue(1, 15, "123.45");
        rows.SetValue(1, 29, "Harbour's Edge");
        // An empty cell in a numeric column must come out as 0, which is checked on
        // UserDefinedAmount1 below.
        rows.SetValue(1, 34, "");
        MirrorInvoiceRows(rows, db);
        const QStringList columns = LocalInvoiceColumns();
        QCOMPARE(columns.size(), 54);
        const QVariantList row = StagedRow(db, "SELECT " + columns.join(", ") + " FROM Invoices");
        // Looks a value up by column name, so the checks don't depend on the order of the list. A
        // name that is not in the list gives index -1 and an invalid QVariant, which reads as 0 or
        // as empty text.
        auto at = [&](const char* name) { return row.value(columns.indexOf(QLatin1String(name))); };
        QCOMPARE(at("Date").toLongLong(), 20250307);
        QCOMPARE(at("PickupTime").toString(), "2");
        QCOMPARE(at("AmtPaid").toDouble(), 12.5);
        QCOMPARE(at("InvoiceNum").toLongLong(), 58);
        QCOMPARE(at("AccountID").toString(), "14"); // 11 to 13 are the account's, not staged
        // The amount passes through single precision: 123.45 becomes about 123.449997. Comparing
        // with the plain double 123.45 would fail, as the difference is far larger than QCOMPARE
        // tolerates.
        QCOMPARE(at("Amount").toDouble(), double(float(123.45)));
        QCOMPARE(at("TotalAmount").toDouble(), 22.0);
        QCOMPARE(at("OrderNum").toLongLong(), 1001);
        QCOMPARE(at("FlatRateYN").toLongLong(), 1);
        QCOMPARE(at("Notes").toString(), "Harbour's Edge");
        QCOMPARE(at("UserDefinedAmount1").toLongLong(), 0);
        QCOMPARE(at("UserDefinedRef15").toString(), "53");
        QCOMPARE(at("OrderedBy").toString(), "54");
        QCOMPARE(at("TaxAmount").toDouble(), 55.0);
        QCOMPARE(at("OtherAmount1").toDouble(), 57.0); // 56, the commission payment, is skipped
        QCOMPARE(at("OtherAmount2").toDouble(), 58.0);
    }

    void invoiceResultWithoutRowsKeepsTheTable_data()
    {
        QTest::addColumn<QString>("firstCell");
        // The text only selects the result to pass: empty takes NoRows(), anything else takes
        // RowLimit().
        QTest::newRow("no rows") << "";
        QTest::newRow("row limit") << "EXCEEDED";
    }
    void invoiceResultWithoutRowsKeepsTheTable()
    {
        QFETCH(QString, firstCell);
        MirrorInvoiceRows(TripRows(3), db);
        MirrorInvoiceRows(
            firstCell.isEmpty() ? QueryResult::NoRows() : QueryResult::RowLimit(), db);
        QCOMPARE(Count(db, "Invoices"), 3);
        // Rows that do arrive replace the earlier ones: the count goes from 3 to 2, not to 5.
        MirrorInvoiceRows(TripRows(2), db);
        QCOMPARE(Count(db, "Invoices"), 2);
    }

    void flatRateOutsideAByteFailsAtThatRow()
    {
        QueryResult rows = TripRows(3);
        // A byte ends at 255, so 256 is the smallest value that overflows. It stands in the second
        // of three rows to show what happens on both sides of the failure.
        rows.SetValue(2, 28, "256");
        try {
            MirrorInvoiceRows(rows, db);
            QFAIL("no error");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), int(VbError::Overflow));
        }
        // Row 1 was staged before the error and stays; row 3 is not reached.
        QCOMPARE(Count(db, "Invoices"), 1);
    }

    void accountRowIsStagedByPosition()
    {
        // With German rules "12.5" could be misread or written with a comma; the checks for 12.5
        // and 150.25 below hold only if staging ignores the default locale.
        QLocale::setDefault(QLocale(QLocale::German)); // decimal comma
        QueryResult rows = AccountRow();
        MirrorAccountRows(rows, db);
        const QVariantList row = StagedRow(db, "SELECT * FROM Accounts");
        QCOMPARE(row.size(), 27);
        QCOMPARE(row[0].toString(), "HARB");
        QCOMPARE(row[2].toString(), "Harbour's Edge");
        QCOMPARE(row[9].toString(), "a10");
        QCOMPARE(row[10].toDouble(), 12.5);
        // Cell 12 held "a12", yet Y is stored, and further down N/A stands where cell 21 held
        // "a21". These two columns don't take the text of the cell at their position.
        QCOMPARE(row[11].toString(), "Y");
        QCOMPARE(row[12].toString(), "a13");
        QCOMPARE(row[16].toString(), "a17");
        QCOMPARE(row[17].toDouble(), 3.0);
        QCOMPARE(row[18].toDouble(), 0.0);
        QCOMPARE(row[19].toDouble(), 7.0);
        QCOMPARE(row[20].toString(), "N/A");
        QCOMPARE(row[21].toString(), "a22");
        QCOMPARE(row[23].toString(), "a24");
        QCOMPARE(row[24].toDouble(), 0.0); // an empty InvoiceFormat
        QCOMPARE(row[25].toDouble(), 0.0);
        // Indexes here count from 0 and cells from 1, so index 25 would be cell 26. The 150.25 of
        // that cell is found one column later, at index 26, and the column before it holds 0.
        QCOMPARE(row[26].toString(), "150.25");
        // The caller's table holds the texts as they go into SQL.
        QCOMPARE(rows.Value(1, 3), "Harbour''s Edge");
    }

    // Rows of every length after one another, non-ASCII and empty texts among them: each
    // staged text is its own row's, whatever the rows before it held.
    void accountTextsStayTheirRows()
    {
        const QStringList texts = { QString(300, 'x'), "", QString::fromUtf16(u"Zo\u00eb \u6771\u4eac \U0001F600"),
            "O'Neil", QString(40, QChar(0x00e9)), "a" };
        QueryResult rows(texts.size(), 27);
        // The sum of row and column picks the text, so the same column gets a different one in
        // each of the six rows, and the column number is added at the end. Row 2, cell 1 takes
        // texts[3], "O'Neil", and becomes "O'Neil1", which is the cell checked for doubled quotes
        // at the end.
        for (int r = 1; r <= texts.size(); ++r)
            for (int c = 1; c <= 27; ++c)
                rows.SetValue(r, c, texts[(r + c) % texts.size()] + QString::number(c));
        MirrorAccountRows(rows, db);
        SqliteStatement st(db.handle(), "SELECT AccountID, LastName, Telephone, AccountCredit FROM Accounts");
        for (int r = 1; r <= texts.size(); ++r) {
            QCOMPARE(st.step(), SQLITE_ROW);
            // Pairs a column of the SELECT with the cell it was filled from. AccountCredit comes
            // from cell 26, although it is the table's last column.
            for (const auto& [column, cell] : { std::pair { 0, 1 }, { 1, 2 }, { 2, 9 }, { 3, 26 } })
                QCOMPARE(st.text(column), QString(texts[(r + cell) % texts.size()] + QString::number(cell)));
        }
        QCOMPARE(st.step(), SQLITE_DONE);
        QCOMPARE(rows.Value(2, 1), "O''Neil1"); // the caller keeps the texts as they go into SQL
    }

    // Rows staged from a reply's bytes as they came store what the same reply decoded whole
    // stores, column by column, and leave the caller's table the same.
    void accountRowsFromTheirReply_data()
    {
        QTest::addColumn<QStringList>("values"); // as the service writes them, repeated over 27
        QTest::newRow("ASCII and empty") << QStringList { "HARB", "", "Main St", "12.5" };
        QTest::newRow("non-ASCII and quotes")
            << QStringList { "Zo\u00eb", "O'Neil's", "\u6771\u4eac \U0001F600", "'" };
        QTest::newRow("escapes, kept entities and a leading mark")
            << QStringList { "&lt;VIP&gt; &#124;", "Smith &amp; Sons", "\ufeffx", "a&#9;b" };
    }
    void accountRowsFromTheirReply()
    {
        QFETCH(QStringList, values);
        QString reply = "<xml>";
        for (int r = 0; r < 3; ++r) {
            reply += "<Rec>";
            // The values rotate with row and column, so with four values and three rows each
            // column is staged from three different texts.
            for (int c = 1; c <= 27; ++c)
                reply += QStringLiteral("<F%1>||%2</F%1>").arg(c).arg(values[(r + c) % values.size()]);
            reply += "</Rec>";
        }
        reply += "</xml>";
        QueryResult fromBytes = ParseOnlineReplyUtf8(reply.toUtf8());
        QueryResult fromText = ParseOnlineReply(reply);
        // Stages the table and returns the stored values as bytes, each with its storage type in
        // front, so that the number 5 and the text "5" would not compare equal. Staging empties
        // Accounts first, so the second call reads none of the first call's rows.
        const auto staged = [this](QueryResult& rows) {
            MirrorAccountRows(rows, db);
            QList<QByteArray> stored;
            SqliteStatement st(db.handle(), "SELECT * FROM Accounts");
            while (st.step() == SQLITE_ROW)
                for (int i = 0; i < st.columnCount(); ++i)
                    stored << QByteArray::number(st.columnType(i))
                              + QByteArray(st.utf8(i).data(), qsizetype(st.utf8(i).size()));
            return stored;
        };
        const QList<QByteArray> stored = staged(fromBytes);
        // Guards the comparison that follows: two empty lists would be equal as well.
        QCOMPARE(stored.size(), 3 * 27);
        QCOMPARE(stored, staged(fromText));
        // Compared after both were staged, so this covers the quotes doubled in each table and not
        // just the parsing.
        QCOMPARE(fromBytes, fromText);
    }

    // A text that is not whole (a lone surrogate) is stored as every other local write
    // stores it, '?' in its place.
    void accountTextWithALoneSurrogate()
    {
        QueryResult rows = AccountRow();
        // The literal is split because a \x escape takes in every hex digit that follows, and the
        // E of "Edge" is one.
        rows.SetValue(1, 2, QString::fromUtf16(u"Harbour \xD800" u"Edge"));
        MirrorAccountRows(rows, db);
        SqliteStatement st(db.handle(), "SELECT LastName FROM Accounts");
        QCOMPARE(st.step(), SQLITE_ROW);
        QCOMPARE(QByteArray(st.utf8(0).data(), qsizetype(st.utf8(0).size())), "Harbour ?Edge");
    }

    // A row an older file's table refuses (here a unique AccountID) is passed over alone,
    // wherever it stands among the rows staged a block at a time; every other row is kept
    // in its order, and the caller's table still gets its doubled quotes.
    void refusedAccountIsPassedOverAlone_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("refused"); // rows that repeat the first row's id
        // The row numbers in this data are chosen around blocks of 32. Here 40 rows make one full
        // block and a rest of 8; 70 rows make two blocks and a rest of 6, so row 32 closes a block
        // and row 65 opens the rest.
        QTest::newRow("none, a block and a rest") << 40 << QList<int> {};
        QTest::newRow("in the first block") << 40 << QList<int> { 5 };
        QTest::newRow("a block's last and in the rest") << 70 << QList<int> { 32, 65 };
        QTest::newRow("two in the second block") << 64 << QList<int> { 33, 34 };
        // Rows 2 to 32 all repeat the first id, which leaves one accepted row in the block and row
        // 33 alone after it.
        QTest::newRow("all but the first of a block") << 33 << [] {
            QList<int> all;
            for (int r = 2; r <= 32; ++r)
                all << r;
            return all;
        }();
    }
    void refusedAccountIsPassedOverAlone()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, refused);
        // The tables have to exist before the index can be put on one of them. The test also
        // relies on staging to empty this table rather than to make it anew, which would lose the
        // index.
        CreateStagingTables(db);
        QVERIFY(db.exec("CREATE UNIQUE INDEX OneAccount ON Accounts (AccountID)"));
        QueryResult rows(count, 27);
        QStringList expected;
        for (int r = 1; r <= count; ++r) {
            for (int c = 1; c <= 27; ++c)
                rows.SetValue(r, c, AccountRow().Value(1, c));
            // A refused row takes the id of row 1, so row 1 itself must not be listed as refused:
            // it has to go in first for the others to clash with it.
            const QString id = refused.contains(r) ? "A1" : "A" + QString::number(r);
            rows.SetValue(r, 1, id);
            rows.SetValue(r, 2, "O'Neil " + QString::number(r));
            if (!refused.contains(r))
                expected << id + " O'Neil " + QString::number(r);
        }
        MirrorAccountRows(rows, db);
        QStringList stored;
        SqliteStatement st(db.handle(), "SELECT AccountID, LastName FROM Accounts ORDER BY rowid");
        while (st.step() == SQLITE_ROW)
            stored << st.text(0) + u' ' + st.text(1);
        QCOMPARE(stored, expected);
        for (int r = 1; r <= count; ++r)
            QCOMPARE(rows.Value(r, 2), "O''Neil " + QString::number(r));
    }

    // Any other error at a row ends the staging there with the rows before it kept, though
    // they went in the same block.
    void accountErrorKeepsTheRowsBeforeIt()
    {
        CreateStagingTables(db);
        // The smallest 64-bit integer has no positive counterpart, so abs() fails with an integer
        // overflow. That is an error of the statement and not a constraint refusing the row, so
        // the row must not be passed over like a duplicate id.
        QVERIFY(db.exec("CREATE TRIGGER Failing BEFORE INSERT ON Accounts WHEN NEW.AccountID = 'A5' "
                        "BEGIN SELECT abs(-9223372036854775807 - 1); END"));
        QueryResult rows(40, 27);
        for (int r = 1; r <= 40; ++r) {
            for (int c = 1; c <= 27; ++c)
                rows.SetValue(r, c, AccountRow().Value(1, c));
            rows.SetValue(r, 1, "A" + QString::number(r));
        }
        QVERIFY_THROWS_EXCEPTION(VbError, MirrorAccountRows(rows, db));
        QStringList stored;
        SqliteStatement st(db.handle(), "SELECT AccountID FROM Accounts ORDER BY rowid");
        while (st.step() == SQLITE_ROW)
            stored << st.text(0);
        // Row 5 fails inside the first block of the 40 rows; the four before it must survive
        // although the block as a whole did not go through.
        QCOMPARE(stored, QStringList({ "A1", "A2", "A3", "A4" }));
    }

    void accountsAreEmptiedWhateverTheResult()
    {
        QueryResult rows = AccountRow();
        MirrorAccountRows(rows, db);
        QueryResult none = QueryResult::NoRows();
        MirrorAccountRows(none, db);
        QCOMPARE(Count(db, "Accounts"), 0);
        // Only the count matters here, because the first staging already doubled the quote in this
        // table.
        MirrorAccountRows(rows, db);
        QueryResult limit = QueryResult::RowLimit();
        // The row limit is an error for accounts, but the table is emptied before it is thrown, so
        // the row staged just above is gone.
        QVERIFY_THROWS_EXCEPTION(VbError, MirrorAccountRows(limit, db));
        QCOMPARE(Count(db, "Accounts"), 0);
    }

    void reservationRowIsStagedThroughItsColumnList()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // day first
        // Day first, this text would be 3 July. The expected 2025-03-07 shows that the month is
        // read first and that the time of day is dropped.
        QueryResult rows = ReservationRows({ "3/7/2025 10:30:00 AM" });
        MirrorReservationRows(rows, db);
        const QStringList columns = LocalReservationColumns();
        QCOMPARE(columns.size(), 68);
        const QVariantList row
            = StagedRow(db, "SELECT " + columns.join(", ") + " FROM RESERVATIONS");
        auto at = [&](const char* name) { return row.value(columns.indexOf(QLatin1String(name))); };
        QCOMPARE(at("ID").toLongLong(), 501);
        QCOMPARE(at("txtCompany").toString(), "Harbour's Edge");
        QCOMPARE(at("txtSpecialInstructions").toString(), "r33");
        QCOMPARE(at("EventDate").toString(), "2025-03-07"); // 7 March, whatever the locale
        QCOMPARE(at("AccountID").toString(), "r36");
        QCOMPARE(at("RelatedOrderNum").toDouble(), 37.5);
        QCOMPARE(at("FinalDismiss").toString(), "r39");
        QCOMPARE(at("UserDefinedAmount1").toDouble(), 40.5);
        QCOMPARE(at("UserDefinedRef5").toString(), "r49");
        QCOMPARE(at("UserDefinedRef6").toString(), ""); // the web-order mark stays behind
        QCOMPARE(at("UserDefinedRef7").toString(), "r51");
        QCOMPARE(at("OrderedBy").toString(), "r60");
        QCOMPARE(at("WaitHours1").toDouble(), 61.5);
        QCOMPARE(at("Stops4").toDouble(), 68.5);
        QCOMPARE(at("TollDistance1").toDouble(), 79.5);
        QCOMPARE(at("TollDistance4").toDouble(), 82.5);
        QCOMPARE(rows.Value(1, 2), "Harbour''s Edge");
        QCOMPARE(rows.Value(1, 34), "2025-03-07");
    }

    void eventDateWithoutTwoSlashesFailsAtThatRow()
    {
        // The second date has no slashes and stops the staging: row 1 stays, and the valid third
        // row is not reached.
        QueryResult rows = ReservationRows({ "1/2/2025", "2025-03-07", "3/4/2025" });
        QVERIFY_THROWS_EXCEPTION(VbError, MirrorReservationRows(rows, db));
        QCOMPARE(Count(db, "RESERVATIONS"), 1);
        QueryResult none = QueryResult::NoRows();
        MirrorReservationRows(none, db);
        QCOMPARE(Count(db, "RESERVATIONS"), 0);
    }

    // The rows of one action reach the file in one commit, not one each (each a wait on the
    // disk: 24,000 of them froze a window for seconds), and a row that fails still ends the
    // action with the rows before it kept.
    void anActionCommitsOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("failing");
        // Gives five cases, as invoices and reservations run with and without a failure and
        // accounts only without.
        for (const char* table : { "Invoices", "Accounts", "RESERVATIONS" })
            for (const bool failing : { false, true })
                if (!failing || QLatin1String(table) != "Accounts") // no account row is refused
                    QTest::addRow("%s%s", table, failing ? ", failing at the third row" : "")
                        << QString(table) << failing;
    }
    void anActionCommitsOnce()
    {
        QFETCH(QString, table);
        QFETCH(bool, failing);
        int commits = 0;
        // SQLite calls the hook for each commit that writes, and counting through the pointer
        // keeps the lambda free of captures, as a C callback needs. Returning 0 lets the commit go
        // on; any other value would turn it into a rollback.
        sqlite3_commit_hook(
            db.handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
        const auto stage = [&] {
            if (table == "Invoices") {
                QueryResult rows = TripRows(4);
                if (failing)
                    rows.SetValue(3, 28, "256");
                MirrorInvoiceRows(rows, db);
            } else if (table == "Accounts") {
                QueryResult rows(4, 27);
                // The row number is added to each cell, so the rows differ: the ids run from HARB1
                // to HARB4.
                for (int r = 1; r <= 4; ++r)
                    for (int c = 1; c <= 27; ++c)
                        rows.SetValue(r, c, AccountRow().Value(1, c) + QString::number(r));
                MirrorAccountRows(rows, db);
            } else {
                QueryResult rows = ReservationRows(
                    { "1/2/2025", "1/3/2025", failing ? "2025-03-07" : "1/4/2025", "1/5/2025" });
                MirrorReservationRows(rows, db);
            }
        };
        if (failing)
            QVERIFY_THROWS_EXCEPTION(VbError, stage());
        else
            stage();
        // One commit is expected after a failure too: the two rows before the bad third one are
        // written together, not rolled back and not committed singly.
        QCOMPARE(commits, 1);
        QCOMPARE(Count(db, table.toLatin1().constData()), failing ? 2 : 4);
        sqlite3_commit_hook(db.handle(), nullptr, nullptr);
    }

    void waitForStagedRowsIsBounded()
    {
        MirrorInvoiceRows(TripRows(2), db);
        QVERIFY(WaitForStagedRows(db, 2, 5000));
        QElapsedTimer clock;
        clock.start();
        // A third row never comes, so the call has to give up by itself. The limit checked below
        // is far above the 300 asked for, which leaves room for a slow machine.
        QVERIFY(!WaitForStagedRows(db, 3, 300));
        QVERIFY(clock.elapsed() < 5000);
    }
};

TAVELLE_TEST_MAIN(TestStaging)
#include "tst_staging.moc"
