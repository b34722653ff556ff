/*
 * Gives the program folder on this computer a random id and decides whether the stored one still
 * holds. The id is stored beside a digest of machine id and folder path; StationId computes that
 * digest afresh on each call and renews the id when the two differ. The fingerprint is a separate
 * digest, with the host name in place of the path, and has no part in that decision.
 */
#include "stationidentity.h"

#include "installation.h"
#include "programfolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>

namespace {

const QString kStationGroup = QStringLiteral("Station");
const QString kStationKey = QStringLiteral("Id");
const QString kBindingKey = QStringLiteral("Bound");
constexpr int kStationIdLength = 12;

bool AsciiAlnum(QChar c)
{
    // isLetterOrNumber alone would also accept accented letters and other scripts.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

bool IsStationId(const QString& text)
{
    // all_of is true for an empty text, hence the separate test.
    return !text.isEmpty() && text.size() <= 32 && std::all_of(text.cbegin(), text.cend(), AsciiAlnum);
}

QString MachineId()
{
    const QString file = qEnvironmentVariable("TAVELLE_MACHINE_ID_FILE");
    if (file.isEmpty())
        return QString::fromLatin1(QSysInfo::machineUniqueId());
    QFile source(file);
    // A named file that cannot be opened gives an empty id, not the computer's real one.
    return source.open(QIODevice::ReadOnly) ? QString::fromLatin1(source.readAll().trimmed())
                                            : QString();
}

QString StationBinding()
{
    return QString::fromLatin1(QCryptographicHash::hash(
        (MachineId() + QLatin1Char('\n') + programfolder::Path()).toUtf8(),
        QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(32));
}

QString StationId()
{
    // An id holds for the computer and the folder it was made in: a folder copied or moved
    // is another station, which must not take the first one's work under way for its own.
    const QString binding = StationBinding();
    const QString stored = installation::Value(kStationGroup, kStationKey).toString();
    if (IsStationId(stored)
        && installation::Value(kStationGroup, kBindingKey).toString() == binding)
        return stored;
    return RenewStationId();
}

QString RenewStationId()
{
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    // bounded(36) gives 0 to 35, one index for each character of kDigits; the two must change
    // together.
    for (int i = 0; i < kStationIdLength; ++i)
        id += QChar::fromLatin1(kDigits[QRandomGenerator::system()->bounded(36)]);
    installation::SetValue(kStationGroup, kStationKey, id);
    // The binding must be written with the id, or the next StationId call would find a mismatch
    // and renew it again.
    installation::SetValue(kStationGroup, kBindingKey, StationBinding());
    return id;
}

QString StationFingerprint()
{
    return QString::fromLatin1(
        QCryptographicHash::hash((MachineId() + QLatin1Char('\n') + StationHostName()).toUtf8(),
            QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

QString StationHostName()
{
    QString name;
    // Other characters are dropped, not replaced: "Shop_PC 1" becomes "ShopPC1".
    for (const QChar c : QSysInfo::machineHostName())
        if (AsciiAlnum(c) || c == u'.' || c == u'-')
            name += c;
    return name.left(64);
}
