/*
 * Converts the nine boxes to the text of the message file and back. The format has no field names:
 * EmailMessageText and ParseEmailMessage rely on the same fixed order of lines, so a change to one
 * needs the same change in the other.
 */
#include "modEmailMessage.h"

#include "formcontrols.h"
#include "modMessages.h"
#include "modStoredSettings.h"
#include "programfolder.h"
#include "textfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList Lines(const QString& text)
{
    // The pair CR LF comes first in the pattern; otherwise it would count as two breaks and add an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

} // namespace

QString EmailMessageText(const EmailMessageBoxes& b)
{
    QString message = Lines(b[1]).join(kCrLf);
    if (!message.endsWith(kCrLf))
        message += kCrLf;
    QString text = QStringLiteral("<Pre>") + kCrLf + b[0] + kCrLf + QStringLiteral(" ") + kCrLf
        + message + kEmailMessageSeparator + kCrLf + QStringLiteral(" ") + kCrLf
        + QStringLiteral("<b>") + b[2] + QStringLiteral("</b>") + kCrLf;
    for (int box = 3; box < 9; ++box)
        text += b[box] + kCrLf;
    return text + QStringLiteral("</pre>") + kCrLf;
}

EmailMessageBoxes ParseEmailMessage(const QString& text)
{
    EmailMessageBoxes b;
    const QStringList lines = Lines(text);
    qsizetype at = 0;
    // An optional tells an empty line from the end of the text, which the message loop needs in
    // order to stop.
    const auto next = [&]() -> std::optional<QString> {
        if (at >= lines.size())
            return std::nullopt;
        return lines[at++];
    };
    next();
    b[0] = next().value_or(QString());
    next();
    // Reading stops at the separator or at the end of the file, whichever comes first.
    while (const auto line = next()) {
        if (*line == kEmailMessageSeparator)
            break;
        b[1] += *line + kCrLf;
    }
    next();
    const QString bold = next().value_or(QString());
    // The 7 is the length of both tags, 3 + 4. "<b>Office</b>" has 13 characters, so mid(3, 6)
    // gives "Office"; a shorter line than 7 gives an empty box.
    b[2] = bold.size() >= 7 ? bold.mid(3, bold.size() - 7) : QString();
    for (int box = 3; box < 9; ++box)
        b[box] = next().value_or(QString());
    return b;
}

EmailMessageBoxes DefaultEmailMessage()
{
    const auto setting = [](const char* code) {
        return GetStoredSetting(QStringLiteral("Registry"), QLatin1String(code));
    };
    // The last two boxes start empty but still take up their lines in the file.
    return { MessageText(65), MessageText(66) + kCrLf + MessageText(67), CompanyName(),
        setting("txtAddress"), setting("txtCity"), setting("txtPhone"), setting("txtEmail"), {},
        {} };
}

bool EmailMessageExists()
{
    return QFile::exists(programfolder::Path(kEmailMessageFile));
}

// A file that cannot be opened gives nine empty boxes, not the defaults.
EmailMessageBoxes ReadEmailMessage()
{
    QFile file(programfolder::Path(kEmailMessageFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseEmailMessage(textfile::Decode(file.readAll()));
}

bool WriteEmailMessage(const EmailMessageBoxes& boxes)
{
    QSaveFile file(programfolder::Path(kEmailMessageFile));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(textfile::Encode(EmailMessageText(boxes)));
    return file.commit();
}
