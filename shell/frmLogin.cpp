#include "frmLogin.h"

#include "globals.h"
#include "modCompanySetup.h"
#include "modUserRights.h"
#include "translateform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The id is kept in upper case whatever is typed or pasted.
void KeepUpperCase(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            box->setText(upper);
            box->setCursorPosition(upper.size());
        }
    });
}

} // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Tavelle Quorvik Login"));
    auto* grid = new QGridLayout(this);
    auto* userLabel = new QLabel(QStringLiteral("&User Name:"), this);
    userLabel->setObjectName(QStringLiteral("lblUserName"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    userLabel->setBuddy(txtUserName);
    passwordLabel->setBuddy(txtPassword);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    KeepUpperCase(txtUserName);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    TranslateForm(this, gstrLanguage);
}

void frmLogin::cmdOK_Click()
{
    m_password = txtPassword->text();
    m_accepted = true;
    gstrUserID = NormalizedUserId(txtUserName->text());
    accept();
}

void frmLogin::cmdCancel_Click()
{
    m_cancelled = true;
    QDialog::reject();
    EndProgram();
}

void frmLogin::reject()
{
    // Else the login loop would only show the window again.
    cmdCancel_Click();
}
