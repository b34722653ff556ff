#pragma once
// The SMTP client every mail of the program leaves through, on libcurl. One object per
// message: fill it, Send() once (again for a copy), throw it away. Send() returns when the
// exchange is over; the callbacks run during it, on the caller's thread.
//
// With Ssl on, port 465 speaks TLS from the first byte and every other port must offer
// STARTTLS; with Ssl off the mail goes as plain SMTP. The server certificate is checked
// against the system's CAs and the file [Installation] MailCAFile, when it names one.
//
// The status carries the server's reply lines only, never the client's: those hold the
// password while authenticating, and the status ends up in logs and status boxes.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SmtpMail {
public:
    enum AuthKind { AuthNone = 0, AuthLogin = 1, AuthPlain = 2 };

    struct Attachment {
        QString filePath;
    };
    struct Header {
        QString name;
        QString value;
    };

    QString userName;
    QString password;
    QString authServer; // kept for callers that set it; the server itself authenticates
    int port = 25;
    int authType = AuthNone;
    bool ssl = false;
    QString server;
    QString mailFrom; // "address" or "name <address>"
    QString sendTo; // one or more addresses, separated by ";" or ","
    QString cc;
    QString bcc;
    QString subject;
    QString htmlBody;
    QString textBody;
    int timeout = 60000; // milliseconds, for the whole exchange
    QList<Attachment> attachments;
    QList<Header> customHeaders;

    // The server's last reply line, e.g. "250 2.0.0 Ok: queued".
    QString status() const { return mStatus; }

    std::function<void(const QString& status)> onStatusChanged;
    std::function<void(int number, const QString& description)> onError;
    std::function<void()> onSent;

    // Sends the message; true when the server took it (and onSent ran).
    bool Send();

    // The message as it goes after DATA, CRLF line ends, no envelope.
    QByteArray BuildMessage() const;

private:
    QString mStatus;
};

namespace smtpmail {

// The bare address of "name <address>" or of a plain address, trimmed.
QString BareAddress(const QString& text);

// The first address of the list that is no e-mail address (one "@" with text on both sides,
// no blank), as written; empty when every one is.
QString FirstNonAddress(const QString& list);

// The addresses of a list separated by ";" or "," (outside quotes and angle brackets),
// each trimmed and empty ones dropped, as written.
QStringList SplitAddresses(const QString& text);

} // namespace smtpmail
