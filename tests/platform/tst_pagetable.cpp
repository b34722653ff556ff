/*
 * Puts HTML report pages through the table reader, the page writer, the plain-page check and the
 * PDF printer, and compares what comes out. ReportPage makes the input with values worked out from
 * the row number, so a test can tell which rows came through. Print takes such a page through
 * parsing, start, printRows and finish into a PDF. The printing tests then judge the file itself,
 * by its page count, its size or the text read back from it.
 */
#include "pagetable.h"
#include "pdftext.h"
#include "testenv.h"

#include <QFile>
#include <QPageSize>

// A report page printed by the program's own painter: which pages it takes, and what the
// PDF holds however long the table is.
class TestPageTable : public QObject {
    Q_OBJECT

    static QString ReportPage(int rows, const QString& longName = {})
    {
        // As the data service writes its report pages, and the engine hands them back.
        QString html = QStringLiteral("<html><head><meta charset=\"windows-1252\"><title>Revenue "
                                      "by Customer</title></head><body>\n<h1>Revenue by "
                                      "Customer</h1>\n<table border=\"1\">\n<tbody><tr><th>Account"
                                      "</th><th>Customer</th><th>Trips</th><th>Revenue</th></tr>\n");
        // Row 2 becomes ACC00002, "Lee &amp; Sons 2", 2 trips and 1002.50; the trips start again
        // at 0 every 40 rows. longName replaces the customer of row 1 only, so it needs at least
        // two rows to show. It goes in as it stands, before the later arg calls, so it must hold
        // no markup and no % followed by a digit.
        for (int r = 0; r < rows; ++r)
            html += QStringLiteral("<tr><td>ACC%1</td><td>%2</td><td>%3</td><td align=\"right\">"
                                   "%4.50</td></tr>\n")
                        .arg(r, 5, 10, QLatin1Char('0'))
                        .arg(r == 1 && !longName.isEmpty() ? longName
                                                           : QStringLiteral("Lee &amp; Sons %1").arg(r))
                        .arg(r % 40)
                        .arg(1000 + r);
        return html + QStringLiteral("</tbody></table>\n</body></html>\n");
    }

    // An empty table stands for failure at any step (parsing, start or finish), so callers check
    // the rows of the result. On success the rows are those parsed from the page, not those
    // printed: with a page range the whole table still comes back.
    static PageTable Print(int rows, const QString& pdf, const QPageRanges& ranges = {},
        const QString& longName = {})
    {
        const std::optional<PageTable> table = PageTableFromHtml(ReportPage(rows, longName));
        if (!table)
            return {};
        QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
            QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
        PageTablePrint job(*table, pdf, layout, ranges);
        QString why;
        if (!job.start(&why))
            return {};
        // printRows answers true while rows are left, so the loop ends with the table and finish
        // comes only after the last row.
        while (job.printRows(50)) { }
        return job.finish(&why) ? *table : PageTable();
    }

private Q_SLOTS:
    void readsTheReportTable()
    {
        const std::optional<PageTable> table = PageTableFromHtml(ReportPage(3));
        QVERIFY(table);
        QCOMPARE(table->title, "Revenue by Customer");
        QCOMPARE(table->headings, QStringList({ "Account", "Customer", "Trips", "Revenue" }));
        QCOMPARE(table->rows.size(), 3);
        // The entity &amp;amp; is read back as a plain &.
        QCOMPARE(table->rows[2], QStringList({ "ACC00002", "Lee & Sons 2", "2", "1002.50" }));
        // Alignment is told per column and comes from the data cells: only the fourth has
        // align="right", and the heading cells carry no align at all.
        QCOMPARE(table->rightAligned, QList<bool>({ false, false, false, true }));
    }

