#pragma once
// "Assign GPS Devices": the company's GPS devices, as the maker's device-list page lists
// them, given to drivers and taken back; SAVE stores the assignments in the drivers' rows.
// The window also starts and stops the movement checker's task, which only the computer
// that started it may stop.
#include "modGPSDevices.h"

#include <QDialog>
#include <QHash>
#include <QPair>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Tessalin;

class frmGPSDeviceKeys : public QDialog {
    Q_OBJECT
public:
    explicit frmGPSDeviceKeys(QWidget* parent = nullptr);

    Tessalin* CustomGrid1 = nullptr;
    QListWidget* lstAvailableKeys = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* txtGPSAlertPC = nullptr;
    QPushButton* cmdStartStopGPSAlerts = nullptr;
    QLabel* lblDeviceKeyAssignment = nullptr;
    QLabel* lblAvailableDeviceKeys = nullptr;
    QLabel* lblDriverMovementAlerts = nullptr;

    // The grid and the device list; false, with the reason told, when the window must close.
    bool Form_Activate();
    void cmdLeft_Click();
    void cmdRight_Click();
    void cmdSave_Click();
    void cmdClose_Click();
    void cmdStartStopGPSAlerts_Click();

    const GpsDeviceList& DeviceList() const { return m_devices; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();

    GpsDeviceList m_devices;
    // Each driver's device and API key as the grid read them, by VendorID.
    QHash<QString, QPair<QString, QString>> m_readDevices;
    bool m_activated = false;
};
