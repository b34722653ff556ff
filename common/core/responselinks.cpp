/*
 * Gets drivers' answer links signed by the data service and puts the signatures into a finished
 * text; it also computes and checks such signatures locally under a given key. ResponseLinkSigner
 * hands out marks while a message is written, then sign() sends the gathered links through
 * SignResponseLinks, which asks in batches and keeps the links' order, and swaps each mark for its
 * result. A probe of this installation's own earlier key travels with each request, so the reply
 * can tell whether the service honours that key.
 */
#include "responselinks.h"

#include "httpclient.h"
#include "installation.h"
#include "modMD5.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// Each value with its length in front, so that no two sets of values sign the same bytes.
void AppendValue(QByteArray& message, const QString& value)
{
    // The length is that of the UTF-8 bytes, not of the characters: "é" becomes "2:é". The values
    // "ab", "c" give "2:ab1:c", while "a", "bc" give "1:a2:bc".
    const QByteArray bytes = value.toUtf8();
    message += QByteArray::number(bytes.size()) + ':' + bytes;
}

// Bounds the length of one request's address, as all values travel in it: 130 links go out as 64,
// 64 and 2.
constexpr int kLinksPerRequest = 64;

QString Encoded(const QString& value)
{
    // Escapes "&", "=" and the like, so a driver's name or a status text cannot end its parameter
    // early.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString SignRequestAddress(const QString& company, const QList<LinkRequest>& links, qsizetype from,
    qsizetype count, const QString& probe)
{
    QString address = installation::ServiceBase() + QStringLiteral("/kp/Confirm_Sign.asp?i=")
        + Encoded(company) + QStringLiteral("&md5=") + RequestSignature(company)
        + QStringLiteral("&n=") + QString::number(count);
    for (qsizetype k = 0; k < count; ++k) {
        // from + k counts through the whole list, while the parameter names start again at 1 in
        // each request: the link at index 64 is sent as k1, r1 and so on in the second one. The
        // company is sent once for all links; a link's own company value is not used here.
        const ResponseLinkValues& v = links[from + k].values;
        const QString n = QString::number(k + 1);
        address += QStringLiteral("&k") + n
            + (links[from + k].form == LinkForm::Short ? QStringLiteral("=short")
                                                       : QStringLiteral("=link"))
            + QStringLiteral("&r") + n + QLatin1Char('=') + QString::number(v.reservation)
            + QStringLiteral("&em") + n + QLatin1Char('=') + Encoded(v.dispatcherEmail)
            + QStringLiteral("&dr") + n + QLatin1Char('=') + Encoded(v.driver)
            + QStringLiteral("&a") + n + QLatin1Char('=') + Encoded(v.action)
            + QStringLiteral("&st") + n + QLatin1Char('=') + Encoded(v.status)
            + QStringLiteral("&dm") + n + QLatin1Char('=') + Encoded(v.dispatchMark);
    }
    // The probe is hex digits, so it needs no escaping. Left out when there is no own key to ask
    // about.
    if (!probe.isEmpty())
        address += QStringLiteral("&was=") + probe;
    return address;
}

// A key of this installation's own: the shipped value was never one.
QString OwnLinkKey()
{
    const QString key = ResponseLinkKey();
    // With an empty result no probe is sent, and ownKeyRefused stays false.
    return key == installation::ShippedSetting(QStringLiteral("ResponseLinkKey")) ? QString() : key;
}

} // namespace

QString ResponseLinkKey()
{
    return installation::Setting(QStringLiteral("ResponseLinkKey"));
}

