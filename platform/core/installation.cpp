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

QString SigningPartsProblem()
{
    const QString prefix = Setting(QStringLiteral("SignaturePrefix"));
    const QString suffix = Setting(QStringLiteral("SignatureSuffix"));
    if (prefix.isEmpty() || suffix.isEmpty())
        return QStringLiteral("SignaturePrefix or SignatureSuffix is not set in %1: copy both "
                              "lines from installation.ini of the office's first computer")
            .arg(File());
    if (prefix == ShippedSetting(QStringLiteral("SignaturePrefix"))
        || suffix == ShippedSetting(QStringLiteral("SignatureSuffix")))
        return QStringLiteral("SignaturePrefix or SignatureSuffix in %1 is the shipped value, "
                              "which every installation holds, so anyone could sign as any "
                              "company: the office's own are made by the program folder's "
                              "first start; copy both lines from installation.ini of the "
                              "office's first computer")
            .arg(File());
    return {};
}

QString PreviousScrambleKey(const QString& key)
{
    return Setting(key + QStringLiteral("Previous"));
}

QString ServiceBase()
{
    QString scheme = Setting(QStringLiteral("ServiceScheme")).trimmed();
    if (scheme.isEmpty())
        scheme = QStringLiteral("http");
    return scheme + QStringLiteral("://") + Setting(QStringLiteral("ServiceHost")).trimmed();
}

} // namespace installation
