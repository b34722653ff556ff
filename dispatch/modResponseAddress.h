#pragma once
// The address of a response link of the dispatch messages, mail and text alike.
#include "responselinks.h"

#include <QString>

// The response page under serverBase with the values percent-encoded (UTF-8) in the
// order i, r, em, dr, a, st, dm, then "sig" signing them under key. An acknowledgement
// link (no address, no driver) leaves out em and dr, a link without a mark dm.
QString ResponseLinkAddress(
    const QString& serverBase, const ResponseLinkValues& values, const QString& key);
