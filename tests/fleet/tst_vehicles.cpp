/*
 * Runs the fleet list and the vehicle editor against a live data service and checks the vehicle
 * rows they write, the bookings that follow a code and the messages shown. The static
 * strVehicleNumber tells the editor what to open, "0" for a new vehicle, so it is set before an
 * editor is built. Failures are staged by refusing a write, stopping the service or naming an
 * unknown company. Answers to message boxes are queued, and modal windows given their handler,
 * before the call that raises them. init resets the shared state, so each test builds its own
 * rows.
 */
#include "boxscreen.h"
#include "Tessalin.h"
#include "companystatements.h"
#include "fleetwindows.h"
#include "frmAddVehicle.h"
#include "frmBrowseVehicles.h"
#include "globals.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "modVehicles.h"
#include "msgbox.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The stored columns of one vehicle, "|"-joined; "" when it has no row.
QString StoredVehicle(const QString& id)
{
    // The result counts columns from 1, while section() on the joined text counts from 0:
    // Description is section 0, Year 2, Make 3, Model 4 and Status 12. Changing the column order
    // here shifts those numbers in the tests.
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        "SELECT Description, ImageURL, Year, Make, Model, Colour, Class, MaintenanceFrequency, "
        "SeatingCapacity, LicensePlate, VIN, Mileage, Status, MaintenanceFrequencyMiles "
        "FROM VehicleMaster WHERE Vehicle = '"
            + id + "'",
        row);
    // A stored vehicle always gives 13 bars, even with empty columns, so "" can only mean that
    // there is no row.
    if (row.IsNoRows())
        return {};
    QStringList values;
    for (int col = 1; col <= 14; ++col)
        values << row(1, col);
    return values.join('|');
}

// Counts every vehicle of the company; init has emptied the table, so these are the test's own.
int VehicleRows()
{
    return Value("SELECT COUNT(*) FROM VehicleMaster").toInt();
}

// Reads the Base role, the fill behind a line edit's text, which the editor turns red on a code
// box that stops a save.
bool IsRedVehicleBox(QWidget* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

} // namespace

