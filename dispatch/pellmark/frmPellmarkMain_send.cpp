// The send of Pellmark: the message of the window's fields, the copy to self, the
// dispatch log and the status of the dispatched reservations.
#include "formcontrols.h"
#include "frmPellmarkMain.h"
#include "jobdispatchmark.h"
#include "modMailLog.h"
#include "modMain.h"
#include "modMessageText.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "smtpmail.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

void AppendSchedulerLog(const QStringList& lines, bool stamped)
{
    QDir().mkpath(QFileInfo(programfolder::Path(kSchedulerLog)).path());
    if (stamped)
        AppendStampedMailLog(kSchedulerLog, lines);
    else
        AppendMailLog(kSchedulerLog, lines);
}

namespace {

void AppendLog(const QStringList& lines, bool stamped)
{
    AppendSchedulerLog(lines, stamped);
}

} // namespace

void frmPellmarkMain::Failed(const QString& line)
{
    m_failed = true;
    AppendLog({ line }, true);
}

void frmPellmarkMain::Report(const QString& prompt, int buttons, const QString& title)
{
    if (command.mode == PellmarkMode::Daily)
        Failed(QStringLiteral(" -- ") + title + QStringLiteral(": ") + prompt);
    else
        MsgBox(prompt, buttons, title);
}

void frmPellmarkMain::AppendStatus(const QString& line)
{
    AppendStatusLine(txtStatus, line);
}

void frmPellmarkMain::SendDriverMessage()
{
    const QStringList version = QCoreApplication::applicationVersion().split(u'.');
    const auto part = [&](int i) {
        const QString number = version.value(i);
        return number.isEmpty() ? QStringLiteral("0") : number;
    };
    lblVersion->setText(
        QStringLiteral("Version ") + part(0) + u'.' + part(1) + u'.' + part(2));
    cmbAuth->setCurrentIndex(SmtpMail::AuthPlain);

    // The account is read again for every message, so a change reaches the next driver.
    SmtpSettings smtp;
    smtp.port = QStringLiteral("25");
    LoadSmtpSettings(smtp);
    m_accountRead = LastOnlineStatus() == OnlineStatus::Done;
    txtServer->setText(smtp.server);
    txtPort->setText(smtp.port);
    txtMailFrom->setText(smtp.mailFrom);
    if (smtp.auth >= 0 && smtp.auth < cmbAuth->count())
        cmbAuth->setCurrentIndex(smtp.auth);
    txtUsername->setText(smtp.userName);
    txtPassword->setText(smtp.password);
    if (smtp.ssl == 0 || smtp.ssl == 1)
        chkSSL->setChecked(smtp.ssl == 1);

    // A driver without an address, and the jobs without a driver, go to the dispatcher.
    // The set-up test keeps what the user typed; an empty box starts with that address.
    m_recipientNote.clear();
    const bool setup = command.mode == PellmarkMode::Setup;
    if (setup ? vb::Trim(txtSendTo->text()).isEmpty()
              : !txtSendTo->text().contains(QLatin1Char('@'))) {
        DispatchSettings dispatch;
        LoadDispatchSettings(dispatch);
        txtSendTo->setText(dispatch.recipient);
        if (!setup) {
            if (driverAddress.isEmpty() && driverName == texts.Text(9))
                m_recipientNote = QStringLiteral("the jobs without a driver");
            else if (vb::Trim(driverAddress).isEmpty())
                m_recipientNote
                    = QStringLiteral("driver %1, who has no e-mail address").arg(driverName);
            else
                m_recipientNote
                    = QStringLiteral("driver %1, whose address \"%2\" is no e-mail address")
                          .arg(driverName, driverAddress);
            m_recipientNote += dispatch.recipient.isEmpty()
                ? QStringLiteral(", and no default driver address is set up (Tavelle: Options, "
                                 "Pellmark Setup, Default Driver Address)")
                : QStringLiteral(": the default driver address");
        }
    } else if (!setup) {
        m_recipientNote = QStringLiteral("driver ") + driverName;
    }
    if (command.mode != PellmarkMode::Setup)
        cmdSend_Click();
    else
        ShowSetupAccount();
}

