#pragma once
// The address of a response link of the dispatch messages, mail and text alike.
#include "responselinks.h"

#include <QString>

// The response page under serverBase with the values percent-encoded (UTF-8) in the
// order i, r, em, dr, a, st, dm, then "sig", the service's signature of them
// (SignResponseLinks). An acknowledgement link (no address, no driver) leaves out em and
// dr, a link without a mark dm.
QString ResponseLinkAddress(
    const QString& serverBase, const ResponseLinkValues& values, const QString& signature);
// The short link of a text message: the service's token alone (LinkForm::Short).
QString ShortResponseLinkAddress(const QString& serverBase, const QString& token);

// The dispatcher's notice that the links this installation signed with a key of its own
// before the service signed them are refused (ownKeyRefused, SignResponseLinks), so those
// jobs are to be dispatched again: once per installation, then empty.
QString TakeOldLinksNotice(bool ownKeyRefused);
