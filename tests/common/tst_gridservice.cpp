/*
 * Loads Tessalin grids through a running data service and checks the rows, headings, colours and
 * saved widths that result. initTestCase() starts the company and fills Locations with three known
 * rows, which the later tests read without changing. Headings come from the statement's column
 * names or, when it names none, from those the window supplied. Saved widths pass from one grid to
 * the next under the names of window and grid.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "modGrid.h"
#include "modTQOnline.h"
#include "selectlist.h"
#include "testenv.h"

// The list grid against the real data service: it fetches its own rows.
class TestGridService : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // The grid does its own fetching, so it needs the database and the statement before
    // LoadGrid(). Headings and status colours that a test set earlier must survive InitGrid().
    void load(Tessalin& grid, const QString& sql)
    {
        grid.setDatabaseID(gstrCompanyID);
        grid.setSQL(sql);
        grid.InitGrid();
        grid.LoadGrid();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When this fails Qt Test skips the test functions, so none of them runs without a
        // service.
        QVERIFY(StartCompany(service));
        // The table is emptied first because the tests count on exactly three records: Rows() is 4
        // with the heading.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Locations");
        for (const char* row : { "('North', 55.5, 0)", "('East', 45, 0)", "('West', 120, 0)" })
            QCOMPARE(ExecuteOnlineSQL(gstrCompanyID,
                         QString("INSERT INTO Locations VALUES ") + QString::fromLatin1(row)),
                QString("OK||1"));
    }

    void loadsTheStatementWithItsAliases()
    {
        Tessalin grid;
        // A marker goes into the program-wide result before the load; a grid that fetched into
        // that variable would overwrite "kept".
        gastrQueryResult = QueryResult(1, 1);
        gastrQueryResult.SetValue(1, 1, "kept");
        load(grid, "SELECT Region, RegionRate as [Rate ($/Hour)] FROM Locations ORDER BY Region;");
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.Cols(), 3);
        QCOMPARE(grid.TextMatrix(0, 1), QString("Region"));
        QCOMPARE(grid.TextMatrix(0, 2), QString("Rate ($/Hour)"));
        QCOMPARE(grid.TextMatrix(1, 1), QString("East"));
        QCOMPARE(grid.TextMatrix(2, 2), QString("55.5"));
        // Row 4 is one past the last record and column 7 does not exist; both read as empty.
        QCOMPARE(grid.TextMatrix(4, 1), QString());
        QCOMPARE(grid.TextMatrix(1, 7), QString());
        // The grid's own fetch leaves the window's current result alone.
        QCOMPARE(gastrQueryResult.Value(1, 1), QString("kept"));

        // Numbers sort by value: 45, 55.5, 120.
        grid.Sort(2, false);
        // Sorted as text, "120" would come first and put West in row 1.
        QCOMPARE(grid.TextMatrix(1, 1), QString("East"));
        QCOMPARE(grid.TextMatrix(3, 1), QString("West"));
    }

    void emptyResultReadsEmpty()
    {
        Tessalin grid;
        load(grid, "SELECT Region, RegionRate as [Rate] FROM Locations WHERE Region = 'Nowhere'");
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
        // The reply names no columns; the statement's own names head the empty list.
        QCOMPARE(grid.TextMatrix(0, 1), QString("Region"));
        QCOMPARE(grid.TextMatrix(0, 2), QString("Rate"));
        // "SELECT *" names nothing: the window's headings stand in.
        Tessalin all;
        // The first entry is the heading of column 0, so "Fee" is read back at column 3.
        all.setHeadings({ QString(), "Region", "Rate", "Fee" });
        load(all, "SELECT * FROM Locations WHERE Region = 'Nowhere'");
        QCOMPARE(all.TextMatrix(0, 3), QString("Fee"));
    }

    void selectListNames_data()
    {
        // The expected lists open with an empty name for column 0, which lines the other names up
        // with grid columns. A column without an alias goes by its own name, less the table
        // prefix: t.City gives "City".
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("aliases and plain columns")
            << "SELECT PassengerID as ID, FirstName as [First Name], Address, t.City FROM P"
            << QStringList { "", "ID", "First Name", "Address", "City" };
        // Commas inside parentheses or quotes do not part two columns, and the FROM within 'x,
        // FROM y' does not end the list.
        QTest::newRow("functions with commas, texts with FROM")
            << "SELECT Month(D) & '/' & Day(D) as [Event Date], IIf(A, 'x, FROM y', B) AS Kind, "
               "txtFirstName & ' ' & txtLastName as [Customer] FROM R WHERE 1"
            << QStringList { "", "Event Date", "Kind", "Customer" };
        QTest::newRow("bracketed alias with a parenthesis")
            << "SELECT RegionRate as [Rate ($/Hour)] FROM Locations"
            << QStringList { "", "Rate ($/Hour)" };
        // No names gives a wholly empty list, without even the blank for column 0, which tells it
        // apart from a list that was read.
        QTest::newRow("star") << "SELECT * FROM AirlineMaster" << QStringList {};
        QTest::newRow("not a select") << "DELETE FROM T" << QStringList {};
    }
    void selectListNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(SelectListNames(sql), names);
    }

    void statusColoursOnLoadedRows()
    {
        Tessalin grid;
        grid.setStatusColumn(1);
        grid.setStatusColours("West,4|North,11");
        load(grid, "SELECT Region FROM Locations ORDER BY Region");
        const auto back = [&](int row) {
            return grid.model()->index(row - 1, 1).data(Qt::BackgroundRole).value<QColor>();
        };
        // The order is East, North, West. East is not among the status texts and gets no colour.
        QVERIFY(!back(1).isValid()); // East
        QCOMPARE(back(2), Tessalin::StatusColour(11));
        QCOMPARE(back(3), Tessalin::StatusColour(4));
    }

    void widthsPersistAcrossAReopen()
    {
        QWidget window;
        window.setObjectName("frmLocations");
        {
            auto* grid = new Tessalin(&window);
            grid->setObjectName("CustomGrid1");
            load(*grid, "SELECT Region, RegionRate FROM Locations");
            grid->setColWidth(0, 0);
            grid->setColWidth(1, 3000);
            grid->setColWidth(2, 1500);
            SaveGridLayout(grid, &window);
            // The first grid is gone before the second is made, so the widths can only come from
            // what was saved.
            delete grid;
        }
        auto* grid = new Tessalin(&window);
        grid->setObjectName("CustomGrid1");
        load(*grid, "SELECT Region, RegionRate FROM Locations");
        // Taken before the restore, this is the width a freshly loaded column has. It is compared
        // below with column 1 of another grid, so it relies on both columns starting equally wide.
        const int designed = grid->ColWidth(2);
        RestoreGridLayout(grid, &window);
        QCOMPARE(grid->ColWidth(0), 0);
        QCOMPARE(grid->ColWidth(1), 3000);
        QCOMPARE(grid->ColWidth(2), 1500);

        // Another grid without saved widths keeps its own; fewer columns skip the rest.
        auto* other = new Tessalin(&window);
        other->setObjectName("CustomGrid2");
        load(*other, "SELECT Region FROM Locations");
        RestoreGridLayout(other, &window);
        QCOMPARE(other->ColWidth(1), designed);
        // Under the first grid's name three widths are found for two columns: 3000 is applied to
        // column 1, and the third, 1500, has no column to go to.
        other->setObjectName("CustomGrid1");
        RestoreGridLayout(other, &window);
        QCOMPARE(other->ColWidth(1), 3000);
        QCOMPARE(other->Cols(), 2);
    }
};

TAVELLE_TEST_MAIN(TestGridService)
#include "tst_gridservice.moc"
