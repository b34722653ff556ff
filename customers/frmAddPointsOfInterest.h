#pragma once
// The modal editor of one landmark: a place name, its address and phones. gstrEditRecordID
// names the record ("0" = new, numbered at once from the counter shared with passengers).
#include <QDialog>
#include <QList>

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
    bool m_adding = false; // opened for a new record, under a number just taken
};
