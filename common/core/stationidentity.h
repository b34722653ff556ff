#pragma once
// Which station wrote a mark that names its station (a card sale under way, a card void's
// claim): a random id made once and kept in the program folder's installation.ini
// ([Station] Id), and the host name for people. A station that restarts finds its own marks
// by the id; the host name only tells the clerk where the work stands.
#include <QString>

// Letters and digits, made on first use.
QString StationId();
// The computer's name as a mark may carry it: letters, digits, "." and "-" only.
QString StationHostName();
// Whether text is an id as StationId makes them.
bool IsStationId(const QString& text);
