// The sender's settings mode: the company's SMTP account is saved from the window.
#include "desktopmailaccounts.h"
#include "formcontrols.h"
#include "frmAutoSendMain.h"
#include "installation.h"
#include "modGetSystemInfo.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

void frmAutoSendMain::BuildSettingsControls(QVBoxLayout* column)
{
    cmdSaveSettings = NewButton(this, "cmdSaveSettings", QStringLiteral("&Save Settings"));
    txtPOPServer = NewBox(this, "txtPOPServer");
    cboOutlookAccount = new QComboBox(this);
    cboOutlookAccount->setObjectName(QStringLiteral("cboOutlookAccount"));
    cmdSMTPSampleSetups = NewButton(
        this, "cmdSMTPSampleSetups", QStringLiteral("Click Here for Common Email Setups"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("POP Server"), txtPOPServer);
    form->addRow(QStringLiteral("Outlook Acct"), cboOutlookAccount);
    column->addLayout(form);
    column->addWidget(cmdSMTPSampleSetups);

    QAction* save = mnuOptions->addAction(QStringLiteral("Save Displayed Server Settings"));
    save->setObjectName(QStringLiteral("mnuSaveSettings"));
    connect(save, &QAction::triggered, this, &frmAutoSendMain::cmdSaveSettings_Click);
    connect(cmdSaveSettings, &QPushButton::clicked, this, &frmAutoSendMain::cmdSaveSettings_Click);
    connect(cboOutlookAccount, &QComboBox::activated, this,
        &frmAutoSendMain::cboOutlookAccount_Click);
    connect(cmdSMTPSampleSetups, &QPushButton::clicked, this,
        &frmAutoSendMain::cmdSMTPSampleSetups_Click);
    txtPassword->installEventFilter(this);
}

void frmAutoSendMain::cmdSMTPSampleSetups_Click()
{
    OpenUrlInBrowser(
        installation::ServiceBase() + QStringLiteral("/Kp/Tutorial/SMTP_Server_Setups.pdf"));
}

void frmAutoSendMain::LoadDesktopAccounts()
{
    cboOutlookAccount->clear();
    cboOutlookAccount->addItem(QStringLiteral("(None)"));
    m_desktopAccounts = DesktopMailAccounts();
    for (const DesktopMailAccount& account : std::as_const(m_desktopAccounts))
        cboOutlookAccount->addItem(account.accountName);
}

void frmAutoSendMain::cboOutlookAccount_Click(int index)
{
    if (index < 1 || index > m_desktopAccounts.size())
        return;
    const DesktopMailAccount& account = m_desktopAccounts.at(index - 1);
    txtMailFrom->setText(account.displayName + QStringLiteral(" <") + account.email + u'>');
    txtServer->setText(account.smtpServer);
    txtUsername->setText(account.userName);
    bool numeric = false;
    const int auth = account.auth.trimmed().toInt(&numeric);
    cmbAuth->setCurrentIndex(numeric ? auth + 1 : 0);
    txtPort->setText(account.port);
    // The desktop store keeps no password: the yellow asks for it.
    txtPassword->clear();
    SetBackColor(txtPassword, QColor(255, 255, 0));
    chkSSL->setChecked(account.ssl.trimmed().toInt() != 0);
}

bool frmAutoSendMain::eventFilter(QObject* watched, QEvent* event)
{
    // The yellow that asks for an imported account's password goes once one is typed.
    if (watched == txtPassword && event->type() == QEvent::FocusOut
        && !txtPassword->text().isEmpty())
        SetBackColor(txtPassword, QColor(255, 255, 255));
    return QDialog::eventFilter(watched, event);
}

void frmAutoSendMain::cmdSaveSettings_Click()
{
    if (m_smtpUnread) {
        MsgBox(
            QStringLiteral("The settings were not saved: the stored ones could not be read (%1). "
                           "Close the window and open it again.")
                .arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation, QStringLiteral("Settings Not Saved"));
        return;
    }
    if (cmbAuth->currentIndex() > 0 && txtPassword->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("ERROR: PASSWORD IS REQUIRED FOR AUTHENTICATED ACCOUNTS"),
            vbOKOnly | vbExclamation, QStringLiteral("PASSWORD MISSING"));
        return;
    }
    // An empty port is the standard one; anything else must be a port number.
    if (vb::Trim(txtPort->text()).isEmpty())
        SetBackColor(txtPort, QColor(255, 255, 255));
    else if (!CheckWholeNumberBox(txtPort, QStringLiteral("The port"), 1, 65535))
        return;
    const SmtpSettings settings { txtServer->text(), txtPort->text(), txtMailFrom->text(),
        cmbAuth->currentIndex(), txtUsername->text(), txtPassword->text(),
        chkSSL->isChecked() ? 1 : 0 };
    // A save the service did not take in full is not announced as done.
    if (const WriteTold saved = SaveSmtpSettings(settings); !saved.written()) {
        // Without the service's answer the settings may be saved: the title claims neither.
        MsgBox(saved.told, vbOKOnly | vbExclamation,
            saved.notKnown() ? QStringLiteral("Save Not Confirmed")
                             : QStringLiteral("Settings Not Saved"));
        return;
    }
    MsgBox(QStringLiteral("Settings Have Been Updated."), vbOKOnly,
        QStringLiteral("Settings Updated"));
}
