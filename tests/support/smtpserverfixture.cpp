/*
 * Writes a small Python mail server to a temporary folder, runs it with aiosmtpd and reads back
 * what it received. The two processes share no memory: options go over as arguments, the port
 * comes back on standard output, and mails and logins come back as files in the mail folder. The
 * server writes a mail's file before it acknowledges the mail, so messages() finds every mail
 * whose sender has seen the 250 reply.
 */
#include "smtpserverfixture.h"

#include "serverprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Each accepted message is written decoded to NNNN.json; each login to logins.txt.
const char kServer[] = R"PY(
import asyncio, email, email.policy, json, logging, os, ssl, sys, warnings
warnings.simplefilter('ignore')
logging.disable(logging.WARNING)
from aiosmtpd.smtp import SMTP, AuthResult

out, security, cert, key, user, password, port = sys.argv[1:8]
reject = set(a.lower() for a in sys.argv[8:])

class Handler:
    count = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in reject:
            return '550 5.1.1 Recipient address rejected'
        envelope.rcpt_tos.append(address)
        return '250 2.1.5 Ok'
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        def part(kind):
            p = msg.get_body((kind,))
            return p.get_content() if p is not None and p.get_content_type() == 'text/' + kind else ''
        headers = {}
        for k, v in msg.items():
            headers.setdefault(k, str(v))
        Handler.count += 1
        record = {'from': envelope.mail_from, 'to': envelope.rcpt_tos,
                  'subject': str(msg.get('Subject', '')), 'html': part('html'), 'text': part('plain'),
                  'attachments': [a.get_filename() for a in msg.iter_attachments()],
                  'headers': headers, 'raw': envelope.original_content.decode('latin-1')}
        with open(os.path.join(out, '%04d.json' % Handler.count), 'w') as f:
            json.dump(record, f)
        return '250 2.0.0 Ok: queued'

def authenticator(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode()
    ok = login == user and auth_data.password.decode() == password
    with open(os.path.join(out, 'logins.txt'), 'a') as f:
        f.write('%s:%s\n' % (login, 'ok' if ok else 'refused'))
    return AuthResult(success=ok, handled=False)

context = None
if security != 'plain':
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

def factory():
    kwargs = dict(hostname='localhost', auth_require_tls=False)
    if user:
        kwargs.update(authenticator=authenticator, auth_required=True)
    if security == 'starttls':
        kwargs.update(tls_context=context, require_starttls=True)
    return SMTP(Handler(), **kwargs)

async def main():
    srv = await asyncio.get_running_loop().create_server(
        factory, '127.0.0.1', int(port), ssl=context if security == 'tls' else None)
    print('PORT', srv.sockets[0].getsockname()[1], flush=True)
    await srv.serve_forever()

asyncio.run(main())
)PY";

QString SystemPython()
{
    // The test needs Debian's interpreter, which has the aiosmtpd package.
    return QFile::exists(QStringLiteral("/usr/bin/python3"))
        ? QStringLiteral("/usr/bin/python3")
        : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace

SmtpServerFixture::~SmtpServerFixture()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The wait reaps the killed process before the members are destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SmtpServerFixture::start(const Options& options)
{
    if (!m_dir.isValid())
        return false;
    const QString script = m_dir.filePath(QStringLiteral("smtpserver.py"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(kServer) < 0)
        return false;
    // Closing flushes the script to disk before the interpreter opens it.
    file.close();
    const QString mail = m_dir.filePath(QStringLiteral("mail"));
    // The script opens its files in this folder without creating it, so it has to exist before the
    // first mail or login.
    QDir().mkpath(mail);

    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    // A plain server loads no certificate, so none is made and m_caFile stays as it was. The two
    // paths are passed all the same, which keeps the later arguments in their places.
    if (options.security != Plain) {
        if (!MakeTestCertificate(cert, key))
            return false;
        m_caFile = cert;
    }
    const char* security = options.security == Plain ? "plain"
        : options.security == StartTls               ? "starttls"
                                                     : "tls";
    // The order must match the unpacking of sys.argv[1:8] in the script. An empty user turns
    // authentication off, and port 0 lets the system choose one.
    QStringList arguments { script, mail, QLatin1String(security), cert, key, options.user,
        options.password, QString::number(options.port) };
    // The refused recipients come last because the script takes everything from argv[8] on as
    // addresses; it compares them without regard to case.
    arguments += options.reject;
    const QByteArray line = StartServerProcess(m_process, SystemPython(), arguments, "SMTP");
    // "PORT 40025" gives 40025. An empty line, returned when the server did not come up, gives 0
    // and so false.
    m_port = quint16(line.split(' ').value(1).toUInt());
    return m_port != 0;
}

QList<SmtpServerFixture::Message> SmtpServerFixture::messages() const
{
    QList<Message> list;
    const QDir mail(m_dir.filePath(QStringLiteral("mail")));
    // Names are padded to four digits, 0001.json before 0010.json, so sorting by name gives the
    // order of arrival up to 9999 mails. The filter leaves out logins.txt, which lies in the same
    // folder.
    for (const QString& name :
        mail.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        QFile file(mail.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        Message m;
        m.from = o.value("from").toString();
        // Only accepted recipients are listed, as the script adds an address after checking it
        // against the refused ones.
        for (const auto& v : o.value("to").toArray())
            m.to << v.toString();
        m.subject = o.value("subject").toString();
        // html and text are empty when the mail has no such part.
        m.html = o.value("html").toString();
        m.text = o.value("text").toString();
        for (const auto& v : o.value("attachments").toArray())
            m.attachments << v.toString();
        // Of a header that occurs several times, the script records the first value.
        const QJsonObject headers = o.value("headers").toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            m.headers.insert(it.key(), it.value().toString());
        // The script decoded the mail as Latin-1, one character for each byte, so this gives back
        // the exact bytes received.
        m.raw = o.value("raw").toString().toLatin1();
        list << m;
    }
    return list;
}

QStringList SmtpServerFixture::logins() const
{
    // The file appears with the first login attempt; before that the list is empty. An entry reads
    // "office:ok" or "office:refused".
    QFile file(m_dir.filePath(QStringLiteral("mail/logins.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
