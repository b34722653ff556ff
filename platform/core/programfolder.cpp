#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace programfolder {
namespace {

// The files delivered to the folder, one relative path a line.
constexpr auto kDeliveredList = ".filled";
constexpr auto kSettingsFile = "installation.ini";
// Deleted by the first run on purpose. A folder filled before the list of delivered
// files was kept (its ".filled" is empty) had it too.
constexpr auto kFirstRunMarker = "softwareID.id";

QMutex gMutex;
QString gFolder;

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString GroupOf(const QString& trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool IsGroup(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

bool IsComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

QString KeyOf(const QString& trimmed)
{
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    return equals <= 0 ? QString() : trimmed.left(equals).trimmed();
}

// What stands after the '=' of a key's line.
QString LineValue(const QString& trimmed)
{
    return trimmed.mid(trimmed.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// The settings hold the signature parts and the scramble keys, the marker the enciphered
// first-run text: readable by their owner alone.
bool IsSecret(const QString& relative)
{
    return relative == QLatin1String(kSettingsFile) || relative == QLatin1String(kFirstRunMarker);
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The shipped file copied out of the resources, writable by its owner.
bool Deliver(const QString& source, const QString& target, bool secret)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target))
        return false;
    return QFile::setPermissions(
        target, secret ? kOwnerOnly : kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);
}

// A secret file delivered before it was kept private is made so now.
bool KeepPrivate(const QString& target)
{
    const QFileInfo info(target);
    if (!info.exists() || info.isSymLink())
        return true;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (!(info.permissions() & others))
        return true;
    return QFile::setPermissions(target, info.permissions() & ~others);
}

// The lines of an INI text without their line ends, and the line end it uses.
QStringList TextLines(const QString& text, QString* lineEnd = nullptr)
{
    if (lineEnd)
        *lineEnd = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The values of [Installation], as written.
QHash<QString, QString> InstallationValues(const QString& text)
{
    QHash<QString, QString> values;
    QString group;
    for (const QString& line : TextLines(text)) {
        const QString t = line.trimmed();
        if (IsGroup(t))
            group = GroupOf(t);
        else if (group == QLatin1String("Installation") && !t.isEmpty() && !IsComment(t)
            && !KeyOf(t).isEmpty())
            values.insert(KeyOf(t), LineValue(t));
    }
    return values;
}

// A key of the office's own: letters and digits from the system's random source; the
// scramble keys and the local database's password as long as the shipped ones (16), the
// signing parts 32; the administrator's first password without the look-alikes, as it is
// typed from the notice.
QString OwnKey(const QString& name)
{
    const bool typed = name == QLatin1String("InitialAdminPassword");
    const QString alphabet = typed
        ? QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789")
        : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const int length = typed ? 12 : name.startsWith(QLatin1String("Signature")) ? 32 : 16;
    QString key;
    for (int i = 0; i < length; ++i)
        key += alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))];
    return key;
}

} // namespace

QStringList InstallationKeys(const QString& text)
{
    return InstallationValues(text).keys();
}

QString MakeOwnKeys(const QString& installed, const QString& shipped, const QStringList& keysBefore)
{
    const QHash<QString, QString> shippedValues = InstallationValues(shipped);
    const QHash<QString, QString> present = InstallationValues(installed);
    QString lineEnd;
    QStringList lines = TextLines(installed, &lineEnd);
    bool changed = false;
    bool mailKeyReplaced = false;
    QString group;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (IsGroup(t)) {
            group = GroupOf(t);
            continue;
        }
        if (group != QLatin1String("Installation") || t.isEmpty() || IsComment(t))
            continue;
        const QString key = KeyOf(t);
        if (std::find(std::begin(kOfficeKeys), std::end(kOfficeKeys), key) == std::end(kOfficeKeys))
            continue;
        const QString value = LineValue(t);
        if (!value.isEmpty() && value != shippedValues.value(key))
            continue;
        if (key == QLatin1String("InitialAdminPassword") && keysBefore.contains(key))
            continue; // the administrator may have been made with it
        lines[i] = key + QLatin1Char('=') + OwnKey(key);
        changed = true;
        const QString previous = key + QStringLiteral("Previous");
        if (key.endsWith(QLatin1String("ScrambleKey")) && keysBefore.contains(key)
            && !value.isEmpty() && !present.contains(previous)) {
            lines.insert(++i, previous + QLatin1Char('=') + value);
            mailKeyReplaced = mailKeyReplaced || key == QLatin1String("MailScrambleKey");
        }
    }
    if (!changed)
        return installed;
    // The updater's password stays scrambled under the key it was scrambled with; the line
    // beside it names that key until the password is set again.
    if (mailKeyReplaced && !present.contains(QStringLiteral("UpdateFtpPasswordKey"))) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (KeyOf(lines[i].trimmed()) == QLatin1String("UpdateFtpPassword")
                && !LineValue(lines[i].trimmed()).isEmpty()) {
                lines.insert(i + 1, QStringLiteral("UpdateFtpPasswordKey=MailScrambleKeyPrevious"));
                break;
            }
    }
    return lines.join(lineEnd) + lineEnd;
}

