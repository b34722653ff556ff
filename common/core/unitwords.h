#pragma once
// A sent unit's outcome in the clerk's words, told the same way by every module: what was
// done, what was not and why, or that it is not known.
#include "writeunit.h"

#include <QString>

// The text with its first letter a capital, to begin a sentence ("trip 12" → "Trip 12").
QString SentenceStart(const QString& text);

// what names the change ("trip 12", "the delete of payment 7"); done is the verb's
// participle ("saved", "deleted"). After Done: "Trip 12 was saved." After GuardFailed: not
// done, changed on another station, with the guard's why; Refused: not done, with the
// service's words; NoAnswer: not known whether it was done, with why no answer came, then
// afterNoAnswer (by default: look again once the service answers); NotApplied: not done,
// the service never received it (and why, when no send reached it).
QString UnitOutcomeText(const WriteUnit& unit, const QString& what,
    const QString& done = QStringLiteral("saved"), const QString& afterNoAnswer = {});

// A write as a module hands it to its caller (a window takes this, never the unit): written,
// refused (why) or not known, with UnitOutcomeText's words when it was not written.
struct WriteTold {
    WriteUnit::Outcome outcome = WriteUnit::Outcome::NoAnswer;
    QString told; // empty when written
    bool written() const { return outcome == WriteUnit::Outcome::Done; }
    bool notKnown() const { return outcome == WriteUnit::Outcome::NoAnswer; }
    // Refused by a guard: what was read changed on another station since.
    bool changedElsewhere() const { return outcome == WriteUnit::Outcome::GuardFailed; }
};
WriteTold TellWrite(const WriteUnit& unit, const QString& what,
    const QString& done = QStringLiteral("saved"), const QString& afterNoAnswer = {});
