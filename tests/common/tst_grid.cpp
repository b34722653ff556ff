/*
 * Drives the two grid widgets, Tessalin and FlexGrid, and the shared functions that sort them,
 * colour them and store their column widths, on rows built in memory. Tessalin is loaded whole
 * from a QueryResult and a list of headings, while FlexGrid is filled by cells and tabbed lines.
 * In both, row 0 is the heading, so the first record is row 1 and Rows() is one more than the
 * number of records. Widths are in twips and travel between grids as comma-ended text in the
 * registry. Heading clicks on FlexGrid work on program-wide sort variables, which have to be set
 * before the first click.
 */
#include "Tessalin.h"
#include "flexgrid.h"
#include "modGrid.h"
#include "modRegistry.h"
#include "registry.h"
#include "testenv.h"

#include <QHeaderView>

namespace {

// A query result of records given as rows of cells (columns from 1).
QueryResult resultOf(const QList<QStringList>& records)
{
    // The column count is taken from the first record, so an empty list has to leave before
    // first() is called.
    if (records.isEmpty())
        return QueryResult::NoRows();
    // The first record sets the width for all: a longer record further down would hand SetValue a
    // column beyond the result's size.
    QueryResult result(int(records.size()), int(records.first().size()));
    for (int r = 0; r < records.size(); ++r) {
        for (int c = 0; c < records[r].size(); ++c)
            result.SetValue(r + 1, c + 1, records[r][c]);
    }
    return result;
}

// Gives the texts of one column without the heading: three records make Rows() 4, and the loop
// reads rows 1 to 3.
QStringList column(const GridView& grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.Rows(); ++r)
        texts.append(grid.TextMatrix(r, col));
    return texts;
}

