/*
 * Sends mails through SmtpMail to an SMTP server fixture on the loopback address and compares what
 * the client reported with what the server received. A test starts a fixture with its options,
 * fills a mail from Basic, changes the fields it is about and passes it to SendWith, which turns
 * the callbacks into a plain record. The checks then read that record, the mail's last status and
 * the fixture's messages. The CA file is an installation setting shared by the tests, so the tests
 * that depend on it set it before they send.
 */
#include "installation.h"
#include "smtpmail.h"
#include "smtpserverfixture.h"
#include "testenv.h"

#include <QTcpServer>

namespace {

const QString kUser = QStringLiteral("office");
const QString kPassword = QStringLiteral("S3cret-pw!");

// What one Send told its caller: the return value beside the events, so that a test can check that
// the two agree.
struct Run {
    bool result = false;
    bool sent = false;
    QStringList statuses;
    QStringList errors;
};

// The handlers must be in place before Send, since they are the source of everything in the record
// but the result. An error is kept as "number: text", so one string shows both when a check fails.
Run SendWith(SmtpMail& mail)
{
    Run run;
    mail.onStatusChanged = [&](const QString& s) { run.statuses << s; };
    mail.onError = [&](int n, const QString& d) { run.errors << QString::number(n) + ": " + d; };
    mail.onSent = [&] { run.sent = true; };
    run.result = mail.Send();
    return run;
}

// A mail that is complete but for its login: security and authentication stay at the defaults of
// SmtpMail until a test sets them. The timeout is in the mail itself, so a server that stops
// answering ends in an error and not in a hanging test.
SmtpMail Basic(quint16 port)
{
    SmtpMail mail;
    mail.server = QStringLiteral("127.0.0.1");
    mail.port = port;
    mail.mailFrom = QStringLiteral("Office <office@example.com>");
    mail.sendTo = QStringLiteral("Ann Lee <ann@example.com>");
    mail.subject = QStringLiteral("Hello");
    mail.htmlBody = QStringLiteral("<p>Hi</p>");
    mail.timeout = 15000;
    return mail;
}

// Nothing the client said may show: neither the password nor the AUTH lines that carry it.
void VerifyNoSecret(const QStringList& lines)
{
    // AUTH PLAIN sends NUL, user, NUL, password as one base64 text. The bytes are joined piece by
    // piece because a NUL inside a C string literal would end it. Here 1 + 6 + 1 + 10 = 18 bytes
    // give 24 characters without padding.
    const QString plain = QString::fromLatin1(
        QByteArray(QByteArray(1, '\0') + kUser.toUtf8() + '\0' + kPassword.toUtf8()).toBase64());
    // AUTH LOGIN sends the password in a line of its own, so its base64 differs from the one
    // inside the PLAIN text and has to be looked for separately.
    const QString login = QString::fromLatin1(kPassword.toUtf8().toBase64());
    for (const QString& line : lines) {
        // A failing QVERIFY2 returns from this helper alone: the test is marked as failed, but its
        // caller goes on with the next line.
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
        QVERIFY2(!line.contains(plain) && !line.contains(login), qPrintable(line));
        QVERIFY2(!line.startsWith(QLatin1String("AUTH")), qPrintable(line));
    }
}

} // namespace