class TestVehicles : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        // The colour test adds rows to gdbTranslation, which has to be open by then.
        QVERIFY(OpenLocalDatabases());
        // One test opens the editor by its name through ShowWindow, so the names have to be known
        // first.
        RegisterFleetWindows();
    }

    void init()
    {
        msgbox::ClearShown();
        // The colour test sets this to "1" and leaves it so.
        gstrTranslate = "0";
        // The NextNumber counter is not reset, so vehicle ids go on rising from test to test. A
        // test compares with an id it has read, unless it sets the counter or inserts the row
        // itself.
        Run("DELETE FROM VehicleMaster");
        Run("DELETE FROM VehicleServiceHistory");
        Run("DELETE FROM UserDefinedCodes WHERE System = 'CS'");
        // Makes the next editor open on a new vehicle; tests that edit a stored one set its id
        // after this.
        frmBrowseVehicles::strVehicleNumber = "0";
    }

    void newVehicleStoresCodesWithoutApostrophesAndNumbersByValue()
    {
        frmAddVehicle editor;
        // The button's words depend on the case: message 29 for a new vehicle, message 28 for a
        // stored one further down.
        QCOMPARE(editor.cmdOK->text(), MessageText(29));
        const QString id = editor.txtVehicleID->text();
        QVERIFY(id.toInt() > 0);
        QCOMPARE(editor.txtMaintenanceFreq->text(), QString("3"));
        QCOMPARE(editor.txtMaintFreqMiles->text(), QString("5000"));
        // Code and description lose their apostrophes, while make, model, plate and VIN keep
        // theirs: "O'Brien's Limo" is stored as "OBriens Limo", but "O'Make" stays "O'Make".
        editor.txtVehicleDescription->setText("O'Brien's Limo");
        editor.txtVehicleDescription2->setText("The 'Stretch'");
        editor.txtYear->setText("2021");
        editor.txtMake->setText("O'Make");
        editor.txtModel->setText("Town'Car");
        editor.cboColour->setCurrentText("Black");
        // An empty number box is stored as 0, which is the 0 between the maintenance frequency 3
        // and the plate in the expected row.
        editor.txtCapacity->setText("");
        editor.txtLicensePlate->setText("AB'12");
        editor.txtVIN->setText("VIN'9");
        editor.txtMileage->setText("12500");
        // A new vehicle is active unless it is cleared.
        QVERIFY(editor.chkStatus->isChecked());
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // No class defined, none chosen: none stored.
        QCOMPARE(StoredVehicle(id),
            QString("OBriens Limo|The "
                    "Stretch|2021|O'Make|Town'Car|Black||3|0|AB'12|VIN'9|12500|1|5000"));

        // A new vehicle takes its id at once, also when it is cancelled.
        {
            frmAddVehicle cancelled;
            // The id is taken while the editor is being built. If the first vehicle got 5, this
            // one shows 6 and the next shows 7; cancelling does not give 6 back.
            QCOMPARE(cancelled.txtVehicleID->text().toInt(), id.toInt() + 1);
            cancelled.cmdCancel_Click();
        }
        {
            frmAddVehicle next;
            QCOMPARE(next.txtVehicleID->text().toInt(), id.toInt() + 2);
        }

        // The same id again updates its row.
        frmBrowseVehicles::strVehicleNumber = id;
        // The constructor reads strVehicleNumber, so the id had to be set before this line.
        frmAddVehicle again;
        QCOMPARE(again.cmdOK->text(), MessageText(28));
        QCOMPARE(again.txtVehicleDescription->text(), QString("OBriens Limo"));
        QCOMPARE(again.txtVehicleDescription2->text(), QString("The Stretch"));
        QCOMPARE(again.txtMake->text(), QString("O'Make"));
        QCOMPARE(again.txtMileage->text(), QString("12500"));
        QVERIFY(again.chkStatus->isChecked());
        // A stored year that is cleared goes back as 0 (section 2), and an unticked status as 0
        // (section 12).
        again.txtYear->clear();
        again.chkStatus->setChecked(false);
        again.cmdOK_Click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // Still one row: the second OK updated the vehicle instead of adding another.
        QCOMPARE(VehicleRows(), 1);
        QCOMPARE(StoredVehicle(id).section('|', 2, 2), QString("0"));
        QCOMPARE(StoredVehicle(id).section('|', 12, 12), QString("0"));
    }

    // Another station saves the vehicle while this editor is open on it: nothing is written
    // over that save, the clerk is told what changed, and loads it (Yes) or keeps typing (No).
    void aVehicleSavedElsewhereIsTold_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("makeShown"); // after the answer
        QTest::newRow("Yes loads it") << int(vbYes) << "Lincoln";
        QTest::newRow("No keeps what was typed") << int(vbNo) << "Ford";
    }
    void aVehicleSavedElsewhereIsTold()
    {
        QFETCH(int, answer);
        QFETCH(QString, makeShown);
        Run("INSERT INTO VehicleMaster (Vehicle, Description, Make, Model) VALUES ('951', "
            "'Sedan', 'Ford', 'Crown')");
        frmBrowseVehicles::strVehicleNumber = "951";
        // The editor loads the row as it is now, with Make "Ford"; the change below comes after
        // that, and OK has to notice the difference.
        frmAddVehicle editor;
        QCOMPARE(editor.txtMake->text(), QString("Ford"));
        Run("UPDATE VehicleMaster SET Make = 'Lincoln' WHERE Vehicle = '951'"); // the other station
        editor.txtModel->setText("Typed");
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        editor.cmdOK_Click();
        // Neither answer finishes the editor: after Yes the clerk sees the loaded values first,
        // after No the typed ones are still there.
        QVERIFY(editor.result() != QDialog::Accepted);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].startsWith("Vehicle 951 was changed on another station "
                                                      "since you opened it: Make (now \"Lincoln\")."),
            qPrintable(msgbox::ShownPrompts()[0]));
        // Lincoln is the other station's value and Crown the old model: the typed model was not
        // written under either answer.
        QCOMPARE(StoredVehicle("951").section('|', 3, 4), QString("Lincoln|Crown"));
        QCOMPARE(editor.txtMake->text(), makeShown);
        // Yes reloads all the boxes, so "Typed" gives way to the stored "Crown"; No leaves it in
        // the box.
        QCOMPARE(editor.txtModel->text(), answer == vbYes ? QString("Crown") : QString("Typed"));
        if (answer == vbYes) {
            // Loaded, OK saves over the stored vehicle.
            editor.txtModel->setText("Continental");
            // No answer is queued for this OK: once the stored values are loaded, the same change
            // is not told a second time.
            editor.cmdOK_Click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(StoredVehicle("951").section('|', 3, 4), QString("Lincoln|Continental"));
        }
    }

    // A new code carries the reservations and trips that name the old one, after a question
    // that counts them; while another vehicle has the old code too, they stay its.
    void renameCarriesItsBookings_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("twin"); // another vehicle with the old code
        QTest::addColumn<QString>("stored"); // the code afterwards
        QTest::addColumn<QString>("booked"); // the reservation's and the trip's vehicle
        QTest::newRow("Yes: carried") << int(vbYes) << false << "LIMX" << "LIMX|LIMX";
        QTest::newRow("No: nothing saved") << int(vbNo) << false << "LIM1" << "LIM1|LIM1";
        // With -1 no answer is queued and no question expected. Vehicle 62 has the code LIM1 as
        // well, so the bookings cannot be told to belong to vehicle 61 and only its own code
        // changes.
        QTest::newRow("old code shared: left") << -1 << true << "LIMX" << "LIM1|LIM1";
    }
    void renameCarriesItsBookings()
    {
        QFETCH(int, answer);
        QFETCH(bool, twin);
        QFETCH(QString, stored);
        QFETCH(QString, booked);
        // init does not empty these two tables, and rows left in them could change the counts in
        // the question.
        Run("DELETE FROM Reservations");
        Run("DELETE FROM Invoices");
        Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('61', 'LIM1')");
        if (twin)
            Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('62', 'LIM1')");
        Run("INSERT INTO Reservations (ID, cboVehicleType) VALUES (9301, 'LIM1')");
        Run("INSERT INTO Invoices (OrderNum, VehicleID) VALUES (9302, 'LIM1')");
        // Kept to compare after the save; the check is only that it differs, not by how much.
        const QString before = Value("SELECT ChangeCount FROM RecordVersions WHERE TableName = "
                                     "'Reservations' AND RecordKey = '9301'");
        frmBrowseVehicles::strVehicleNumber = "61";
        frmAddVehicle editor;
        editor.txtVehicleDescription->setText("LIMX");
        if (answer >= 0)
            msgbox::QueueAnswer(VbMsgBoxResult(answer));
        editor.cmdOK_Click();
        // The whole text is compared, so the counts, the plural and both codes are covered.
        // Without a queued answer the list must be empty.
        QCOMPARE(msgbox::ShownPrompts(),
            answer >= 0 ? QStringList { "The code LIM1 becomes LIMX: its 1 reservation and 1 "
                                        "trip are renamed with it, so they stay booked on this "
                                        "vehicle.\n\nSave the new code?" }
                        : QStringList {});
        if (answer == vbNo)
            SaveBoxScreen(&editor, "vehicleeditor-rename");
        // A dialog that was not accepted has the result 0, which is QDialog::Rejected.
        QCOMPARE(editor.result(), stored == "LIMX" ? int(QDialog::Accepted) : 0);
        QCOMPARE(StoredVehicle("61").section('|', 0, 0), stored);
        // Bookings name a vehicle by its code, not its id, so a rename that left these two columns
        // alone would cut them off from the vehicle.
        QCOMPARE(Value("SELECT cboVehicleType FROM Reservations WHERE ID = 9301") + "|"
                + Value("SELECT VehicleID FROM Invoices WHERE OrderNum = 9302"),
            booked);
        // Carried, the reservation's change count rose: an editor open on it is told.
        if (booked.startsWith("LIMX"))
            QVERIFY(Value("SELECT ChangeCount FROM RecordVersions WHERE TableName = "
                          "'Reservations' AND RecordKey = '9301'")
                    != before);
    }

    void renameQuestionAgreesWithItsCount_data()
    {
        QTest::addColumn<int>("reservations");
        QTest::addColumn<int>("trips");
        QTest::addColumn<QString>("said");
        // A kind with the count 0 is left out of the sentence, and the verb follows the total: 1
        // and 0 give "is renamed", 0 and 2 or 1 and 1 give "are renamed".
        QTest::newRow("one") << 1 << 0 << "its 1 reservation is renamed with it, so it stays booked";
        QTest::newRow("two") << 0 << 2 << "its 2 trips are renamed with it, so they stay booked";
        QTest::newRow("both") << 1 << 1
                              << "its 1 reservation and 1 trip are renamed with it, so they stay booked";
    }
    void renameQuestionAgreesWithItsCount()
    {
        QFETCH(int, reservations);
        QFETCH(int, trips);
        QFETCH(QString, said);
        // The question is built from the counts alone, so this test needs no window and no stored
        // rows.
        CodeBookings bookings;
        bookings.reservations = reservations;
        bookings.trips = trips;
        const QString question = VehicleRenameQuestion("VAN1", "VAN2", bookings);
        QVERIFY2(question.contains(said), qPrintable(question));
    }

    // A code names one vehicle: a new vehicle or a rename to a code another vehicle has is
    // refused, also when the other station stored it after this editor opened.
    void aCodeNamesOneVehicle_data()
    {
        QTest::addColumn<QString>("id"); // "" a new vehicle
        QTest::addColumn<QString>("typed");
        QTest::newRow("new vehicle") << "" << "LIM1";
        // Codes are compared without regard to case or to blanks around them, so this row and the
        // next two all clash with LIM1.
        QTest::newRow("new vehicle, other case") << "" << "lim1";
        QTest::newRow("new vehicle, a blank after it") << "" << "lim1 ";
        QTest::newRow("new vehicle, blanks around it") << "" << " Lim1  ";
        QTest::newRow("rename") << "72" << "LIM1";
    }
    void aCodeNamesOneVehicle()
    {
        QFETCH(QString, id);
        QFETCH(QString, typed);
        if (!id.isEmpty())
            Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('" + id + "', 'VAN2')");
        // For the rename the editor opens on vehicle 72, whose code is VAN2 until then.
        frmBrowseVehicles::strVehicleNumber = id.isEmpty() ? "0" : id;
        frmAddVehicle editor;
        // Inserted after the editor was built: a check made only on opening would miss it, so the
        // code has to be tested again on saving.
        Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('71', 'LIM1')"); // elsewhere
        // Counted after that insert, so it is 1 for a new vehicle and 2 for the rename, and must
        // be the same after the refusal.
        const int rows = VehicleRows();
        editor.txtVehicleDescription->setText(typed);
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), 0);
        QCOMPARE(VehicleRows(), rows);
        QCOMPARE(Value("SELECT Count(*) FROM VehicleMaster WHERE Description = 'LIM1'"), QString("1"));
        // The message quotes the code as typed, trimmed but in its own case: " Lim1  " is told as
        // "Lim1", though the stored code is LIM1.
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "The vehicle was not saved: vehicle 71 has the code \"" + typed.trimmed()
                + "\" already. Bookings, the availability board and the lists know a vehicle by "
                  "its code, so each code names one vehicle. Choose another code." });
        QVERIFY(IsRedVehicleBox(editor.txtVehicleDescription));
        if (!id.isEmpty())
            SaveBoxScreen(&editor, "vehicleeditor-codetaken");
        // A refused rename leaves the vehicle its old code.
        if (!id.isEmpty())
            QCOMPARE(StoredVehicle(id).section('|', 0, 0), QString("VAN2"));
    }

    void missingCodeTurnsTheBoxRedAndSavesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        // Blanks alone count as no code.
        QTest::newRow("blanks") << "   ";
    }
    void missingCodeTurnsTheBoxRedAndSavesNothing()
    {
        QFETCH(QString, code);
        frmAddVehicle editor;
        // Shown, so that isVisible() below can tell an editor that stayed open from one that
        // closed.
        editor.show();
        editor.txtVehicleDescription->setText(code);
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QVERIFY(IsRedVehicleBox(editor.txtVehicleDescription));
        QCOMPARE(VehicleRows(), 0);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "Code (Internal Use) must be filled in." });
        // The same editor recovers: with a code typed, OK takes the red away and stores the
        // vehicle.
        editor.txtVehicleDescription->setText("Sedan");
        editor.cmdOK_Click();
        QVERIFY(!IsRedVehicleBox(editor.txtVehicleDescription));
        QCOMPARE(VehicleRows(), 1);
    }

    void refusedSaveKeepsTheEditorOpen()
    {
        frmAddVehicle editor;
        editor.show();
        editor.txtVehicleDescription->setText("Van");
        {
            // Only the INSERT is refused, and only within this block, so the editor gets as far as
            // writing the new row before it fails.
            RefusedWrites refused(service, "INSERT", "VehicleMaster", "vehicles are locked");
            msgbox::QueueAnswer(vbOK);
            editor.cmdOK_Click();
        }
        QVERIFY(editor.isVisible());
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("The vehicle was not saved."));
        QVERIFY(msgbox::Shown().first().prompt.contains("vehicles are locked"));
        QCOMPARE(editor.txtVehicleDescription->text(), QString("Van"));

        // Without an answer to the existence test nothing is written either.
        const QString company = gstrCompanyID;
        // With an unknown company the query for an existing row fails. Taking that for "no such
        // vehicle" would lead to an insert, so the save has to stop there.
        gstrCompanyID = "NoSuchCompany";
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        // Put back before the checks, as the row count is read from the real company.
        gstrCompanyID = company;
        QVERIFY(editor.isVisible());
        // One box from the refused write and one from the failed query.
        QCOMPARE(msgbox::Shown().size(), 2);
        QCOMPARE(VehicleRows(), 0);
    }

    // A new vehicle opened while the service is stopped still opens: it says why, keeps
    // what is typed, and OK takes the id once the service is back.
    void aNewVehicleWithoutTheServiceKeepsWhatIsTyped()
    {
        // Replaces the counter by a known one. It holds the next id to give out, so the vehicle
        // saved at the end gets 41 itself.
        Run("DELETE FROM NextNumber WHERE Type = 'VehicleNum'");
        Run("INSERT INTO NextNumber VALUES ('VehicleNum', 41)");
        service.stop();
        // A failed check returns from the test at once; the guard then starts the service again,
        // as the later tests share it.
        auto restart = qScopeGuard([this] {
            if (!service.isRunning())
                QVERIFY(service.start(service.dataDir()));
        });
        msgbox::QueueAnswer(vbOK);
        frmAddVehicle editor;
        // A new vehicle has no stored row to protect, so the editor may open without the service;
        // an existing vehicle that cannot be read may not.
        QVERIFY(editor.Opened());
        QCOMPARE(msgbox::Shown().size(), 1);
        const QString told = msgbox::Shown().first().prompt;
        QVERIFY2(told.startsWith("No vehicle id could be taken: ")
                && told.contains("cannot be reached")
                && told.endsWith("What is typed stays; Add tries again."),
            qPrintable(told));
        // The empty id box shows that no id has been taken yet, and OK has to fetch one before it
        // can save.
        QCOMPARE(editor.txtVehicleID->text(), QString());
        editor.show();
        editor.txtVehicleDescription->setText("Coach");
        editor.txtMake->setText("Prevost");
        msgbox::QueueAnswer(vbOK);
        // The service is still stopped, so this attempt fails as well: a second box, and the typed
        // text stays.
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QCOMPARE(msgbox::Shown().size(), 2);
        QCOMPARE(editor.txtVehicleDescription->text(), QString("Coach"));
        // Started on the same data directory, so the counter set above is still there.
        QVERIFY(service.start(service.dataDir()));
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.txtVehicleID->text(), QString("41"));
        QCOMPARE(StoredVehicle("41").section('|', 0, 0), QString("Coach"));
        QCOMPARE(StoredVehicle("41").section('|', 3, 3), QString("Prevost"));
        // Still the two earlier boxes: the save that worked said nothing.
        QCOMPARE(msgbox::Shown().size(), 2);
    }

    void noEditorWithoutItsVehicle()
    {
        // A vehicle that could not be read is not opened, so no blank boxes go over its row.
        frmBrowseVehicles::strVehicleNumber = "3";
        // The unknown company makes the read fail, which is not the same as reading that vehicle 3
        // has no row.
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        msgbox::QueueAnswer(vbOK);
        // No window comes back when the editor declines to open; the one box explains why.
        QCOMPARE(ShowWindow("frmAddVehicle", ShowMode::Modal), nullptr);
        gstrCompanyID = company;
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().last().prompt.startsWith("The vehicle could not be read."));
    }

    void classAndColourLists()
    {
        {
            // No classes at all: the one empty entry of the empty result.
            frmAddVehicle editor;
            QCOMPARE(editor.cboVehicleClass->count(), 1);
            QCOMPARE(editor.cboVehicleClass->itemText(0), QString());
            // No class to preset: never one that is not defined.
            QCOMPARE(editor.cboVehicleClass->currentText(), QString());
            // Gathered into one list, so that the order is checked along with the names.
            QStringList colours;
            for (int i = 0; i < editor.cboColour->count(); ++i)
                colours << editor.cboColour->itemText(i);
            QCOMPARE(colours,
                QStringList({ "Black", "White", "Silver", "Champaign", "Red", "Green", "Yellow",
                    "Other" }));
        }
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'LUX', 'Luxury', ' ')");
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'ECO', 'Economy', ' ')");
        QVERIFY(gdbTranslation->exec(
            "INSERT INTO Translations (Language, FormName, SourceField, IndexNo, EnglishText, "
            "TranslatedText) VALUES ('French', 'VehicleColour', '09', '', 'Blue', 'Bleu')"));
        // Set before the next editor is built, as its constructor fills the lists.
        gstrTranslate = "1";
        frmAddVehicle editor;
        // The lone empty entry is gone, and the classes come in code order: ECO stands before LUX
        // though it was inserted after it.
        QCOMPARE(editor.cboVehicleClass->count(), 2);
        QCOMPARE(editor.cboVehicleClass->itemText(0), QString("ECO"));
        QCOMPARE(editor.cboVehicleClass->itemText(1), QString("LUX"));
        // Two classes are defined, but neither is the usual one, so the choice stays empty rather
        // than falling on the first entry.
        QCOMPARE(editor.cboVehicleClass->currentText(), QString());
        // Every colour of the file, whatever its language.
        QCOMPARE(editor.cboColour->count(), 9);
        QCOMPARE(editor.cboColour->itemText(8), QString("Bleu"));
        // init does not clear the local translations, so the added colour is removed here;
        // otherwise later colour lists would have nine entries.
        QVERIFY(gdbTranslation->exec("DELETE FROM Translations WHERE TranslatedText = 'Bleu'"));
        // The usual class is preset once the office has defined it.
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', '" + MessageText(38) + "', 'Usual', ' ')");
        // The editor above filled its list before this class was stored, so a new one is built to
        // see the preset.
        frmAddVehicle usual;
        QCOMPARE(usual.cboVehicleClass->currentText(), MessageText(38));
    }

    // Fleet Setup with the data service stopped: the grid says why it lists nothing, over
    // its headings, never an empty list that reads as "no vehicles"; answered again, the
    // words go.
    void aListWithoutAnAnswerSaysSo()
    {
        service.stop();
        frmBrowseVehicles list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The words are a label laid over the grid's viewport and found by its object name; the
        // grid's own rows do not carry the error.
        auto* words = list.CustomGrid1->viewport()->findChild<QLabel*>("lblLoadError");
        QVERIFY(words && words->isVisible());
        QVERIFY2(words->text().startsWith("The list could not be read: ")
                && words->text().contains("cannot be reached"),
            qPrintable(words->text()));
        // The label has to span the grid but for 16 pixels, so that a long reason has room.
        QVERIFY(words->width() >= list.CustomGrid1->viewport()->width() - 16);
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 2), QString("Code (Internal Use)"));
        // A picture is saved only when TAVELLE_SCREENS names a directory; the checks do not depend
        // on it.
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
            WaitUntilPlaced(&list);
            DrawNow(&list);
            list.grab().save(QDir(dir).filePath("fleetsetup-servicestopped.png"));
        }
        QVERIFY(service.start(service.dataDir()));
        // The list is read again only on this call. The pointer found above is used once more
        // after it, so the refresh has to hide the label, not delete it.
        list.RefreshVehicleGrid();
        QVERIFY(!words->isVisible());
        msgbox::ClearShown();
    }

    void listAddEditAndDelete()
    {
        frmBrowseVehicles list;
        QCOMPARE(list.windowTitle(), QString("Fleet Setup"));
        QCOMPARE(list.CustomGrid1->Rows(), 1);
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 2), QString("Code (Internal Use)"));

        // Add opens the editor on a new vehicle and reloads the list after it.
        OnNextModal([](QDialog* dialog) {
            // Runs while cmdAdd_Click waits in the modal editor, so it was registered before the
            // click. OK closes the editor and lets the click return.
            auto* editor = qobject_cast<frmAddVehicle*>(dialog);
            QVERIFY(editor);
            editor->txtVehicleDescription->setText("SUV");
            editor->txtVehicleDescription2->setText("Sport utility");
            editor->cmdOK_Click();
        });
        list.cmdAdd_Click();
        QCOMPARE(frmBrowseVehicles::strVehicleNumber, QString("0"));
        // The heading row and the new vehicle, without a refresh by the test.
        QCOMPARE(list.CustomGrid1->Rows(), 2);
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 2), QString("SUV"));
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 3), QString("Sport utility"));
        QCOMPARE(list.CustomGrid1->ColWidth(1), 900);
        // Trimmed, as the id is compared with strVehicleNumber and put into SQL below.
        const QString id = list.CustomGrid1->TextMatrix(1, 1).trimmed();

        // A double-click edits that vehicle; the list shows the saved code at once.
        list.CustomGrid1->setRow(1);
        OnNextModal([](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddVehicle*>(dialog);
            QVERIFY(editor);
            editor->txtVehicleDescription->setText("SUV XL");
            editor->cmdOK_Click();
        });
        list.CustomGrid1_DblClick();
        QCOMPARE(frmBrowseVehicles::strVehicleNumber, id);
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 2), QString("SUV XL"));
        // The reload after the edit keeps the vehicle selected.
        QCOMPARE(list.CustomGrid1->Row(), 1);

        // A vehicle with a service record and a booking is not deleted: the question says
        // what refers to it and offers Set Inactive.
        Run("INSERT INTO VehicleServiceHistory VALUES ('" + id
            + "', 1, #1/2/2024#, 'Repair', '', 'Open', 10, #1/3/2024#, 100)");
        // The two records refer in different ways, the service record by the vehicle's id and the
        // reservation by its code "SUV XL". Delete has to look for both.
        Run("INSERT INTO Reservations (ID, cboVehicleType) VALUES (9201, 'SUV XL')");
        // Row 0 is the headings: Delete does nothing there and asks nothing.
        list.CustomGrid1->setRow(0);
        list.cmdDelete_Click();
        QCOMPARE(msgbox::Shown().size(), 0);
        list.CustomGrid1->setRow(1);
        // No turns down the offer to set the vehicle inactive, and the row stays.
        msgbox::QueueAnswer(vbNo);
        list.cmdDelete_Click();
        QCOMPARE(VehicleRows(), 1);
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.contains(
                     "cannot be deleted, as other records refer to it: 1 service record, 1 reservation.")
                && msgbox::Shown().first().prompt.contains("Set it inactive"),
            qPrintable(msgbox::Shown().first().prompt));
        SaveBoxScreen(&list, "vehiclelist-referred");
        // Once nothing refers to it, Delete asks first and removes the vehicle row.
        Run("DELETE FROM VehicleServiceHistory");
        Run("DELETE FROM Reservations");
        // The log still holds the question about the references; cleared, first() is the next
        // question.
        msgbox::ClearShown();
        list.CustomGrid1->setRow(1);
        // Cancel keeps the vehicle. The same question answered with OK below removes it, and the
        // grid is left with its headings.
        msgbox::QueueAnswer(vbCancel);
        list.cmdDelete_Click();
        QCOMPARE(VehicleRows(), 1);
        QCOMPARE(msgbox::Shown().first().prompt, MessageText(26));
        QCOMPARE(msgbox::Shown().first().title, MessageText(27));
        list.CustomGrid1->setRow(1);
        msgbox::QueueAnswer(vbOK);
        list.cmdDelete_Click();
        QCOMPARE(VehicleRows(), 0);
        QCOMPARE(list.CustomGrid1->Rows(), 1);
    }

    void refusedDeleteIsTold()
    {
        Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('7', 'Bus')");
        frmBrowseVehicles list;
        list.CustomGrid1->setRow(1);
        {
            RefusedWrites refused(service, "DELETE", "VehicleMaster", "vehicles are kept");
            msgbox::QueueAnswer(vbOK);
            // Two boxes come up in turn, so two answers are queued: the first confirms the delete,
            // the second closes the message that it was refused.
            msgbox::QueueAnswer(vbOK);
            list.cmdDelete_Click();
        }
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY(msgbox::Shown().last().prompt.contains("vehicles are kept"));
        // The vehicle is still stored, so the list has to go on showing it.
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 2), QString("Bus"));
    }
};

TAVELLE_TEST_MAIN(TestVehicles)
#include "tst_vehicles.moc"
