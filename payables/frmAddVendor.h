#pragma once
// "Vendor Details": one driver's or vendor's row for editing, or a new one. It opens on
// gstrEditVendorID: "0" takes a new id from the 'VendorNum' counter at once (at OK when
// the service did not answer), so a cancelled new record leaves a gap in the numbers. OK saves and
// closes; a changed name is carried into the trips and reservations that named the driver.
#include "boxvalues.h"
#include "keyedsave.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

// The driver or vendor the editor opens on: its VendorID, "0" for a new record.
extern QString gstrEditVendorID;
// The type a new record starts with (the vendor list's filter); "E" when empty or unknown.
extern QString gstrNewVendorType;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QueryResult;

class frmAddVendor : public QDialog {
    Q_OBJECT
public:
    explicit frmAddVendor(QWidget* parent = nullptr);

    // False when the load failed (its reason has been shown): there is nothing to edit
    // and the window is not shown.
    bool Opened() const { return m_opened; }

    QLineEdit* txtAccountID = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtCompany = nullptr;
    QComboBox* txtSearchType = nullptr;
    QLabel* lblVendorType = nullptr;
    QLabel* lblCommission = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTabWidget* SSTab1 = nullptr;
    // (0) address .. (4) country, (5) telephone, (6) fax, (7) commission, (8) active flag
    // (hidden), (9) e-mail, (10) mobile, (11) GPS device key, (12) GPS API key (hidden).
    QList<QLineEdit*> txtContactInfo;
    QCheckBox* chkIncludeTaxInPayables = nullptr;
    QCheckBox* chkIncludeGratuityInPayables = nullptr;
    QCheckBox* chkIncludeDiscountInPayables = nullptr;
    QLabel* lblReminderType = nullptr;
    QComboBox* cboReminderType = nullptr;
    // Classes A to D; txtExpiry(0..3) the expiry dates, (4..7) the effective dates, each
    // with its calendar button of the same index.
    QList<QCheckBox*> chkClassPermit;
    QList<QLineEdit*> txtExpiry;
    QList<QPushButton*> cmdCalendarTO;
    QComboBox* txtLanguage = nullptr;
    QComboBox* txtEthnicity = nullptr;

    void FillClassPermitCaptions();
    void FillNationalities(QComboBox* list);
    void FillLanguages(QComboBox* list);
    void FillReminderTypes();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdCalendarTO_Click(int index);
    void txtSearchType_Click();
    void txtCompany_LostFocus();
    void txtFirstName_LostFocus();
    void txtLastName_LostFocus();
    void txtContactInfo_LostFocus(int index);
    void txtLastName_Enter();

private:
    QWidget* BuildContactTab();
    QWidget* BuildPermitsTab();
    QWidget* BuildOtherTab();
    void Form_Load();
    // Steps that raise VbError close the window; the others are skipped when they fail.
    void LoadNewRecord();
    // The type list (read again when it lacks "E") with "E" selected; false without it.
    bool SelectNewRecordType();
    // The next vendor number into the id box; false, with the reason added, without one.
    bool TakeVendorId(QStringList* problems);
    bool LoadRecord(const QString& id);
    // After No to a save that lost: the record as stored now, this clerk's changes on it.
    void KeepTypedOverStored(const QString& id);
    void LoadOptionalColumns(const QueryResult& row);
    // Selects a vendor type code; VbError when the list does not hold it.
    void SelectVendorType(const QString& code);
    // Colours the date boxes; true when every ticked class's date is a day.
    bool CheckPermitDates(const QList<int>& badDates);

    bool m_opened = true;
    bool m_newRecord = false;
    // "First Last" as the boxes showed them after the load; empty for a new record.
    QString m_heldName;
    // The record's change count as loaded or last saved here (0 for a new record), and the
    // last save when its answer was lost.
    KeyedVersion m_version;
    QStringList m_loadedCells; // VendorCells of the record as opened, told against when lost
    BoxValues m_loadedBoxes; // FormBoxValues as the record was loaded
    BoxValues m_unansweredBoxes; // FormBoxValues as the save whose answer was lost sent them
    // Before a save: a last save whose answer was lost asked about by its id; false (told)
    // while the service cannot say. Written, the record stands as that save left it.
    bool SettleLostSave();
};
