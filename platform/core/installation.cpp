#include "installation.h"

#include "programfolder.h"

#include <QMutex>
#include <QSettings>

namespace installation {
namespace {

QMutex gMutex;
QString gFile;

QString CurrentFile()
{
    return gFile.isEmpty() ? programfolder::Path(QStringLiteral("installation.ini")) : gFile;
}

} // namespace

QString File()
{
    QMutexLocker lock(&gMutex);
    return CurrentFile();
}

void UseFile(const QString& path)
{
    QMutexLocker lock(&gMutex);
    gFile = path;
}

QVariant Value(const QString& group, const QString& key, const QVariant& fallback)
{
    QMutexLocker lock(&gMutex);
    QSettings ini(CurrentFile(), QSettings::IniFormat);
    return ini.value(group + QLatin1Char('/') + key, fallback);
}

QString Setting(const QString& key)
{
    return Value(QStringLiteral("Installation"), key).toString();
}

void SetValue(const QString& group, const QString& key, const QVariant& value)
{
    QMutexLocker lock(&gMutex);
    QSettings ini(CurrentFile(), QSettings::IniFormat);
    if (value.isValid())
        ini.setValue(group + QLatin1Char('/') + key, value);
    else
        ini.remove(group + QLatin1Char('/') + key);
}

QString ShippedSetting(const QString& key)
{
    QSettings shipped(QStringLiteral(":/programfolder/installation.ini"), QSettings::IniFormat);
    return shipped.value(QStringLiteral("Installation/") + key).toString();
}

QString ServiceBase()
{
    QString scheme = Setting(QStringLiteral("ServiceScheme")).trimmed();
    if (scheme.isEmpty())
        scheme = QStringLiteral("http");
    return scheme + QStringLiteral("://") + Setting(QStringLiteral("ServiceHost")).trimmed();
}

} // namespace installation