QString ResponseLinkSignature(const QString& key, const ResponseLinkValues& values)
{
    // The order of the values is part of the signature. An empty address or driver still adds
    // "0:", whereas an empty dispatch mark adds nothing, so a link without one is signed over six
    // values.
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
    // A hash can be computed under an empty key too, so without this test a missing setting would
    // accept signatures made with no key.
    if (key.isEmpty())
        return false;
    const QString expected = ResponseLinkSignature(key, values);
    // Needed before the loop, which indexes both texts by the length of expected, 64 hex digits.
    if (signature.size() != expected.size())
        return false;
    // Every character is compared, so the time taken tells nothing of where they differ.
    char16_t difference = 0;
    // Each XOR is 0 only for equal characters, and OR keeps any difference found. Upper-case hex
    // therefore does not match.
    for (qsizetype k = 0; k < expected.size(); ++k)
        difference |= expected[k].unicode() ^ signature[k].unicode();
    return difference == 0;
}

QString RetiredKeyProbe(const QString& key, const QString& company)
{
    if (key.isEmpty())
        return {};
    // The message starts with a fixed text, while a link's message starts with a digit, so a probe
    // never hashes the same bytes as a link.
    return QString::fromLatin1(QMessageAuthenticationCode::hash(
        "retired link key:" + company.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256)
                                   .toHex());
}

SignedLinks SignResponseLinks(const QString& company, const QList<LinkRequest>& links)
{
    SignedLinks result;
    const QString probe = RetiredKeyProbe(OwnLinkKey(), company);
    // An empty list sends nothing and ends as ok with nothing made.
    for (qsizetype from = 0; from < links.size(); from += kLinksPerRequest) {
        const qsizetype count = std::min<qsizetype>(kLinksPerRequest, links.size() - from);
        const httpclient::Response response
            = httpclient::Get(SignRequestAddress(company, links, from, count, probe));
        const QStringList parts = QString::fromUtf8(response.body).split(QLatin1Char('|'));
        if (response.outcome != httpclient::Outcome::Ok) {
            result.error = QStringLiteral("the data service could not be reached to sign the "
                                          "answer links (")
                + response.error + QLatin1Char(')');
            return result;
        }
        // The body is "OK", the answer on the probe, then one result per link, parted by "|": for
        // two links "OK|1|x|y", four parts. Any other number of parts is refused, as results are
        // matched to links by position alone.
        if (response.status != 200 || parts.size() != count + 2
            || parts.first() != QLatin1String("OK")) {
            // On a failure in a later batch, made still holds the results of the earlier ones, so
            // go by ok before using it.
            result.error = QStringLiteral("the data service did not sign the answer links "
                                          "(HTTP status %1)")
                               .arg(response.status);
            return result;
        }
        result.ownKeyRefused = !probe.isEmpty() && parts[1] != QLatin1String("1");
        // Appended batch by batch, so made[k] belongs to links[k].
        result.made += parts.mid(2);
    }
    result.ok = true;
    return result;
}

QString ResponseLinkSigner::placeholder(const ResponseLinkValues& values)
{
    // Letters and digits only: the mark survives the escaping of a mail's text and links.
    if (m_tag.isEmpty())
        m_tag = QStringLiteral("LINKSIG%1X")
                    .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    // The number in the mark is the link's place in the list, counted from 1, which is how sign()
    // finds its result.
    m_links.append({ values, LinkForm::Signed });
    return m_tag + QString::number(m_links.size()) + QLatin1Char('Z');
}

// Success empties the list, so text must hold every mark handed out since the last signing; marks
// left in another text can no longer be filled. On failure the list is kept, and the same text can
// be signed again.
bool ResponseLinkSigner::sign(QString& text)
{
    if (m_links.isEmpty())
        return true;
    const SignedLinks links = SignResponseLinks(m_company, m_links);
    m_ownKeyRefused = links.ownKeyRefused;
    if (!links.ok) {
        m_error = links.error;
        return false;
    }
    // The closing Z keeps mark 1 from matching the start of mark 12.
    for (qsizetype k = 0; k < m_links.size(); ++k)
        text.replace(m_tag + QString::number(k + 1) + QLatin1Char('Z'), links.made[k]);
    m_links.clear();
    return true;
}
