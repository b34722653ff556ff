#include "testenv.h"

#include "cardprocessor.h"
#include "cardprocessorbook.h"
#include "programfolder.h"

#include <QDir>
#include <QSettings>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testenv {
namespace {

// A child process of a test (another station, a number taker) makes its folder inside its
// parent's: the parent's removal then takes it too, when the child was killed or died before
// it could remove its own.
constexpr const char* kParentDir = "TAVELLE_TEST_PARENT_DIR";
// The first test process's installation.ini: its first start made the office's keys, and
// the stations it starts copy them before their own first start, as a computer joining the
// office does (README, "A second computer").
constexpr const char* kOfficeSettings = "TAVELLE_TEST_OFFICE_SETTINGS";

// A fresh program folder's settings with the office's keys of the file, before its fill.
void JoinOffice(const QString& home, const QString& officeFile)
{
    const QString target = home + QStringLiteral("/installation.ini");
    if (QFile::exists(target) || !QFile::exists(officeFile))
        return;
    const QSettings office(officeFile, QSettings::IniFormat);
    QByteArray text = "[Installation]\n";
    for (const char* key : programfolder::kOfficeKeys) {
        const QString value = office.value(QStringLiteral("Installation/") + QLatin1String(key)).toString();
        if (!value.isEmpty() && qstrcmp(key, "InitialAdminPassword") != 0)
            text += QByteArray(key) + '=' + value.toUtf8() + '\n';
    }
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(text);
    }
}

QTemporaryDir& TempDir()
{
    static QTemporaryDir dir([] {
        const QString parent = qEnvironmentVariable(kParentDir);
        return (!parent.isEmpty() && QFileInfo(parent).isDir() ? parent : QDir::tempPath())
            + QStringLiteral("/tavelle-test-XXXXXX");
    }());
    return dir;
}

} // namespace

void Init()
{
    const QString root = TempDir().path();
    qputenv(kParentDir, root.toUtf8());
    for (const char* sub : { "home", "config", "data" })
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("TAVELLE_HOME", (root + QStringLiteral("/home")).toUtf8());
    const QString office = qEnvironmentVariable(kOfficeSettings);
    if (!office.isEmpty())
        JoinOffice(root + QStringLiteral("/home"), office);
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    // A test's card calls go to a processor in its own process, on its folder's file; the
    // tests of the office's processor start the service (processorfixture.h).
    cardprocessor::SetLocalBook([](const QString& file, const QString& method, const QStringList& arguments) {
        return cardprocessor::Book(file).handle(QString(), method, arguments);
    });
    cardprocessor::UseLocalBook(cardprocessor::VaultFile());
    if (office.isEmpty())
        qputenv(kOfficeSettings, programfolder::Path(QStringLiteral("installation.ini")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString Dir()
{
    return TempDir().path();
}

QString SourcePath(const QString& relative)
{
    QString root = qEnvironmentVariable("TAVELLE_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(TAVELLE_SOURCE_DIR_DEFAULT);
    return QDir(root).absoluteFilePath(relative);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testenv
