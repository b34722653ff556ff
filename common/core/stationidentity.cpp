#include "stationidentity.h"

#include "installation.h"

#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>

namespace {

const QString kStationGroup = QStringLiteral("Station");
const QString kStationKey = QStringLiteral("Id");
constexpr int kStationIdLength = 12;

bool AsciiAlnum(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

bool IsStationId(const QString& text)
{
    return !text.isEmpty() && text.size() <= 32 && std::all_of(text.cbegin(), text.cend(), AsciiAlnum);
}

QString StationId()
{
    const QString stored = installation::Value(kStationGroup, kStationKey).toString();
    if (IsStationId(stored))
        return stored;
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    for (int i = 0; i < kStationIdLength; ++i)
        id += QChar::fromLatin1(kDigits[QRandomGenerator::system()->bounded(36)]);
    installation::SetValue(kStationGroup, kStationKey, id);
    return id;
}

QString StationHostName()
{
    QString name;
    for (const QChar c : QSysInfo::machineHostName())
        if (AsciiAlnum(c) || c == u'.' || c == u'-')
            name += c;
    return name.left(64);
}
