#pragma once
// "Edit Fleet": one vehicle's record (tab "Vehicle Details") and its service records
// (tab "Service History"). It opens on frmBrowseVehicles::strVehicleNumber: "0" takes a
// new id from the 'VehicleNum' counter at once (or, when the counter cannot be read, at
// OK). The vehicle row is saved by OK; each service record is saved at once by its own
// Save, after the vehicle row of a new vehicle, so no record names a missing vehicle.
#include "keyedsave.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tessalin;

class frmAddVehicle : public QDialog {
    Q_OBJECT
public:
    explicit frmAddVehicle(QWidget* parent = nullptr);

    // False when the vehicle could not be read: the editor then has nothing to edit and is
    // not shown. A new vehicle without an id opens all the same (its reason told).
    bool Opened() const { return m_opened; }

    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Vehicle Details
    QLineEdit* txtVehicleID = nullptr;
    QLineEdit* txtVehicleDescription = nullptr;
    QLineEdit* txtVehicleDescription2 = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtMake = nullptr;
    QLineEdit* txtModel = nullptr;
    QComboBox* cboVehicleClass = nullptr;
    QComboBox* cboColour = nullptr;
    QLineEdit* txtCapacity = nullptr;
    QLineEdit* txtLicensePlate = nullptr;
    QLineEdit* txtVIN = nullptr;
    QLineEdit* txtMileage = nullptr;
    QCheckBox* chkStatus = nullptr;
    QLabel* lblMaintenanceFrequency = nullptr;
    QLineEdit* txtMaintenanceFreq = nullptr;
    QLineEdit* txtMaintFreqMiles = nullptr;

    // Service History
    Tessalin* CustomGrid1 = nullptr;
    QLineEdit* txtServiceDate = nullptr;
    QPushButton* cmdCalendarTO = nullptr;
    QComboBox* cboServiceType = nullptr;
    QComboBox* cboStatus = nullptr;
    QLineEdit* txtTotalCost = nullptr;
    QLineEdit* txtDetails = nullptr;
    QLineEdit* txtAvailableDate = nullptr;
    QPushButton* cmdCalendarAvail = nullptr;
    QLineEdit* txtServiceMileage = nullptr;
    QPushButton* cmdSaveService = nullptr;
    QPushButton* cmdDelete = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void FillVehicleClassList();
    void FillColourList();
    // False when the service did not answer; a vehicle without a row changes nothing.
    bool LoadVehicle(const QString& id);

    void RefreshServiceGrid();
    void FillServiceLists();
    void LoadServiceRecord();
    void SaveServiceRecord();
    void DeleteServiceRecord();
    void CheckMileageMaintenanceDue();
    void cmdCalendarTO_Click();
    void cmdCalendarAvail_Click();

private:
    void Form_Load();
    // The vehicle row written from the boxes (a new vehicle's id taken first when it has
    // none); false, with the reason told, when it was not.
    bool SaveVehicle();
    void reject() override;
    // Takes the next vehicle id into the box; false (told) when the counter cannot be read.
    bool TakeVehicleId();
    // The mileage question waits until the click that left the box is over, so the click
    // still reaches what was clicked.
    void QueueMileageCheck();
    // Whether the vehicle has its row (no answer counts as not).
    bool VehicleIsStored();
    QWidget* BuildDetailsTab();
    QWidget* BuildServiceTab();
    // The typed dates as dates; a box that holds none turns red.
    bool ReadServiceDates(QDate& serviceDate, QDate& availableDate);
    int GetMaintenanceFrequency();
    // Offers the next scheduled maintenance after a closed one and enters it on Yes.
    void ScheduleFollowUp(const QDate& availableDate);

    bool m_opened = true;
    // The stored vehicle as LoadVehicle read it: its fourteen cells and its count, which a
    // save is guarded by (none: a new vehicle, or one not read).
    QStringList m_loadedCells;
    std::optional<KeyedVersion> m_version;
    // The change count of the service record loaded in the service boxes; 0 for a new one.
    qint64 m_serviceVersion = 0;
    // A new vehicle stored by the Service History tab's Save, not yet by OK: Cancel takes it
    // back.
    std::optional<qint64> m_storedBySave;
};
