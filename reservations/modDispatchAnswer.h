#pragma once
// A driver answers the job as it was dispatched to him. When the office changes the job's
// date, a pickup time, an address or the driver, the answer (or the dispatch itself) no
// longer holds: the reservation goes back to "Order Created", so the list shows it as not
// yet dispatched and the dispatcher sends it again.
#include "modReservations.h"

#include <QString>

// What the driver was sent: the parts of a job that his answer is about.
struct DispatchedJob {
    QString eventDate; // as the editor shows it
    QString pickupTimes[4]; // 24-hour
    QString froms[4];
    QString tos[4];
    QString driver;
};
DispatchedJob DispatchedJobOf(const ReservationRow& row);

// Whether a status is the dispatch of the job or a driver's answer tied to its time:
// Dispatched, Accepted, Declined, On Route (the status list's texts, and the English ones).
bool IsAnswerToDispatch(const QString& status);

// The status to save: the reset status when the status shown is still the loaded answer
// and the job changed; otherwise the status as it is. A status the user chose is kept.
QString StatusAfterJobChange(const DispatchedJob& loaded, const QString& loadedStatus,
    const ReservationRow& saved, const QString& resetStatus);

// What the editor tells the dispatcher about a reset, in a line or two.
QString AnswerResetMessage(qint32 reservation, const QString& answer, const QString& resetStatus);
