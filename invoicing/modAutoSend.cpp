/*
 * Holds the text and decision rules of mailing an invoice or statement: splitting the hand-off,
 * filling in the salutation, and wording the log, the subject and the outcome box. The kind of
 * document follows from the attachment's folder alone, and the wordings are chosen from that kind.
 */
#include "modAutoSend.h"

#include "modMessages.h"
#include "programfolder.h"

#include <QDir>
#include <QFileInfo>

QString gstrMailAttachment;
QString gstrMailAccountID;

MailHandOff SplitMailHandOff(const QString& handOff)
{
    // Only the first bar splits, so a later one stays in the path.
    const qsizetype bar = handOff.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return { {}, handOff };
    return { handOff.left(bar), handOff.mid(bar + 1) };
}

QString SalutedBody(const QString& body, const QString& salutation)
{
    // Works on a copy, because replace changes the string it is called on.
    return QString(body).replace(QStringLiteral("%1"), salutation.toHtmlEscaped());
}

QString AttachmentLogLine(const QString& path)
{
    return QStringLiteral(" -- Attachment: ") + path;
}

QString InvoiceLogLine(const QString& path)
{
    return QStringLiteral(" -- Invoice #: ") + path;
}

QString OutcomeLogLine(bool successful)
{
    return successful ? QStringLiteral(" -- Outcome: SUCCESSFUL")
                      : QStringLiteral(" -- Outcome: UNSUCCESSFUL");
}

MailDocument MailDocumentOf(const QString& attachmentPath)
{
    // Tested first, since an empty path would otherwise resolve to the current folder.
    if (attachmentPath.trimmed().isEmpty())
        return MailDocument::TestMessage;
    const QString folder = QDir::cleanPath(QFileInfo(attachmentPath).absolutePath());
    // Both sides are made absolute and cleaned, so differing spellings such as ".." still match.
    // Only files directly in the folder count as statements.
    const QString statements = QDir::cleanPath(
        QFileInfo(programfolder::Path(QStringLiteral("Saved Statements"))).absoluteFilePath());
    return folder == statements ? MailDocument::Statement : MailDocument::Invoice;
}

namespace {

QString DocumentWord(MailDocument document)
{
    switch (document) {
    case MailDocument::Statement:
        return QStringLiteral("STATEMENT");
    case MailDocument::TestMessage:
        return QStringLiteral("TEST MESSAGE");
    case MailDocument::Invoice:
        break;
    }
    return QStringLiteral("INVOICE");
}

} // namespace

QString MailSentText(MailDocument document)
{
    return DocumentWord(document) + QStringLiteral(" HAS BEEN SENT");
}

QString MailNotSentText(MailDocument document)
{
    return DocumentWord(document) + QStringLiteral(" NOT SENT.  PLEASE REVIEW THE ERROR LOG");
}

QString MailSubjectWords(MailDocument document)
{
    return MessageText(document == MailDocument::Statement ? 349 : 63);
}
