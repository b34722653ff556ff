#include "mailmessage.h"

#include "ansi.h"

#include <QByteArrayList>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <utility>

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>; // lower-case name, unfolded value

struct Entity {
    Headers headers;
    QByteArray body;
};

// Header block and body split at the first empty line; CR LF or LF alone.
Entity SplitEntity(const QByteArray& raw)
{
    Entity entity;
    qsizetype end = raw.indexOf("\r\n\r\n");
    qsizetype bodyStart = end + 4;
    const qsizetype lf = raw.indexOf("\n\n");
    if (lf >= 0 && (end < 0 || lf < end)) {
        end = lf;
        bodyStart = lf + 2;
    }
    if (raw.startsWith("\r\n") || raw.startsWith('\n')) {
        end = 0;
        bodyStart = raw.startsWith('\n') ? 1 : 2;
    }
    const QByteArray head = end < 0 ? raw : raw.left(end);
    entity.body = end < 0 ? QByteArray() : raw.mid(bodyStart);
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!entity.headers.isEmpty())
                entity.headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            entity.headers.append({ line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed() });
    }
    return entity;
}

QByteArray HeaderValue(const Headers& headers, const char* name)
{
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

// The main value of a structured header ("text/plain; charset=x" gives "text/plain").
QByteArray MainValue(const QByteArray& value)
{
    const qsizetype semicolon = value.indexOf(';');
    return (semicolon < 0 ? value : value.left(semicolon)).trimmed().toLower();
}

QByteArray Parameter(const QByteArray& value, const char* name)
{
    const QRegularExpression pattern(
        QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)").arg(QLatin1String(name)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return {};
    return (match.capturedLength(2) > 0 || match.captured(1).startsWith(u'"') ? match.captured(2)
                                                                            : match.captured(1))
        .toLatin1();
}

QByteArray DecodeQuotedPrintable(const QByteArray& data, bool underscoreIsBlank)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '_' && underscoreIsBlank) {
            out += ' ';
        } else if (c == '=' && i + 1 < data.size()) {
            // A soft line break joins the lines.
            if (data[i + 1] == '\n') {
                i += 1;
                continue;
            }
            if (data[i + 1] == '\r' && i + 2 < data.size() && data[i + 2] == '\n') {
                i += 2;
                continue;
            }
            bool ok = false;
            const int byte = data.mid(i + 1, 2).toInt(&ok, 16);
            if (ok && i + 2 < data.size()) {
                out += char(byte);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray DecodeTransfer(const QByteArray& body, const QByteArray& encoding)
{
    if (encoding == "base64")
        return QByteArray::fromBase64(body);
    if (encoding == "quoted-printable")
        return DecodeQuotedPrintable(body, false);
    return body;
}

// Bytes of a named charset as text; UTF-8 when it is valid, else Windows-1252, when the
// charset is missing or unknown here.
QString DecodeCharset(const QByteArray& bytes, const QByteArray& charset)
{
    const QByteArray name = charset.trimmed().toLower();
    if (!name.isEmpty() && name != "us-ascii" && name != "ascii") {
        if (name == "windows-1252" || name == "cp1252" || name == "iso-8859-1" || name == "latin1")
            return ansi::Decode(bytes);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? ansi::Decode(bytes) : text;
}

struct Part {
    QByteArray type;
    QString text;
};

// The text parts of an entity in mail order, multiparts opened, attachments left out.
void CollectTextParts(const Entity& entity, QList<Part>& parts, int depth)
{
    const QByteArray contentType = HeaderValue(entity.headers, "content-type");
    const QByteArray type = contentType.isEmpty() ? QByteArray("text/plain") : MainValue(contentType);
    if (type.startsWith("multipart/")) {
        const QByteArray boundary = Parameter(contentType, "boundary");
        if (boundary.isEmpty() || depth > 8)
            return;
        const QByteArray dashes = "--" + boundary;
        QByteArrayList pieces;
        qsizetype at = entity.body.indexOf(dashes);
        while (at >= 0) {
            qsizetype start = entity.body.indexOf('\n', at);
            if (start < 0 || entity.body.mid(at + dashes.size(), 2) == "--")
                break;
            ++start;
            const qsizetype next = entity.body.indexOf(dashes, start);
            QByteArray piece = entity.body.mid(start, next < 0 ? -1 : next - start);
            // The line break before a boundary belongs to the boundary.
            if (piece.endsWith("\r\n"))
                piece.chop(2);
            else if (piece.endsWith('\n'))
                piece.chop(1);
            pieces << piece;
            at = next;
        }
        for (const QByteArray& piece : pieces)
            CollectTextParts(SplitEntity(piece), parts, depth + 1);
        return;
    }
    if (!type.startsWith("text/"))
        return;
    if (MainValue(HeaderValue(entity.headers, "content-disposition")) == "attachment")
        return;
    const QByteArray encoding = MainValue(HeaderValue(entity.headers, "content-transfer-encoding"));
    parts.append({ type,
        DecodeCharset(DecodeTransfer(entity.body, encoding), Parameter(contentType, "charset")) });
}

} // namespace

namespace mailmessage {

QString DecodeHeader(const QByteArray& value)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?\\s]+)\\?([BbQq])\\?([^?\\s]*)\\?="));
    const QString text = QString::fromLatin1(value);
    QString result;
    qsizetype last = 0;
    bool previousWasWord = false;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString between = text.mid(last, match.capturedStart() - last);
        // Blanks between two encoded words are not part of the text.
        if (!(previousWasWord && between.trimmed().isEmpty()))
            result += DecodeCharset(between.toLatin1(), {});
        QByteArray charset = match.captured(1).toLatin1();
        charset = charset.left(charset.indexOf('*')); // RFC 2231 language suffix
        const QByteArray data = match.captured(3).toLatin1();
        const QByteArray bytes = match.captured(2).compare(u"B", Qt::CaseInsensitive) == 0
            ? QByteArray::fromBase64(data)
            : DecodeQuotedPrintable(data, true);
        result += DecodeCharset(bytes, charset);
        last = match.capturedEnd();
        previousWasWord = true;
    }
    result += DecodeCharset(text.mid(last).toLatin1(), {});
    return result;
}

QString HtmlToText(const QString& html)
{
    QString text = html;
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(
        QStringLiteral("<(br|/p|/div|/tr|/li|/h[1-6])\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    text.remove(hidden);
    text.replace(breaks, QStringLiteral("\r\n"));
    text.remove(tags);
    QString decoded;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        decoded += text.mid(last, match.capturedStart() - last);
        const QString number = match.captured(1);
        bool ok = false;
        const uint code = number.startsWith(u'x') ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok);
        decoded += ok && code > 0 && code <= 0x10FFFF ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
                                                    : match.captured(0);
        last = match.capturedEnd();
    }
    decoded += text.mid(last);
    decoded.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return decoded;
}

} // namespace mailmessage

MailMessage ParseMailMessage(const QByteArray& raw)
{
    const Entity entity = SplitEntity(raw);
    MailMessage message;
    message.subject = mailmessage::DecodeHeader(HeaderValue(entity.headers, "subject"));
    QList<Part> parts;
    CollectTextParts(entity, parts, 0);
    for (const Part& part : parts)
        if (part.type == "text/plain") {
            message.text = part.text;
            return message;
        }
    for (const Part& part : parts)
        if (part.type == "text/html") {
            message.text = mailmessage::HtmlToText(part.text);
            return message;
        }
    if (!parts.isEmpty())
        message.text = parts.first().text;
    return message;
}
