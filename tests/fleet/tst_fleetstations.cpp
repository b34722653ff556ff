#include "Tessalin.h"
#include "boxscreen.h"
#include "companystatements.h"
#include "fleetwindows.h"
#include "frmAddVehicle.h"
#include "frmBrowseVehicles.h"
#include "frmEditReservations.h"
#include "windowregistry.h"
#include "globals.h"
#include "installation.h"
#include "midwaystop.h"
#include "modMessages.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "testenv.h"
#include "writeunit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QSet>
#include <optional>

namespace {

void FleetStationSetUp()
{
    gstrLanguage = "English";
    LoadMessages();
    RegisterFleetWindows();
}

// A service record typed into the editor's Service History tab, on its new-record row.
void TypeServiceRecord(frmAddVehicle& editor, const QString& details)
{
    editor.SSTab1->setCurrentIndex(1);
    editor.txtServiceDate->setText("03/04/2024");
    editor.txtAvailableDate->setText("03/06/2024");
    editor.cboServiceType->setCurrentText(MessageText(45));
    editor.cboStatus->setCurrentText(MessageText(42));
    editor.txtDetails->setText(details);
}

// The records the editor's history grid lists (its new-record row aside).
int ListedRecords(frmAddVehicle& editor)
{
    int listed = 0;
    for (int row = 1; row < editor.CustomGrid1->Rows(); ++row)
        if (!editor.CustomGrid1->TextMatrix(row, 4).isEmpty())
            ++listed;
    return listed;
}

// The other station: this test program started with "--station host company". It reads
// "look <vehicle>" (opens the vehicle's editor and answers "<description>|<records listed>")
// "add <vehicle> <details>" (saves a new service record of the vehicle in its editor),
// "edit <vehicle> <details>" (the same on the vehicle's first record, chosen in the list) and
// "make <vehicle> <make>" (saves the vehicle with that make), "code <vehicle> <code>" (renames
// its code), each answered "saved" or "told <what it was told>", and "driver <vendor id>
// <first name>" (renames the driver Ann Lee as the vendor editor does).
int RunFleetStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    FleetStationSetUp();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        msgbox::ClearShown();
        frmBrowseVehicles::strVehicleNumber = w.value(1);
        frmAddVehicle editor;
        if (w.value(0) == "driver") {
            // The vendor editor's rename: the driver's name, and the bookings of the old one.
            const QString set = QString(" SET DriverID = '%1 Lee' WHERE DriverID = 'Ann Lee'").arg(w.value(2));
            WriteUnit unit;
            unit.add(QString("UPDATE VendorMaster SET FirstName = '%1' WHERE VendorID = '%2'")
                         .arg(w.value(2), w.value(1)));
            unit.add("UPDATE Reservations" + set);
            return unit.commit() == WriteUnit::Outcome::Done ? QString("saved") : QString("refused");
        }
        if (w.value(0) == "look")
            return editor.txtVehicleDescription->text() + '|'
                + QString::number(ListedRecords(editor));
        if (w.value(0) == "code") {
            editor.txtVehicleDescription->setText(w.value(2));
            editor.cmdOK_Click();
        } else if (w.value(0) == "make") {
            editor.txtMake->setText(w.value(2));
            editor.cmdOK_Click();
        } else if (w.value(0) == "edit") {
            editor.SSTab1->setCurrentIndex(1);
            for (int row = 1; row < editor.CustomGrid1->Rows(); ++row)
                if (!editor.CustomGrid1->TextMatrix(row, 4).isEmpty()) {
                    editor.CustomGrid1->setRow(row);
                    break;
                }
            editor.LoadServiceRecord();
            editor.txtDetails->setText(w.value(2));
            editor.SaveServiceRecord();
        } else {
            TypeServiceRecord(editor, w.value(2));
            editor.SaveServiceRecord();
        }
        const QStringList told = msgbox::ShownPrompts();
        return told.isEmpty() ? QString("saved") : "told " + told.join(' ').simplified();
    });
}

} // namespace

