#pragma once
// A real POP3 server on loopback for the mailbox tests: Debian's dovecot, started by the
// test with a configuration of its own in a temporary folder.
//
//     Pop3ServerFixture pop3;
//     QVERIFY(pop3.start({ .user = "office", .password = "secret",
//         .messages = { rawMail1, rawMail2 } }));
//     installation::SetValue("Installation", "MailCAFile", pop3.caFile());
//     ... read 127.0.0.1:pop3.port() (plain and STLS) or pop3.tlsPort() (implicit TLS) ...
//     const auto left = pop3.mailbox(); // the messages still there, in delivery order
//
// The destructor stops the server.
#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Pop3ServerFixture {
public:
    struct Options {
        QString user;
        QString password;
        QByteArrayList messages; // whole mails, CR LF line ends
    };

    Pop3ServerFixture();
    ~Pop3ServerFixture();
    Pop3ServerFixture(const Pop3ServerFixture&) = delete;
    Pop3ServerFixture& operator=(const Pop3ServerFixture&) = delete;

    // False, with a qWarning, when the server does not come up.
    bool start(const Options& options);
    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    // The server's self-signed certificate (PEM), to be trusted as a CA.
    QString caFile() const { return m_caFile; }
    // The mails left in the mailbox, in delivery order.
    QByteArrayList mailbox() const;

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_caFile;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
};
