#pragma once
// A window's writes: a statement that the data service did not answer OK is told to the user
// with the service's reason, and the window keeps what was typed.
#include <QString>

// Runs one action statement on gstrCompanyID; true when the service answered it OK.
bool WriteOnline(const QString& sql);
// True when the last request of the client was answered; else tells the user what was not
// done ("The vehicle was not saved.") and why (OnlineFailureSentence).
bool OnlineRequestDone(const QString& notDone);
