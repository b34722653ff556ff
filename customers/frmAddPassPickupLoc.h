#pragma once
// The modal editor of one passenger. gstrEditRecordID names the record ("0" = new, which
// takes a record number at once, used up even on Cancel). Openers set strSourceForm
// ("Reservations0".."Reservations3") when the saved name goes back into that passenger
// box of the reservation editor, and may fill boxes after construction, before showing.
#include "keyedsave.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAddPassPickupLoc : public QDialog {
    Q_OBJECT
public:
    explicit frmAddPassPickupLoc(QWidget* parent = nullptr);

    QString strSourceForm;

    QLineEdit* txtFirstName;
    QLineEdit* txtLastName;
    QLineEdit* txtCompany;
    QPushButton* cmdAccounts;
    QGroupBox* fraContact;
    // Elements 0..6 and 9 (address, city, province, postal code, country, telephone,
    // mobile, e-mail); 7 and 8 do not exist and are nullptr.
    QList<QLineEdit*> txtContactInfo;
    QPushButton* cmdGetMap;
    QGroupBox* fraRate;
    QLineEdit* txtDefaultBaseRate;
    QLineEdit* txtDefaultToll;
    QLineEdit* txtEmployeeID;
    QLineEdit* txtDepartment;
    QLineEdit* txtNotes;
    QLineEdit* txtAccountID; // hidden: the record number
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdAccounts_Click();
    void cmdGetMap_Click();
    void txtLastName_KeyDown(int keyCode);
    void txtContactInfo_LostFocus(int index);
    void txtDefaultBaseRate_LostFocus();
    void txtDefaultToll_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The stored record into the boxes, with its cells and count; false when not read.
    bool LoadStoredRecord();
    bool m_adding = false; // opened for a new record, under a number just taken
    // A stored record as opened (PassPickupCells) and its count, which its save is guarded by.
    QStringList m_loadedCells;
    std::optional<KeyedVersion> m_version;
};
