#pragma once
// The account dialog shown before the Harkline task is created. A task runs from the
// crontab of the user who creates it, so the dialog only shows that login; no password is
// asked for, kept or passed on.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The login the next task is created under; empty after Cancel. Memory only.
inline QString gstrTaskUser;

class frmSchTasksLogin : public QDialog {
    Q_OBJECT

public:
    explicit frmSchTasksLogin(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblLogin = nullptr;
    QLineEdit* txtSchTasksUser = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// Shows the dialog modally; the caller goes on whichever button closed it.
void ShowSchTasksLogin(QWidget* parent);