// Clicks the middle of a heading, clear of the section edges where a press would begin a resize.
// The click goes to the header's viewport, the widget that takes the mouse events, and
// sectionViewportPosition() gives x in that widget's coordinates. The grid must be shown and wide
// enough for the section to be in view.
void clickHeading(Tessalin& grid, int col)
{
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(
        header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsRowsUnderTheReplyNames()
    {
        Tessalin grid;
        // The headings begin with one for column 0, which gets no value from the result: result
        // column 1 lands in grid column 1. Two records of two cells therefore give 3 rows and 3
        // columns.
        grid.LoadTable(resultOf({ { "East", "45.5" }, { "West", "60" } }),
            { QString(), "Region", "Rate ($/Hour)" });
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.Cols(), 3);
        QCOMPARE(grid.TextMatrix(0, 2), QString("Rate ($/Hour)"));
        QCOMPARE(grid.TextMatrix(0, 0), QString());
        QCOMPARE(grid.TextMatrix(2, 1), QString("West"));
        QCOMPARE(grid.TextMatrix(1, 0), QString());
        // Out of range on every side reads empty, never crashes.
        QCOMPARE(grid.TextMatrix(3, 1), QString());
        QCOMPARE(grid.TextMatrix(-1, 1), QString());
        QCOMPARE(grid.TextMatrix(1, 3), QString());

        grid.setTextMatrix(1, 2, "50");
        QCOMPARE(grid.TextMatrix(1, 2), QString("50"));
        // A write outside the grid is dropped; it does not add rows to make room.
        grid.setTextMatrix(9, 9, "ignored");
        QCOMPARE(grid.Rows(), 3);
    }

    void emptyResultHasOnlyTheHeadingRow()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "East", "1" } }), { QString(), "A", "B" });
        // A record is loaded first so that a row count of 1 proves the old rows were removed, not
        // just that none were added.
        grid.LoadTable(QueryResult::NoRows(), {});
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
        // The row limit's marker is no row.
        grid.LoadTable(resultOf({ { "East", "1" } }), { QString(), "A", "B" });
        grid.LoadTable(QueryResult::RowLimit(), {});
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
    }

    void headingClicksSortAscendingDescendingAscending()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "b", "10" }, { "C", "9" }, { "a", "100" }, { "", "-2.5" } }),
            { QString(), "Name", "Amount" });
        // The clicks are aimed at section positions, so the header has to be laid out on screen
        // with both columns in view.
        grid.resize(800, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        clickHeading(grid, 2);
        // The order is by value: compared as text, "10" and "100" would come before "9".
        QCOMPARE(column(grid, 2), QStringList({ "-2.5", "9", "10", "100" }));
        clickHeading(grid, 2);
        QCOMPARE(column(grid, 2), QStringList({ "100", "10", "9", "-2.5" }));
        clickHeading(grid, 2);
        // The third click goes back to ascending; there is no unsorted state in the cycle.
        QCOMPARE(column(grid, 2), QStringList({ "-2.5", "9", "10", "100" }));
        // Another column starts ascending again; text ignores case, blanks first.
        clickHeading(grid, 1);
        QCOMPARE(column(grid, 1), QStringList({ "", "a", "b", "C" }));
        // Each record keeps its cells together.
        QCOMPARE(column(grid, 2), QStringList({ "-2.5", "100", "10", "9" }));
    }

    void sortKeepsTheSelectedRecordAndHiddenRows()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "3" }, { "1" }, { "2" } }), { QString(), "N" });
        grid.setRow(1); // "3"
        grid.setRowHeight(2, 0); // "1"
        // The records move from 3, 1, 2 to 1, 2, 3. The selected "3" goes from row 1 to row 3 and
        // the hidden "1" from row 2 to row 1, so both selection and hiding must follow the record,
        // not the row number.
        grid.Sort(1, false);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.TextMatrix(grid.Row(), 1), QString("3"));
        QCOMPARE(grid.RowHeight(1), 0);
        QVERIFY(grid.RowHeight(2) > 0);
    }

    void statusColoursColourMatchingRows()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "1", "Booked" }, { "2", "Cancelled" }, { "3", "Other" } }),
            { QString(), "ID", "Status" });
        grid.setStatusColumn(2);
        grid.setStatusColours("Booked,2|Cancelled,9|Done,2");
        // The model holds records without the heading, hence row - 1, while columns need no shift.
        // Column 1 is read although the status is in column 2, which shows that the colour covers
        // cells beyond the status cell. Without a background the variant is empty and yields an
        // invalid QColor.
        const auto back = [&](int row) {
            return grid.model()->index(row - 1, 1).data(Qt::BackgroundRole).value<QColor>();
        };
        QCOMPARE(back(1), Tessalin::StatusColour(2));
        QCOMPARE(back(2), Tessalin::StatusColour(9));
        QVERIFY(!back(3).isValid());
        // The colour follows the record when the rows are sorted.
        grid.Sort(1, true);
        // Descending by ID gives 3, 2, 1, so the Booked record is now in row 3.
        QCOMPARE(back(3), Tessalin::StatusColour(2));
    }

    void removesARow()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "a" }, { "b" }, { "c" } }), { QString(), "X" });
        grid.RemoveItem(2);
        QCOMPARE(column(grid, 1), QStringList({ "a", "c" }));
        grid.RemoveItem(0); // the heading row stays
        // Row 7 is past the end and is ignored like the heading: two records and the heading
        // remain.
        grid.RemoveItem(7);
        QCOMPARE(grid.Rows(), 3);
    }

    void widthsInTwipsAndZeroHides()
    {
        Tessalin grid;
        grid.LoadTable(resultOf({ { "a", "b" } }), { QString(), "X", "Y" });
        grid.setColWidth(1, 1500, 0);
        QCOMPARE(grid.ColWidth(1, 0), 1500);
        // At 15 twips to the pixel, 1500 twips are 100 pixels.
        QCOMPARE(grid.columnWidth(1), 100);
        grid.setColWidth(0, 0);
        QCOMPARE(grid.ColWidth(0), 0);
        QVERIFY(grid.isColumnHidden(0));
        grid.setColWidth(0, 450);
        QVERIFY(!grid.isColumnHidden(0));
        QCOMPARE(grid.ColWidth(0), 450);
        grid.setColWidth(5, 900); // no such column
        QCOMPARE(grid.Cols(0), 3);
    }

    // Twips that do not divide into pixels: a layout saved untouched keeps its numbers.
    void untouchedWidthsSaveAsLoaded()
    {
        QWidget window;
        // The registry value is named after the window and the grid, "frmWidths.grdList", so both
        // object names have to be set before a layout is saved or restored.
        window.setObjectName("frmWidths");
        const QString key = QString("HKEY_CURRENT_USER\\") + registry::kProgramKey;
        // Each grid made here has the same name and parent, so the second reads what the first
        // saved. The window owns them and deletes them with itself.
        const auto make = [&] {
            auto* grid = new FlexGrid(&window);
            grid->setObjectName("grdList");
            grid->setCols(3);
            return grid;
        };
        FlexGrid* first = make();
        first->setColWidth(0, 0);
        first->setColWidth(1, 1010);
        first->setColWidth(2, 2600);
        SaveFlexGridLayout(first, &window);
        // 1010 twips are 67.3 pixels. Worked back from 67 whole pixels the width would be saved as
        // 1005, and 2600 as 2595, so the grid has to remember the twips it was given.
        QCOMPARE(GetRegistryValue(key, "frmWidths.grdList"), QString("0,1010,2600,"));

        FlexGrid* second = make();
        RestoreFlexGridLayout(second, &window);
        SaveFlexGridLayout(second, &window);
        QCOMPARE(GetRegistryValue(key, "frmWidths.grdList"), QString("0,1010,2600,"));

        // A column the user dragged saves what it now is.
        second->horizontalHeader()->resizeSection(2, 100);
        // Only the dragged column gives up its remembered twips: column 2 is now 100 pixels, or
        // 1500 twips, while column 1 still reports 1010.
        QCOMPARE(second->ColWidth(1), 1010);
        QCOMPARE(second->ColWidth(2), 1500);
    }

    void alignmentCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left top") << 0 << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("left centre") << 1 << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("centre centre") << 4 << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("right bottom") << 8 << int(Qt::AlignRight | Qt::AlignBottom);
        // General gives the same result as code 1. VbAlignment is handed just the code, not the
        // cell's content, so it cannot set numbers to the right.
        QTest::newRow("general") << 9 << int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    void alignmentCodes()
    {
        QFETCH(int, code);
        QFETCH(int, alignment);
        QCOMPARE(int(VbAlignment(code)), alignment);
    }

    void sharedColours()
    {
        Tessalin grid;
        ApplyGridColours(&grid);
        QCOMPARE(grid.BackColorFixed(), 0xC0FFC0u);
        QCOMPARE(grid.BackColorSel(), 0x808000u);
        // The top bit is set in this value and the next, so they do not fit a signed int; the
        // colours are compared as unsigned numbers.
        QCOMPARE(grid.ForeColorFixed(), 0x80000012u);
        QCOMPARE(grid.ForeColorSel(), 0x8000000Eu);
        // &HBBGGRR: light green is red 192, green 255, blue 192; teal is 0, 128, 128.
        QCOMPARE(grid.palette().color(QPalette::Highlight), QColor(0, 128, 128));
        QCOMPARE(VbColour(0xC0FFC0, grid.palette()), QColor(192, 255, 192));
    }

    void flexGridKeepsRowZeroAsHeading()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(1);
        grid.setTextMatrix(0, 1, "Trip #");
        // The tab separates cells, and the leading one leaves column 0 empty: "12" goes to column
        // 1 and "Smith" to column 2. The line becomes row 1, and setRows(3) then adds an empty row
        // 2 without touching it.
        grid.AddItem("\t12\tSmith");
        grid.setRows(3);
        grid.setTextMatrix(2, 2, "Jones");
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.TextMatrix(0, 1), QString("Trip #"));
        QCOMPARE(grid.TextMatrix(1, 1), QString("12"));
        QCOMPARE(grid.TextMatrix(1, 2), QString("Smith"));
        QCOMPARE(grid.TextMatrix(2, 2), QString("Jones"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Trip #"));
        // Cutting back to one row drops the records but keeps the heading text.
        grid.setRows(1);
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(0, 1), QString("Trip #"));
    }

    void clickedColumn_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("column");
        QTest::newRow("inside column 0") << 10.f << 0;
        // A shared edge belongs to the column on its right. With widths 500, 1500 and 1000, column
        // 0 covers 0 up to 500, column 1 up to 2000 and column 2 up to 3000.
        QTest::newRow("on the edge of 0 and 1") << 500.f << 1;
        QTest::newRow("inside column 2") << 2600.f << 2;
        QTest::newRow("past the last column") << 9000.f << 7;
    }
    void clickedColumn()
    {
        QFETCH(float, x);
        QFETCH(int, column);
        // The last argument is what comes back when x is past all columns. 7 is no index into
        // three widths, so it cannot be mistaken for a column found.
        QCOMPARE(ColumnAtX({ 500, 1500, 1000 }, x, 7), column);
    }

    void flexHeadingClicksToggleWithSharedState()
    {
        // Widths 0: 500 twips, 1: 1500, 2: 1500; the heading band is above 'band' twips.
        FlexGrid first, second;
        for (FlexGrid* grid : { &first, &second }) {
            grid->setCols(3);
            grid->setRows(1);
            for (const char* cells : { "\t3\tb", "\t1\tc", "\t2\ta" })
                grid->AddItem(QString::fromLatin1(cells));
            grid->setColWidth(0, 500);
            grid->setColWidth(1, 1500);
            grid->setColWidth(2, 1500);
            grid->show();
        }
        // These variables outlive a single grid, so they are set here. Column 0 differs from the
        // column clicked first, which makes that click start ascending.
        intSortColumn = 0;
        blnSortDescending = false;
        const float inBand = float(first.RowHeight(0)) / 2;

        // Below the heading band nothing changes.
        SortGridByClickedColumn(&first, 1, 0, 600, float(first.RowHeight(0)) + 30);
        // x = 600 lies in column 1, but y is 30 twips below the heading: neither the rows nor the
        // shared sort column may change.
        QCOMPARE(column(first, 1), QStringList({ "3", "1", "2" }));
        QCOMPARE(intSortColumn, short(0));

        SortGridByClickedColumn(&first, 1, 0, 600, inBand);
        QCOMPARE(column(first, 1), QStringList({ "1", "2", "3" }));
        SortGridByClickedColumn(&first, 1, 0, 600, inBand);
        QCOMPARE(column(first, 1), QStringList({ "3", "2", "1" }));
        SortGridByClickedColumn(&first, 1, 0, 600, inBand);
        QCOMPARE(column(first, 1), QStringList({ "1", "2", "3" }));
        QCOMPARE(first.HighLight(), 0);

        // The state is the program's: column 1 of another grid goes on descending.
        SortGridByClickedColumn(&second, 1, 0, 600, inBand);
        // The three clicks on the first grid ended ascending, so the next one on column 1 sorts
        // descending, even though this grid has not been sorted before.
        QCOMPARE(column(second, 1), QStringList({ "3", "2", "1" }));
        // Right of the last column: the current column (1) again, now ascending.
        SortGridByClickedColumn(&second, 1, 0, 90000, inBand);
        QCOMPARE(column(second, 1), QStringList({ "1", "2", "3" }));
        QCOMPARE(intSortColumn, short(1));
    }

    void layoutText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("widths");
        // Each width is closed by a comma, and what follows the last comma is not read. "Error"
        // has no comma and so gives no widths.
        QTest::newRow("three widths") << "1200,0,2500," << QList<int> { 1200, 0, 2500 };
        QTest::newRow("nothing stored") << "Error" << QList<int> {};
        // An unreadable width becomes 0 instead of being skipped, so 300 still belongs to column
        // 2.
        QTest::newRow("not a number hides") << "1200,abc,300," << QList<int> { 1200, 0, 300 };
        QTest::newRow("no final comma loses the last") << "1200,300" << QList<int> { 1200 };
        QTest::newRow("empty") << "" << QList<int> {};
    }
    void layoutText()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, widths);
        QCOMPARE(GridLayoutWidths(stored), widths);
    }

    void layoutTextRoundTrip()
    {
        // The writer must put the final comma, or the reader would lose the last width, 2500.
        QCOMPARE(GridLayoutText({ 0, 1200, 2500 }), QString("0,1200,2500,"));
        QCOMPARE(
            GridLayoutWidths(GridLayoutText({ 0, 1200, 2500 })), QList<int>({ 0, 1200, 2500 }));
    }
};

TAVELLE_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
