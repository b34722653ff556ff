/*
 * Turns the outcome of a sent write into sentences for the clerk. Each outcome that is known to
 * have failed says that nothing was written, while a missing answer claims neither success nor
 * failure. TellWrite packs outcome and words together for callers that should not see the unit.
 */
#include "unitwords.h"

QString SentenceStart(const QString& text)
{
    QString s = text;
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

namespace {

QString Clause(const QString& text)
{
    // The texts built below put their own punctuation after the clause, so the service's closing
    // stops go: "Table locked." becomes "Table locked".
    QString s = text.trimmed();
    while (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

} // namespace

QString UnitOutcomeText(
    const WriteUnit& unit, const QString& what, const QString& done, const QString& afterNoAnswer)
{
    // Shared by the three outcomes in which the write is known not to have happened.
    const QString notDone = SentenceStart(what) + QStringLiteral(" was not ") + done;
    switch (unit.outcome()) {
    case WriteUnit::Outcome::Done:
        return SentenceStart(what) + QStringLiteral(" was ") + done + u'.';
    case WriteUnit::Outcome::GuardFailed: {
        const QString why = unit.failedGuardWhy();
        return notDone + QStringLiteral(": it was changed on another station meanwhile")
            + (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why))
            + QStringLiteral(". Nothing was written.");
    }
    case WriteUnit::Outcome::Refused:
        return notDone + QStringLiteral("; the data service refused it and nothing was written: ")
            + Clause(unit.error()) + u'.';
    case WriteUnit::Outcome::NotApplied:
        // Why no send reached it (the service cannot be reached), when known.
        return notDone + QStringLiteral(": the data service never received it")
            + (unit.error().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Clause(unit.error())))
            + QStringLiteral(". Nothing was written.");
    case WriteUnit::Outcome::NoAnswer:
        // Goes on to the text after the switch. An outcome without a case of its own would also be
        // told as not known.
        break;
    }
    // One arg call fills all three places at once, so a "%2" inside the error text is not taken
    // for a place.
    return QStringLiteral("No answer came from the data service (%1), so it is not known whether "
                          "%2 was %3. ")
               .arg(Clause(unit.error()), what, done)
        + (afterNoAnswer.isEmpty()
                ? QStringLiteral("Look at it again once the service answers, before doing it "
                                 "again.")
                : afterNoAnswer);
}

WriteTold TellWrite(
    const WriteUnit& unit, const QString& what, const QString& done, const QString& afterNoAnswer)
{
    WriteTold told;
    told.outcome = unit.outcome();
    // told stays empty only for Done; callers can rely on words for every other outcome.
    if (!told.written())
        told.told = UnitOutcomeText(unit, what, done, afterNoAnswer);
    return told;
}