class TestSmtpMail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The enum values travel as int, which QFETCH can read without the enums being registered as
    // metatypes.
    void sendsInEachSecurityAndAuthentication_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("auth");
        QTest::newRow("plain, no login")
            << int(SmtpServerFixture::Plain) << int(SmtpMail::AuthNone);
        QTest::newRow("plain, LOGIN") << int(SmtpServerFixture::Plain) << int(SmtpMail::AuthLogin);
        QTest::newRow("STARTTLS, LOGIN")
            << int(SmtpServerFixture::StartTls) << int(SmtpMail::AuthLogin);
        QTest::newRow("STARTTLS, PLAIN")
            << int(SmtpServerFixture::StartTls) << int(SmtpMail::AuthPlain);
        QTest::newRow("implicit TLS on 465, PLAIN")
            << int(SmtpServerFixture::ImplicitTls) << int(SmtpMail::AuthPlain);
    }
    void sendsInEachSecurityAndAuthentication()
    {
        QFETCH(int, security);
        QFETCH(int, auth);
        SmtpServerFixture smtp;
        SmtpServerFixture::Options options;
        options.security = SmtpServerFixture::Security(security);
        if (auth != SmtpMail::AuthNone) {
            options.user = kUser;
            options.password = kPassword;
        }
        // Implicit TLS is tried on its well-known port; the other rows keep the port of the
        // default options.
        if (options.security == SmtpServerFixture::ImplicitTls)
            options.port = 465;
        // A fixed port can be taken, or closed to an ordinary user, which says nothing about the
        // mail code: that row is skipped. With any other port a server that does not start is a
        // failure.
        if (!smtp.start(options)) {
            if (options.port == 465)
                QSKIP("port 465 is not free here");
            QFAIL("no SMTP server");
        }
        // The client has to know the fixture's CA before it sends, or the TLS rows would end like
        // the "untrusted" fault below.
        installation::SetValue("Installation", "MailCAFile", smtp.caFile());

        SmtpMail mail = Basic(smtp.port());
        // One flag stands for both kinds of TLS. Between the STARTTLS and the implicit rows the
        // mail differs in its port, so the client has to choose the kind without being told.
        mail.ssl = options.security != SmtpServerFixture::Plain;
        mail.authType = auth;
        // The login is filled in for the row without authentication too, where it must not get in
        // the way of sending.
        mail.userName = kUser;
        mail.password = kPassword;
        const Run run = SendWith(mail);

        QVERIFY2(run.result && run.sent, qPrintable(run.errors.join('\n')));
        QVERIFY(run.errors.isEmpty());
        // The last status has to be the server's acceptance of the message. A goodbye reply (221)
        // taken over after it would break this check.
        QVERIFY(mail.status().startsWith(QLatin1String("250")));
        // A status is a server reply: three digits, then a blank, or a hyphen when more lines of
        // the same reply follow. "250-SIZE" and "250 OK" match; a command of the client such as
        // "EHLO" does not.
        static const QRegularExpression replyCode(QStringLiteral("^[2-5][0-9][0-9][ -]"));
        for (const QString& s : run.statuses)
            QVERIFY2(replyCode.match(s).hasMatch(), qPrintable(s));
        // 354 is the go-ahead for the message text, in the middle of the dialogue: finding it
        // shows that replies along the way are reported, not just the final one.
        QVERIFY(std::any_of(run.statuses.begin(), run.statuses.end(),
            [](const QString& s) { return s.startsWith(QLatin1String("354 ")); }));
        VerifyNoSecret(run.statuses);
        // The whole list is compared, so a second login attempt would fail the test even if it
        // succeeded.
        if (auth != SmtpMail::AuthNone)
            QCOMPARE(smtp.logins(), QStringList { kUser + ":ok" });

        // From and to are the envelope's addresses, which must come without the display names that
        // Basic gives them.
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].from, QStringLiteral("office@example.com"));
        QCOMPARE(mails[0].to, QStringList { "ann@example.com" });
        QCOMPARE(mails[0].subject, QStringLiteral("Hello"));
        QCOMPARE(mails[0].html.trimmed(), QStringLiteral("<p>Hi</p>"));
    }

    // The fault is a keyword that the test body turns into server options or mail fields. An empty
    // reply code leaves the last status unchecked, as with no server at all, where no reply can
    // come.
    void failuresReachTheErrorEvent_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("replyCode"); // the last status, empty: any
        QTest::newRow("recipient refused") << "reject"
                                           << "550";
        QTest::newRow("wrong password") << "password"
                                        << "535";
        QTest::newRow("SSL on, server without STARTTLS") << "nostarttls"
                                                         << "";
        // The server agrees to STARTTLS with 220 and the handshake fails after that, so 220 is the
        // last reply the client can have read.
        QTest::newRow("certificate of an unknown CA") << "untrusted"
                                                      << "220";
        QTest::newRow("no server listening") << "closed"
                                             << "";
    }
    void failuresReachTheErrorEvent()
    {
        QFETCH(QString, fault);
        QFETCH(QString, replyCode);
        SmtpServerFixture smtp;
        SmtpServerFixture::Options options;
        options.user = kUser;
        options.password = kPassword;
        if (fault == "reject")
            options.reject = QStringList { "ann@example.com" };
        // The "nostarttls" row needs no option here: it asks for SSL from a server left at its
        // default security.
        if (fault == "untrusted")
            options.security = SmtpServerFixture::StartTls;
        QVERIFY(smtp.start(options));
        // Settings outlive a test, and the sending test stored the fixture's CA here. Left in
        // place, it would make the "untrusted" certificate a known one.
        installation::SetValue("Installation", "MailCAFile", QString());

        SmtpMail mail = Basic(smtp.port());
        mail.authType = SmtpMail::AuthLogin;
        mail.userName = kUser;
        mail.password = fault == "password" ? QStringLiteral("wrong") : kPassword;
        mail.ssl = fault == "nostarttls" || fault == "untrusted";
        // Listening for a moment gets a free port from the system; after the close nobody answers
        // there. The fixture keeps running on its own port, so the check for received messages
        // still has a server to ask.
        if (fault == "closed") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            mail.port = probe.serverPort();
            probe.close();
        }
        const Run run = SendWith(mail);

        QVERIFY(!run.result);
        QVERIFY(!run.sent);
        // One failure, one event: a refused recipient must not be followed by a second error for
        // the broken-off dialogue.
        QCOMPARE(run.errors.size(), 1);
        if (!replyCode.isEmpty())
            QVERIFY2(mail.status().startsWith(replyCode), qPrintable(mail.status()));
        QVERIFY(smtp.messages().isEmpty());
        // The errors are searched as well, since an error text could quote the command that
        // failed.
        VerifyNoSecret(run.statuses + run.errors);
    }

    // One mail with every awkward part at once, read back from what the server received:
    // recipients, subject, both bodies, headers and the attachment's name.
    void messageCarriesEveryPart()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        const QString attachmentPath = testenv::Dir() + "/Invoice #1001.pdf";
        QFile attachment(attachmentPath);
        QVERIFY(attachment.open(QIODevice::WriteOnly));
        attachment.write("%PDF-1.4 test");
        attachment.close();

        SmtpMail mail = Basic(smtp.port());
        // The semicolon separates recipients, while the comma inside the quotes belongs to the
        // name. The field therefore holds two addresses, not three.
        mail.sendTo = QStringLiteral("ann@example.com; \"Lee, Bob\" <bob@example.com>");
        mail.cc = QStringLiteral("Carl <carl@example.com>");
        mail.bcc = QStringLiteral("dana@example.com");
        // A line break typed into the subject must not start a header of its own.
        mail.subject = QStringLiteral("Réservation 12\r\nBcc: eve@example.com");
        // A line holding a single dot ends an SMTP message, so the sender has to double leading
        // dots: "." goes out as ".." and ".line" as "..line". Without that the body would stop
        // after its first line.
        mail.htmlBody = QStringLiteral("<b>Gruß</b>\n.\n.line");
        mail.textBody = QStringLiteral("Gruß");
        mail.attachments << SmtpMail::Attachment { attachmentPath };
        // A header name cannot contain a blank. The second header is expected to be dropped while
        // the mail still goes out with the first.
        mail.customHeaders << SmtpMail::Header { "X-Account", "A-17" }
                           << SmtpMail::Header { "Bad Name", "x" };
        const Run run = SendWith(mail);
        QVERIFY2(run.result, qPrintable(run.errors.join('\n')));

        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        const auto& m = mails[0];
        // The envelope lists To, Cc and Bcc recipients in that order. The blind copy is delivered
        // through it alone, which is why the checks below look for its address in the raw message.
        QCOMPARE(m.to,
            QStringList(
                { "ann@example.com", "bob@example.com", "carl@example.com", "dana@example.com" }));
        // The two characters CR LF have become one blank, so the typed "Bcc:" stays part of the
        // subject's text.
        QCOMPARE(m.subject, QStringLiteral("Réservation 12 Bcc: eve@example.com"));
        QVERIFY(!m.headers.contains("Bcc"));
        QVERIFY(!m.raw.contains("dana@"));
        QCOMPARE(m.headers.value("Cc"), QStringLiteral("Carl <carl@example.com>"));
        QCOMPARE(m.headers.value("X-Account"), QStringLiteral("A-17"));
        QVERIFY(!m.headers.contains("Bad Name"));
        QCOMPARE(m.html, QStringLiteral("<b>Gruß</b>\n.\n.line"));
        QCOMPARE(m.text, QStringLiteral("Gruß"));
        QCOMPARE(m.attachments, QStringList { "Invoice #1001.pdf" });
    }

    // A file that cannot be read stops the whole mail: the recipient must not get a message that
    // lacks its attachment.
    void missingAttachmentSendsNothing()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        SmtpMail mail = Basic(smtp.port());
        mail.attachments << SmtpMail::Attachment { testenv::Dir() + "/gone.pdf" };
        const Run run = SendWith(mail);
        QVERIFY(!run.result);
        QCOMPARE(run.errors.size(), 1);
        QVERIFY(smtp.messages().isEmpty());
    }

    void bareAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bare");
        QTest::newRow("plain") << " ann@example.com "
                               << "ann@example.com";
        QTest::newRow("name and address") << "Ann Lee <ann@example.com>"
                                          << "ann@example.com";
        // The "<" inside the quotes is part of the name. A search for the first "<" would cut the
        // address out of the wrong place.
        QTest::newRow("quoted name with <") << "\"a<b\" <ann@example.com>"
                                            << "ann@example.com";
    }
    void bareAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, bare);
        QCOMPARE(smtpmail::BareAddress(text), bare);
    }
};

TAVELLE_TEST_MAIN(TestSmtpMail)
#include "tst_smtpmail.moc"
