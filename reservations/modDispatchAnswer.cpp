/*
 * Decides whether a driver's answer still holds after the office has edited the job.
 * DispatchedJobOf takes a snapshot of the parts the driver was told; StatusAfterJobChange compares
 * the one taken at loading with the row about to be saved, and returns the status to store.
 */
#include "modDispatchAnswer.h"

#include "globals.h"
#include "vbruntime.h"

namespace {

bool SameText(const QString& a, const QString& b)
{
    // Case and outer blanks do not count, so retyping "main st" for "Main St" is no change of the
    // job.
    return vb::Trim(a).compare(vb::Trim(b), Qt::CaseInsensitive) == 0;
}

} // namespace

DispatchedJob DispatchedJobOf(const ReservationRow& row)
{
    DispatchedJob job;
    job.eventDate = row.EventDate;
    const QString* times[]
        = { &row.txtPickupTime1, &row.txtPickupTime2, &row.txtPickupTime3, &row.txtPickupTime4 };
    const QString* froms[] = { &row.txtAddressFrom1, &row.txtAddressFrom2, &row.txtAddressFrom3,
        &row.txtAddressFrom4 };
    const QString* tos[]
        = { &row.txtAddressTo1, &row.txtAddressTo2, &row.txtAddressTo3, &row.txtAddressTo4 };
    for (int k = 0; k < 4; ++k) {
        // The texts are copied, so the snapshot keeps its values when the row is edited later.
        job.pickupTimes[k] = *times[k];
        job.froms[k] = *froms[k];
        job.tos[k] = *tos[k];
    }
    job.driver = row.DriverID;
    return job;
}

bool IsAnswerToDispatch(const QString& status)
{
    if (vb::Trim(status).isEmpty())
        return false;
    // The status numbers of the list: 3 Dispatched, 4 Accepted, 5 Declined, 7 On Route.
    for (const int number : { 3, 4, 5, 7 })
        if (!gastrStatusTexts.value(number).isEmpty()
            && SameText(status, gastrStatusTexts.value(number)))
            return true;
    // The English words are tried as well, for a status not stored in the list's own wording.
    for (const char* english : { "Dispatched", "Accepted", "Declined", "On Route" })
        if (SameText(status, QLatin1String(english)))
            return true;
    return false;
}

QString StatusAfterJobChange(const DispatchedJob& loaded, const QString& loadedStatus,
    const ReservationRow& saved, const QString& resetStatus)
{
    const QString& status = saved.UserDefinedRef11;
    // A status that differs from the loaded one was chosen during the edit and wins over the
    // reset.
    if (status != loadedStatus || !IsAnswerToDispatch(status))
        return status;
    const DispatchedJob now = DispatchedJobOf(saved);
    bool changed
        = !SameText(now.eventDate, loaded.eventDate) || !SameText(now.driver, loaded.driver);
    // Moving the first pickup from 09:00 to 09:30 on an "Accepted" job gives the reset status; a
    // new flight number is not compared and leaves it.
    for (int k = 0; k < 4 && !changed; ++k)
        changed = !SameText(now.pickupTimes[k], loaded.pickupTimes[k])
            || !SameText(now.froms[k], loaded.froms[k]) || !SameText(now.tos[k], loaded.tos[k]);
    return changed ? resetStatus : status;
}

QString AnswerResetMessage(qint32 reservation, const QString& answer, const QString& resetStatus)
{
    // Answer and new status go in through one arg call, so a percent sign inside the answer is not
    // taken for a placeholder.
    return QStringLiteral("Reservation %1 has changed since it was dispatched, so \"%2\" no longer "
                          "holds for it: its status is now \"%3\". Dispatch it again.")
        .arg(reservation)
        .arg(vb::Trim(answer), resetStatus);
}
