#include "installation.h"

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>
#include <sys/stat.h>
#include <time.h>

namespace installation {
namespace {

QMutex gMutex;
QString gFile;

QString CurrentFile()
{
    return gFile.isEmpty() ? programfolder::Path(QStringLiteral("installation.ini")) : gFile;
}

// What tells one state of the file from another: a writer in place changes the size, the
// times or both (touching the modification time back moves the change time); a writer that
// replaces the file (QSaveFile, an editor) gives it a new inode.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {}, changed {};

    bool operator==(const FileIdentity& o) const
    {
        return exists == o.exists
            && (!exists
                || (device == o.device && inode == o.inode && size == o.size
                    && modified.tv_sec == o.modified.tv_sec
                    && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
                    && changed.tv_nsec == o.changed.tv_nsec));
    }
};

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return id;
}

FileIdentity IdentityOfPath(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return IdentityOf(st);
}

qint64 Nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A file's times are kept at the clock's coarse tick (a few milliseconds here; whole seconds
// on some file systems and shares, whose times then have no nanoseconds): a write in place
// within the tick of our read may leave the identity as it was. A copy read so soon after the
// file's last change is not trusted: it is read again until the change is this long past.
qint64 SettledNanoseconds(const FileIdentity& id)
{
    const bool wholeSeconds = id.modified.tv_nsec == 0 && id.changed.tv_nsec == 0;
    return wholeSeconds ? 2'000'000'000 : 100'000'000;
}

// The file as last read, kept while its identity stays.
struct KeptSettings {
    bool valid = false;
    QString path;
    FileIdentity identity;
    bool settled = false;
    QHash<QString, QVariant> values; // by "group/key", as QSettings names them
};
KeptSettings gKept;

// QSettings keeps each file it read by its name and reads it again only when its size or
// its modification time in milliseconds changed, so the text is parsed from a copy of a
// name of its own: the parse is QSettings' own, of the bytes just read. The file holds the
// office's keys, so the copy (owner-only, removed at once) is made beside it, under the
// folder's own protection; only where that folder takes no file does it go to the temporary
// folder, and where neither does, the file itself is parsed, as QSettings reads it.
bool CopyInto(QTemporaryFile& copy, const QByteArray& bytes)
{
    return copy.open() && copy.write(bytes) == bytes.size() && copy.flush();
}

QHash<QString, QVariant> ParseSettings(const QByteArray& bytes, const QString& path)
{
    QTemporaryFile beside(
        QFileInfo(path).absolutePath() + QStringLiteral("/.installation-XXXXXX.ini"));
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/installation-XXXXXX.ini"));
    QString parsed = path;
    if (CopyInto(beside, bytes))
        parsed = beside.fileName();
    else if (CopyInto(temporary, bytes))
        parsed = temporary.fileName();
    QSettings ini(parsed, QSettings::IniFormat);
    QHash<QString, QVariant> values;
    for (const QString& key : ini.allKeys())
        values.insert(key, ini.value(key));
    return values;
}

// The kept copy, read again when the file is not the one it was read from. Under gMutex.
const QHash<QString, QVariant>& CurrentValues()
{
    const QString path = CurrentFile();
    const FileIdentity now = IdentityOfPath(path);
    if (gKept.valid && gKept.settled && gKept.path == path && gKept.identity == now)
        return gKept.values;
    KeptSettings kept;
    kept.valid = true;
    kept.path = path;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // The identity of the bytes read, taken before them: a change while they are read
        // shows at the next call.
        timespec read {};
        clock_gettime(CLOCK_REALTIME, &read);
        struct stat st { };
        if (::fstat(file.handle(), &st) == 0)
            kept.identity = IdentityOf(st);
        kept.values = ParseSettings(file.readAll(), path);
        kept.settled = kept.identity.exists
            && Nanoseconds(read)
                    - std::max(
                        Nanoseconds(kept.identity.modified), Nanoseconds(kept.identity.changed))
                > SettledNanoseconds(kept.identity);
    } else {
        // No file (or none to read): nothing set, until one is there.
        kept.settled = !now.exists;
    }
    gKept = std::move(kept);
    return gKept.values;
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
    gKept = {};
}

QVariant Value(const QString& group, const QString& key, const QVariant& fallback)
{
    QMutexLocker lock(&gMutex);
    return CurrentValues().value(group + QLatin1Char('/') + key, fallback);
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
    ini.sync();
    // The program's own write is read at the next call, whatever the file's times say.
    gKept = {};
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
