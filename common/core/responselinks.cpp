#include "responselinks.h"

#include "installation.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {

// Each value with its length in front, so that no two sets of values sign the same bytes.
void AppendValue(QByteArray& message, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    message += QByteArray::number(bytes.size()) + ':' + bytes;
}

} // namespace

QString ResponseLinkKey()
{
    return installation::Setting(QStringLiteral("ResponseLinkKey"));
}

QString ResponseLinkSignature(const QString& key, const ResponseLinkValues& values)
{
    QByteArray message;
    AppendValue(message, values.company);
    AppendValue(message, QString::number(values.reservation));
    AppendValue(message, values.dispatcherEmail);
    AppendValue(message, values.driver);
    AppendValue(message, values.action);
    AppendValue(message, values.status);
    if (!values.dispatchMark.isEmpty())
        AppendValue(message, values.dispatchMark);
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, key.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

bool ResponseLinkSignatureHolds(
    const QString& key, const ResponseLinkValues& values, const QString& signature)
{
    if (key.isEmpty())
        return false;
    const QString expected = ResponseLinkSignature(key, values);
    if (signature.size() != expected.size())
        return false;
    // Every character is compared, so the time taken tells nothing of where they differ.
    char16_t difference = 0;
    for (qsizetype k = 0; k < expected.size(); ++k)
        difference |= expected[k].unicode() ^ signature[k].unicode();
    return difference == 0;
}
