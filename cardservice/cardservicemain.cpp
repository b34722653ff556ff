// cardservice --data DIR [--listen HOST:PORT] [--settings FILE]
// The office's card processor stand-in: one for every station of its companies.
#include "installation.h"
#include "processorserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <cstdio>
#include <sys/stat.h>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: cardservice --data DIR [--listen 127.0.0.1:PORT] [--settings FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString data;
    QString listen = QStringLiteral("127.0.0.1:26");
    QString settings;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == u"--data" && hasValue)
            data = args[++i];
        else if (args[i] == u"--listen" && hasValue)
            listen = args[++i];
        else if (args[i] == u"--settings" && hasValue)
            settings = args[++i];
        else
            return Usage();
    }
    if (data.isEmpty())
        return Usage();
    if (!settings.isEmpty())
        installation::UseFile(settings);
    const qsizetype colon = listen.lastIndexOf(u':');
    bool numeric = false;
    const uint port = listen.mid(colon + 1).toUInt(&numeric);
    const QHostAddress host(listen.left(colon));
    if (colon <= 0 || !numeric || port > 65535 || host.isNull()) {
        std::fprintf(stderr, "cardservice: --listen wants HOST:PORT, not %s\n", qPrintable(listen));
        return 2;
    }
    // The vault is the office's: only this user reads its folder and file.
    umask(077);
    if (!QDir().mkpath(data)) {
        std::fprintf(stderr, "cardservice: cannot make %s\n", qPrintable(data));
        return 1;
    }
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stations sign with their folder's parts, which a fresh folder takes from the
    // shipped installation.ini: a settings file without them means those.
    QString prefix = installation::Setting(QStringLiteral("SignaturePrefix"));
    QString suffix = installation::Setting(QStringLiteral("SignatureSuffix"));
    if (prefix.isEmpty() || suffix.isEmpty()) {
        prefix = installation::ShippedSetting(QStringLiteral("SignaturePrefix"));
        suffix = installation::ShippedSetting(QStringLiteral("SignatureSuffix"));
        std::fprintf(stderr,
            "cardservice: SignaturePrefix or SignatureSuffix is not set in %s: the shipped ones "
            "are checked, as a fresh station signs with them\n",
            qPrintable(installation::File()));
    }
    ProcessorServer server(QDir(data).absolutePath(), prefix, suffix);
    if (!server.listen(host, quint16(port))) {
        std::fprintf(stderr, "cardservice: cannot listen on %s: %s%s\n", qPrintable(listen),
            qPrintable(server.errorString()),
            port < 1024 ? " (a port below 1024 needs root or net.ipv4.ip_unprivileged_port_start)"
                        : "");
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(host.toString()), unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
