#include "modAutoSend.h"

QString gstrMailAttachment;
QString gstrMailAccountID;

MailHandOff SplitMailHandOff(const QString& handOff)
{
    const qsizetype bar = handOff.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return { {}, handOff };
    return { handOff.left(bar), handOff.mid(bar + 1) };
}

QString SalutedBody(const QString& body, const QString& salutation)
{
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
