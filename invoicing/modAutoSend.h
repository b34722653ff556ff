#pragma once
// The rules of the e-invoice sender that need no window.
#include <QString>

// The e-mail window's hand-off: "address|path" (empty: server set-up only), and the account
// whose salutation the message carries.
extern QString gstrMailAttachment;
extern QString gstrMailAccountID;

// The failed-mail queue's type of an e-invoice or statement, as the queue stores it.
inline const QString kEInvoiceMessageType = QStringLiteral("Invoice/Statement");

struct MailHandOff {
    QString recipient;
    QString attachmentPath;
};
// "address|path": the recipient before the first "|", the path after it; without a "|"
// the whole text is the path and there is no recipient.
MailHandOff SplitMailHandOff(const QString& handOff);

// Every "%1" of the body replaced by the salutation name, escaped for the HTML body.
QString SalutedBody(const QString& body, const QString& salutation);

// What the mail carries, for its subject and the box that tells the outcome: a statement
// lies in "Saved Statements"; no file is the test message of the server set-up.
enum class MailDocument { Invoice, Statement, TestMessage };
MailDocument MailDocumentOf(const QString& attachmentPath);
// "INVOICE HAS BEEN SENT", "STATEMENT HAS BEEN SENT", "TEST MESSAGE HAS BEEN SENT".
QString MailSentText(MailDocument document);
// "... NOT SENT.  PLEASE REVIEW THE ERROR LOG".
QString MailNotSentText(MailDocument document);
// The subject's words before the company name: message 63, or 349 for a statement.
QString MailSubjectWords(MailDocument document);

// The lines of the two logs: " -- Attachment: ", " -- Invoice #: " and the outcome.
QString AttachmentLogLine(const QString& path);
QString InvoiceLogLine(const QString& path);
QString OutcomeLogLine(bool successful);
