#pragma once
// The targets of the drivers' answers at the data service: a response link signed as the
// dispatch e-mail signs it, and the office's signed fetch and delete. For tests linking
// common_core.
#include "modMD5.h"
#include "responselinks.h"

#include <QByteArray>
#include <QUrl>

namespace answerlinks {

inline QByteArray Encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// The signature the data service at ServiceHost makes for the values under the company's
// key (values.company), as it does for a dispatch; empty when it made none.
inline QString ServiceSignature(const ResponseLinkValues& values)
{
    const SignedLinks links = SignResponseLinks(values.company, { { values } });
    return links.ok ? links.made.value(0) : QString();
}

// An action link (i, r, em, dr, a, st, dm, sig), or an acknowledgement link (i, r, a, st,
// dm, sig) when values has neither address nor driver, dm only with a dispatch mark.
inline QByteArray LinkTarget(const ResponseLinkValues& values, const QString& signature)
{
    QByteArray target = "/Kp/Confirm_Status.asp?i=" + Encoded(values.company)
        + "&r=" + QByteArray::number(values.reservation);
    if (!values.dispatcherEmail.isEmpty() || !values.driver.isEmpty())
        target += "&em=" + Encoded(values.dispatcherEmail) + "&dr=" + Encoded(values.driver);
    target += "&a=" + Encoded(values.action) + "&st=" + Encoded(values.status);
    if (!values.dispatchMark.isEmpty())
        target += "&dm=" + Encoded(values.dispatchMark);
    return target + "&sig=" + signature.toLatin1();
}

// Signed by the service, as a dispatch's links are.
inline QByteArray AnswerTarget(const ResponseLinkValues& values)
{
    return LinkTarget(values, ServiceSignature(values));
}

// Signed with a key of the caller's (a station's own, or a forger's).
inline QByteArray AnswerTarget(const ResponseLinkValues& values, const QString& key)
{
    return LinkTarget(values, ResponseLinkSignature(key, values));
}

inline QByteArray FetchTarget(const QString& id)
{
    return "/kp/Confirm_Status_Get.asp?i=" + Encoded(id) + "&md5=" + RequestSignature(id).toLatin1();
}

inline QByteArray DeleteTarget(const QString& id)
{
    return "/kp/Confirm_Status.asp?i=" + Encoded(id) + "&md5=" + RequestSignature(id).toLatin1()
        + "&a=Delete";
}

} // namespace answerlinks
