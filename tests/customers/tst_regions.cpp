/*
 * Tests the region list, its add and edit dialog and the group rate update against a running data
 * service. Most slots store regions with SaveRegion, open a fresh list window, act on it and then
 * compare the grid with the rows read back. Modal dialogs block the click that opens them, so
 * their handling is set with OnNextModal, and message box answers are queued, before that click.
 * Two slots change a region from another station in mid-operation to check that no save is lost.
 * Each slot starts with the default region alone.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "frmAddLocation.h"
#include "frmLocations.h"
#include "frmMassRegionRateUpdate.h"
#include "globals.h"
#include "modMessages.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <functional>

namespace {

// Finds the boxes by object name, so it works on a plain QDialog pointer. The dialog must contain
// these three boxes, as the results are used without a null check.
void Fill(QDialog* dialog, const QString& name, const QString& rate, const QString& fee)
{
    dialog->findChild<QLineEdit*>("txtRegion")->setText(name);
    dialog->findChild<QLineEdit*>("txtRegionRate")->setText(rate);
    dialog->findChild<QLineEdit*>("txtAirport")->setText(fee);
}

// Returns 0 for a region that is not listed, and the tests use that to show that a row is gone.
// The name must match exactly, blanks included.
int RegionRowOf(const Tessalin* grid, const QString& name)
{
    for (int row = 1; row < grid->Rows(); ++row)
        if (grid->TextMatrix(row, 1) == name)
            return row;
    return 0;
}

} // namespace

class TestRegions : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Takes a whole WHERE clause, with quotes already doubled by the caller. Column 1 is the name,
    // 2 the rate and 3 the fee, as stored and without the grid's formatting.
    QueryResult Rows(const QString& where = {})
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT Region, RegionRate, AirportFee FROM Locations " + where + " ORDER BY Region",
            rows);
        return rows;
    }

    // Unloads a window left from an earlier slot first, so the grid is filled from the rows stored
    // by now. The result is null if the loaded window is of another type.
    frmLocations* Open()
    {
        UnloadWindow("frmLocations");
        return qobject_cast<frmLocations*>(LoadWindow("frmLocations"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // The language is set before the messages are loaded.
        gstrLanguage = "English";
        LoadMessages();
        // Later checks compare prompts with MessageText. If the texts were missing, empty would
        // equal empty and those checks would prove nothing.
        QVERIFY(!MessageText(233).isEmpty());
        RegisterCustomerWindows();
    }

    void init()
    {
        msgbox::ClearShown();
        // The default region stays, so a slot that saves nothing counts one row.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Locations WHERE Region <> '1 - Default'");
    }

    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count") << RegionCountSQL("O'Hare")
                               << "SELECT COUNT(Region) as Cnt FROM Locations WHERE Region = "
                                  "'O''Hare';";
        // Amounts are written as bare numbers, so text must not reach the statement: 45.5x is read
        // up to the x as 45.5, and abc gives 0.
        QTest::newRow("insert") << RegionInsertSQL("O'Hare", "45.5x", "abc")
                                << "INSERT INTO Locations VALUES ('O''Hare',45.5, 0);";
        // Blanks around the name are kept, since they are part of the key. The exponent is read as
        // well: 1e2 becomes 100.
        QTest::newRow("update") << RegionUpdateSQL(" North ", "-3", "1e2")
                                << "UPDATE Locations SET RegionRate = -3, AirportFee = 100 WHERE "
                                   "Region = ' North ';";
        // The currency sign goes into both amount headings. The subquery adds the region's change
        // count from RecordVersions, matched on table name and region.
        QTest::newRow("grid") << RegionGridSQL("€")
                              << "SELECT Region, RegionRate as [Rate (€/Hour)], AirportFee as "
                                 "[Flat Fee (€)], (SELECT ChangeCount FROM RecordVersions WHERE "
                                 "TableName = 'Locations' AND RecordKey = Locations.Region) AS "
                                 "RecordVersion FROM Locations ORDER BY Region;";
        QTest::newRow("shown rate") << RegionAmountText("45.5") << "45.50";
        // Money shows a zero before the point, as in every other money column.
        QTest::newRow("shown zero") << RegionAmountText("0") << "0.00";
        QTest::newRow("shown below one") << RegionAmountText("0.5") << "0.50";
        QTest::newRow("shown unrounded") << RegionAmountText("36.663") << "36.66";
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(sql, expected);
    }

    void addingTwiceUpdatesTheOneRow()
    {
        frmLocations* window = Open();
        QVERIFY(window);
        // Set before the click, because cmdAdd_Click doesn't return until the dialog has closed.
        OnNextModal([](QDialog* dialog) {
            Fill(dialog, "O'Hare", "45.5", ""); // an empty fee is 0
            QCOMPARE(dialog->findChild<QPushButton*>("cmdEdit")->text(), MessageText(29));
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
        });
        window->cmdAdd_Click();
        const Tessalin* grid = window->CustomGrid1;
        const int row = RegionRowOf(grid, "O'Hare");
        QVERIFY(row > 0);
        QCOMPARE(grid->TextMatrix(row, 2), QString("45.50"));
        QCOMPARE(grid->TextMatrix(row, 3), QString("0.00"));
        // Two regions: the default and the one just added.
        QCOMPARE(window->StatusBar1->currentMessage(), MessageText(13) + " 2");

        // Adding a name that exists changes its row: 45.5 becomes 50 and the fee 7.25, and there
        // is still one O'Hare.
        OnNextModal([](QDialog* dialog) {
            Fill(dialog, "O'Hare", "50", "7.25");
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
        });
        window->cmdAdd_Click();
        const QueryResult rows = Rows("WHERE Region = 'O''Hare'");
        QCOMPARE(rows.Rows(), 1);
        QCOMPARE(rows(1, 2), QString("50"));
        QCOMPARE(rows(1, 3), QString("7.25"));
        // Names that differ by blanks are other regions.
        QCOMPARE(SaveRegion("O'Hare ", "1", "1"), KeyedSave::Saved);
        // The star stands for any run of characters here, so this finds O'Hare both with and
        // without the blank at its end.
        QCOMPARE(Rows("WHERE Region LIKE 'O*'").Rows(), 2);
        window->close();
    }

    void updateOpensOnTheShownRatesAndKeepsTheName()
    {
        QCOMPARE(SaveRegion("North", "55.5", "10"), KeyedSave::Saved);
        frmLocations* window = Open();
        window->CustomGrid1->setRow(RegionRowOf(window->CustomGrid1, "North"));
        OnNextModal([](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("txtRegion");
            QCOMPARE(name->text(), QString("North"));
            // The name is the key of the row. Were it open to change, the save would address
            // another region.
            QVERIFY(!name->isEnabled());
            QCOMPARE(dialog->findChild<QLineEdit*>("txtRegionRate")->text(), QString("55.50"));
            QCOMPARE(dialog->findChild<QLineEdit*>("txtAirport")->text(), QString("10.00"));
            QCOMPARE(dialog->findChild<QPushButton*>("cmdEdit")->text(), MessageText(28));
            dialog->findChild<QLineEdit*>("txtRegionRate")->setText("60");
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
        });
        window->cmdUpdate_Click();
        // The row is looked up again because the grid has been refilled since it was selected.
        QCOMPARE(window->CustomGrid1->TextMatrix(RegionRowOf(window->CustomGrid1, "North"), 2),
            QString("60.00"));
        window->close();
    }

    // Another station saves the region while this dialog is open on it: nothing is written
    // over that save, the clerk is told what changed, and loads it (Yes) or keeps what was
    // typed (No), which the next Update then writes over it.
    void aRegionSavedElsewhereIsTold_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("rateShown"); // after the answer
        QTest::addColumn<QString>("savedNext"); // the rate the next Update stores
        // With Yes the box takes the other station's rate, 70.00, and the next Update stores 70.
        // With No the typed 60 stays and replaces the 70.
        QTest::newRow("Yes loads it") << int(vbYes) << "70.00" << "70";
        QTest::newRow("No keeps the typed rate") << int(vbNo) << "60" << "60";
    }
    void aRegionSavedElsewhereIsTold()
    {
        QFETCH(int, answer);
        QFETCH(QString, rateShown);
        QFETCH(QString, savedNext);
        QCOMPARE(SaveRegion("North", "55.5", "10"), KeyedSave::Saved);
        frmLocations* window = Open();
        window->CustomGrid1->setRow(RegionRowOf(window->CustomGrid1, "North"));
        // Shows that the dialog really opened. If it never did, the checks inside the function
        // would not run and could not fail.
        bool ran = false;
        OnNextModal([&](QDialog* dialog) {
            ran = true;
            // Changes the rate from 55.5 to 70 behind the open dialog, which still holds the
            // values it was opened with.
            QVERIFY(OperatorStatement(service, gstrCompanyID,
                "UPDATE Locations SET RegionRate = 70 WHERE Region = 'North'"));
            auto* rate = dialog->findChild<QLineEdit*>("txtRegionRate");
            rate->setText("60");
            msgbox::QueueAnswer(VbMsgBoxResult(answer));
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(msgbox::ShownPrompts().size(), 1);
            QVERIFY2(msgbox::ShownPrompts()[0].startsWith(
                         "Region North was changed on another station since you opened it: "
                         "Rate (now \"70.00\")."),
                qPrintable(msgbox::ShownPrompts()[0]));
            // The first Update wrote nothing: the row still holds the other station's 70 and not
            // the typed 60.
            QCOMPARE(Rows("WHERE Region = 'North'").Value(1, 2), QString("70"));
            QCOMPARE(rate->text(), rateShown);
            // Either way the next Update saves what the dialog shows, knowingly.
            msgbox::ClearShown();
            // The dialog now counts the other save as known, so the same change raises no second
            // question and the window closes.
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
            QVERIFY(msgbox::ShownPrompts().isEmpty());
            QVERIFY(!dialog->isVisible());
        });
        window->cmdUpdate_Click();
        QVERIFY(ran);
        QCOMPARE(Rows("WHERE Region = 'North'").Value(1, 2), savedNext);
        window->close();
    }

    // A region saved on another station while the delete's question waits is kept, and told.
    void aRegionSavedWhileTheQuestionWaitsIsKept()
    {
        QCOMPARE(SaveRegion("South", "40", "5"), KeyedSave::Saved);
        frmLocations* window = Open();
        window->CustomGrid1->setRow(RegionRowOf(window->CustomGrid1, "South"));
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The proxy runs the other station's update in the middle of the delete, a moment that a
        // test could not reach from outside the click.
        proxy.otherFirstAt(1,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    "UPDATE Locations SET RegionRate = 45 WHERE Region = 'South'");
            },
            gstrCompanyID, "UNI");
        // Two answers are needed: Yes to the question, then OK to the notice that the region was
        // not deleted.
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window->cmdDelete_Click();
        QVERIFY(proxy.failed());
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        QVERIFY2(msgbox::ShownPrompts()[1].startsWith("Region South was not deleted"),
            qPrintable(msgbox::ShownPrompts()[1]));
        QCOMPARE(Rows("WHERE Region = 'South'").Value(1, 2), QString("45"));
        // Asked again, it goes.
        proxy.disarm();
        window->CustomGrid1->setRow(RegionRowOf(window->CustomGrid1, "South"));
        msgbox::QueueAnswer(vbYes);
        window->cmdDelete_Click();
        // The queued Yes has been used, so the second delete asked its question again and did not
        // go ahead on the earlier answer.
        QCOMPARE(msgbox::PendingAnswers(), 0);
        QVERIFY(!Rows("WHERE Region = 'South'").HasRows());
        window->close();
    }

    void emptyNameIsRefusedInRed()
    {
        // The dialog is not run, so its result starts as Rejected. It turns to Accepted only if
        // the click handler accepts the dialog.
        frmAddLocation dialog;
        dialog.txtRegionRate->setText("12");
        dialog.cmdEdit_Click();
        QCOMPARE(dialog.txtRegion->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Rows().Rows(), 1);
        dialog.txtRegion->setText("East");
        dialog.cmdEdit_Click();
        // The red is taken back on the next attempt, once the name is filled in.
        QCOMPARE(dialog.txtRegion->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void deleteProtectsTheDefaultAndAsksForOthers()
    {
        QCOMPARE(SaveRegion("O'Hare", "45", "0"), KeyedSave::Saved);
        frmLocations* window = Open();
        Tessalin* grid = window->CustomGrid1;

        // Without a selected row the click ends quietly, with neither a question nor a notice.
        window->cmdDelete_Click(); // no row selected
        QVERIFY(msgbox::Shown().isEmpty());

        grid->setRow(RegionRowOf(grid, "1 - Default"));
        // The default region gets a notice with an OK button in place of the question, and its row
        // stays.
        msgbox::QueueAnswer(vbOK);
        window->cmdDelete_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { MessageText(233) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(21));
        QCOMPARE(Rows("WHERE Region = '1 - Default'").Rows(), 1);

        msgbox::ClearShown();
        grid->setRow(RegionRowOf(grid, "O'Hare"));
        msgbox::QueueAnswer(vbNo);
        window->cmdDelete_Click();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Are you sure you want to delete the following region:\n\nO'Hare" });
        QVERIFY(RegionRowOf(grid, "O'Hare") > 0);

        // Selected again, so that the delete doesn't depend on the selection left by the refused
        // question.
        grid->setRow(RegionRowOf(grid, "O'Hare"));
        msgbox::QueueAnswer(vbYes);
        window->cmdDelete_Click();
        QCOMPARE(RegionRowOf(grid, "O'Hare"), 0);
        QCOMPARE(Rows().Rows(), 1);
        window->close();
    }

    void failedWritesAreToldAndKeepTheDialog()
    {
        const QString company = gstrCompanyID;
        // A company that the service doesn't know makes the write fail without stopping the
        // service.
        gstrCompanyID = "NoSuchCompany";
        QCOMPARE(SaveRegion("West", "1", "1"), KeyedSave::Failed);
        frmAddLocation dialog;
        dialog.txtRegion->setText("West");
        msgbox::QueueAnswer(vbOK);
        dialog.cmdEdit_Click();
        // Put back before the checks, since Rows reads from the current company.
        gstrCompanyID = company;
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("The region was not saved."));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // An empty result still counts one row and is marked by IsNoRows. The row count alone
        // therefore can't tell a missing region from a stored one.
        QCOMPARE(Rows("WHERE Region = 'West'").Rows(), 1);
        QVERIFY(Rows("WHERE Region = 'West'").IsNoRows());
    }

    void groupUpdateRefillsTheGrid()
    {
        QCOMPARE(SaveRegion("North", "33.33", "10"), KeyedSave::Saved);
        frmLocations* window = Open();
        // Queued ahead for the question that lists the new rates. It comes up inside cmdOK_Click,
        // while the dialog is still open.
        msgbox::QueueAnswer(vbYes);
        OnNextModal([](QDialog* dialog) {
            auto* update = qobject_cast<frmMassRegionRateUpdate*>(dialog);
            QVERIFY(update);
            // The text is a factor: 33.33 times 1.1 is 36.663, which is shown and stored as 36.66.
            update->Text1->setText("1.1");
            update->chkHourlyRate->setChecked(true);
            update->cmdOK_Click();
        });
        window->cmdGroupUpdate_Click();
        QVERIFY(msgbox::ShownPrompts().value(0).contains("North: hourly 33.33 \u2192 36.66"));
        // Stored to the cent, as the question showed it.
        QCOMPARE(Rows("WHERE Region = 'North'")(1, 2), QString("36.66"));
        QCOMPARE(window->CustomGrid1->TextMatrix(RegionRowOf(window->CustomGrid1, "North"), 2),
            QString("36.66"));
        window->close();
    }

    void getRegionsListsInNameOrder()
    {
        // Saved in reverse order, so the order of the result can't come from the order of saving.
        // The default comes first because its name starts with a digit, which sorts before
        // letters.
        QCOMPARE(SaveRegion("Zeta", "1.5", "2"), KeyedSave::Saved);
        QCOMPARE(SaveRegion("Alpha", "3", "4"), KeyedSave::Saved);
        QueryResult regions;
        GetRegions(regions);
        QCOMPARE(regions.Rows(), 3);
        QCOMPARE(regions(1, 1), QString("1 - Default"));
        QCOMPARE(regions(2, 1), QString("Alpha"));
        // Amounts come back as stored, 1.5 and not 1.50. The two decimals are added where the grid
        // shows them.
        QCOMPARE(regions(3, 2), QString("1.5"));
        QCOMPARE(regions(3, 3), QString("2"));
    }
};

TAVELLE_TEST_MAIN(TestRegions)
#include "tst_regions.moc"