void frmPellmarkMain::ShowSetupAccount()
{
    // The runs send with the stored account, so the window shows it without offering edits.
    for (QLineEdit* box : { txtServer, txtPort, txtMailFrom, txtUsername, txtPassword }) {
        box->setReadOnly(true);
        // Grey, as boxes that cannot be typed in look.
        box->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(window); }"));
    }
    cmbAuth->setEnabled(false);
    chkSSL->setEnabled(false);
    QString note
        = QStringLiteral(
              "The server settings are Tavelle's e-invoice server settings (Tavelle: Options, "
              "e-Invoice Server Setup); they are shown here as the dispatch runs use them. "
              "The dispatch log: ")
        + QDir::toNativeSeparators(programfolder::Path(kSchedulerLog));
    if (!m_accountRead)
        note = QStringLiteral("The server settings could not be read: ") + OnlineFailureReason()
            + QStringLiteral(" Send reads them again.\n") + note;
    lblSettingsNote->setText(note);
    lblSettingsNote->setStyleSheet(m_accountRead ? QString() : QStringLiteral("color: #A00000"));
    lblSettingsNote->show();
}

void frmPellmarkMain::FillMail(SmtpMail& mail) const
{
    SmtpSettings account;
    account.server = txtServer->text();
    account.port = txtPort->text();
    account.mailFrom = txtMailFrom->text();
    account.auth = cmbAuth->currentIndex();
    account.userName = txtUsername->text();
    account.password = txtPassword->text();
    account.ssl = chkSSL->isChecked() ? 1 : 0;
    ApplySmtpSettings(account, mail);
    mail.sendTo = txtSendTo->text();
    mail.cc = txtCC->text();
    mail.bcc = txtBCC->text();
    mail.subject = strMessageSubject;
    // The plain part of an HTML message is its text, so a text-only reader sees no tags.
    mail.textBody = bUseEmailHTML ? PlainTextOfMessage(messageBuffer) : messageBuffer;
    if (bUseEmailHTML)
        mail.htmlBody = messageBuffer;
}

void frmPellmarkMain::cmdSend_Click()
{
    if (command.mode == PellmarkMode::Setup) {
        // A test of the stored account, read afresh: it may have been set up since.
        SendDriverMessage();
        if (!m_accountRead) {
            MsgBox(
                lblSettingsNote->text(), vbOKOnly | vbExclamation, QLatin1String(kPellmarkTitle));
            return;
        }
        strMessageSubject = QStringLiteral("Pellmark test message");
        messageBuffer = QStringLiteral(
            "This message tests the mail account that Pellmark sends the drivers' dispatch "
            "e-mails with. Nothing needs to be done with it.");
        bUseEmailHTML = false;
    }
    AppendLog({ kMailLogRule }, false);
    // Nothing in the program attaches a file: an empty attachment line told nothing.
    if (!strAttachmentPath.isEmpty())
        AppendLog({ QStringLiteral(" -- Attachment: ") + strAttachmentPath }, true);
    blnSuccessful = false;
    try {
        if (vb::LTrim(txtSendTo->text()).isEmpty()) {
            RefuseSend(QStringLiteral("no recipient: ")
                    + (m_recipientNote.isEmpty() ? QStringLiteral("the To box is empty")
                                                 : m_recipientNote),
                QStringLiteral("Recipient Email Address cannot be blank!"), vbOKOnly,
                QStringLiteral("Error"));
            return;
        }
        if (command.mode == PellmarkMode::Setup && !CheckTestAddresses())
            return;
        LogRecipient();
        SmtpMail oSMTP;
        FillMail(oSMTP);
        oSMTP.onStatusChanged = [this](const QString& status) {
            AppendStatus(status);
            AppendLog({ QStringLiteral(" -- ") + status }, true);
        };
        oSMTP.onError = StatusBoxMailErrors(txtStatus, &blnError);
        txtStatus->clear();
        // The driver's message alone decides; the copy is the office's record of it.
        blnSuccessful = oSMTP.Send();
        if (settings.blindCopySelf == 1) {
            oSMTP.onError = StatusBoxMailErrors(txtStatus);
            oSMTP.subject = QStringLiteral("COPY: ") + oSMTP.subject;
            oSMTP.sendTo = txtMailFrom->text();
            oSMTP.Send();
        }
        Outcome(oSMTP);
    } catch (const VbError& error) {
        m_failed = true;
        Report(QString::number(error.number()) + QStringLiteral(": ") + error.description()
                + texts.Text(5),
            vbOKOnly, texts.Text(3));
    } catch (const std::exception& error) {
        m_failed = true;
        Report(QStringLiteral("0: ") + QString::fromLocal8Bit(error.what()) + texts.Text(5),
            vbOKOnly, texts.Text(3));
    }
}

