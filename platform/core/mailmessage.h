#pragma once
// A received mail as the import reads it: the decoded subject and the readable text of its
// body, without the header lines.
#include <QByteArray>
#include <QString>

struct MailMessage {
    QString subject; // RFC 2047 encoded words decoded
    // The first text/plain part with its transfer encoding undone and converted from its
    // charset; a mail with HTML alone gives that part with its tags removed.
    QString text;
    QString messageId; // the Message-ID header as sent, angle brackets included; may be empty
};

MailMessage ParseMailMessage(const QByteArray& raw);

namespace mailmessage {

// A header value with its encoded words (=?charset?B|Q?...?=) decoded.
QString DecodeHeader(const QByteArray& value);
// HTML as plain text: tags gone, line breaks for the block ends, entities decoded.
QString HtmlToText(const QString& html);

} // namespace mailmessage
