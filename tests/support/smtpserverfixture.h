#pragma once
// A real SMTP server on loopback for mail tests: Debian's aiosmtpd, started by the test.
//
//     SmtpServerFixture smtp;
//     QVERIFY(smtp.start({ .security = SmtpServerFixture::StartTls, .user = "u", .password = "p"
//     })); installation::SetValue("Installation", "MailCAFile", smtp.caFile());
//     ... send to 127.0.0.1:smtp.port() ...
//     const auto mails = smtp.messages(); // decoded, in arrival order
//
// The destructor stops the server.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SmtpServerFixture {
public:
    enum Security { Plain, StartTls, ImplicitTls };
    struct Options {
        Security security = Plain;
        QString user {}; // with a user, AUTH LOGIN and PLAIN are offered and required
        QString password {};
        QStringList reject {}; // recipients answered 550
        quint16 port = 0; // 0: any free port
    };
    struct Message {
        QString from; // MAIL FROM
        QStringList to; // RCPT TO, in order
        QString subject;
        QString html;
        QString text;
        QStringList attachments; // file names
        QMap<QString, QString> headers; // decoded, first of each name
        QByteArray raw;
    };

    SmtpServerFixture() = default;
    ~SmtpServerFixture();
    SmtpServerFixture(const SmtpServerFixture&) = delete;
    SmtpServerFixture& operator=(const SmtpServerFixture&) = delete;

    // False, with a qWarning, when the server does not come up.
    bool start(const Options& options);
    quint16 port() const { return m_port; }
    // The server's self-signed certificate (PEM), to be trusted as a CA; empty for Plain.
    QString caFile() const { return m_caFile; }
    QList<Message> messages() const;
    // The logins the server saw, "user:ok" or "user:refused".
    QStringList logins() const;

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_caFile;
    quint16 m_port = 0;
};
