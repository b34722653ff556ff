#pragma once
// The mark of one dispatch of a job. Every dispatch with response links (mail or text)
// carries the job's mark, signed with the links; the job keeps it in Reservations
// DispatchMark. The service records an answer only when the link's mark is the job's
// mark and the job still is as it was dispatched, so an answer to an earlier dispatch
// of a changed job is refused.
//
// A mark is "<n>-<digest>": n counts the dispatches of the job (1, 2, ...); the digest is
// that of the dispatched parts (date, pickup times, addresses, driver). A job dispatched
// again unchanged keeps its mark; a changed one gets the next number.
#include <QString>
#include <QStringList>

// The columns the digest covers, in its order: 4 pickup times, 4 from and 4 to
// addresses, the driver (EventDate apart, as its day number).
const QStringList& DispatchedPartColumns();

// The digest of the parts (in the order of DispatchedPartColumns): blanks around each
// part and the case of its letters do not count, as the editor compares them. daySerial
// is the day number of EventDate (30 Dec 1899 = 0), -1 for none.
QString DispatchPartsDigest(qint64 daySerial, const QStringList& parts);

// The mark for a job whose stored mark is stored and whose parts now give digest:
// stored when it is this job's, else the next number with the new digest.
QString DispatchMarkFor(const QString& stored, const QString& digest);
// The dispatch number of a mark, 0 for none.
int DispatchMarkNumber(const QString& mark);
// Whether the mark was made for a job whose parts give digest.
bool DispatchMarkHolds(const QString& mark, const QString& digest);
