#include "frmPOPSetup.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "inboxerwindows.h"
#include "modInboxerSettings.h"
#include "msgbox.h"
#include "passwordcipher.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

const QString kNone = QStringLiteral("(None)");

} // namespace

frmPOPSetup::frmPOPSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPOPSetup"));
    setWindowTitle(QStringLiteral("POP3 Account"));
    cboOutlookAccount = NewCombo(this, "cboOutlookAccount", false);
    txtServer = NewBox(this, "txtServer");
    txtPort = NewBox(this, "txtPort");
    txtPort->setText(QStringLiteral("110"));
    txtPort->setMaximumWidth(800 / 15);
    txtUsername = NewBox(this, "txtUsername");
    txtPassword = NewBox(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSSL = NewCheck(this, "chkSSL", QStringLiteral("Use SSL"));
    cmdSAVE = NewButton(this, "cmdSAVE", QStringLiteral("SAVE"));
    cmdCANCEL = NewButton(this, "cmdCANCEL", QStringLiteral("CANCEL"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Outlook Acct"), this), 0, 0);
    layout->addWidget(cboOutlookAccount, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Server"), this), 1, 0);
    layout->addWidget(txtServer, 1, 1);
    layout->addWidget(txtPort, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Username"), this), 2, 0);
    layout->addWidget(txtUsername, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Password"), this), 3, 0);
    layout->addWidget(txtPassword, 3, 1, 1, 2);
    layout->addWidget(chkSSL, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSAVE);
    buttons->addWidget(cmdCANCEL);
    layout->addLayout(buttons, 5, 0, 1, 3);
    resize(5000 / 15, 3200 / 15);

    connect(cboOutlookAccount, &QComboBox::activated, this, &frmPOPSetup::cboOutlookAccount_Click);
    connect(cmdSAVE, &QPushButton::clicked, this, &frmPOPSetup::cmdSAVE_Click);
    connect(cmdCANCEL, &QPushButton::clicked, this, &frmPOPSetup::cmdCANCEL_Click);
    Form_Load();
    new DiscardGuard(this);
}

void frmPOPSetup::Form_Load()
{
    // There is no mail-profile registry on this platform: "(None)" alone.
    cboOutlookAccount->addItem(kNone);
    mServers = QStringList { QString() };
    mUsers = QStringList { QString() };
    cboOutlookAccount->setCurrentIndex(0);
    LoadSettings();
}

void frmPOPSetup::LoadSettings()
{
    // A key that cannot be read leaves its box as it opened; loading goes on.
    auto read = [](const char* key) -> std::optional<QString> {
        try {
            return ReadInboxerSetting(InboxerDb(), QLatin1String(key));
        } catch (const VbError&) {
            return std::nullopt;
        }
    };
    if (const auto server = read(inboxerkey::kPOPServer))
        txtServer->setText(*server);
    if (const auto login = read(inboxerkey::kPOPLogin))
        txtUsername->setText(*login);
    if (const auto password = read(inboxerkey::kPOPPassword))
        txtPassword->setText(Decipher(*password));
    if (const auto port = read(inboxerkey::kPOPPort))
        txtPort->setText(*port);
    if (const auto ssl = read(inboxerkey::kPOPUseSSL))
        chkSSL->setChecked(std::trunc(vb::Val(*ssl)) == 1);
}

void frmPOPSetup::cboOutlookAccount_Click()
{
    const int position = cboOutlookAccount->currentIndex();
    if (cboOutlookAccount->currentText() == kNone || position < 1 || position >= mServers.size())
        return;
    txtServer->setText(mServers[position]);
    txtUsername->setText(mUsers[position]);
    txtPort->clear();
    txtPassword->clear();
    SetBackColor(txtPassword, QColor(255, 255, 0));
}

void frmPOPSetup::cmdSAVE_Click()
{
    // An empty port is the mailbox's standard one; anything else must be a port number,
    // or the download would quietly use the standard one instead.
    if (vb::Trim(txtPort->text()).isEmpty())
        SetBackColor(txtPort, Qt::white);
    else if (!CheckWholeNumberBox(txtPort, QStringLiteral("The port"), 1, 65535))
        return;
    QString error;
    const QString stored = Encipher(txtPassword->text(), &error);
    if (!error.isEmpty()) {
        // The password is never stored in the clear.
        MsgBox(QStringLiteral("The password could not be stored: %1").arg(error), vbOKOnly | vbExclamation);
        return;
    }
    try {
        SqliteDb& db = InboxerDb();
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kPOPServer), txtServer->text());
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kPOPLogin), txtUsername->text());
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kPOPPassword), stored);
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kPOPPort), txtPort->text());
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kPOPUseSSL),
            chkSSL->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const VbError& failure) {
        MsgBox(failure.displayText(), vbOKOnly | vbExclamation);
        return;
    }
    TellSetupSaved(QStringLiteral("The POP3 account has been saved."));
    close();
}

void frmPOPSetup::cmdCANCEL_Click()
{
    close();
}