    // The page read as it arrives, cut anywhere (within a tag, an entity, a row): the same
    // table as the whole page read at once, and the same refusals.
    void readsThePageInPieces_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("one character") << 1;
        QTest::newRow("seven") << 7;
        QTest::newRow("a network read") << 16384;
    }
    // Runs once for each piece size of the _data slot. The 300 rows make roughly 28,000
    // characters, so even the largest piece, 16384, cuts the page in two.
    void readsThePageInPieces()
    {
        QFETCH(int, piece);
        const QString html = ReportPage(300);
        PageTableReader reader;
        // mid() shortens the last piece to what is left, so the page length need not be a multiple
        // of piece.
        for (qsizetype at = 0; at < html.size(); at += piece)
            reader.feed(QStringView(html).mid(at, piece));
        const std::optional<PageTable> table = reader.finish();
        const std::optional<PageTable> whole = PageTableFromHtml(html);
        QVERIFY(table && whole);
        QCOMPARE(table->title, whole->title);
        QCOMPARE(table->headings, whole->headings);
        QCOMPARE(table->rows, whole->rows);
        QCOMPARE(table->rows.size(), 300);
        QCOMPARE(table->rightAligned, whole->rightAligned);

        // The same page with one paragraph set just before the table. It must be refused at every
        // piece size, also when the paragraph's own tag is cut in two.
        const QString beside = html.left(html.indexOf("<table")) + "<p>Totals below</p>"
            + html.mid(html.indexOf("<table"));
        PageTableReader other;
        for (qsizetype at = 0; at < beside.size(); at += piece)
            other.feed(QStringView(beside).mid(at, piece));
        QVERIFY(!other.finish());
        // A long page of text is known as no table before its end, and not held.
        PageTableReader text;
        text.feed(QStringLiteral("<html><body><p>"));
        // Stops as soon as the reader gives up on the text, and at the latest after 80 pieces,
        // about 1.3 million characters; a reader still hoping for a table by then fails the check
        // below.
        for (int k = 0; k < 80 && text.maybeTable(); ++k)
            text.feed(QString(16384, u'x'));
        QVERIFY(!text.maybeTable());
        PageTableReader second;
        // The first table is complete and its page closed, yet a second one after it rules the
        // page out, and maybeTable() tells so before finish() is called.
        second.feed(html + "<table><tr><th>B</th></tr></table>");
        QVERIFY(!second.maybeTable());
        QVERIFY(!second.finish());
    }

    // The part of a long table the pane shows: a page of the same form, read back as the
    // rows asked for, the text escaped.
    void writesAPageOfSomeRows()
    {
        const std::optional<PageTable> table = PageTableFromHtml(ReportPage(50));
        QVERIFY(table);
        // 10 is the first row and 5 the count, so the part holds rows 10 to 14, counted from 0.
        const std::optional<PageTable> part = PageTableFromHtml(PageTableHtml(*table, 10, 5));
        QVERIFY(part);
        QCOMPARE(part->title, table->title);
        QCOMPARE(part->headings, table->headings);
        QCOMPARE(part->rows, table->rows.mid(10, 5));
        QCOMPARE(part->rows[0][1], "Lee & Sons 10");
        QCOMPARE(part->rightAligned, table->rightAligned);
        // A count past the end is cut to the rows there are: from row 48 of 50, asking for 500
        // gives rows 48 and 49.
        QCOMPARE(PageTableFromHtml(PageTableHtml(*table, 48, 500))->rows, table->rows.mid(48));
    }

    // Only a page that is all one table is printed so; any other keeps the engine's print.
    void otherPagesAreNotTables_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("refusal") << QStringLiteral(
            "<html><head><title>Report not available</title></head><body><p>The report request "
            "is not signed correctly.</p></body></html>");
        QTest::newRow("text beside the table") << QStringLiteral(
            "<html><body><h1>T</h1><p>Totals below</p><table><tr><th>A</th></tr><tr><td>1</td>"
            "</tr></table></body></html>");
        QTest::newRow("two tables") << QStringLiteral(
            "<html><body><table><tr><th>A</th></tr></table><table><tr><th>B</th></tr></table>"
            "</body></html>");
        // Cells of td alone do not make headings, and a table without headings is refused.
        QTest::newRow("no headings") << QStringLiteral(
            "<html><body><table><tr><td>1</td><td>2</td></tr></table></body></html>");
    }
    void otherPagesAreNotTables()
    {
        QFETCH(QString, html);
        QVERIFY(!PageTableFromHtml(html));
    }

    // Pages the text view shows for the engine: markup of text and tables only. Anything
    // that runs, asks, loads, links or refreshes stays the engine's.
    void plainPagesAreTold_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("plain");
        QTest::newRow("the service's report page") << ReportPage(3) << true;
        // The < in "a < b" is followed by a space, so it is text and does not open a tag.
        QTest::newRow("the service's refusal") << QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report not available"
            "</title></head><body><p>Not signed &lt;correctly&gt; &amp; a < b</p></body></html>")
            << true;
        // Tag names count in either case, and attribute values may be bare or in single quotes.
        QTest::newRow("no data, a comment, upper case") << QStringLiteral(
            "<!-- made by the service --><HTML><BODY><H1>T</H1><TABLE BORDER=1><TR><TH>A</TH>"
            "</TR><TR><TD COLSPAN='1'>No data</TD></TR></TABLE><BR/></BODY></HTML>") << true;
        QTest::newRow("script") << QStringLiteral(
            "<html><body><h1>T</h1><script>document.title = 'x'</script></body></html>") << false;
        // Only "-->" ends a comment. "-- >" does not, so the comment never closes and the page is
        // not plain.
        QTest::newRow("unclosed comment") << QStringLiteral(
            "<html><body><!-- a -- ><script>x()</script></body></html>") << false;
        QTest::newRow("event handler") << QStringLiteral(
            "<html><body onload=\"go()\"><p>T</p></body></html>") << false;
        // The > within the quotes does not end the tag. A scan that stopped at it would miss the
        // onclick that follows.
        QTest::newRow("handler after a quoted >") << QStringLiteral(
            "<html><body><td align=\">\" onclick=\"go()\">1</td></body></html>") << false;
        QTest::newRow("form") << QStringLiteral(
            "<html><body><form action=\"/x\"><input name=\"a\"></form></body></html>") << false;
        QTest::newRow("frame") << QStringLiteral(
            "<html><body><iframe src=\"http://elsewhere/\"></iframe></body></html>") << false;
        QTest::newRow("link") << QStringLiteral("<html><body><a href=\"/next\">Next</a></body></html>")
                              << false;
        QTest::newRow("image") << QStringLiteral("<html><body><img src=\"logo.png\"></body></html>")
                               << false;
        QTest::newRow("style sheet") << QStringLiteral(
            "<html><head><link rel=\"stylesheet\" href=\"a.css\"></head><body></body></html>")
            << false;
        QTest::newRow("refresh") << QStringLiteral(
            "<html><head><meta http-equiv=\"refresh\" content=\"0; url=/x\"></head></html>")
            << false;
        QTest::newRow("inline style") << QStringLiteral(
            "<html><body><p style=\"background:url(http://elsewhere/)\">T</p></body></html>")
            << false;
        // The text ends inside an attribute value, so the check has to stop at the end of the
        // input and answer false.
        QTest::newRow("unclosed tag") << QStringLiteral("<html><body><p align=\"right") << false;
    }
    void plainPagesAreTold()
    {
        QFETCH(QString, html);
        QFETCH(bool, plain);
        QCOMPARE(PlainPage(html), plain);
    }

    // Thousands of rows make as many pages, each with its headings and number, text that
    // pdftotext reads back; a name wider than its column wraps and is printed whole.
    void longTableIsPrintedAsText()
    {
        const QString pdf = testenv::Dir() + "/long.pdf";
        // The 240 x have no space among them, so wrapping at words is not enough: the run itself
        // has to be broken to fit the column.
        const QString longName = QStringLiteral("Northwind Holdings ") + QString(240, u'x')
            + QStringLiteral(" Limited");
        QCOMPARE(Print(3000, pdf, {}, longName).rows.size(), 3000);
        const int pages = PdfPageCount(pdf);
        // 41 to 99 pages for 3000 rows is about 30 to 73 rows a page, which leaves room for fonts
        // of different heights.
        QVERIFY2(pages > 40 && pages < 100, qPrintable(QString::number(pages)));
        const QString text = PdfToText(pdf);
        QVERIFY2(text.contains("Revenue by Customer"), qPrintable(text.left(400)));
        // With 60 pages the count is 61. This works because no data row holds the word "Customer";
        // the customers are named "Lee & Sons" and a number.
        QCOMPARE(text.count("Customer\n"), pages + 1); // the title, and the headings on every page
        // The last row, 2999, with its revenue of 1000 + 2999 and the fixed .50.
        QVERIFY(text.contains("ACC02999") && text.contains("3999.50"));
        QVERIFY(text.contains(QStringLiteral("Page %1").arg(pages)));
        QVERIFY2(text.contains("Northwind Holdings") && text.contains("Limited"),
            qPrintable(text.left(2000)));
        // At most 200 bytes a row, 600,000 in all.
        QVERIFY(QFileInfo(pdf).size() < 3000 * 200);
    }

    // The one page that comes out keeps its number in the whole table, "Page 2", and the first
    // row, ACC00000, is left out with page 1.
    void pageRangesLeaveTheRestOut()
    {
        const QString pdf = testenv::Dir() + "/range.pdf";
        QPageRanges second;
        second.addPage(2);
        QVERIFY(!Print(300, pdf, second).rows.isEmpty());
        QCOMPARE(PdfPageCount(pdf), 1);
        const QString text = PdfToText(pdf);
        QVERIFY2(text.contains("Page 2") && !text.contains("ACC00000"), qPrintable(text.left(600)));
    }

    // 100 of 500 rows are printed, so printRows still answers true and the job is given up
    // halfway. After abandon() no part of the PDF may stay on disk.
    void abandonedPrintLeavesNoFile()
    {
        const QString pdf = testenv::Dir() + "/abandoned.pdf";
        PageTablePrint job(*PageTableFromHtml(ReportPage(500)), pdf,
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QVERIFY(job.start(nullptr));
        QVERIFY(job.printRows(100));
        job.abandon();
        QVERIFY(!QFile::exists(pdf));
    }

    // The failure shows at start, before any row is printed, and the reason is handed back through
    // the pointer.
    void unwritableFileIsSaid()
    {
        PageTablePrint job(*PageTableFromHtml(ReportPage(1)), "/nonexistent/folder/x.pdf",
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QString why;
        QVERIFY(!job.start(&why));
        QVERIFY2(why.contains("could not be written"), qPrintable(why));
    }
};

TAVELLE_TEST_MAIN(TestPageTable)
#include "tst_pagetable.moc"
