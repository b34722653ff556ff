/*
 * Runs the vendor picker against a real data service, from the query to the value left in
 * gstrPickedVendor. initTestCase fills VendorMaster once, and the row counts in the driver and
 * cancel tests rest on those five rows. gstrPickType chooses the list and must be set before
 * frmSelectVendor is built, as the grid is already filled when the constructor returns. Each test
 * sets its own pick type, so none relies on the one before.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modTQOnline.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Row 0 holds the headings, so 0 can stand for a name not found. The first match wins if two rows
// share a last name.
int rowOf(Tessalin* grid, const QString& lastName)
{
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 3) == lastName)
            return r;
    }
    return 0;
}
} // namespace

// The record picker on the real data service.
class TestPickersService : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // Rows already in the table would change the counts the tests expect.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM VendorMaster");
        for (const char* values :
            { "('D1', 'Blue Cars', 'Lee', 'Ann', 'Y', 'E')",
                "('D2', 'Smithson Ltd', 'Gray', 'Tom', 'Y', 'E')",
                "('D3', '', 'Smith', 'Jo', NULL, 'E')", "('D4', 'Old Co', 'Smith', 'Al', 'N', 'E')",
                "('V1', 'Vendor Co', 'Vend', 'Val', 'Y', 'V')" })
            QCOMPARE(
                ExecuteOnlineSQL(gstrCompanyID,
                    QString("INSERT INTO VendorMaster (VendorID, Company, LastName, FirstName, "
                            "ActiveYN, SearchType) VALUES ")
                        + QString::fromLatin1(values)),
                QString("OK||1"));
    }

    void driversSearchAndPick()
    {
        gstrPickType = "E";
        gstrPickedVendor = "before";
        frmSelectVendor picker;
        Tessalin* grid = picker.CustomGrid1;
        // Active and never-flagged employee drivers, by company; the inactive one is out.
        QCOMPARE(grid->Rows(), 4);
        QCOMPARE(grid->TextMatrix(0, 5), QString("Nationality"));
        QCOMPARE(grid->ColWidth(0), 0);
        QCOMPARE(rowOf(grid, "Vend"), 0);

        // Rows that don't match get height 0 but stay in the grid, so rowOf still finds them and
        // row numbers hold during a search.
        picker.txtSearchText->setText("smi");
        QCOMPARE(grid->RowHeight(rowOf(grid, "Lee")), 0);
        QCOMPARE(
            grid->RowHeight(rowOf(grid, "Gray")), 255); // "Smithson" matches; 250 twips is 17 px
        QCOMPARE(grid->RowHeight(rowOf(grid, "Smith")), 255);
        picker.txtSearchText->setText("");
        QCOMPARE(grid->RowHeight(rowOf(grid, "Lee")), 255);

        // A row with a blank company picks nothing and the window stays.
        picker.show();
        // This is Jo Smith, the row without a company; Al Smith is inactive and not in this list.
        grid->setRow(rowOf(grid, "Smith"));
        picker.CustomGrid1_DblClick();
        QVERIFY(picker.isVisible());
        QCOMPARE(gstrPickedVendor, QString("before"));

        grid->setRow(rowOf(grid, "Lee"));
        picker.cmdOK->click();
        QCOMPARE(gstrPickedVendor, QString("Ann Lee"));
        QVERIFY(!picker.isVisible());
    }

    void cancelReturnsEmpty()
    {
        gstrPickType = "";
        gstrPickedVendor = "before";
        frmSelectVendor picker;
        QCOMPARE(picker.CustomGrid1->Rows(), 6); // every driver and vendor, inactive too
        picker.show();
        picker.cmdClose->click();
        // Cancel empties the last pick, unlike the double-click on a row with a blank company,
        // which leaves it.
        QCOMPARE(gstrPickedVendor, QString());
    }

    void vehiclesPickTheCode()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM VehicleMaster");
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO VehicleMaster (Vehicle, Description, ImageURL, SeatingCapacity, Class) "
            "VALUES ('7', 'SEDAN', 'Lincoln Town Car', 3, 'Lux')");
        gstrPickType = "VEH";
        frmSelectVendor picker;
        QCOMPARE(picker.CustomGrid1->TextMatrix(0, 1), QString("Vehicle - Int"));
        QCOMPARE(picker.CustomGrid1->ColWidth(3), 1000); // as set, drawn to the nearest pixel
        // 1,000 twips at 15 to the pixel is 66.7, drawn as 67.
        QCOMPARE(picker.CustomGrid1->columnWidth(3), 67);
        picker.CustomGrid1->setRow(1);
        picker.cmdOK_Click();
        // The pick is the Description, shown under Vehicle - Int, not the 7 of the Vehicle column.
        QCOMPARE(gstrPickedVendor, QString("SEDAN"));
    }
};

TAVELLE_TEST_MAIN(TestPickersService)
#include "tst_pickersservice.moc"
