/*
 * Deletes a record in one guarded unit and turns the unit's outcome into what a list needs:
 * written or not, the clerk's words, and whether to read the list again. DeleteListedRow joins the
 * two steps for a record without referrers.
 */
#include "referreddelete.h"

#include "recordversion.h"
#include "seenrow.h"
#include "writeunit.h"

WriteUnit DeleteUnreferred(const SeenRow& row, const Referrers& referrers)
{
    WriteUnit unit;
    // The guards stand ahead of the delete, so one referring row is enough to stop it. An empty
    // list leaves only the guards of the row itself.
    for (const auto& [referrer, where] : referrers)
        guardNone(unit, referrer, where);
    unit.deleteSeen(row);
    unit.commitOrAsk();
    return unit;
}

SeenRowAction SeenRowActionOf(const WriteUnit& unit, const SeenRow& row, const QString& done)
{
    SeenRowAction action;
    action.outcome = unit.outcome();
    // The words are made only for a failure; told stays empty after a success.
    if (!action.written())
        action.told = SeenRowRefusal(unit, row, done);
    action.changedSinceListed = unit.seenRowChanged();
    return action;
}

SeenRowAction DeleteListedRow(const SeenRow& row)
{
    return SeenRowActionOf(DeleteUnreferred(row, {}), row, QStringLiteral("deleted"));
}

QString CountedRows(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
