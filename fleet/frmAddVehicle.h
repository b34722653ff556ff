#pragma once
// "Edit Fleet": one vehicle's record (tab "Vehicle Details") and its service records
// (tab "Service History"). It opens on frmBrowseVehicles::strVehicleNumber: "0" takes a
// new id from the 'VehicleNum' counter at once. The vehicle row is saved by OK; each
// service record is saved at once by its own Save, independently of the vehicle row.
#include <QDate>
#include <QDialog>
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

    // False when no id could be taken for a new vehicle, or the vehicle could not be read:
    // the editor then has nothing to edit and is not shown.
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
    QWidget* BuildDetailsTab();
    QWidget* BuildServiceTab();
    // The typed dates as dates; a box that holds none turns red.
    bool ReadServiceDates(QDate& serviceDate, QDate& availableDate);
    int GetMaintenanceFrequency();
    // The largest sequence number of the vehicle plus one; nothing when it cannot be read.
    std::optional<int> NextSequenceNo();
    // Offers the next scheduled maintenance after a closed one and enters it on Yes.
    void ScheduleFollowUp(const QDate& availableDate);

    bool m_opened = true;
};
