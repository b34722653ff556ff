/*
 * Builds a MIME message from the fields of a SmtpMail and hands it to libcurl for delivery over
 * SMTP. Send checks the host, recipients and attachments before it connects, then BuildMessage
 * produces the complete text, which ReadUpload feeds to libcurl piece by piece. Meanwhile
 * TraceReplies picks the server's replies out of libcurl's trace and stores them as the status.
 * The address helpers serve both sides: the headers keep display names, while the envelope takes
 * bare addresses and also holds the Bcc recipients, who appear in no header.
 */
#include "smtpmail.h"

#include "mailtls.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace smtpmail {

// Tests the bare address but returns the whole entry, so a message can show what was typed. An
// empty list also gives an empty result, so callers must check for missing recipients separately.
QString FirstNonAddress(const QString& list)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    for (const QString& entry : SplitAddresses(list))
        if (!address.match(BareAddress(entry)).hasMatch())
            return entry;
    return {};
}

QString BareAddress(const QString& text)
{
    // The last "<" counts, so one inside a quoted display name does not start the address. Without
    // a ">" after it the whole text is taken.
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close > open)
            return text.mid(open + 1, close - open - 1).trimmed();
    }
    return text.trimmed();
}

// One pass with two flags: a separator ends an entry only outside quotes and angle brackets. "Doe,
// Ann" <x>; y gives two entries, the first with its comma. After an unclosed quote the rest stays
// one entry.
QStringList SplitAddresses(const QString& text)
{
    QStringList list;
    QString current;
    bool quoted = false;
    bool angled = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            angled = true;
        else if (!quoted && c == QLatin1Char('>'))
            angled = false;
        if (!quoted && !angled && (c == QLatin1Char(';') || c == QLatin1Char(','))) {
            if (!current.trimmed().isEmpty())
                list << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last entry has no separator after it, so it is added here.
    if (!current.trimmed().isEmpty())
        list << current.trimmed();
    return list;
}

} // namespace smtpmail

