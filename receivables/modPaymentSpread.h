#pragma once
// How a payment spreads over an invoice's trips and how a void takes it back, in whole
// cents, so that no floating residue leaves a settled trip part-paid.
#include <QList>
#include <QString>

// An open trip as the payment reads it: its gross amount and what was paid on it.
struct OpenTrip {
    qint32 orderNum = 0;
    qint64 gross = 0;
    qint64 paid = 0;
};
// One trip the payment reaches: full (paid becomes its gross) or in part.
struct TripPayment {
    qint32 orderNum = 0;
    bool full = false;
    qint64 paidAfter = 0; // the trip's AmtPaid afterwards
    qint64 taken = 0; // what the payment put on the trip
};
struct PaymentSpread {
    QList<TripPayment> trips;
    qint64 surplus = 0; // what no trip took
};
// The trips in order (oldest first) take their open amount until the payment is used up.
PaymentSpread SpreadPayment(const QList<OpenTrip>& trips, qint64 amount);

// A paid trip as the void reads it.
struct PaidTrip {
    qint32 orderNum = 0;
    qint64 paid = 0;
};
// One trip the void reaches: cleared (nothing paid any more) or lowered.
struct TripRefund {
    qint32 orderNum = 0;
    bool cleared = false;
    qint64 paidAfter = 0;
    qint64 taken = 0;
};
// The trips in the order given give back what they were paid until the amount is used up;
// what is left over is not taken from anywhere.
QList<TripRefund> SpreadVoid(const QList<PaidTrip>& trips, qint64 amount);
