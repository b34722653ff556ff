#pragma once
// The mailbox settings: server, port, user name, password (stored enciphered) and SSL, the
// five POP keys of Inboxer.db that the download reads. A window of its own, without a
// caption. No mail-profile registry exists here, so the account list holds "(None)" alone.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmPOPSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPOPSetup(QWidget* parent = nullptr);

    QComboBox* cboOutlookAccount = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkSSL = nullptr;
    QPushButton* cmdSAVE = nullptr;
    QPushButton* cmdCANCEL = nullptr;

    void cboOutlookAccount_Click();
    void cmdSAVE_Click();
    void cmdCANCEL_Click();

private:
    void Form_Load();
    void LoadSettings();
    // The accounts' servers and user names by the list's positions (0 is "(None)").
    QStringList mServers;
    QStringList mUsers;
};