namespace {

using smtpmail::BareAddress;
using smtpmail::SplitAddresses;

const QByteArray kCrLf("\r\n");

// A line break in a header value would let a typed text add headers or recipients.
QString OneLine(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

// Plain text goes unchanged, other text as one base64 encoded word: "é" is the bytes C3 A9 and
// becomes =?UTF-8?B?w6k=?=.
QByteArray EncodedWords(const QString& text)
{
    if (IsAscii(text))
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// "name <address>" with the name encoded when it is not plain ASCII.
QByteArray AddressHeader(const QString& list)
{
    QByteArrayList parts;
    for (const QString& entry : SplitAddresses(OneLine(list))) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
        // Above 0 means that a name stands before the bracket. Only the name is encoded, since the
        // address must stay readable to mail programs.
        if (open > 0)
            parts << EncodedWords(entry.left(open).trimmed()) + " <" + BareAddress(entry).toUtf8()
                    + ">";
        else
            parts << BareAddress(entry).toUtf8();
    }
    return parts.join(", ");
}

// MIME allows at most 76 characters on a base64 line, which is 57 bytes of data. 100 bytes encode
// to 136 characters, so lines of 76 and 60.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + kCrLf;
    return out;
}

// Begins with its own Content-Type header, so the result can follow the message head directly or
// be one part of a Multipart.
QByteArray TextPart(const char* type, const QString& text)
{
    return QByteArray("Content-Type: ") + type + "; charset=UTF-8" + kCrLf
        + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + Base64Lines(text.toUtf8());
}

// The "_" is outside the base64 alphabet, so no encoded body line can look like a boundary. A new
// UUID each time keeps nested multiparts apart.
QByteArray Boundary()
{
    return "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

QByteArray Multipart(const char* kind, const QByteArrayList& parts)
{
    const QByteArray boundary = Boundary();
    QByteArray out = QByteArray("Content-Type: multipart/") + kind + "; boundary=\"" + boundary
        + "\"" + kCrLf + kCrLf;
    // The line break before each delimiter belongs to the delimiter, not to the part. The closing
    // one carries "--" at its end as well.
    for (const QByteArray& part : parts)
        out += "--" + boundary + kCrLf + part + kCrLf;
    out += "--" + boundary + "--" + kCrLf;
    return out;
}

bool ValidHeaderName(const QString& name)
{
    // The two ranges cover the printable ASCII characters except the colon, which ends a header
    // name.
    static const QRegularExpression pattern(QStringLiteral("^[!-9;-~]+$"));
    return pattern.match(name).hasMatch();
}

// The host is pasted into a URL, so ":", "/" and "@" are refused: they would change its port, path
// or user. Bracketed IPv6 addresses are refused as well.
bool ValidHost(const QString& host)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return pattern.match(host).hasMatch();
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

// Copies as much as fits and moves the position on. With 100 bytes and room for 64, the calls
// return 64, 36 and then 0, which libcurl takes as the end.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->sent;
    const qsizetype n = qMin(room, left);
    memcpy(buffer, upload->data.constData() + upload->sent, size_t(n));
    upload->sent += n;
    return size_t(n);
}

// What TraceReplies needs during one Send. Both pointers lead into the SmtpMail object and must be
// set before the transfer starts.
struct Exchange {
    bool closing = false;
    QString* status = nullptr;
    const std::function<void(const QString&)>* onStatus = nullptr;
};

// Only what the server said is passed on: the client's lines carry the credentials.
int TraceReplies(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    auto* exchange = static_cast<Exchange*>(userData);
    // The goodbye would hide the reply that made the exchange fail.
    if (type == CURLINFO_HEADER_OUT && size >= 4 && qstrncmp(data, "QUIT", 4) == 0)
        exchange->closing = true;
    if (type != CURLINFO_HEADER_IN || exchange->closing)
        return 0;
    // The data has no terminating zero, so its size goes along. One call can bring several lines,
    // and the last becomes the status.
    const QString text = QString::fromUtf8(data, qsizetype(size));
    for (const QString& line :
        text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        *exchange->status = line;
        if (*exchange->onStatus)
            (*exchange->onStatus)(line);
    }
    return 0;
}

// Makes concurrent first sends wait until the one global initialisation is done.
void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Each call takes a new date, Message-ID and boundaries, so two calls never give the same bytes.
QByteArray SmtpMail::BuildMessage() const
{
    QByteArray head;
    head += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    head += "From: " + AddressHeader(mailFrom) + kCrLf;
    head += "To: " + AddressHeader(sendTo) + kCrLf;
    if (!SplitAddresses(cc).isEmpty())
        head += "Cc: " + AddressHeader(cc) + kCrLf;
    head += "Subject: " + EncodedWords(OneLine(subject)) + kCrLf;
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@"
        + BareAddress(mailFrom).section(QLatin1Char('@'), 1).toUtf8() + ">" + kCrLf;
    // A header with an invalid name is left out without an error.
    for (const Header& header : customHeaders)
        if (ValidHeaderName(header.name))
            head += header.name.toLatin1() + ": " + EncodedWords(OneLine(header.value)) + kCrLf;
    head += "MIME-Version: 1.0" + kCrLf;

    QByteArray body;
    // In multipart/alternative the last part is the preferred one, so the HTML follows the plain
    // text. With both bodies empty, an empty plain text part still goes out.
    if (!htmlBody.isEmpty() && !textBody.isEmpty())
        body = Multipart(
            "alternative", { TextPart("text/plain", textBody), TextPart("text/html", htmlBody) });
    else if (!htmlBody.isEmpty())
        body = TextPart("text/html", htmlBody);
    else
        body = TextPart("text/plain", textBody);

    // The body built so far, itself possibly a multipart, becomes the first part of a
    // multipart/mixed.
    if (!attachments.isEmpty()) {
        QByteArrayList parts { body };
        QMimeDatabase types;
        for (const Attachment& attachment : attachments) {
            QFile file(attachment.filePath);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray name = EncodedWords(OneLine(QFileInfo(file).fileName()));
            parts << "Content-Type: " + types.mimeTypeForFile(attachment.filePath).name().toLatin1()
                    + "; name=\"" + name + "\"" + kCrLf + "Content-Transfer-Encoding: base64"
                    + kCrLf + "Content-Disposition: attachment; filename=\"" + name + "\"" + kCrLf
                    + kCrLf + Base64Lines(file.readAll());
        }
        body = Multipart("mixed", parts);
    }
    return head + body;
}

bool SmtpMail::Send()
{
    mStatus.clear();
    // Returns false so that each failure is a single return statement. The checks before the
    // connection report CURLcode numbers too, so onError sees one number range.
    auto fail = [this](int number, const QString& description) {
        if (onError)
            onError(number, description);
        return false;
    };

    const QString host = server.trimmed();
    if (!ValidHost(host))
        return fail(CURLE_URL_MALFORMAT, QStringLiteral("Invalid SMTP server name: ") + host);
    const QString from = BareAddress(mailFrom);
    QStringList recipients;
    // The envelope decides who gets the mail, so bcc is included here. An address in two lists is
    // added twice.
    for (const QString& list : { sendTo, cc, bcc })
        for (const QString& entry : SplitAddresses(list))
            recipients << BareAddress(entry);
    if (recipients.isEmpty())
        return fail(CURLE_SEND_ERROR, QStringLiteral("No recipient"));
    for (const Attachment& attachment : attachments)
        if (!QFileInfo(attachment.filePath).isReadable())
            return fail(CURLE_READ_ERROR,
                QStringLiteral("Attachment not readable: ") + attachment.filePath);

    InitCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return fail(CURLE_FAILED_INIT, QStringLiteral("curl_easy_init failed"));

    const bool implicitTls = ssl && port == 465;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"))
                               .arg(host)
                               .arg(port)
                               .toUtf8();
    const QByteArray fromBytes = "<" + from.toUtf8() + ">";
    // curl_slist_append copies each text, so the temporaries may go, but libcurl uses the list
    // itself until the transfer is over.
    curl_slist* rcpt = nullptr;
    for (const QString& to : recipients)
        rcpt = curl_slist_append(rcpt, ("<" + to.toUtf8() + ">").constData());
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();
    // libcurl keeps only the addresses of upload, exchange and errorText, so they must outlive the
    // handle.
    Upload upload { BuildMessage() };
    Exchange exchange { false, &mStatus, &onStatusChanged };
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // To libcurl 0 means no limit at all, so zero and negative values become one minute.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout > 0 ? timeout : 60000));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, fromBytes.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // The debug function is called only in verbose mode; without it the status would stay empty.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, TraceReplies);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &exchange);
    if (ssl)
        RequireMailTls(curl);
    if (authType > AuthNone) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
        // Fixes the login mechanism, so libcurl does not choose among those the server offers.
        // Values above AuthLogin all mean PLAIN.
        curl_easy_setopt(
            curl, CURLOPT_LOGIN_OPTIONS, authType == AuthLogin ? "AUTH=LOGIN" : "AUTH=PLAIN");
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    // libcurl may send QUIT as late as this call, so TraceReplies can still run here and exchange
    // must be alive. The handle and list are freed before onError or onSent runs.
    curl_easy_cleanup(curl);

    // errorText stays empty when libcurl has no details; the general text for the code stands in.
    if (code != CURLE_OK)
        return fail(int(code),
            errorText[0] ? QString::fromUtf8(errorText)
                         : QString::fromUtf8(curl_easy_strerror(code)));
    if (onSent)
        onSent();
    return true;
}
