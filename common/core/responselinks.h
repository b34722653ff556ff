#pragma once
// The signature of the drivers' response links, made by the data service under the
// company's key (dataservice/linkkeys.h): the stations hold no key, so the links of any
// station of a company are honoured. A dispatch e-mail carries one link per
// answer; the data service records an answer only when the link's "sig" is the keyed hash
// of the values the link carries, so a recipient cannot change the reservation, the driver,
// the action or the status text of a link, nor make one for another reservation.
//
// sig = lowercase hex HMAC-SHA256, keyed with the UTF-8 bytes of the company's key, over the company id, the reservation number in digits, the dispatcher's
// address, the driver, the action name and the status text, in that order, each as its
// UTF-8 byte count in digits, ":" and its UTF-8 bytes (an acknowledgement link carries no
// address and no driver: both count as empty), then, when the link carries one, the
// dispatch mark (dispatchmark.h). Links made before dispatches were marked carry none and
// keep their six values.
#include <QList>
#include <QString>
#include <QStringList>

struct ResponseLinkValues {
    QString company; // i
    qint64 reservation = 0; // r
    QString dispatcherEmail; // em
    QString driver; // dr
    QString action; // a, as the links write it ("Accept", ...)
    QString status; // st
    QString dispatchMark {}; // dm: empty in a link made before dispatches were marked
};

// The key this installation signed its links with before the service signed them
// ([Installation] ResponseLinkKey); empty when the setting is missing. The data service
// still honours links signed with its own.
QString ResponseLinkKey();
QString ResponseLinkSignature(const QString& key, const ResponseLinkValues& values);
// The signature is that of the values under the key (an empty key signs nothing).
bool ResponseLinkSignatureHolds(
    const QString& key, const ResponseLinkValues& values, const QString& signature);

// Whether two installations hold one key, told without showing the key: the service
// compares a station's probe with that of its own ResponseLinkKey.
QString RetiredKeyProbe(const QString& key, const QString& company);

// A link as the service signs it: the signature of its values, or a short token that
// stands for them (a text message's link, dispatch/modResponseAddress.h).
enum class LinkForm { Signed, Short };
struct LinkRequest {
    ResponseLinkValues values;
    LinkForm form = LinkForm::Signed;
};
struct SignedLinks {
    bool ok = false;
    QStringList made; // per link asked for: its signature or its token
    QString error; // why none came
    // This installation held a key of its own, which the service does not honour: links
    // it sent before are refused, and the jobs must be dispatched again.
    bool ownKeyRefused = false;
};
// Signed requests of the company to the data service, 64 links each.
SignedLinks SignResponseLinks(const QString& company, const QList<LinkRequest>& links);

// Links gathered while a message is written and signed in one go: placeholder() stands in
// for a signature, sign() replaces every one of text.
class ResponseLinkSigner {
public:
    explicit ResponseLinkSigner(QString company) : m_company(std::move(company)) {}
    QString placeholder(const ResponseLinkValues& values);
    // False, with error(), when the service signed none: text is then left as it was.
    bool sign(QString& text);
    QString error() const { return m_error; }
    bool ownKeyRefused() const { return m_ownKeyRefused; }

private:
    QString m_company;
    QString m_tag;
    QList<LinkRequest> m_links;
    QString m_error;
    bool m_ownKeyRefused = false;
};
