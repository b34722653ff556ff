// The send of the e-invoice sender: the message from the window's fields, the copy to
// self, the two logs and the failed-mail queue.
#include "frmAutoSendMain.h"
#include "frmSendToPrinter.h"
#include "modAutoSend.h"
#include "modDateFunctions.h"
#include "modFailedEmail.h"
#include "modMailLog.h"
#include "modMain.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "smtpmail.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>

void frmAutoSendMain::AppendStatus(const QString& line)
{
    AppendStatusLine(txtStatus, line);
}

void frmAutoSendMain::FillMail(SmtpMail& mail)
{
    const int auth = cmbAuth->currentIndex();
    if (auth > 0) {
        mail.userName = txtUsername->text();
        mail.password = txtPassword->text();
        if (auth == SmtpMail::AuthLogin)
            mail.authServer = txtServer->text();
    }
    if (!vb::IsNumeric(txtPort->text()))
        txtPort->setText(QStringLiteral("25"));
    mail.port = vb::CLng(vb::Val(txtPort->text())).value_or(25);
    mail.authType = auth;
    // The test message has no file; an attachment entry without one would refuse the send.
    if (!strAttachmentPath.isEmpty())
        mail.attachments << SmtpMail::Attachment { strAttachmentPath };
    for (int row = 0; row < lvwCustomHeaders->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* header = lvwCustomHeaders->topLevelItem(row);
        mail.customHeaders << SmtpMail::Header { header->text(0), header->text(1) };
    }
    txtMessageHTML->setPlainText(
        SalutedBody(txtMessageHTML->toPlainText(), GetAccountAttention(gstrMailAccountID)));
    mail.ssl = chkSSL->isChecked();
    mail.server = txtServer->text();
    mail.mailFrom = txtMailFrom->text();
    mail.sendTo = txtSendTo->text();
    mail.cc = txtCC->text();
    mail.bcc = txtBCC->text();
    mail.subject = txtMessageSubject->text();
    mail.htmlBody = txtMessageHTML->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void frmAutoSendMain::cmdSend_Click()
{
    AppendMailLog(kSmtpLog, { kMailLogRule });
    AppendStampedMailLog(kSmtpLog, { AttachmentLogLine(strAttachmentPath) });
    AppendMailLog(kUserSmtpLog, { kMailLogRule });
    AppendStampedMailLog(kUserSmtpLog, { InvoiceLogLine(strAttachmentPath) });

    blnSuccessful = false;
    bool reported = false;
    try {
        BusyCursor busy;
        SmtpMail oSMTP;
        FillMail(oSMTP);
        oSMTP.onStatusChanged = [this](const QString& status) {
            AppendStatus(status);
            AppendStampedMailLog(kSmtpLog, { QStringLiteral(" -- ") + status });
        };
        oSMTP.onError = StatusBoxMailErrors(txtStatus, &blnError);
        txtStatus->clear();
        // The customer's message alone decides; the copy to self is the office's record.
        blnSuccessful = oSMTP.Send();
        if (option::BlindCopyToSelf()) {
            oSMTP.subject = QStringLiteral("COPY: ") + oSMTP.subject;
            oSMTP.sendTo = txtMailFrom->text();
            oSMTP.Send();
        }
    } catch (const VbError& error) {
        MsgBox(QString::number(error.number()) + QStringLiteral(": ") + error.description(),
            vbOKOnly, QStringLiteral("Error!"));
        reported = true;
    } catch (const std::exception& error) {
        MsgBox(QStringLiteral("0: ") + QString::fromLocal8Bit(error.what()), vbOKOnly,
            QStringLiteral("Error!"));
        reported = true;
    }

    AppendStampedMailLog(kSmtpLog, { OutcomeLogLine(blnSuccessful) });
    AppendStampedMailLog(kUserSmtpLog, { OutcomeLogLine(blnSuccessful) });
    ReportOutcome(reported);
}

void frmAutoSendMain::ReportOutcome(bool errorShown)
{
    // A batch run reads its outcome from the logs; its queue is left alone.
    if (gstrGroupMode == QLatin1String("Group"))
        return;
    const MailDocument document = MailDocumentOf(strAttachmentPath);
    // The test message carries no document: nothing of it belongs in the failed-mail queue,
    // whose resend needs the file.
    const bool queued = document != MailDocument::TestMessage;
    if (blnSuccessful) {
        MsgBox(MailSentText(document), vbOKOnly | vbInformation, QStringLiteral("Success"));
        if (queued)
            ClearFailedEmail(kEInvoiceMessageType, strAttachmentPath);
        return;
    }
    if (!errorShown)
        MsgBox(MailNotSentText(document), vbOKOnly, QStringLiteral("ERROR!"));
    if (queued)
        LogFailedEmail(kEInvoiceMessageType, txtSendTo->text(), Today(),
            txtStatus->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
            strAttachmentPath);
}
