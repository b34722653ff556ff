#pragma once
// "Edit Account Emails": adds or edits one further e-mail recipient of an account.
// gstrEditRecordID "0" opens a new recipient (the opener fills txtCompany after
// construction); anything else edits the row of gstrEditEmailAccountID with the address
// gstrEditEmailAddress. Cancel empties gstrEditRecordID.
#include "keyedsave.h"

#include <QDialog>
#include <QString>
#include <optional>

// The recipient handed to the account e-mail editor: its address (empty = new) and the
// account it belongs to, since one address may belong to several accounts.
extern QString gstrEditEmailAddress;
extern QString gstrEditEmailAccountID;

class QLineEdit;
class QPushButton;

class frmAddAccountEmails : public QDialog {
    Q_OBJECT
public:
    explicit frmAddAccountEmails(QWidget* parent = nullptr);

    QLineEdit* txtEmail;
    QLineEdit* txtName;
    QLineEdit* txtCompany;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    // The stored recipient as loaded (address, name, count): a save is written only over it.
    QString m_loadedAddress;
    QString m_loadedName;
    std::optional<KeyedVersion> m_version;
};
