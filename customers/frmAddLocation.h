#pragma once
// "Billing Regions": adds a region, or updates the rates of the regions window's current
// row (the name cannot change, so an update never renames a region).
#include "keyedsave.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class frmLocations;

class frmAddLocation : public QDialog {
    Q_OBJECT
public:
    // regions: the window whose strLocEditMode and current row the dialog opens on; without
    // it the dialog adds.
    explicit frmAddLocation(frmLocations* regions = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtRegion = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtRegionRate = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtAirport = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load(frmLocations* regions);
    void cmdEdit_Click();
    void cmdClose_Click();

private:
    // The stored region's rates and count as this dialog loaded them: an update is written
    // only over that region (none when it could not be read, as an add).
    void LoadStoredRegion();
    std::optional<KeyedVersion> m_version;
    QString m_loadedRate;
    QString m_loadedFee;
};
