#pragma once
// The modal editor of one landmark: a place name, its address and phones. gstrEditRecordID
// names the record ("0" = new, numbered at once from the counter shared with passengers).
#include "keyedsave.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class QLineEdit;
class QPushButton;

class frmAddPointsOfInterest : public QDialog {
    Q_OBJECT
public:
    explicit frmAddPointsOfInterest(QWidget* parent = nullptr);

    QLineEdit* txtFirstName; // the place
    // Elements 0..7: address, city, province, postal code, country, telephone, fax, e-mail.
    QList<QLineEdit*> txtContactInfo;
    QLineEdit* txtNotes;
    QLineEdit* txtAccountID; // hidden: the record number
    QPushButton* cmdGetMap;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdGetMap_Click();
    void txtContactInfo_LostFocus(int index);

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
