#pragma once
// The plain-text part of a dispatch e-mail whose message is HTML: what a reader without
// HTML shows, the response links kept as addresses to open.
#include <QString>

// Line breaks where the HTML breaks (the source's own line ends mean nothing there), a rule
// of dashes for <hr>, each link as its words (an image's alt text) and its address, the
// other tags dropped, entities decoded, no more than one empty line in a row.
QString PlainTextOfMessage(const QString& html);
