#pragma once
// The login window: a fresh one for every attempt. OK hands the typed password over and
// sets gstrUserID; Cancel ends the program, and so do Escape and the window's close button.
#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT

public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The typed password after OK; empty otherwise.
    QString password() const { return m_password; }
    bool accepted() const { return m_accepted; }
    bool cancelled() const { return m_cancelled; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString m_password;
    bool m_accepted = false;
    bool m_cancelled = false;
};
