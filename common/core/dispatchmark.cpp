#include "dispatchmark.h"

#include <QCryptographicHash>

namespace {

// Hex digits of the digest kept in a mark: a change of the job is told, not guarded
// against forgery (the link's signature does that).
constexpr qsizetype kDigestDigits = 12;

QString MarkDigest(const QString& mark)
{
    const qsizetype dash = mark.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : mark.mid(dash + 1);
}

} // namespace

const QStringList& DispatchedPartColumns()
{
    static const QStringList columns { QStringLiteral("txtPickupTime1"),
        QStringLiteral("txtPickupTime2"), QStringLiteral("txtPickupTime3"),
        QStringLiteral("txtPickupTime4"), QStringLiteral("txtAddressFrom1"),
        QStringLiteral("txtAddressFrom2"), QStringLiteral("txtAddressFrom3"),
        QStringLiteral("txtAddressFrom4"), QStringLiteral("txtAddressTo1"),
        QStringLiteral("txtAddressTo2"), QStringLiteral("txtAddressTo3"),
        QStringLiteral("txtAddressTo4"), QStringLiteral("DriverID") };
    return columns;
}

QString DispatchPartsDigest(qint64 daySerial, const QStringList& parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString& value) {
        const QByteArray bytes = value.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':' + bytes);
    };
    add(QString::number(daySerial));
    for (qsizetype k = 0; k < DispatchedPartColumns().size(); ++k) {
        QString part = parts.value(k);
        while (part.startsWith(QLatin1Char(' ')))
            part.remove(0, 1);
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        add(part.toCaseFolded());
    }
    return QString::fromLatin1(hash.result().toHex().left(kDigestDigits));
}

int DispatchMarkNumber(const QString& mark)
{
    bool ok = false;
    const int number = mark.left(mark.indexOf(QLatin1Char('-'))).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

bool DispatchMarkHolds(const QString& mark, const QString& digest)
{
    return DispatchMarkNumber(mark) > 0 && !digest.isEmpty() && MarkDigest(mark) == digest;
}

QString DispatchMarkFor(const QString& stored, const QString& digest)
{
    if (DispatchMarkHolds(stored, digest))
        return stored;
    return QString::number(DispatchMarkNumber(stored) + 1) + QLatin1Char('-') + digest;
}
