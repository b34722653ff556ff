#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace programfolder {
namespace {

// Written after the first fill, so that a file the programs delete on purpose
// (the first-run marker) is not brought back on the next start.
constexpr auto kFilledStamp = ".filled";

QMutex gMutex;
QString gFolder;

bool FillFromResources(const QString& folder)
{
    const QString root = QStringLiteral(":/programfolder");
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = folder + source.mid(root.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::exists(target))
            continue;
        if (!QFile::copy(source, target)) {
            ok = false;
            continue;
        }
        // Resource files come out read-only.
        QFile::setPermissions(
            target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    for (const char* sub : { "Temp Files", "Saved Invoices", "Saved Statements" })
        QDir(folder).mkpath(QString::fromLatin1(sub));
    return ok;
}

} // namespace

QString Path()
{
    QMutexLocker lock(&gMutex);
    if (gFolder.isEmpty()) {
        QString home = qEnvironmentVariable("TAVELLE_HOME");
        if (home.isEmpty())
            home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/tavelle");
        home = QDir::cleanPath(QDir(home).absolutePath());
        QDir().mkpath(home);
        const QString stamp = home + QLatin1Char('/') + QLatin1String(kFilledStamp);
        if (!QFile::exists(stamp) && FillFromResources(home)) {
            QFile f(stamp);
            f.open(QIODevice::WriteOnly);
        }
        gFolder = home;
    }
    return gFolder;
}

QString Path(const QString& relative)
{
    return Path() + QLatin1Char('/') + relative;
}

QString Executable(const QString& name)
{
    QString dir = qEnvironmentVariable("TAVELLE_BIN_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir(dir).absoluteFilePath(name);
}

} // namespace programfolder
