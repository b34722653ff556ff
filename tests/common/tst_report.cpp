/*
 * Checks the report engine end to end: templates are opened, run against SQLite data and then
 * exported, printed or read back as placed items. The 120 trips staged before the first test feed
 * the tests on the sample list and the subreport, so their totals, page texts and region order are
 * worked out from that staging formula. The other tests write a small database and template of
 * their own into the test folder and compare the first page's texts. Errors travel through a
 * QString that a test hands to each engine call, and several tests require it to be empty after
 * success or after a requested stop.
 */
#include "modInvoicesStaging.h"
#include "pdftext.h"
#include "programfolder.h"
#include "queryresult.h"
#include "reportengine.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QPrinter>
#include <QProcess>
#include <tuple>

namespace {

// The order matters: trips are staged region by region in this order, and the PDF test expects the
// group headers in the same order.
const QStringList kRegions = { "East", "North", "West" };

// Trips 1001.. staged in Invoice.db, a third of them in each region, and the
// report's label row in Translation.db.
void StageTrips(int count)
{
    // Rows and columns are addressed from 1 here, so the loop runs from 1 to count inclusive.
    QueryResult rows(count, 59);
    for (int i = 1; i <= count; ++i) {
        // The day stays within 01 to 28, so every date is valid in March: trip 1 gets 20250302 and
        // trip 28 gets 20250301.
        rows.SetValue(i, 1, QStringLiteral("202503%1").arg(1 + i % 28, 2, 10, QChar(u'0')));
        rows.SetValue(i, 22, QString::number(10 + i * 0.25)); // exact in single precision
        rows.SetValue(i, 23, QStringLiteral("Passenger %1").arg(i));
        rows.SetValue(i, 24, QString::number(1000 + i));
        // Integer division cuts the trips into consecutive blocks. With 120 trips, trip 40 gives
        // 39 * 3 / 120 = 0 (East), trip 41 gives 1 (North) and trip 81 gives 2 (West). A count
        // that 3 does not divide would give blocks of unequal size.
        rows.SetValue(i, 25, kRegions[(i - 1) * kRegions.size() / count]);
        rows.SetValue(i, 28, "0");
    }
    SqliteDb db;
    // QVERIFY in a plain function only leaves that function. The caller has nothing after this
    // call, and a failure recorded during initTestCase makes Qt Test skip the remaining tests.
    QVERIFY(db.open(programfolder::Path("Invoice.db")));
    MirrorInvoiceRows(rows, db);
    SqliteDb labels;
    QVERIFY(labels.open(programfolder::Path("Translation.db")));
    // Emptying the table before the insert leaves exactly one label row, even if the table was
    // there already.
    QVERIFY(labels.exec(
        "CREATE TABLE IF NOT EXISTS Reports (ReportID TEXT, Label1 TEXT);"
        "DELETE FROM Reports; INSERT INTO Reports VALUES ('RPT_SampleList', 'Trip List');"));
}

// A database file of the test folder made by the statements; "" when they fail.
QString DataFile(const QString& name, const char* sql)
{
    const QString file = testenv::Dir() + u'/' + name;
    SqliteDb db;
    // Statements that create a table without IF NOT EXISTS fail when the file already holds it, so
    // a test that runs once per data row has to allow for that in its SQL.
    return db.open(file) && db.exec(sql) ? file : QString();
}

// Opens the sample template with its tables pointed at the staged databases, but does not run it.
// Null means the open failed and error has the reason; callers check for it before using the
// report.
std::shared_ptr<report::Report> OpenSample(QString* error)
{
    auto rpt = report::Report::Open(programfolder::Path("SampleList.rpt"), error);
    if (rpt) {
        // The template's own locations are replaced before any run: the label table reads
        // Translation.db, every other table Invoice.db.
        for (report::DataTable& t : rpt->definition().tables)
            t.location = programfolder::Path(t.name == "Reports" ? "Translation.db" : "Invoice.db");
        // Parameters are numbered from 1.
        rpt->setParameter(1, "Acme Limousines");
    }
    return rpt;
}

// Returns the program's standard output, or an empty string if it cannot start, takes longer than
// 20 seconds or exits with a code other than 0. A caller's check for expected text then fails.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Opening for writing alone truncates, so a test that uses the same name for several data rows
// sees only the latest text.
QString WriteTempFile(const QString& name, const QByteArray& text)
{
    const QString path = testenv::Dir() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// A template of the test folder whose tables' location "%1" is the data file.
QString TemplateOn(const QString& name, const QString& xml, const QString& dataFile)
{
    // One arg call replaces every "%1", so a template with two tables can name the same file
    // twice. Any other percent sign followed by a digit in the XML would be taken as a place
    // marker too.
    return WriteTempFile(name, xml.arg(dataFile).toUtf8());
}

// The first page's field texts, in their order.
QStringList FieldTexts(const report::Report& rpt)
{
    // The report must have run and hold at least one page. Sums are placed as Field items as well,
    // so they appear among these texts, while fixed text objects are left out.
    QStringList texts;
    for (const auto& item : rpt.document().pages[0].items)
        if (item.kind == report::ObjectKind::Field)
            texts << item.text;
    return texts;
}

// The texts of the first page of the template's run; error says why there are none.
QStringList FirstPageTexts(const QString& path, QString* error)
{
    // Unlike FieldTexts, this opens and runs the report itself and keeps the items of every kind,
    // in the order they were placed.
    auto rpt = report::Report::Open(path, error);
    if (!rpt || !rpt->run(error))
        return {};
    QStringList texts;
    for (const auto& item : rpt->document().pages[0].items)
        texts.append(item.text);
    return texts;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other slots. The tests below repeat the number 120 and
    // the sums that follow from it, so a new count means new expected values there.
    void initTestCase() { StageTrips(120); }

    void pdfPagesHoldHeadersRowsPageNumbersAndTotals()
    {
        QString error;
        auto rpt = OpenSample(&error);
        QVERIFY2(rpt, qPrintable(error));
        const QString pdf = testenv::Dir() + "/list.pdf";
        // Export is called without a run before it; the report lays itself out and still holds the
        // document afterwards, which the page count below relies on.
        QVERIFY2(rpt->exportTo(pdf, report::ExportFormat::Pdf, &error), qPrintable(error));
        const QString text = PdfText(pdf);
        // Pages are divided by form feeds. One after the last page would leave an empty piece,
        // which is dropped so that the count matches the laid-out pages.
        QStringList pages = text.split(u'\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY(pages.size() >= 3);
        QCOMPARE(pages.size(), rpt->document().pages.size());
        QVERIFY(pages[0].contains("Acme Limousines"));
        // Objects at left 0 stand at the page's left margin, not at the paper's edge.
        int leftmost = INT_MAX;
        for (const report::PlacedItem& item : rpt->document().pages[0].items)
            leftmost = std::min(leftmost, item.rect.left());
        QCOMPARE(leftmost, rpt->definition().page.marginLeft);

        // Matches a whole detail line: order number, date, passenger and amount, such as "1001
        // 03/02/2025 Passenger 1 10.25". Header, footer and total lines do not fit the pattern, so
        // they are not counted as rows.
        const QRegularExpression detail(
            R"(^\s*(\d{4})\s+03/\d\d/2025\s+Passenger (\d+)\s+([\d,.]+)\s*$)");
        QList<int> orders;
        QStringList regionsSeen;
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY2(pages[p].contains("Trip List") && pages[p].contains("Passenger")
                    && pages[p].contains("Total"),
                qPrintable(QString("page %1 lacks its header").arg(p + 1)));
            QVERIFY(pages[p].contains(QString("Page %1 of %2").arg(p + 1).arg(pages.size())));
            for (const QString& line : pages[p].split(u'\n')) {
                // A region header must come before the first detail line, because each row is
                // compared with the last region seen. Passenger 41 gives 40 * 3 / 120 = 1, so it
                // has to stand under North.
                if (const auto m = detail.match(line); m.hasMatch()) {
                    orders.append(m.captured(1).toInt());
                    // Each row sits under the header of its own region.
                    QCOMPARE(regionsSeen.last(), kRegions[(m.captured(2).toInt() - 1) * 3 / 120]);
                } else if (line.contains("Region: ")) {
                    regionsSeen.append(line.section("Region: ", 1).trimmed());
                }
            }
        }
        QList<int> expected;
        for (int i = 1; i <= 120; ++i)
            expected.append(1000 + i);
        // Equality with 1001 to 1120 in order shows that page breaks neither drop, repeat nor
        // reorder a row.
        QCOMPARE(orders, expected);
        // Each region is seen once, so a group that runs on to another page does not print its
        // header again.
        QCOMPARE(regionsSeen, kRegions);
        // Group footers count and sum their own rows; the report footer all of them.
        const QString all = pages.join(u'\n');
        // East holds trips 1 to 40: 40 * 10 + 0.25 * 820 = 605. West holds trips 81 to 120: 400 +
        // 0.25 * 4020 = 1405. All 120 give 1200 + 0.25 * 7260 = 3015.
        QVERIFY(QRegularExpression(R"(Trips in East:\s+40\s+605\.00)").match(all).hasMatch());
        QVERIFY(QRegularExpression(R"(Trips in West:\s+40\s+1,405\.00)").match(all).hasMatch());
        // Searched in the last page alone, because the report footer has to come at the end.
        QVERIFY(
            QRegularExpression(R"(Total trips:\s+120\s+3,015\.00)").match(pages.last()).hasMatch());
    }

    // A long run tells how far it is, the layout by rows and the print by pages, and stops
    // where it is told to: the layout with its error, the print aborted without one.
    void progressIsToldAndStops()
    {
        QString error;
        auto rpt = OpenSample(&error);
        QVERIFY2(rpt, qPrintable(error));
        QList<std::tuple<report::Step, int, int>> told;
        // No list size equals -1, so at first the callback never asks for a stop.
        int stopAt = -1;
        // The callback holds told and stopAt by reference, so the steps below change its behaviour
        // by setting those variables, without registering it again. Returning false asks the
        // engine to stop.
        rpt->setProgress([&](report::Step step, int done, int total) {
            told << std::make_tuple(step, done, total);
            return told.size() != stopAt;
        });
        QVERIFY2(rpt->run(&error), qPrintable(error));
        // 120 rows are reported only once, at row 0 with the total; layout progress does not come
        // for every row.
        QCOMPARE(told, (QList<std::tuple<report::Step, int, int>> { { report::Step::Layout, 0, 120 } }));

        const int pages = int(rpt->document().pages.size());
        QVERIFY(pages >= 3);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(testenv::Dir() + "/progress.pdf");
        told.clear();
        QVERIFY2(rpt->print(printer, &error), qPrintable(error));
        QCOMPARE(told.size(), pages);
        // The done value counts the pages before the current one, so it ends at pages - 1 and
        // never reaches the total.
        QCOMPARE(told.last(), std::make_tuple(report::Step::Print, pages - 1, pages));

        told.clear();
        stopAt = 2;
        // The marker text shows that an aborted print clears the error: leaving the string
        // untouched would fail the next check.
        error = "unchanged";
        QVERIFY(!rpt->print(printer, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The stop takes effect at once: after the second call returns false there is no third.
        QCOMPARE(told.size(), 2);

        told.clear();
        stopAt = 1;
        QVERIFY(!rpt->run(&error));
        QVERIFY2(error.contains("stopped"), qPrintable(error));
        // The earlier run had succeeded, yet a stopped layout leaves the report as not run instead
        // of keeping the old result.
        QVERIFY(!rpt->hasRun());
    }

    // A report printed before it has run is laid out a page at a time as it prints: the
    // same pages as the held document's (groups, sums, "Page n of N"), a range only its own
    // pages, a stop aborts without an error; and it stays not run.
    void aReportNotRunPrintsItsPagesOneAtATime()
    {
        QString error;
        auto held = OpenSample(&error);
        QVERIFY2(held && held->run(&error), qPrintable(error));
        // Prints to a PDF and gives back its text, or an empty string when print returns false. A
        // from of 0 means the whole report, with no range set on the printer.
        const auto print = [](report::Report& rpt, const QString& name, int from, int to,
                               QString* error) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(testenv::Dir() + u'/' + name);
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return rpt.print(printer, error) ? PdfText(printer.outputFileName()) : QString();
        };
        const QString whole = print(*held, "held.pdf", 0, 0, &error);
        QVERIFY2(!whole.isEmpty(), qPrintable(error));
        const int pages = int(held->document().pages.size());
        QVERIFY(pages >= 3);

        auto streamed = OpenSample(&error);
        QVERIFY(streamed);
        // Comparing the full text with the held document's covers rows, groups, sums and page
        // numbers in one step.
        QCOMPARE(print(*streamed, "streamed.pdf", 0, 0, &error), whole);
        QVERIFY(!streamed->hasRun());
        QVERIFY(streamed->document().pages.isEmpty());
        // Both "%1" marks take the page count, so this looks for the last page's "Page N of N".
        // The total has to be right even though pages are laid out one at a time.
        QVERIFY(whole.contains(QString("Page %1 of %1").arg(pages)));

        QStringList wholePages = whole.split(u'\f');
        const QString second = print(*streamed, "range.pdf", 2, 2, &error);
        // The printed range holds page 2 alone, so its first piece must equal the second piece of
        // the whole, including the page number it shows.
        QCOMPARE(second.split(u'\f').first(), wholePages[1]);

        int told = 0;
        // Any step other than Print returns false at once without being counted. Ending with told
        // at 2 therefore also shows that this way of printing reports no layout steps before the
        // stop.
        streamed->setProgress([&told](report::Step step, int, int) {
            return step == report::Step::Print && ++told < 2;
        });
        error = "unchanged";
        QCOMPARE(print(*streamed, "stopped.pdf", 0, 0, &error), QString());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(told, 2);
    }

    void spreadsheetHoldsRowsAndPageSetup()
    {
        QString error;
        auto rpt = OpenSample(&error);
        QVERIFY2(rpt, qPrintable(error));
        // Page setup is changed on the opened definition before the export lays the report out, so
        // the workbook has to take these values and not the template's.
        rpt->definition().page.paper = "A4";
        rpt->definition().page.orientation = report::Orientation::Landscape;
        // Measured in twips, 1440 to the inch, which is why the sheet below must show a left
        // margin of 1. The other three margins keep the template's half inch.
        rpt->definition().page.marginLeft = 1440;
        const QString xlsx = testenv::Dir() + "/list.xlsx";
        QVERIFY2(rpt->exportTo(xlsx, report::ExportFormat::Xlsx, &error), qPrintable(error));
        // A workbook is a zip archive, so its XML parts are read directly with the unzip program,
        // which the machine running the tests must have.
        const QString sheet = Run("unzip", { "-p", xlsx, "xl/worksheets/sheet1.xml" });
        const QString strings = Run("unzip", { "-p", xlsx, "xl/sharedStrings.xml" });
        const QString book = Run("unzip", { "-p", xlsx, "xl/workbook.xml" });
        // Paper size 9 is the spreadsheet format's code for A4.
        QVERIFY(sheet.contains(R"(paperSize="9")"));
        QVERIFY(sheet.contains(R"(orientation="landscape")"));
        QVERIFY(sheet.contains(R"(<pageMargins left="1" right="0.5" top="0.5" bottom="0.5")"));
        QVERIFY(book.contains("_xlnm.Print_Titles")); // the column headings repeat on paper
        // Every trip is one row, its number and amount kept as numbers.
        for (int i = 1; i <= 120; ++i) {
            QVERIFY(sheet.contains(QString("<v>%1</v>").arg(1000 + i)));
            // Texts are kept in the shared string table, apart from the sheet, while numbers stand
            // in the sheet's own cells.
            QVERIFY(strings.contains(QString("<t>Passenger %1</t>").arg(i)));
        }
        // The first trip's amount, 10 + 0.25; the next two are the East sum and the grand total,
        // stored without formatting.
        QVERIFY(sheet.contains("<v>10.25</v>"));
        QVERIFY(sheet.contains("<v>605</v>"));
        QVERIFY(sheet.contains("<v>3015</v>"));
        // The repeated page footers belong to paper and must not turn up among the rows.
        QVERIFY(!sheet.contains("Page 2 of"));
    }

    void namedObjectsAndParameters()
    {
        QString error;
        auto rpt = OpenSample(&error);
        QVERIFY2(rpt, qPrintable(error));
        report::ReportObject* name = rpt->definition().findObject("RH", "CompanyName1");
        QVERIFY(name);
        // Compared as a plain number, so reordering the values of report::ObjectKind breaks this
        // check.
        QCOMPARE(int(name->kind), 2);
        name->suppressed = true;
        // A name the section does not hold gives null instead of an error.
        QVERIFY(!rpt->definition().findObject("RH", "CustomLogo"));
        QVERIFY(rpt->setParameter(1, "Other Name"));
        // The sample template has one parameter, so setting number 2 is refused with false.
        QVERIFY(!rpt->setParameter(2, "beyond the template's parameters"));
        // Suppressing the group header hides that section only. The groups are still formed, so
        // their footers, such as the one for North, have to print.
        rpt->definition().findSection("GH1")->suppressed = true;
        QVERIFY2(rpt->run(&error), qPrintable(error));
        QString texts;
        for (const auto& page : rpt->document().pages)
            for (const auto& item : page.items)
                texts += item.text + u'\n';
        QVERIFY(!texts.contains("Other Name"));
        QVERIFY(!texts.contains("Region: "));
        QVERIFY(texts.contains("Trips in North:"));
    }

    void subreportRowsFillItsBox()
    {
        // The subreport element is matched by name to the nested report, which has its own table,
        // query and detail section.
        const QString path = WriteTempFile("sub.rpt", R"(<report name="Main">
            <section name="RH" band="reportheader" height="600">
              <subreport name="Sub1" report="Labels" left="100" top="0" width="5000" height="450"/>
            </section>
            <report name="Labels">
              <table name="Invoices" location="Invoice.db"/>
              <query>SELECT Passenger FROM Invoices ORDER BY OrderNum</query>
              <section name="D" band="detail" height="200"><field column="Passenger" width="3000" height="200"/></section>
            </report>
          </report>)");
        QString error;
        const QStringList texts = FirstPageTexts(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Two rows of 200 twips fit a box of 450; the rest is cut.
        QCOMPARE(texts, QStringList({ "Passenger 1", "Passenger 2" }));
    }

    void joinedTablesKeepTheirSameNamedColumns()
    {
        const QString file = DataFile("joined.db",
            "CREATE TABLE Invoices (AccountID TEXT, Name TEXT, Amount REAL);"
            "CREATE TABLE Accounts (AccountID TEXT, Name TEXT);"
            "INSERT INTO Invoices VALUES ('A1', 'Airport run', 95.5);"
            "INSERT INTO Accounts VALUES ('A1', 'Acme Limousines');");
        QVERIFY(!file.isEmpty());
        // SELECT * over the join returns AccountID and Name twice, so the bare name is ambiguous.
        // {Accounts.Amount} names a table without that column and must still find the one Amount
        // in the row.
        const QString path = TemplateOn("joined.rpt",
            R"(<report name="Joined">
            <table name="Invoices" location="%1"/>
            <table name="Accounts" location="%1"/>
            <query>SELECT * FROM Invoices JOIN Accounts ON Invoices.AccountID = Accounts.AccountID</query>
            <section name="D" band="detail" height="200">
              <text name="t" width="6000" height="200">{Invoices.Name}|{Accounts.Name}|{Accounts.Amount}</text>
              <field name="f" column="Accounts.Name" left="6000" width="3000" height="200"/>
            </section>
          </report>)",
            file);
        QString error;
        const QStringList texts = FirstPageTexts(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A name both tables hold goes by its table; one only one holds, by its name.
        QCOMPARE(texts, QStringList({ "Airport run|Acme Limousines|95.5", "Acme Limousines" }));
    }

    void summedColumnsParametersAndShownSums()
    {
        // Single-precision values as staged: 0.1 is not what it prints.
        const QString file = DataFile("amounts.db",
            "CREATE TABLE Invoices (Amount REAL, Tax REAL);"
            "INSERT INTO Invoices VALUES (0.10000000149011612, 0.004);"
            "INSERT INTO Invoices VALUES (0.10000000149011612, 0.004);"
            "INSERT INTO Invoices VALUES (0.10000000149011612, 0.004);");
        QVERIFY(!file.isEmpty());
        // Each line is about 0.104 and shows 0.10. Adding the raw values would give 0.312 and
        // print 0.31, but the footer has to show 0.30. Tax works alike: three times 0.004 is
        // 0.012, yet every line rounds to 0.00 and so does the sum. The parameters are read once
        // by position (?1) and once by name (?Word).
        const QString path = TemplateOn("amounts.rpt",
            R"(<report name="Amounts">
            <table name="Invoices" location="%1"/>
            <parameter name="Due" value="180.5"/>
            <parameter name="Word" value="none"/>
            <section name="D" band="detail" height="200">
              <field name="line" column="Amount + Tax" decimals="2" width="2000" height="200"/>
            </section>
            <section name="RF" band="reportfooter" height="200">
              <sum name="sum" column="Amount + Tax" decimals="2" left="2000" width="2000" height="200"/>
              <sum name="tax" column="Tax" decimals="2" left="4000" width="2000" height="200"/>
              <field name="due" column="?1" decimals="2" left="6000" width="2000" height="200"/>
              <field name="word" column="?Word" left="8000" width="2000" height="200"/>
            </section>
          </report>)",
            file);
        QString error;
        const QStringList texts = FirstPageTexts(path, &error);
        // An empty error comes first, since a failed run would otherwise show only as a missing
        // list of texts.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The total is the sum of what the lines show.
        QCOMPARE(texts, QStringList({ "0.10", "0.10", "0.10", "0.30", "0.00", "180.50", "none" }));

        auto rpt = report::Report::Open(path, &error);
        QVERIFY(rpt);
        // Section 0 is the detail band and object 0 its only field. One unknown part makes the
        // whole expression fail, and the message quotes the expression in full.
        rpt->definition().sections[0].objects[0].column = "Amount + Missing";
        QVERIFY(!rpt->run(&error));
        QVERIFY(error.contains("Amount + Missing"));
    }

    // A number not given yet (a trip's invoice before invoicing) prints nothing; a text of
    // zero and the number 0 alike, no other value.
    void blankZeroFields()
    {
        // InvoiceNum has no declared type, so SQLite keeps 0 as a number and '0' as text. A typed
        // column could convert one into the other, and only one of the two cases would be tested.
        const QString file = DataFile("blankzero.db",
            "CREATE TABLE Invoices (InvoiceNum, Amount REAL);"
            "INSERT INTO Invoices VALUES (0, 0);"
            "INSERT INTO Invoices VALUES ('0', 5);"
            "INSERT INTO Invoices VALUES (1017, 0.5);"
            "INSERT INTO Invoices VALUES (NULL, 2);");
        QVERIFY(!file.isEmpty());
        const QString path = TemplateOn("blankzero.rpt",
            R"(<report name="BlankZero">
            <table name="Invoices" location="%1"/>
            <section name="D" band="detail" height="200">
              <field name="number" column="InvoiceNum" blankzero="true" width="2000" height="200"/>
              <field name="amount" column="Amount" decimals="2" width="2000" left="2000" height="200"/>
            </section>
          </report>)",
            file);
        QString error;
        const QStringList texts = FirstPageTexts(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Texts come in pairs, number then amount. The first row's amount is zero too but prints
        // 0.00, because blankzero is set on the number field alone. The row with NULL prints an
        // empty number as well.
        QCOMPARE(texts, QStringList({ "", "0.00", "", "5.00", "1017", "0.50", "", "2.00" }));
    }

    void formulasAreTheProgramsColumns()
    {
        const QString file = DataFile("formulas.db",
            "CREATE TABLE Invoices (Amount REAL, Tax REAL);"
            "INSERT INTO Invoices VALUES (10, 1.3);"
            "INSERT INTO Invoices VALUES (20, NULL);");
        QVERIFY(!file.isEmpty());
        const QString path = TemplateOn("formulas.rpt",
            R"(<report name="Formulas">
            <table name="Invoices" location="%1"/>
            <section name="D" band="detail" height="200">
              <field name="line" column="@Gross" decimals="2" width="2000" height="200"/>
            </section>
            <section name="RF" band="reportfooter" height="200">
              <sum name="sum" column="@Gross" decimals="2" left="2000" width="2000" height="200"/>
            </section>
          </report>)",
            file);
        QString error;
        auto rpt = report::Report::Open(path, &error);
        QVERIFY2(rpt, qPrintable(error));
        // Without the program's formula the field names nothing the rows have.
        QVERIFY(!rpt->run(&error));
        QVERIFY2(error.contains("reads \"@Gross\""), qPrintable(error));
        // The name is given without the "@" that the template writes before it. The same report
        // object can run after the failed attempt once the formula is set.
        rpt->setFormula("Gross", "Amount + Tax");
        QVERIFY2(rpt->run(&error), qPrintable(error));
        const QStringList texts = FieldTexts(*rpt);
        // A missing part counts as nothing, as in a spelled-out sum.
        QCOMPARE(texts, QStringList({ "11.30", "20.00", "31.30" }));
    }

    // Stored 24-hour times shown as an office set to AM/PM reads them, in the stored order.
    void twelveHourColumns_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QStringList>("shown");
        // The expected texts are listed in clock order, with the blank fifth; the test moves the
        // blank to where sorting puts it. "24:00" reads as 12:00 AM, and "9h", which is no such
        // time, stays as stored in both cases.
        QTest::newRow("24-hour office") << false
                                        << QStringList({ "00:15", "09:30", "14:30", "24:00", "", "9h" });
        QTest::newRow("AM/PM office")
            << true << QStringList({ "12:15 AM", "09:30 AM", "02:30 PM", "12:00 AM", "", "9h" });
    }
    void twelveHourColumns()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QStringList, shown);
        // This test runs once per data row on the same file, so the table is created only if it is
        // absent and is emptied before the insert.
        const QString file = DataFile("times.db",
            "CREATE TABLE IF NOT EXISTS RESERVATIONS (ID INTEGER, txtPickupTime1 TEXT);"
            "DELETE FROM RESERVATIONS;"
            "INSERT INTO RESERVATIONS VALUES (1, '14:30'), (2, '00:15'), (3, '09:30'),"
            " (4, '24:00'), (5, ''), (6, '9h');");
        QVERIFY(!file.isEmpty());
        // Sorting must use the stored text: by the shown text, "02:30 PM" would come before "09:30
        // AM".
        const QString path = TemplateOn("times.rpt",
            R"(<report name="Times">
            <table name="RESERVATIONS" location="%1"/>
            <query>SELECT * FROM RESERVATIONS ORDER BY txtPickupTime1, ID</query>
            <section name="D" band="detail" height="200">
              <field name="Pickup" column="txtPickupTime1" width="1000" height="200"/>
            </section>
          </report>)",
            file);
        QString error;
        auto rpt = report::Report::Open(path, &error);
        QVERIFY2(rpt, qPrintable(error));
        if (twelveHour)
            rpt->setTwelveHourColumns({ "txtPickupTime1" });
        QVERIFY2(rpt->run(&error), qPrintable(error));
        const QStringList texts = FieldTexts(*rpt);
        // Ordered by the stored text: "" first, then as the clock runs.
        shown.move(4, 0);
        QCOMPARE(texts, shown);
    }

    void templateErrorsAreClear_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // A table that does exist, so the rows built on it fail for the column, token or query
        // under test and not for a missing file.
        const QByteArray table = R"(<table name="Invoices" location="Invoice.db"/>)";
        QTest::newRow("unknown object") << QByteArray(
            R"(<report name="R"><section name="PH" band="pageheader"><chart name="c"/></section></report>)")
                                        << "unknown object kind <chart> in section \"PH\"";
        QTest::newRow("unknown band")
            << QByteArray(R"(<report name="R"><section name="X" band="sidebar"/></report>)")
            << "unknown band \"sidebar\"";
        QTest::newRow("missing subreport") << QByteArray(
            R"(<report name="R"><section name="RH" band="reportheader"><subreport name="S" report="Nope"/></section></report>)")
                                           << "names the subreport \"Nope\"";
        // Only the start of the position is checked, as the rest depends on where and how the XML
        // parser gives up.
        QTest::newRow("not xml") << QByteArray("<report><section") << "line ";
        QTest::newRow("unknown column") << "<report name=\"R\">" + table
                + R"(<section name="D" band="detail"><field name="f" column="NoSuchColumn"/></section></report>)"
                                        << "reads \"NoSuchColumn\", which the report's rows lack";
        QTest::newRow("unknown token") << "<report name=\"R\">" + table
                + R"(<section name="D" band="detail"><text name="t">{?Missing}</text></section></report>)"
                                       << "names {?Missing}";
        QTest::newRow("missing file") << QByteArray(
            R"(<report name="R"><table name="Invoices" location="Nowhere.db"/></report>)")
                                      << "which is not a local file";
        QTest::newRow("bad query")
            << "<report name=\"R\">" + table + "<query>SELECT FROM</query></report>"
            << "The report query failed";
    }
    void templateErrorsAreClear()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        const QString path = WriteTempFile("bad.rpt", xml);
        QString error;
        auto rpt = report::Report::Open(path, &error);
        // Some mistakes may be found when the template is opened and others only when it runs, so
        // both ways are accepted. If the report opens, run and export must both fail, and the
        // message checked is the one the export left.
        if (rpt) {
            QVERIFY(!rpt->run(&error));
            QVERIFY(!rpt->exportTo(testenv::Dir() + "/bad.pdf", report::ExportFormat::Pdf, &error));
        }
        QVERIFY2(error.contains(message), qPrintable(error));
    }
};

// The generated moc source is included after this because a Q_OBJECT class defined in a .cpp file
// needs its meta-object code compiled in the same unit.
TAVELLE_TEST_MAIN(TestReport)
#include "tst_report.moc"
