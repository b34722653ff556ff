#pragma once
// The signature of the drivers' response links. A dispatch e-mail carries one link per
// answer; the data service records an answer only when the link's "sig" is the keyed hash
// of the values the link carries, so a recipient cannot change the reservation, the driver,
// the action or the status text of a link, nor make one for another reservation.
//
// sig = lowercase hex HMAC-SHA256, keyed with the UTF-8 bytes of [Installation]
// ResponseLinkKey, over the company id, the reservation number in digits, the dispatcher's
// address, the driver, the action name and the status text, in that order, each as its
// UTF-8 byte count in digits, ":" and its UTF-8 bytes (an acknowledgement link carries no
// address and no driver: both count as empty), then, when the link carries one, the
// dispatch mark (dispatchmark.h). Links made before dispatches were marked carry none and
// keep their six values.
#include <QString>

struct ResponseLinkValues {
    QString company; // i
    qint64 reservation = 0; // r
    QString dispatcherEmail; // em
    QString driver; // dr
    QString action; // a, as the links write it ("Accept", ...)
    QString status; // st
    QString dispatchMark; // dm: empty in a link made before dispatches were marked
};

// The installation's key; empty when the setting is missing.
QString ResponseLinkKey();
QString ResponseLinkSignature(const QString& key, const ResponseLinkValues& values);
// The signature is that of the values under the key (an empty key signs nothing).
bool ResponseLinkSignatureHolds(
    const QString& key, const ResponseLinkValues& values, const QString& signature);
