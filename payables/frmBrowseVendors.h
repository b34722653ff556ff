#pragma once
// "Browse Drivers and Vendors": the VendorMaster rows by type, company and name, with
// the editor opened on a new record (Add) or the double-clicked one, the active switch
// of the chosen row and its delete. It opens modally.
#include "seenrow.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class Tessalin;

class frmBrowseVendors : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowseVendors(QWidget* parent = nullptr);

    QComboBox* txtVendorType = nullptr;
    QLabel* lblVendorType = nullptr;
    QLineEdit* txtFilterCompany = nullptr;
    QLineEdit* txtFilterFirstName = nullptr;
    QLineEdit* txtFilterLastName = nullptr;
    QCheckBox* chkShowInactive = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSetActiveInactive = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuGPSAssign = nullptr;
    Tessalin* CustomGrid1 = nullptr;

    void RefreshVendorGrid();
    void txtVendorType_Click();
    void CustomGrid1_Click();
    void CustomGrid1_DblClick();
    void cmdSetActiveInactive_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void mnuGPSAssign_Click();
    void cmdClose_Click();

private:
    void Form_Load();
    // The selected data row with its id, leading blanks removed; 0 without one.
    int SelectedRow(QString* id = nullptr) const;
    // The row as the list read it, for an action on it.
    SeenRow SeenVendorRow(int row, const QString& id) const;
};
