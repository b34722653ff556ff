#pragma once
// "Fleet Setup": the vehicles by their internal code, with the editor opened on a new
// vehicle (Add) or on the double-clicked one, and Delete of the vehicle row alone (its
// service records and the reservations that carry its code stay).
#include <QWidget>

class QPushButton;
class Tessalin;

class frmBrowseVehicles : public QWidget {
    Q_OBJECT
public:
    explicit frmBrowseVehicles(QWidget* parent = nullptr);

    // The vehicle the editor opens on: "0" for a new one, else its id. Static, so the
    // editor reads it whether or not the list is loaded.
    static inline QString strVehicleNumber;

    Tessalin* CustomGrid1 = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

    void RefreshVehicleGrid();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void CustomGrid1_DblClick();

private:
    void Form_Load();
};
