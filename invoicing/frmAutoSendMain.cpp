#include "frmAutoSendMain.h"

#include "TextFileViewer.h"
#include "formcontrols.h"
#include "frmAddAttachment.h"
#include "frmAddCustomHeader.h"
#include "frmTextMessage.h"
#include "globals.h"
#include "modAutoSend.h"
#include "modEmailMessage.h"
#include "modMailLog.h"
#include "modMessages.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "programfolder.h"
#include "translateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

QPlainTextEdit* NewText(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

frmAutoSendMain::frmAutoSendMain(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoSendMain"));
    setWindowTitle(QStringLiteral("Sending e-Invoice to Customer..."));
    BuildControls();
}

void frmAutoSendMain::BuildControls()
{
    auto* menuBar = new QMenuBar(this);
    mnuOptions = menuBar->addMenu(QStringLiteral("Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    QAction* edit = mnuOptions->addAction(QStringLiteral("Edit Email Message"));
    edit->setObjectName(QStringLiteral("mnuEditMessage"));
    QAction* log = mnuOptions->addAction(QStringLiteral("Display Log"));
    log->setObjectName(QStringLiteral("mnuDisplayLog"));
    connect(edit, &QAction::triggered, this, &frmAutoSendMain::mnuEditMessage_Click);
    connect(log, &QAction::triggered, this, &frmAutoSendMain::mnuDisplayLog_Click);

    QVBoxLayout* left = BuildMailControls(this);
    txtSendTo = NewBox(this, "txtSendTo");
    txtCC = NewBox(this, "txtCC");
    txtBCC = NewBox(this, "txtBCC");
    txtMessageSubject = NewBox(this, "txtMessageSubject");
    txtMessageSubject->setText(QStringLiteral("test message"));
    txtMessageHTML = NewText(this, "txtMessageHTML");
    txtMessageText = NewText(this, "txtMessageText");
    txtStatus = NewText(this, "txtStatus");
    txtStatus->setReadOnly(true);
    cmdSend = NewButton(this, "cmdSend", QStringLiteral("Send"));
    cmdTestMessage = NewButton(this, "cmdTestMessage", QStringLiteral("Send &Test Msg"));
    cmdTestMessage->setEnabled(false);
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    BuildSettingsControls(left);
    left->addStretch();

    auto* mail = new QFormLayout;
    mail->addRow(QStringLiteral("To"), txtSendTo);
    mail->addRow(QStringLiteral("CC"), txtCC);
    mail->addRow(QStringLiteral("BCC"), txtBCC);
    mail->addRow(QStringLiteral("Subject"), txtMessageSubject);
    mail->addRow(QStringLiteral("HTML"), txtMessageHTML);
    mail->addRow(QStringLiteral("Text"), txtMessageText);
    mail->addRow(QStringLiteral("Status"), txtStatus);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(mail, 1);
    QHBoxLayout* buttons = ButtonRow({ cmdSaveSettings, cmdTestMessage, cmdSend, cmdClose });
    buttons->insertWidget(0, lblVersion);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(1040, 640);

    connect(cmdSend, &QPushButton::clicked, this, &frmAutoSendMain::cmdSend_Click);
    connect(cmdTestMessage, &QPushButton::clicked, this, &frmAutoSendMain::cmdTestMessage_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAutoSendMain::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAutoSendMain::cmdRemove_Click);
    connect(cmdAddCustomHeader, &QPushButton::clicked, this,
        &frmAutoSendMain::cmdAddCustomHeader_Click);
    connect(cmdRemoveCustomHeader, &QPushButton::clicked, this,
        &frmAutoSendMain::cmdRemoveCustomHeader_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAutoSendMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    // A send made on opening ends the opening.
    if (m_unloadAfterSend)
        QTimer::singleShot(0, this, &QWidget::close);
}

void frmAutoSendMain::Form_Load()
{
    const QStringList version = QCoreApplication::applicationVersion().split(u'.');
    lblVersion->setText(QStringLiteral("Version ") + version.value(0, QStringLiteral("0")) + u'.'
        + version.value(1, QStringLiteral("0")) + u'.' + version.value(3, QStringLiteral("0")));
    TranslateForm(this, gstrLanguage);

    SmtpSettings smtp;
    m_smtpUnread = !LoadSmtpSettings(smtp);
    txtServer->setText(smtp.server);
    txtPort->setText(smtp.port);
    txtMailFrom->setText(smtp.mailFrom);
    cmbAuth->setCurrentIndex(qBound(0, smtp.auth, cmbAuth->count() - 1));
    txtUsername->setText(smtp.userName);
    txtPassword->setText(smtp.password);
    chkSSL->setChecked(smtp.ssl != 0);

    // Settings mode: the account is edited and tested, nothing goes out by itself. The
    // test message has a body of its own, so the server set-up needs no template first.
    if (gstrMailAttachment.trimmed().isEmpty()) {
        // Opened from its menu entry, it is named after it: nothing is being sent.
        setWindowTitle(QStringLiteral("e-Invoice Server Setup"));
        cmdSend->setEnabled(false);
        cmdTestMessage->setEnabled(true);
        LoadDesktopAccounts();
        return;
    }
    cmdSaveSettings->hide();
    cmdSMTPSampleSetups->hide();

    if (!EmailMessageExists()) {
        frmTextMessage editor(this);
        editor.exec();
    }
    cmdSend->setEnabled(true);
    cmdTestMessage->setEnabled(false);
    cmdTestMessage->hide();
    const QString body = ReadFileLinesCrLf(kEmailMessageFile);
    txtMessageHTML->setPlainText(body);
    txtMessageText->setPlainText(body);

    const MailHandOff handOff = SplitMailHandOff(gstrMailAttachment);
    // The same name as the document it carries; a statement is no invoice.
    txtMessageSubject->setText(MailSubjectWords(MailDocumentOf(handOff.attachmentPath))
        + QLatin1Char(' ') + CompanyName());
    txtSendTo->setText(handOff.recipient);
    strAttachmentPath = handOff.attachmentPath;
    if (!QFileInfo(strAttachmentPath).isFile()) {
        MsgBox(QStringLiteral("<<") + strAttachmentPath
                + QStringLiteral(">> no longer exists.  Action aborted."),
            vbOKOnly, QStringLiteral("Error"));
        m_unloadAfterSend = true;
        return;
    }
    lvwAttachments->addTopLevelItem(new QTreeWidgetItem(QStringList { QStringLiteral("No Name"),
        strAttachmentPath, QStringLiteral("application / octet - stream"),
        QStringLiteral("Base 64") }));

    if (txtSendTo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Recipient Email Address Must Be Specified.  \r\n"
                              "Please enter email address into account setup, \r\n"
                              "or enter the address into the highlighted box \r\n"
                              "and click SEND"),
            vbOKOnly, QStringLiteral("Invalid Email Address"));
        SetBackColor(txtSendTo, QColor(255, 0, 0));
        txtSendTo->setEnabled(true);
        return;
    }
    SetBackColor(txtSendTo, QColor(255, 255, 255));
    cmdSend_Click();
    m_unloadAfterSend = true;
}

void frmAutoSendMain::cmdTestMessage_Click()
{
    txtMessageHTML->setPlainText(MessageText(64));
    txtMessageText->setPlainText(MessageText(64));
    cmdSend_Click();
}

void frmAutoSendMain::cmdAdd_Click()
{
    frmAddAttachment dialog(this);
    dialog.exec();
}

void frmAutoSendMain::cmdRemove_Click()
{
    RemoveSelectedRow(lvwAttachments);
}

void frmAutoSendMain::cmdAddCustomHeader_Click()
{
    frmAddCustomHeader dialog(this);
    dialog.exec();
}

void frmAutoSendMain::cmdRemoveCustomHeader_Click()
{
    RemoveSelectedRow(lvwCustomHeaders);
}

void frmAutoSendMain::mnuEditMessage_Click()
{
    frmTextMessage editor(this);
    editor.exec();
}

void frmAutoSendMain::mnuDisplayLog_Click()
{
    TextFileViewer::Open(programfolder::Path(kSmtpLog), this);
}
