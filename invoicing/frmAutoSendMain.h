#pragma once
// "Sending e-Invoice to Customer...": mails one file, usually a saved invoice, to the
// address handed over in gstrMailAttachment ("address|path"), logs the exchange in
// SMTP.log and UserSMTP.log and keeps the failed-mail queue. In send mode the window does
// its whole job when it opens and closes itself; it stays open only to ask for a missing
// address. An empty hand-off opens it on the company's SMTP account instead.
#include "desktopmailaccounts.h"
#include "mailwindowcontrols.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class SmtpMail;

class frmAutoSendMain : public QDialog, public MailWindowControls {
    Q_OBJECT
public:
    explicit frmAutoSendMain(QWidget* parent = nullptr);

    // The message; the account and the lists are MailWindowControls, filled from the
    // stored account on every load.
    QLineEdit* txtSendTo = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBCC = nullptr;
    QLineEdit* txtMessageSubject = nullptr;
    QPlainTextEdit* txtMessageHTML = nullptr;
    QPlainTextEdit* txtMessageText = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdTestMessage = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuOptions = nullptr;
    // Settings mode: the account's save and the desktop mail accounts to copy from.
    QPushButton* cmdSaveSettings = nullptr;
    QPushButton* cmdSMTPSampleSetups = nullptr;
    QComboBox* cboOutlookAccount = nullptr;
    QLineEdit* txtPOPServer = nullptr; // shown, neither stored nor used

    QString strAttachmentPath;
    bool blnSuccessful = false;
    bool blnError = false;

    void cmdSend_Click();
    void cmdTestMessage_Click();
    void cmdSaveSettings_Click();
    void cmdSMTPSampleSetups_Click();
    void cboOutlookAccount_Click(int index);
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdAddCustomHeader_Click();
    void cmdRemoveCustomHeader_Click();
    void mnuEditMessage_Click();
    void mnuDisplayLog_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void BuildControls();
    void AppendStatus(const QString& line);
    void FillMail(SmtpMail& mail);
    void ReportOutcome(bool errorShown);
    void BuildSettingsControls(QVBoxLayout* column);
    void LoadDesktopAccounts();

    QList<DesktopMailAccount> m_desktopAccounts; // the list's entries after "(None)"
    bool m_loaded = false;
    bool m_unloadAfterSend = false;
    bool m_smtpUnread = false; // the account shown must not be saved over the stored one
};
