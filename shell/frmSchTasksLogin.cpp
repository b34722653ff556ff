/*
 * Shows the current login in a read-only box and keeps the answer in the global gstrTaskUser: the
 * name after OK, an empty text after Cancel, Escape or the close box. ShowSchTasksLogin runs the
 * dialog and returns nothing, so that global is the one result a caller can look at.
 */
#include "frmSchTasksLogin.h"

#include "globals.h"
#include "modGetSystemInfo.h"
#include "translateform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSchTasksLogin::frmSchTasksLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSchTasksLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);

    lblLogin = new QLabel(
        QStringLiteral("The scheduled task will run under this computer user login:"), this);
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    lblLogin->setWordWrap(true);
    // Read-only to the user, so OK stores the name that GetWindowsUserName gave.
    txtSchTasksUser = new QLineEdit(GetWindowsUserName(), this);
    txtSchTasksUser->setObjectName(QStringLiteral("txtSchTasksUser"));
    txtSchTasksUser->setReadOnly(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    auto* userLabel = new QLabel(QStringLiteral("&User Name:"), this);
    userLabel->setObjectName(QStringLiteral("lblUserName"));
    userLabel->setBuddy(txtSchTasksUser);
    form->addRow(userLabel, txtSchTasksUser);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLogin);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmSchTasksLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSchTasksLogin::cmdCancel_Click);
    TranslateForm(this, gstrLanguage);
}

void frmSchTasksLogin::cmdOK_Click()
{
    gstrTaskUser = txtSchTasksUser->text();
    accept();
}

void frmSchTasksLogin::cmdCancel_Click()
{
    // Cleared here as well as in the rejected handler, because that handler is connected by
    // ShowSchTasksLogin and not by the dialog itself.
    gstrTaskUser.clear();
    reject();
}

void ShowSchTasksLogin(QWidget* parent)
{
    frmSchTasksLogin dialog(parent);
    // Escape and the close box count as Cancel.
    QObject::connect(&dialog, &QDialog::rejected, [] { gstrTaskUser.clear(); });
    // exec blocks until the dialog is closed, so the dialog can live on the stack and gstrTaskUser
    // is settled when this returns.
    dialog.exec();
}
