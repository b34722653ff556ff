/*
 * Works out what an update has to run: it formats and compares version numbers, picks the newer
 * installers from a list, and writes the shell lines that start them. ReadVersionList relies on
 * CompareVersions, and UpdateScriptLines passes each path through ShellQuote.
 */
#include "modUpdate.h"

#include "installation.h"

QString OwnVersionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.00.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 2, 10, QLatin1Char('0'));
}

QString OwnVersionText(const QString& buildVersion)
{
    const QStringList parts = buildVersion.split(QLatin1Char('.'));
    const auto part = [&parts](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return OwnVersionText(part(0), part(1), parts.size() > 2 ? parts.last().toInt() : 0);
}

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // A field that is not a number also reads as 0, and "05" equals "5".
        const qlonglong l = i < left.size() ? left[i].trimmed().toLongLong() : 0;
        const qlonglong r = i < right.size() ? right[i].trimmed().toLongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

VersionListCheck ReadVersionList(const QStringList& lines, const QString& ownVersion)
{
    QStringList pairs = lines;
    // Only blank lines at the end go; removing one in between would shift every later pair.
    while (!pairs.isEmpty() && pairs.last().trimmed().isEmpty())
        pairs.removeLast();
    VersionListCheck check;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const QString version = pairs[i].trimmed();
        const QString file = i + 1 < pairs.size() ? pairs[i + 1].trimmed() : QString();
        // The last pair sets latest, whatever the order of the versions, even when its file name
        // is missing.
        check.latest = version;
        if (CompareVersions(version, ownVersion) > 0 && !file.isEmpty())
            check.installers << file;
    }
    return check;
}

QString ShellQuote(const QString& text)
{
    QString quoted = text;
    // A quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
    // added and the text reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList UpdateScriptLines(const QStringList& installerPaths, const QString& programPath)
{
    QStringList lines { QStringLiteral("sleep 3") };
    for (const QString& installer : installerPaths)
        lines << ShellQuote(installer);
    lines << ShellQuote(programPath);
    return lines;
}

QString LastAutoUpdateText(const QDate& day)
{
    return QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
}

QString UpdateWebBase()
{
    QString host = installation::Setting(QStringLiteral("UpdateWebHost")).trimmed();
    if (host.isEmpty())
        return installation::ServiceBase();
    QString scheme = installation::Setting(QStringLiteral("ServiceScheme")).trimmed();
    if (scheme.isEmpty())
        scheme = QStringLiteral("http");
    return scheme + QStringLiteral("://") + host;
}
