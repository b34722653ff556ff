/*
 * Builds a throwaway maildir, certificate, password file and configuration in a temporary folder,
 * then runs dovecot in the foreground on them. start() must come first, since it fills in the
 * ports and the certificate path that the accessors return. As root the mailbox is handed to the
 * user nobody, otherwise everything runs under the test's own user. mailbox() asks the server
 * nothing: it reads the mail files from disk. The destructor stops the process before the members,
 * and with them the folder, go away.
 */
#include "pop3serverfixture.h"

#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A port free now; dovecot binds it a moment later, which loopback tests can live with.
quint16 FreePort()
{
    // The probe closes when it goes out of scope, which releases the port for the server to take.
    // 0 means that no port could be had.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool Listening(quint16 port, QProcess& process)
{
    // One deadline covers all attempts, so a port gets at most about a minute. The loop also ends
    // when QProcess no longer reports the process as running.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// True when a user other than the owner may walk down to the folder (every folder above it
// lets others pass).
bool OthersMayWalk(const QString& folder)
{
    // For /tmp/a this checks /tmp/a, /tmp and then /. The break at the root is needed because the
    // parent of / is / again, which would loop forever.
    for (QString path = QDir(folder).absolutePath(); !path.isEmpty();) {
        struct stat info {};
        if (stat(QFile::encodeName(path).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (path == QLatin1String("/"))
            break;
        path = QFileInfo(path).absolutePath();
    }
    return true;
}

// As root dovecot reads the mailbox as nobody, who must be able to walk down to it; a
// clone under /root (0700), whose tests' temporary folder lies in its build, cannot give that.
QString MailboxFolderTemplate()
{
    QString base = QDir::tempPath();
    // Only root needs the switch; an ordinary user reads the mailbox as himself and keeps the
    // configured temporary folder.
    if (geteuid() == 0 && !OthersMayWalk(base))
        base = QStringLiteral("/tmp");
    return base + QStringLiteral("/pop3-XXXXXX");
}

// Dovecot lives in /usr/sbin, which an ordinary user's PATH often lacks.
QString DovecotProgram()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("dovecot"));
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(QStringLiteral("dovecot"),
        { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin") });
}

} // namespace

Pop3ServerFixture::Pop3ServerFixture()
    : m_dir(MailboxFolderTemplate())
{
}

Pop3ServerFixture::~Pop3ServerFixture()
{
    // SIGTERM lets dovecot's master process end its children; SIGKILL follows only after five
    // seconds without an exit. The last wait reaps the killed process.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool Pop3ServerFixture::start(const Options& options)
{
    if (!m_dir.isValid())
        return false;
    const QString root = m_dir.path();
    const QString maildir = m_dir.filePath(QStringLiteral("Maildir"));
    // A maildir consists of these three folders: new for unseen mail, cur for seen mail and tmp
    // for deliveries under way.
    for (const char* sub : { "new", "cur", "tmp" })
        QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub));
    QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("state")));
    // Message 2 becomes new/1000000002.M2P1.test. The number in front keeps its ten digits, so
    // sorting the names as text gives the order of options.messages.
    for (int i = 0; i < options.messages.size(); ++i) {
        // Maildir names sort in delivery order.
        const QString name = QStringLiteral("%1/new/%2.M%3P1.test").arg(maildir).arg(1000000000 + i).arg(i);
        if (!WriteText(name, options.messages[i]))
            return false;
    }

    // The certificate is self-signed, so the file the server presents is also the one a client
    // must trust as its CA.
    m_caFile = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    if (!MakeTestCertificate(m_caFile, key))
        return false;

    // Dovecot serves no mail to root: as root the mail belongs to nobody, and the folder
    // must be readable by dovecot's own users; otherwise everything runs as the test's user.
    const bool root_user = geteuid() == 0;
    // These ids go into the password file below and decide as whom dovecot opens the mailbox.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    QByteArray services;
    if (root_user) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            qWarning("no user nobody for the mailbox");
            return false;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // Only the folders above root are checked here, as QTemporaryDir makes root itself with
        // mode 0700 and the next step opens it.
        if (!OthersMayWalk(QFileInfo(root).absolutePath())) {
            qWarning("the mailbox %s cannot be reached by the user nobody, whom dovecot serves "
                     "root's mail as: a folder above it lets no other user pass",
                qPrintable(root));
            return false;
        }
        QFile::setPermissions(root,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Nobody must own the folders as well as the mails, because moving a mail from new to cur
        // or deleting it writes to the folder.
        for (const QString& path : { maildir, maildir + "/new", maildir + "/cur", maildir + "/tmp" })
            if (chown(QFile::encodeName(path).constData(), uid, gid) != 0)
                return false;
        for (const QString& name : QDir(maildir + "/new").entryList(QDir::Files))
            if (chown(QFile::encodeName(maildir + "/new/" + name).constData(), uid, gid) != 0)
                return false;
    } else {
        const passwd* me = getpwuid(uid);
        const group* myGroup = getgrgid(gid);
        if (!me || !myGroup)
            return false;
        // A process without root rights can neither change its user nor chroot. So dovecot's
        // internal and login users become the test's own user, and the chroot of anvil is emptied.
        services = "default_internal_user = " + QByteArray(me->pw_name) + "\n"
            + "default_internal_group = " + QByteArray(myGroup->gr_name) + "\n"
            + "default_login_user = " + QByteArray(me->pw_name) + "\n"
            + "service anvil {\n  chroot =\n}\n";
    }

    const QString passwdFile = m_dir.filePath(QStringLiteral("passwd"));
    // One line serves as both password and user database, for example
    // office:{PLAIN}secret:1000:1000::/tmp/pop3-Ab12Cd::, with root as the home folder.
    if (!WriteText(passwdFile,
            QStringLiteral("%1:{PLAIN}%2:%3:%4::%5::\n")
                .arg(options.user, options.password)
                .arg(uid)
                .arg(gid)
                .arg(root)
                .toUtf8()))
        return false;
    QFile::setPermissions(passwdFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Both ports are picked before the configuration is put together, because it names them and
    // the clients read them from port() and tlsPort().
    m_port = FreePort();
    m_tlsPort = FreePort();
    const QByteArray dir = QFile::encodeName(root);
    // A "<" before a path makes dovecot take the value from that file. Plaintext logins are
    // allowed so that a test can log in without STLS, and a zero failure delay has a refused login
    // answered at once. The services text is empty when running as root.
    const QByteArray config = "protocols = pop3\n"
                              "listen = 127.0.0.1\n"
                              "base_dir = "
        + dir + "/run\nstate_dir = " + dir + "/state\nlog_path = " + dir
        + "/dovecot.log\n"
          "auth_failure_delay = 0\n"
          "disable_plaintext_auth = no\n"
          "ssl = yes\n"
          "ssl_cert = <"
        + QFile::encodeName(m_caFile) + "\nssl_key = <" + QFile::encodeName(key)
        + "\nmail_location = maildir:" + dir + "/Maildir\n"
        + "passdb {\n  driver = passwd-file\n  args = " + QFile::encodeName(passwdFile)
        + "\n}\nuserdb {\n  driver = passwd-file\n  args = " + QFile::encodeName(passwdFile)
        + "\n}\n" + services + "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = "
        + QByteArray::number(m_port) + "\n  }\n  inet_listener pop3s {\n    port = "
        + QByteArray::number(m_tlsPort) + "\n  }\n}\n";
    const QString configFile = m_dir.filePath(QStringLiteral("dovecot.conf"));
    if (!WriteText(configFile, config))
        return false;

    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString dovecot = DovecotProgram();
    if (dovecot.isEmpty()) {
        qWarning("dovecot is not installed (tools/install-deps installs it)");
        return false;
    }
    // -F keeps dovecot in the foreground. Without it the started process would fork and exit, and
    // m_process would no longer stand for the server.
    m_process.start(dovecot, { "-F", "-c", configFile });
    if (!m_process.waitForStarted(5000) || !Listening(m_port, m_process)
        || !Listening(m_tlsPort, m_process)) {
        qWarning("the POP3 server did not come up");
        // The log lies in the temporary folder and vanishes with it, so its text is copied to the
        // test's output now.
        QFile log(m_dir.filePath(QStringLiteral("dovecot.log")));
        if (log.open(QIODevice::ReadOnly))
            qWarning("%s", log.readAll().constData());
        return false;
    }
    return true;
}

// POP3 removes deleted mails only when the session ends with QUIT, so until then they can still
// show up here.
QByteArrayList Pop3ServerFixture::mailbox() const
{
    QByteArrayList mails;
    // Full paths are collected but compared by file name alone; comparing whole paths would put
    // everything in cur before everything in new.
    QStringList paths;
    for (const char* sub : { "new", "cur" }) {
        const QDir folder(m_dir.filePath(QStringLiteral("Maildir/") + QLatin1String(sub)));
        for (const QString& name : folder.entryList(QDir::Files))
            paths << folder.filePath(name);
    }
    // Dovecot moves a read mail to cur with flags after its name; the name keeps the order.
    std::sort(paths.begin(), paths.end(),
        [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            mails << file.readAll();
    }
    return mails;
}
