#pragma once
// "Tavelle Quorvik Web Reservation Mappings": which heading of the e-mail fills which
// reservation field, the date order of the mails and the subject key words. The grid is the
// working copy until SAVE.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Tessalin;

class frmMappings : public QWidget {
    Q_OBJECT
public:
    explicit frmMappings(QWidget* parent = nullptr);

    Tessalin* CustomGrid1 = nullptr;
    QListWidget* lstClientFields = nullptr;
    QPushButton* cmdSelect = nullptr;
    QCheckBox* chkSortSeq = nullptr;
    QComboBox* cboDateFormat = nullptr;
    QLineEdit* txtSubjectFilter = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;

    void RefreshMappingGrid();
    void LoadClientFieldList();
    void SaveMappings();
    void lstClientFields_DblClick();
    void cmdSelect_Click();
    void chkSortSeq_Click();
    void cmdTest_Click();
    void cmdClose_Click();

private:
    void Form_Load();
    void mapCurrentRow(const QString& sequence, const QString& emailField);
};
