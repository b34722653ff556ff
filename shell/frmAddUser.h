#pragma once
// Creates a user or sets a user's password. Passwords are stored hashed (HashPassword).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The id the add-user dialog saved last; the users window consumes it.
inline QString strNewUser;

// 0 when the pair may be saved, else the number of the message that refuses it.
int PasswordPairMessage(const QString& newPassword, const QString& confirmation);

class frmAddUser : public QDialog {
    Q_OBJECT

public:
    explicit frmAddUser(QWidget* parent = nullptr);

    // The user id to edit; a locked id cannot be changed. An id not locked is a new user:
    // one that exists already is refused, never given a new password.
    void SetUser(const QString& userId, bool locked);
    // The password the user logged in with is a shipped one: the window says so above the
    // boxes and is titled Change Password.
    void AskInPlaceOfShipped(const QString& userId);

    void cmdOK_Click();
    // The typed passwords never outlive one showing of the dialog.
    void done(int result) override;

    QLabel* lblNotice = nullptr; // hidden unless a shipped password is replaced
    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool m_adding = true;
};
