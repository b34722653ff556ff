#pragma once
// The columns of a Reservations row, shared by the reservation handling and the programs
// that write reservations without linking it (Inboxer).
#include <QStringList>

// The 82 column names in stored order, the order of SELECT * and of the loader.
const QStringList& ReservationColumns();
