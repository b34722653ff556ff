#pragma once
// Where the mailed dispatch's daily reminder runs, as every station reads and records it:
// one computer of the office runs it, so the drivers never get two reminders.
#include "unitwords.h"

#include <QString>

struct PellmarkState {
    bool known = false; // false: the service did not answer
    bool running = false; // the stored status says ON
    QString computer; // the computer it was started on
};
PellmarkState ReadPellmarkState();

// Records the reminder as started on computer, in one unit, only while the stored status does
// not name another computer that runs it: refused (changedElsewhere) when one started first.
WriteTold ClaimPellmarkReminder(const QString& computer);
