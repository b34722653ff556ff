// cardservice --data DIR [--listen HOST:PORT] [--settings FILE]
// cardservice --data DIR --adopt FILE --company ID
// The office's card processor stand-in: one for every station of its companies.
#include "cardprocessorbook.h"
#include "installation.h"
#include "processorserver.h"
#include "servicecertificate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The returned 2 becomes the exit status for a command line that cannot be used; a failure while
// running exits with 1.
int Usage()
{
    std::fprintf(stderr,
        "usage: cardservice --data DIR [--listen 127.0.0.1:PORT] [--settings FILE]\n"
        "       cardservice --data DIR --adopt STATION-VAULT-FILE --company ID\n");
    return 2;
}

// One processor a data folder: two would each decide on rows the other is changing. The
// lock goes with the process, however it ends.
bool LockFolder(const QString& data)
{
    const QByteArray path = QFile::encodeName(data + QStringLiteral("/CardProcessor.lock"));
    // Opened without truncating, since the file may hold the running processor's number, which the
    // refusal below prints. Close-on-exec matters because a started program that inherited the
    // descriptor would keep the lock after this process ended.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Zeroed and read one byte short, so the text stays terminated: "4711\n" prints as 4711,
        // an empty file as "?".
        char holder[32] = {};
        if (fd >= 0 && ::pread(fd, holder, sizeof holder - 1, 0) > 0)
            holder[std::strcspn(holder, "\r\n")] = '\0'; // the number without its line end
        std::fprintf(stderr,
            "cardservice: another card processor uses %s (process %s): one processor a data "
            "folder; stop that one first\n",
            qPrintable(data), holder[0] ? holder : "?");
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Written only once the lock is held. The number serves the message alone: a failed write does
    // not stop the start, and a file left by an ended process does not block one.
    if (::ftruncate(fd, 0) == 0)
        [[maybe_unused]] const auto wrote = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    return true; // held open until the process ends
}

// The operator takes a station's vault of before the office processor in, once.
int Adopt(const QString& data, const QString& file, const QString& company)
{
    if (!cardprocessor::IsCompanyId(company)) {
        std::fprintf(stderr, "cardservice: --company wants the company id the station worked for\n");
        return 2;
    }
    // No value means unreadable, an empty text means no rows. The separate existence test makes a
    // mistyped path an error, whatever the reader returned for it.
    const std::optional<QString> rows = cardprocessor::StationVaultRows(file);
    if (!rows || !QFile::exists(file)) {
        std::fprintf(stderr, "cardservice: %s cannot be read whole: nothing was taken\n", qPrintable(file));
        return 1;
    }
    if (rows->isEmpty()) {
        std::printf("%s holds no card and no sale: nothing to take\n", qPrintable(file));
        return 0;
    }
    // The same file ProcessorServer opens in this folder, so the rows taken here are in the record
    // it answers from.
    cardprocessor::Book book(data + QStringLiteral("/CardProcessor.db"));
    const cardprocessor::AdoptReport report = book.adopt(company, *rows);
    if (!report.error.isEmpty()) {
        std::fprintf(stderr, "cardservice: nothing was taken: %s\n", qPrintable(report.error));
        return 1;
    }
    if (report.already) {
        std::printf("%s was taken in for %s before: nothing was taken again\n", qPrintable(file),
            qPrintable(company));
        return 0;
    }
    for (const QString& line : report.lines)
        std::printf("%s\n", qPrintable(line));
    // Rows left out do not change the exit status: it is still 0, and only the printed lines tell
    // which they were.
    std::printf("%s for %s: %d rows taken, %d held already, %d left out\n", qPrintable(file),
        qPrintable(company), report.taken, report.held, report.skipped);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString data;
    QString listen = QStringLiteral("127.0.0.1:26");
    QString settings;
    QString adopt;
    QString company;
    const QStringList args = app.arguments();
    // An option takes the next argument whatever it looks like, and a repeated one keeps its last
    // value. An option at the very end has no value and falls through to the usage text.
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == u"--data" && hasValue)
            data = args[++i];
        else if (args[i] == u"--listen" && hasValue)
            listen = args[++i];
        else if (args[i] == u"--settings" && hasValue)
            settings = args[++i];
        else if (args[i] == u"--adopt" && hasValue)
            adopt = args[++i];
        else if (args[i] == u"--company" && hasValue)
            company = args[++i];
        else
            return Usage();
    }
    // --adopt and --company go together: either one alone is refused.
    if (data.isEmpty() || adopt.isEmpty() != company.isEmpty())
        return Usage();
    if (!settings.isEmpty())
        installation::UseFile(settings);
    // Split at the last colon, so an IPv6 host keeps its own: "::1:8443" gives host "::1" and port
    // 8443. A host name is refused, as QHostAddress parses only addresses.
    const qsizetype colon = listen.lastIndexOf(u':');
    bool numeric = false;
    const uint port = listen.mid(colon + 1).toUInt(&numeric);
    const QHostAddress host(listen.left(colon));
    if (colon <= 0 || !numeric || port > 65535 || host.isNull()) {
        std::fprintf(stderr, "cardservice: --listen wants HOST:PORT, not %s\n", qPrintable(listen));
        return 2;
    }
    // The vault is the office's: only this user reads its folder and files, at every start.
    umask(077);
    if (!QDir().mkpath(data)) {
        std::fprintf(stderr, "cardservice: cannot make %s\n", qPrintable(data));
        return 1;
    }
    // The umask shapes only what is newly made; a folder that already existed needs its mode set
    // here.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    data = QDir(data).absolutePath();
    if (!adopt.isEmpty())
        return Adopt(data, adopt, company);
    // Locked before the certificate and the record are touched, so a second processor stops
    // without changing either.
    if (!LockFolder(data))
        return 1;
    // Each company's card key is derived from the office's signing parts: the shipped ones,
    // which every installation holds, would let anyone sign as any company.
    if (const QString problem = installation::SigningPartsProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "cardservice: %s; it does not start\n", qPrintable(problem));
        return 1;
    }
    // Read once and copied into the server, so a changed setting counts from the next start.
    const QString prefix = installation::Setting(QStringLiteral("SignaturePrefix"));
    const QString suffix = installation::Setting(QStringLiteral("SignatureSuffix"));
    ServiceCertificate certificate;
    QString error;
    if (!LoadOrMakeCertificate(
            data, QStringLiteral("processor"), QStringLiteral("tavelle card processor"), certificate, error)) {
        std::fprintf(stderr, "cardservice: %s\n", qPrintable(error));
        return 1;
    }
    ProcessorServer server(data, prefix, suffix);
    // Without a certificate the server drops TLS connections, and it answers plain requests only
    // from this computer.
    server.useCertificate(certificate.certificate, certificate.key);
    // This opens the record before the port, so the reason printed may come from either.
    if (!server.listen(host, quint16(port))) {
        std::fprintf(stderr, "cardservice: cannot listen on %s: %s%s\n", qPrintable(listen),
            qPrintable(server.errorString()),
            port < 1024 ? " (a port below 1024 needs root or net.ipv4.ip_unprivileged_port_start)"
                        : "");
        return 1;
    }
    // The port is asked of the server because --listen may give 0, for which the system picks one.
    std::printf("listening on %s:%u\n", qPrintable(host.toString()), unsigned(server.port()));
    std::printf("certificate fingerprint %s\n", qPrintable(CertificateFingerprint(certificate.certificate)));
    // Output to a pipe or file is buffered, and exec does not return while serving: unflushed,
    // both lines would stay unseen.
    std::fflush(stdout);
    return app.exec();
}
