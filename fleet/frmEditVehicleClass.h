#pragma once
// "Vehicle Classes": the class codes that the vehicle editor offers and the driver editor
// shows beside its licence classes. Update replaces the typed code's row; nothing removes
// a class.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Tessalin;

class frmEditVehicleClass : public QDialog {
    Q_OBJECT
public:
    explicit frmEditVehicleClass(QWidget* parent = nullptr);

    Tessalin* CustomGrid1 = nullptr;
    QLabel* lblClass = nullptr;
    QLineEdit* txtClass = nullptr;
    QLabel* lblDefinition = nullptr;
    QLineEdit* txtDefinition = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClose = nullptr;

    void RefreshClassGrid();
    void CustomGrid1_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();

private:
    void Form_Load();
};