QString MergeMissingKeys(const QString& installed, const QString& shipped)
{
    QString lineEnd;
    QStringList lines = TextLines(installed, &lineEnd);

    // Keys of the installed file per group, and where each group's last entry is.
    QHash<QString, QSet<QString>> keys;
    QHash<QString, qsizetype> groupEnd;
    QString group;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (IsGroup(t)) {
            group = GroupOf(t);
            groupEnd.insert(group, i);
        } else if (!t.isEmpty() && !IsComment(t)) {
            keys[group].insert(KeyOf(t));
            groupEnd.insert(group, i);
        }
    }

    bool changed = false;
    QStringList comments;
    group.clear();
    for (QString line : shipped.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty()) {
            comments.clear();
        } else if (IsComment(t)) {
            comments << line;
        } else if (IsGroup(t)) {
            group = GroupOf(t);
            comments.clear();
        } else {
            const QString key = KeyOf(t);
            if (!key.isEmpty() && !keys.value(group).contains(key)) {
                QStringList added = comments;
                added << line;
                if (!groupEnd.contains(group)) {
                    if (!lines.isEmpty())
                        lines << QString();
                    lines << QLatin1Char('[') + group + QLatin1Char(']');
                    groupEnd.insert(group, lines.size() - 1);
                }
                const qsizetype at = groupEnd.value(group) + 1;
                for (qsizetype i = 0; i < added.size(); ++i)
                    lines.insert(at + i, added[i]);
                // Every later group moves down by what went in here.
                for (auto it = groupEnd.begin(); it != groupEnd.end(); ++it)
                    if (it.value() >= at)
                        it.value() += added.size();
                groupEnd.insert(group, at + added.size() - 1);
                keys[group].insert(key);
                changed = true;
            }
            comments.clear();
        }
    }
    if (!changed)
        return installed;
    return lines.join(lineEnd) + lineEnd;
}

bool Fill(const QString& folder, const QString& source)
{
    const QString listPath = folder + QLatin1Char('/') + QLatin1String(kDeliveredList);
    const bool fresh = !QFile::exists(listPath);
    const QString listText = ReadText(listPath);
    QStringList delivered = listText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QSet<QString> before(delivered.cbegin(), delivered.cend());

    bool ok = true;
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString shipped = it.next();
        const QString relative = shipped.mid(source.size() + 1);
        const QString target = folder + QLatin1Char('/') + relative;
        const bool listed = before.contains(relative);
        if (IsSecret(relative) && !KeepPrivate(target))
            ok = false;
        if (relative == QLatin1String(kSettingsFile)) {
            // The settings gain what a later version added; no value is changed but the
            // shipped keys, which become the office's own (MakeOwnKeys), one process at a time
            // so that the services and stations starting together read the same. The answer
            // links' key is the company's, held by the data service: no station makes one (a
            // key a folder made before stays, the service may hold it too).
            QLockFile lock(folder + QStringLiteral("/.installation.lock"));
            lock.setStaleLockTime(30000);
            if (!lock.tryLock(30000))
                ok = false;
            const bool had = QFile::exists(target);
            if (!had && !Deliver(shipped, target, true)) {
                ok = false;
                continue;
            }
            const QString installed = ReadText(target);
            const QString shippedText = ReadText(shipped);
            const QString merged = had ? MergeMissingKeys(installed, shippedText) : installed;
            const QString keyed = MakeOwnKeys(
                merged, shippedText, had ? InstallationKeys(installed) : QStringList());
            if (keyed != installed && (!WriteText(target, keyed) || !KeepPrivate(target)))
                ok = false;
        } else if (listed && relative != QLatin1String(kSettingsFile)) {
            continue;
        } else if (!fresh && relative == QLatin1String(kFirstRunMarker)) {
            // Only a new folder gets it; an older one may have run it already.
        } else if (!QFile::exists(target) && !Deliver(shipped, target, IsSecret(relative))) {
            ok = false;
            continue;
        }
        if (!listed)
            delivered << relative;
    }
    for (const char* sub : { "Temp Files", "Saved Invoices", "Saved Statements" })
        QDir(folder).mkpath(QString::fromLatin1(sub));
    const QString newList = delivered.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if ((fresh || newList != listText) && !WriteText(listPath, newList))
        ok = false;
    // A new folder keeps its company, service and station in its own settings alone.
    if (fresh && !WriteText(folder + QLatin1Char('/') + QLatin1String(kOwnSettingsMarker), {}))
        ok = false;
    return ok;
}

bool KeepsOwnSettings()
{
    return QFile::exists(Path(QLatin1String(kOwnSettingsMarker)));
}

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
        Fill(home, QStringLiteral(":/programfolder"));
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
