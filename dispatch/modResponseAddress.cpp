#include "modResponseAddress.h"

#include <QUrl>

QString ResponseLinkAddress(
    const QString& serverBase, const ResponseLinkValues& values, const QString& key)
{
    const auto encoded
        = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString address = serverBase + QStringLiteral("/Kp/Confirm_Status.asp?i=")
        + encoded(values.company) + QStringLiteral("&r=") + QString::number(values.reservation);
    if (!values.dispatcherEmail.isEmpty() || !values.driver.isEmpty()
        || values.action != QLatin1String("AcknowledgeCancellation"))
        address += QStringLiteral("&em=") + encoded(values.dispatcherEmail) + QStringLiteral("&dr=")
            + encoded(values.driver);
    address += QStringLiteral("&a=") + encoded(values.action) + QStringLiteral("&st=")
        + encoded(values.status);
    if (!values.dispatchMark.isEmpty())
        address += QStringLiteral("&dm=") + encoded(values.dispatchMark);
    return address + QStringLiteral("&sig=") + ResponseLinkSignature(key, values);
}
