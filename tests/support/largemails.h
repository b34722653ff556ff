#pragma once
// Received mails of the sizes a web-order mailbox can hold, for the mail reader's test
// and benchmark: HTML full of unclosed "<script" tags, a multipart mail of many parts
// whose text part comes last, and a large plain body.
#include <QByteArray>

namespace largemails {

// One block of the HTML mail; its "<script" is never closed.
inline const QByteArray kScriptBlock = "<div class=x><script>var n = 1;</div>\r\n";

inline QByteArray UnclosedScriptHtml(qsizetype bytes)
{
    QByteArray mail = "Subject: Order\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                      "<html><body><p>Name: Ann</p>";
    while (mail.size() < bytes)
        mail += kScriptBlock;
    return mail + "</body></html>\r\n";
}

inline QByteArray ManyParts(int parts)
{
    QByteArray mail = "Subject: Order\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (int i = 1; i < parts; ++i)
        mail += "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Part "
            + QByteArray::number(i) + "</p>\r\n";
    return mail + "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nName: Ann\r\n--b--\r\n";
}

inline const QByteArray kPlainLine = "Name: Ann Smith, 1 King St W, Toronto\r\n";

inline QByteArray LargePlain(qsizetype bytes)
{
    QByteArray mail = "Subject: Order\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    mail.reserve(bytes + kPlainLine.size());
    while (mail.size() < bytes)
        mail += kPlainLine;
    return mail;
}

} // namespace largemails
