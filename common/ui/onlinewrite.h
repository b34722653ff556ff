#pragma once
// A window's request that the data service did not answer OK is told to the user with the
// service's reason, and the window keeps what was typed.
#include <QString>

// True when the last request of the client was answered; else tells the user what was not
// done ("The vehicle was not saved.") and why (OnlineFailureSentence).
bool OnlineRequestDone(const QString& notDone);
