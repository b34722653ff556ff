#pragma once
// The POP3 mailbox of the web-order import, on libcurl: one connection and one login from
// Open to Close, so the message numbers stay those of the login and the deletions are
// committed together by the QUIT of Close. A connection that breaks off is never opened
// again behind the caller's back: the marks of the lost session are void.
//
// Port 995 speaks TLS from the first byte; on any other port ssl asks for STLS. The server
// certificate is checked against the system's CAs and [Installation] MailCAFile, as for
// outgoing mail. Status lines never carry the password or the login exchange.
#include "mailmessage.h"

#include <QString>
#include <functional>
#include <optional>

class Pop3Session {
public:
    // Status types of onStatusChanged.
    enum StatusType { StatusReceived = 1, StatusSent = 2, StatusInfo = 4, StatusError = 8 };
    // The error of a connection or login that failed.
    static constexpr int kErrorConnectFailed = 12009;

    Pop3Session() = default;
    ~Pop3Session(); // closes, committing the deletions
    Pop3Session(const Pop3Session&) = delete;
    Pop3Session& operator=(const Pop3Session&) = delete;

    bool ssl = false;
    int timeout = 60000; // milliseconds, for each command

    std::function<void()> onConnected;
    std::function<void()> onClosed;
    std::function<void(int number, const QString& description)> onError;
    std::function<void(const QString& status, int type)> onStatusChanged;

    // Connects and logs in; false after onError with kErrorConnectFailed.
    bool Open(const QString& server, int port, const QString& user, const QString& password);
    bool IsConnected() const { return m_curl != nullptr; }
    // The number of messages; -1 after onError.
    int MessageCount();
    // Message number (1 to the count); none after onError.
    std::optional<MailMessage> Message(int number);
    // Marks the message for deletion at Close; false after onError.
    bool Delete(int number);
    // Ends the login; the marked messages are gone once the server acknowledged the QUIT.
    // False when deletions were marked and the server did not acknowledge it.
    bool Close();

private:
    struct Reply;
    bool perform(const QByteArray& path, const char* command, Reply& reply);
    void status(const QString& text, int type);
    void fail(int number, const QString& description);

    void* m_curl = nullptr;
    QByteArray m_base; // pop3[s]://host:port
    QByteArray m_user;
    QByteArray m_password;
    bool m_deletions = false;
    QString m_lastLine;
    std::function<void(const QString&, int)> m_trace; // the connection's lines
};
