#pragma once
// A window's request that the data service did not answer OK is told to the user with the
// service's reason, and the window keeps what was typed.
#include <QString>

struct KeyedVersion;
struct LostSave;
struct WriteTold;

// True when the last request of the client was answered; else tells the user what was not
// done ("The vehicle was not saved.") and why (OnlineFailureSentence).
bool OnlineRequestDone(const QString& notDone);
// True when the write was done; else tells what it told: not written and why, or not known.
bool WriteToldDone(const WriteTold& told);

// Tells a save that lost to another station (LostSaveOf); true when the clerk chose to load
// the record as stored now (Yes), false when what was typed stays (No, or it was deleted).
// With No, version takes the count stored now, so the next save writes over it.
bool LoadStoredAfterLostSave(const LostSave& lost, KeyedVersion* version = nullptr);
