#pragma once
// A job's dispatch mark (dispatchmark.h) as the company database (gstrCompanyID) holds it:
// read by the dispatch programs before their links go, and by the office before it takes
// a driver's answer into the job.
#include "unitwords.h"
#include <QString>

// The day number of a date as the data service writes it (month/day/year, a time after
// it allowed), -1 for none.
qint64 DispatchDaySerial(const QString& eventDate);

struct JobDispatchState {
    bool read = false; // false: no row, or no answer
    bool noAnswer = false; // the service did not answer: nothing is known of the job
    QString stored; // the job's DispatchMark
    QString current; // the mark the job has as it now stands: stored when it still holds
    QString error;
    bool asDispatched() const { return read && !stored.isEmpty() && stored == current; }
};
JobDispatchState ReadJobDispatchState(qint32 reservation);

struct KeptDispatchMark {
    QString mark; // empty when it could not be read or written
    QString error; // why, for the log
};
// The mark of the job as it now stands, written first when the job has none or has
// changed since it was marked. A station that wrote another mark in between is read again.
KeptDispatchMark KeepDispatchMark(qint32 reservation);

// The status a dispatch run writes on a job it has just sent (its confirmation status), a
// unit of one by id touching the job's one row: written, or not (the job deleted since, or
// refused) or not known, told in told.
WriteTold StoreDispatchStatus(qint32 reservation, const QString& status);