// Two stations on one company's fleet through the real data service: a new vehicle's row is
// written before its first service record, whatever stops the save between the two, and
// records added at once to one vehicle keep numbers of their own.
class TestFleetStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // The company refuses a service record of a vehicle it does not hold: a record written
    // before its vehicle fails its save instead of going unseen.
    void RequireVehicleFirst()
    {
        RunAsOperator(service,
            "CREATE TRIGGER IF NOT EXISTS record_needs_vehicle BEFORE INSERT ON "
            "VehicleServiceHistory WHEN NOT EXISTS (SELECT 1 FROM VehicleMaster WHERE Vehicle = "
            "NEW.VehicleID) BEGIN SELECT RAISE(ABORT, 'record before its vehicle'); END");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        FleetStationSetUp();
        RequireVehicleFirst();
    }

    void init()
    {
        msgbox::ClearShown();
        frmBrowseVehicles::strVehicleNumber = "0";
    }

    // The save of a new vehicle's first record stops after the vehicle's row: the other
    // station then finds the vehicle, whole, and no record; Save again writes the record
    // once and no second vehicle.
    void aStoppedSaveLeavesTheVehicleWithoutItsRecord_data()
    {
        QTest::addColumn<bool>("serviceStops");
        QTest::newRow("the record refused") << false;
        QTest::newRow("the service stopped") << true;
    }
    void aStoppedSaveLeavesTheVehicleWithoutItsRecord()
    {
        QFETCH(bool, serviceStops);
        frmAddVehicle editor;
        const QString id = editor.txtVehicleID->text();
        QVERIFY(!id.isEmpty());
        editor.txtVehicleDescription->setText("Stretch " + id);
        TypeServiceRecord(editor, "brakes");
        const QString vehicleRows
            = "SELECT Count(*) FROM VehicleMaster WHERE Vehicle = '" + id + "'";
        const QString recordRows
            = "SELECT Count(*) FROM VehicleServiceHistory WHERE VehicleID = '" + id + "'";
        {
            std::optional<RefusedWrites> refused;
            std::optional<MidwayStop> stop;
            // The record's insert runs until the stop, so that the stop, which comes in one of
            // the client's waits, finds it under way however fast the machine answers.
            if (serviceStops) {
                RunAsOperator(service,
                    "CREATE TRIGGER record_runs_long BEFORE INSERT ON VehicleServiceHistory "
                    "BEGIN SELECT Count(*) FROM Menus a, Menus b, Menus c, Menus d, Menus e, "
                    "Menus f; END");
                stop.emplace(service, gstrCompanyID, "UNI", 1, true); // the vehicle's row
            } else
                refused.emplace(service, "INSERT", "VehicleServiceHistory", "record held");
            editor.SaveServiceRecord();
            QVERIFY(!serviceStops || stop->stopped());
        }
        QVERIFY2(!msgbox::ShownPrompts().isEmpty(), "the user to be told the record was not saved");
        if (serviceStops) {
            RunAsOperator(service, "DROP TRIGGER record_runs_long");
            QVERIFY(service.start(service.dataDir()));
        }

        // The other station, between the two writes.
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        QCOMPARE(Value(recordRows), "0");
        const bool vehicleWritten = Value(vehicleRows) == "1";
        // Refused, the record met a vehicle already written; a stop may come before it.
        QVERIFY(vehicleWritten || serviceStops);
        other.send("look " + id);
        QCOMPARE(other.answer(), vehicleWritten ? "Stretch " + id + "|0" : "|0");

        msgbox::ClearShown();
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(Value(vehicleRows), "1");
        QCOMPARE(Value(recordRows), "1");
        other.send("look " + id);
        QCOMPARE(other.answer(), "Stretch " + id + "|1");
    }

    // A booking typed while another station renames the vehicle or driver it was given from
    // the editor's lists: the save is refused and says which, nothing is written under the old
    // name, and the lists read again offer the new one, which saves.
    void aBookingOfAVehicleOrDriverRenamedMeanwhileIsRefused_data()
    {
        QTest::addColumn<bool>("driver");
        QTest::newRow("the vehicle's code") << false;
        QTest::newRow("the driver's name") << true;
    }
    void aBookingOfAVehicleOrDriverRenamedMeanwhileIsRefused()
    {
        QFETCH(bool, driver);
        RunAsOperator(service, "DELETE FROM Reservations");
        RunAsOperator(service, "DELETE FROM VehicleMaster WHERE Description IN ('Limo7', 'Limo8')");
        RunAsOperator(service, "DELETE FROM VendorMaster WHERE VendorID = 'D7'");
        QString vehicle;
        {
            frmAddVehicle added;
            vehicle = added.txtVehicleID->text();
            added.txtVehicleDescription->setText("Limo7");
            added.cmdOK_Click();
            QCOMPARE(msgbox::ShownPrompts(), QStringList());
        }
        RunAsOperator(service, "INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) "
                               "VALUES ('D7', 'Ann', 'Lee', 'E')");
        if (!HasWindow("frmOptions")) {
            RegisterWindow("frmOptions", [] { return new QWidget; });
            LoadWindow("frmOptions");
        }
        frmEditReservations::lngReserv = 0;
        frmEditReservations editor;
        const qint32 id = editor.CurrentReservID();
        editor.txtEventDate->setText("07/04/2026");
        editor.txtPickupTime[0]->setText("09:00");
        editor.Text1[1]->setText("Mary");
        editor.cboVehicleType->setCurrentIndex(editor.cboVehicleType->findText("Limo7"));
        editor.cboDriverID->setCurrentIndex(editor.cboDriverID->findText("Ann Lee"));
        QCOMPARE(editor.cboVehicleType->currentText(), QString("Limo7"));
        QCOMPARE(editor.cboDriverID->currentText(), QString("Ann Lee"));

        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send(driver ? QString("driver D7 Anne") : "code " + vehicle + " Limo8");
        QCOMPARE(other.answer(), QString("saved"));
        QCOMPARE(Value(driver ? "SELECT FirstName FROM VendorMaster WHERE VendorID = 'D7'"
                              : "SELECT Description FROM VehicleMaster WHERE Vehicle = '" + vehicle + "'"),
            QString(driver ? "Anne" : "Limo8"));

        msgbox::QueueAnswer(vbOK);
        editor.cmdSave->click();
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        const QString told = msgbox::ShownPrompts().constFirst();
        QVERIFY2(told.startsWith(driver ? "The reservation was not saved: the driver Ann Lee, "
                                          "chosen for reservation "
                                        : "The reservation was not saved: the vehicle Limo7, "
                                          "chosen for reservation ")
                && told.contains("is no longer on file"),
            qPrintable(told));
        SaveBoxScreen(&editor, driver ? "reservation-driverrenamedelsewhere"
                                      : "reservation-vehiclerenamedelsewhere");
        QCOMPARE(Value("SELECT Count(*) FROM Reservations WHERE ID = " + QString::number(id)), "0");

        const QString renamed = driver ? "Anne Lee" : "Limo8";
        QComboBox* box = driver ? editor.cboDriverID : editor.cboVehicleType;
        QVERIFY(box->findText(renamed) > 0);
        box->setCurrentIndex(box->findText(renamed));
        msgbox::ClearShown();
        editor.cmdSave->click();
        QVERIFY2(msgbox::ShownPrompts().isEmpty(), qPrintable(msgbox::ShownPrompts().join('\n')));
        QCOMPARE(Value("SELECT " + QString(driver ? "DriverID" : "cboVehicleType")
                     + " FROM Reservations WHERE ID = " + QString::number(id)),
            renamed);
    }

    // Fleet Add, a service record saved on its Service History tab (which stores the vehicle
    // first), then Cancel: the vehicle and its record are taken back, told; the other station
    // then finds neither.
    void aCancelledNewVehicleTakesBackWhatItsServiceSaveStored()
    {
        QString id;
        {
            frmAddVehicle editor;
            id = editor.txtVehicleID->text();
            editor.txtVehicleDescription->setText("Cancelled " + id);
            TypeServiceRecord(editor, "brakes");
            editor.SaveServiceRecord();
            QCOMPARE(msgbox::ShownPrompts(), QStringList());
            QCOMPARE(Value("SELECT Count(*) FROM VehicleMaster WHERE Vehicle = '" + id + "'"), "1");
            msgbox::QueueAnswer(vbOK);
            editor.cmdCancel_Click();
            QCOMPARE(msgbox::ShownPrompts().size(), 1);
            QVERIFY2(msgbox::ShownPrompts().first().contains("Cancel took back the vehicle"),
                qPrintable(msgbox::ShownPrompts().first()));
            SaveBoxScreen(&editor, "fleetadd-cancelafterservicesave");
        }
        QCOMPARE(Value("SELECT Count(*) FROM VehicleMaster WHERE Vehicle = '" + id + "'"), "0");
        QCOMPARE(Value("SELECT Count(*) FROM VehicleServiceHistory WHERE VehicleID = '" + id + "'"), "0");
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("look " + id);
        QCOMPARE(other.answer(), QString("|0"));
    }

    // Save twice on the record just added updates it: one record, holding what the second
    // Save wrote. A record changed on another station since this window loaded it is not
    // written over; what was typed stays.
    void aSecondSaveUpdatesTheRecordItAdded()
    {
        frmAddVehicle editor;
        const QString id = editor.txtVehicleID->text();
        editor.txtVehicleDescription->setText("Coupe " + id);
        TypeServiceRecord(editor, "tyres");
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        editor.txtDetails->setText("tyres and brakes");
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        const QString records = "SELECT Count(*) FROM VehicleServiceHistory WHERE VehicleID = '" + id + "'";
        QCOMPARE(Value(records), "1");
        QCOMPARE(Value("SELECT Details FROM VehicleServiceHistory WHERE VehicleID = '" + id + "'"),
            QString("tyres and brakes"));
        QCOMPARE(ListedRecords(editor), 1);

        // The other station chooses the record in its own editor and saves it.
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("edit " + id + " theirs");
        QCOMPARE(other.answer(), QString("saved"));
        editor.txtDetails->setText("mine");
        msgbox::QueueAnswer(vbOK);
        editor.SaveServiceRecord();
        QVERIFY2(msgbox::ShownPrompts().join(" ").contains("changed or deleted on another station"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(editor.txtDetails->text(), QString("mine"));
        QCOMPARE(Value("SELECT Details FROM VehicleServiceHistory WHERE VehicleID = '" + id + "'"),
            QString("theirs"));
        QCOMPARE(Value(records), "1");
    }

    // The other station saves the vehicle while this editor is open on it: nothing is written
    // over that save, the clerk is told what changed, and loads it (Yes) or keeps what was
    // typed (No), which the next OK then writes over it, knowingly.
    void aVehicleSavedOnAnotherStationIsTold_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("modelShown"); // after the answer
        QTest::newRow("Yes loads it") << "961" << int(vbYes) << "Crown";
        QTest::newRow("No keeps what was typed") << "962" << int(vbNo) << "Typed";
    }
    void aVehicleSavedOnAnotherStationIsTold()
    {
        QFETCH(QString, id);
        QFETCH(int, answer);
        QFETCH(QString, modelShown);
        // Every column as the editor writes it, so the other station's save changes the make only.
        Run("INSERT INTO VehicleMaster (Vehicle, Description, Make, Model, Year, "
            "MaintenanceFrequency, SeatingCapacity, Mileage, Status, MaintenanceFrequencyMiles) "
            "VALUES ('"
            + id + "', 'Sedan " + id + "', 'Ford', 'Crown', 0, 0, 0, 0, 1, 5000)");
        frmBrowseVehicles::strVehicleNumber = id;
        frmAddVehicle editor;
        QCOMPARE(editor.txtMake->text(), QString("Ford"));
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("make " + id + " Lincoln");
        QCOMPARE(other.answer(), QString("saved"));
        editor.txtModel->setText("Typed");
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        editor.cmdOK_Click();
        QVERIFY(editor.result() != QDialog::Accepted);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].startsWith("Vehicle " + id
                     + " was changed on another station since you opened it: Make (now "
                       "\"Lincoln\")."),
            qPrintable(msgbox::ShownPrompts()[0]));
        const QString stored = "SELECT Make & '|' & Model FROM VehicleMaster WHERE Vehicle = '" + id + "'";
        QCOMPARE(Value(stored), QString("Lincoln|Crown"));
        QCOMPARE(editor.txtModel->text(), modelShown);
        msgbox::ClearShown();
        editor.cmdOK_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value(stored), QString(answer == vbYes ? "Lincoln|Crown" : "Ford|Typed"));
    }

    // Another station adds a record to the vehicle between this window's two Saves: the
    // second Save still updates the record this window added, and the other one stays.
    void aRecordAddedElsewhereBetweenTheTwoSavesIsLeftAlone()
    {
        frmAddVehicle editor;
        const QString id = editor.txtVehicleID->text();
        editor.txtVehicleDescription->setText("Limousine " + id);
        TypeServiceRecord(editor, "oil");
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("add " + id + " theirs");
        QCOMPARE(other.answer(), QString("saved"));
        editor.txtDetails->setText("oil and filter");
        editor.SaveServiceRecord();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT Details FROM VehicleServiceHistory WHERE VehicleID = '" + id
                + "' ORDER BY SequenceNo",
            rows);
        QCOMPARE(rows.Rows(), 2);
        QCOMPARE(rows.Value(1, 1) + "|" + rows.Value(2, 1), QString("oil and filter|theirs"));
    }

    // Two stations adding a record to one vehicle at the same moment: both kept, each under
    // its own sequence number, so editing or deleting one never touches the other.
    void twoStationsAddRecordsToOneVehicleAtOnce()
    {
        Run("INSERT INTO VehicleMaster (Vehicle, Description, MaintenanceFrequency, Mileage, "
            "MaintenanceFrequencyMiles) VALUES ('900', 'Shared van', 0, 0, 5000)");
        StationProcess first, second;
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
        const int rounds = 12;
        for (int round = 0; round < rounds; ++round) {
            first.send(QString("add 900 first%1").arg(round));
            second.send(QString("add 900 second%1").arg(round));
            const QStringList answers { first.answer(), second.answer() };
            QCOMPARE(answers, QStringList({ "saved", "saved" }));
        }
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT SequenceNo, Details FROM VehicleServiceHistory WHERE VehicleID = '900'", rows);
        QCOMPARE(rows.Rows(), 2 * rounds);
        QSet<QString> numbers;
        for (int r = 1; r <= rows.Rows(); ++r)
            numbers.insert(rows.Value(r, 1));
        QCOMPARE(numbers.size(), 2 * rounds);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestFleetStations, RunFleetStation)

#include "tst_fleetstations.moc"
