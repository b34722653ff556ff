#include "mailmessage.h"

#include "ansi.h"

#include <QByteArrayList>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <iterator>
#include <optional>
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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The value of the parameter when one named so starts at at (blanks before the name and
// around "=" allowed): the text in quotes, or up to the next ";" or blank.
std::optional<QByteArray> ParameterAt(const QByteArray& value, qsizetype at, QByteArrayView name)
{
    const auto skipBlanks = [&](qsizetype k) {
        while (k < value.size() && IsBlank(value[k]))
            ++k;
        return k;
    };
    qsizetype k = skipBlanks(at);
    if (k + name.size() > value.size()
        || QByteArrayView(value).sliced(k, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    k = skipBlanks(k + name.size());
    if (k >= value.size() || value[k] != '=')
        return std::nullopt;
    k = skipBlanks(k + 1);
    if (k < value.size() && value[k] == '"') {
        const qsizetype close = value.indexOf('"', k + 1);
        if (close >= 0)
            return value.mid(k + 1, close - k - 1);
    }
    qsizetype end = k;
    while (end < value.size() && value[end] != ';' && !IsBlank(value[end]))
        ++end;
    if (end == k)
        return std::nullopt;
    return value.mid(k, end - k);
}

// A parameter of a structured header, the first whose name matches in any case. Read by
// hand, not by a pattern made afresh for every call: a mail of many parts asks per part.
QByteArray Parameter(const QByteArray& value, const char* name)
{
    for (qsizetype at = 0; at >= 0;) {
        if (const auto found = ParameterAt(value, at, QByteArrayView(name)))
            return *found;
        at = value.indexOf(';', at);
        if (at >= 0)
            ++at;
    }
    return {};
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

// HTML is read in one pass: a pattern that looks ahead for a closing tag backtracks over
// the rest of the mail at every unclosed "<script", and one large mail held up every run.
constexpr QLatin1StringView kHiddenTags[]
    = { QLatin1StringView("script"), QLatin1StringView("style"), QLatin1StringView("head") };

bool IsWordChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_';
}

// The tag name at the position, in any case, and not the start of a longer name.
bool NameAt(QStringView text, qsizetype at, QLatin1StringView name)
{
    const qsizetype end = at + name.size();
    return end <= text.size()
        && text.sliced(at, name.size()).compare(name, Qt::CaseInsensitive) == 0
        && (end == text.size() || !IsWordChar(text[end]));
}

// Past the first "</name>" (blanks allowed before ">") at or after from; -1 when none.
qsizetype ClosingTagEnd(QStringView text, qsizetype from, QLatin1StringView name)
{
    while ((from = text.indexOf(u"</", from)) >= 0) {
        from += 2;
        const qsizetype end = from + name.size();
        if (end > text.size() || text.sliced(from, name.size()).compare(name, Qt::CaseInsensitive))
            continue;
        qsizetype k = end;
        while (k < text.size()
            && (text[k] == u' ' || text[k] == u'\t' || text[k] == u'\n' || text[k] == u'\r'
                || text[k] == u'\f' || text[k] == u'\v'))
            ++k;
        if (k < text.size() && text[k] == u'>')
            return k + 1;
    }
    return -1;
}

// The text between "<" and ">" of a tag that ends a line: br, /p, /div, /tr, /li, /h1../h6.
bool IsBreakTag(QStringView tag)
{
    for (const char* name : { "br", "/p", "/div", "/tr", "/li" })
        if (NameAt(tag, 0, QLatin1StringView(name)))
            return true;
    return tag.size() >= 3 && tag[0] == u'/' && (tag[1] == u'h' || tag[1] == u'H')
        && tag[2] >= u'1' && tag[2] <= u'6' && (tag.size() == 3 || !IsWordChar(tag[3]));
}

// The entity at the "&" at, decoded onto out (kept as written when it is none); past it.
qsizetype AppendEntity(QStringView text, qsizetype at, QString& out)
{
    if (at + 1 < text.size() && text[at + 1] == u'#') {
        const bool hex = at + 2 < text.size() && text[at + 2] == u'x';
        const qsizetype first = at + (hex ? 3 : 2);
        qsizetype end = first;
        const auto digit = [hex](QChar c) {
            return (c >= u'0' && c <= u'9')
                || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        };
        while (end < text.size() && digit(text[end]))
            ++end;
        if (end > first && end < text.size() && text[end] == u';') {
            bool ok = false;
            const char32_t code = text.sliced(first, end - first).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                out += QString::fromUcs4(&code, 1);
            else
                out += text.sliced(at, end + 1 - at);
            return end + 1;
        }
    }
    static const std::pair<QLatin1StringView, QChar> kNamed[] = {
        { QLatin1StringView("&nbsp;"), u' ' },
        { QLatin1StringView("&lt;"), u'<' },
        { QLatin1StringView("&gt;"), u'>' },
        { QLatin1StringView("&quot;"), u'"' },
        { QLatin1StringView("&apos;"), u'\'' },
        { QLatin1StringView("&amp;"), u'&' },
    };
    for (const auto& [name, character] : kNamed)
        if (text.sliced(at).startsWith(name)) {
            out += character;
            return at + name.size();
        }
    out += u'&';
    return at + 1;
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
    const QStringView in(html);
    const qsizetype n = in.size();
    QString out;
    out.reserve(n);
    // A hidden block whose closing tag is nowhere ahead stays so: it is searched for once.
    bool noClose[std::size(kHiddenTags)] = {};
    qsizetype nextGt = 0; // the next ">" at or after the current "<", -1 when there is none
    qsizetype i = 0;
    while (i < n) {
        const QChar c = in[i];
        if (c == u'&') {
            i = AppendEntity(in, i, out);
            continue;
        }
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        qsizetype hiddenEnd = -1;
        for (std::size_t k = 0; k < std::size(kHiddenTags); ++k) {
            if (!NameAt(in, i + 1, kHiddenTags[k]))
                continue;
            if (!noClose[k]) {
                hiddenEnd = ClosingTagEnd(in, i + 1 + kHiddenTags[k].size(), kHiddenTags[k]);
                noClose[k] = hiddenEnd < 0;
            }
            break;
        }
        if (hiddenEnd >= 0) {
            i = hiddenEnd;
            continue;
        }
        if (nextGt >= 0 && nextGt <= i)
            nextGt = in.indexOf(u'>', i + 1);
        // A "<" that no ">" follows is text.
        if (nextGt < 0) {
            out += c;
            ++i;
            continue;
        }
        if (IsBreakTag(in.sliced(i + 1, nextGt - i - 1)))
            out += QLatin1String("\r\n");
        i = nextGt + 1;
    }
    return out;
}

} // namespace mailmessage

MailMessage ParseMailMessage(const QByteArray& raw)
{
    const Entity entity = SplitEntity(raw);
    MailMessage message;
    message.subject = mailmessage::DecodeHeader(HeaderValue(entity.headers, "subject"));
    message.messageId = QString::fromLatin1(HeaderValue(entity.headers, "message-id")).trimmed();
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