bool frmPellmarkMain::RefuseSend(
    const QString& reason, const QString& prompt, int buttons, const QString& title)
{
    // A failed send of the run (the set-up test is none), told to whoever watches (nobody
    // watches the daily run); the log says whose message it was and why it did not go.
    const QString line = QStringLiteral(" -- Not sent: ") + reason + QStringLiteral(" (")
        + strMessageSubject + QStringLiteral(").");
    if (command.mode != PellmarkMode::Setup)
        Failed(line);
    else
        AppendLog({ line }, true);
    if (command.mode != PellmarkMode::Daily)
        MsgBox(prompt, buttons, title);
    return false;
}

void frmPellmarkMain::LogRecipient()
{
    QString line = QStringLiteral(" -- To: ") + txtSendTo->text();
    if (!vb::Trim(txtCC->text()).isEmpty())
        line += QStringLiteral(" - CC: ") + txtCC->text();
    if (!vb::Trim(txtBCC->text()).isEmpty())
        line += QStringLiteral(" - BCC: ") + txtBCC->text();
    line += QStringLiteral(" (")
        + (command.mode == PellmarkMode::Setup ? QStringLiteral("the set-up test message")
                                               : m_recipientNote)
        + QLatin1Char(')');
    AppendLog({ line }, true);
}

bool frmPellmarkMain::CheckTestAddresses()
{
    for (auto [box, caption] :
        { std::pair { txtSendTo, "To" }, std::pair { txtCC, "CC" }, std::pair { txtBCC, "BCC" } }) {
        if (const QString entry = smtpmail::FirstNonAddress(box->text()); !entry.isEmpty()) {
            SetBackColor(box, QColor(255, 0, 0));
            box->setFocus();
            RefuseSend(QStringLiteral("the %1 box holds \"%2\", which is no e-mail address")
                           .arg(QLatin1String(caption), entry),
                QStringLiteral("The %1 box must hold e-mail addresses such as "
                               "name@example.com, separated by \";\": \"%2\" is not one.")
                    .arg(QLatin1String(caption), entry),
                vbOKOnly | vbExclamation, QLatin1String(kPellmarkTitle));
            return false;
        }
        SetBackColor(box, QColor(255, 255, 255));
    }
    return true;
}

void frmPellmarkMain::Outcome(const SmtpMail& mail)
{
    const QString& commandLine = command.commandLine;
    if (blnSuccessful) {
        AppendLog({ QStringLiteral(" -- Outcome: SUCCESSFUL") }, true);
        if (command.mode == PellmarkMode::Setup) {
            // The set-up window stays open for another test.
            MsgBox(QStringLiteral("The test message was sent to ") + mail.sendTo + QLatin1Char('.'),
                vbOKOnly | vbInformation, QLatin1String(kPellmarkTitle));
            return;
        }
        if (!commandLine.isEmpty()) {
            MarkReservationsDispatched();
            Report(texts.Text(2), vbOKOnly | vbInformation, texts.Text(4));
        }
        const QString start = vb::LTrim(commandLine);
        if (!start.isEmpty() && !vb::IsNumeric(start)) {
            m_ended = true;
            if (command.mode == PellmarkMode::Setup)
                close();
        }
        return;
    }
    m_failed = true;
    AppendLog({ QStringLiteral("Server: ") + mail.server + QStringLiteral(" - Port: ")
                  + QString::number(mail.port) + QStringLiteral(" - SSL: ")
                  + (mail.ssl ? QStringLiteral("True") : QStringLiteral("False"))
                  + QStringLiteral(" - AuthTy: ") + QString::number(mail.authType) },
        false);
    AppendLog({ QStringLiteral(" -- Outcome: UNSUCCESSFUL") }, true);
    if (command.mode == PellmarkMode::Setup)
        MsgBox(QStringLiteral("The test message could not be sent: the Status box says why."),
            vbOKOnly | vbExclamation, QLatin1String(kPellmarkTitle));
    else if (!commandLine.isEmpty())
        Report(texts.Text(1), vbOKOnly, texts.Text(3));
}

void frmPellmarkMain::MarkReservationsDispatched()
{
    for (const qint32 id : reservationIds)
        if (const WriteTold status = StoreDispatchStatus(id, texts.Text(47)); !status.written())
            Failed(QStringLiteral(" -- ") + status.told);
}
