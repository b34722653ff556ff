#pragma once
// Which station wrote a mark that names its station (a card sale under way, a card void's
// claim): a random id kept in the program folder's installation.ini ([Station] Id), bound
// ([Station] Bound) to the computer's machine id and the folder's path, so a folder copied
// or moved is a new station with an id of its own; and the host name for people. A station that restarts finds its own marks
// by the id; the host name only tells the clerk where the work stands.
#include <QString>

// Letters and digits, made on first use and anew when the binding no longer holds (an id
// kept before ids were bound is replaced too: the folder may have been copied).
QString StationId();
// The machine id: /etc/machine-id, or the file TAVELLE_MACHINE_ID_FILE names (tests play
// another computer with it).
QString MachineId();
// A digest of the machine id and the program folder's path.
QString StationBinding();
// What the service keeps of the installation that holds the id: a digest of the machine id
// and the host name. Two computers that share a machine id (a cloned disk) make one id for
// one folder's path; their host names tell them apart. The folder started again elsewhere
// on the same computer under the same id (as tests do) is the same installation.
QString StationFingerprint();
// Gives this folder a new id, when the service says another installation holds this one.
QString RenewStationId();
// The computer's name as a mark may carry it: letters, digits, "." and "-" only.
QString StationHostName();
// Whether text is an id as StationId makes them.
bool IsStationId(const QString& text);
