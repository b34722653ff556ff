/*
 * Puts together the long and the short address of an answer link, and hands out a one-time notice
 * about links signed with an installation's own key.
 */
#include "modResponseAddress.h"

#include "installation.h"

#include <QDate>
#include <QUrl>

QString ResponseLinkAddress(
    const QString& serverBase, const ResponseLinkValues& values, const QString& signature)
{
    const auto encoded
        = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString address = serverBase + QStringLiteral("/Kp/Confirm_Status.asp?i=")
        + encoded(values.company) + QStringLiteral("&r=") + QString::number(values.reservation);
    // The em and dr keys go in or stay out as a pair: an acknowledgement with a driver but no
    // address still writes an empty em, and any other action writes both even when empty.
    if (!values.dispatcherEmail.isEmpty() || !values.driver.isEmpty()
        || values.action != QLatin1String("AcknowledgeCancellation"))
        address += QStringLiteral("&em=") + encoded(values.dispatcherEmail) + QStringLiteral("&dr=")
            + encoded(values.driver);
    address += QStringLiteral("&a=") + encoded(values.action) + QStringLiteral("&st=")
        + encoded(values.status);
    if (!values.dispatchMark.isEmpty())
        address += QStringLiteral("&dm=") + encoded(values.dispatchMark);
    // The signature and the short link's token are appended as they are, without percent-encoding.
    return address + QStringLiteral("&sig=") + signature;
}

QString ShortResponseLinkAddress(const QString& serverBase, const QString& token)
{
    return serverBase + QStringLiteral("/kp/A.asp?t=") + token;
}

QString TakeOldLinksNotice(bool ownKeyRefused)
{
    const QString told = QStringLiteral("OldLinksNoticeGiven");
    if (!ownKeyRefused
        || !installation::Value(QStringLiteral("Installation"), told).toString().isEmpty())
        return {};
    // Recorded before the text is returned, so the next call finds a value and returns nothing.
    // The date serves only as a non-empty mark here.
    installation::SetValue(
        QStringLiteral("Installation"), told, QDate::currentDate().toString(Qt::ISODate));
    return QStringLiteral("The answer links sent from this computer before today were signed "
                          "with a key of its own, which the data service does not honour: "
                          "dispatch again the jobs still waiting for a driver's answer.");
}
