/*
 * Answers questions about the user, the host, the locale and the PDF reader. The reader is sought
 * in two steps: first the program set for the installation, then the one started by the desktop's
 * entry for PDF files. That second step runs a process and waits for it, so the two reader calls
 * can block for some seconds.
 */
#include "sysinfo.h"

#include "installation.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace sysinfo {
namespace {

// Gives the full path of a program that can be run, or nothing. An absolute path is checked as it
// stands, a bare name is looked up in PATH.
QString Located(const QString& program)
{
    if (program.isEmpty())
        return {};
    const QFileInfo info(program);
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(program);
}

// The desktop entry of the default PDF application, e.g. "org.gnome.Evince.desktop".
QString DefaultPdfEntry()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf") });
    // A query that takes over three seconds is killed, then waited for again so that the child is
    // gone before its QProcess is destroyed.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    // Of "a.desktop;b.desktop" only "a.desktop" is kept.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().section(u';', 0, 0);
}

// The program on the Exec line of a desktop entry.
QString ProgramOfEntry(const QString& entry)
{
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QStringLiteral("Exec=")))
            continue;
        // The first Exec line decides, whether its program is found or not. "Exec=viewer %U" loses
        // its field code and "viewer" is looked up.
        QString program = line.mid(5).trimmed().section(u' ', 0, 0);
        program.remove(u'"');
        return Located(program);
    }
    return {};
}

} // namespace

QString UserName()
{
    // The account of the effective user comes first; the variable USER is only a fallback, as it
    // need not match that account.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString MachineName()
{
    return QSysInfo::machineHostName();
}

QString LocaleItem(int item)
{
    const QLocale locale = QLocale::system();
    switch (item) {
    case kLocaleCountry:
        if (locale.territory() == QLocale::AnyTerritory)
            return {};
        // Where Qt has no native name for the territory, its English name is given.
        return locale.nativeTerritoryName().isEmpty()
            ? QLocale::territoryToString(locale.territory())
            : locale.nativeTerritoryName();
    case kLocaleCurrencySymbol:
        return locale.currencySymbol();
    default:
        return {};
    }
}

QString PdfReaderProgram()
{
    // A setting whose program cannot be run counts as not set, and the desktop is asked instead.
    if (const QString configured
        = Located(installation::Setting(QStringLiteral("PdfReader")).trimmed());
        !configured.isEmpty())
        return configured;
    const QString entry = DefaultPdfEntry();
    return entry.isEmpty() ? QString() : ProgramOfEntry(entry);
}

QString PdfReaderFolder()
{
    if (const QString configured
        = Located(installation::Setting(QStringLiteral("PdfReader")).trimmed());
        !configured.isEmpty())
        return QFileInfo(configured).absolutePath();
    const QString entry = DefaultPdfEntry();
    if (entry.isEmpty())
        return {};
    const QString program = ProgramOfEntry(entry);
    return program.isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(program).absolutePath();
}

} // namespace sysinfo
