#pragma once
// How a payment spreads over an invoice's trips and how a void takes it back, in whole
// cents, so that no floating residue leaves a settled trip part-paid.
#include <QList>
#include <optional>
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
// The trips in order (oldest first) take their open amount until the payment is used up;
// a trip with nothing open takes nothing. Credit lines (negative, unpaid) are settled first
// and add to what the trips take, so the payment should be at most the net open amount.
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
// what is left over is not taken from anywhere. A trip with nothing paid gives nothing.
QList<TripRefund> SpreadVoid(const QList<PaidTrip>& trips, qint64 amount);

// What a receipt still has to book, kept in its PendingBooking column so that any station
// can finish a booking that was cut off. Only one receipt of an invoice holds steps at a
// time (Pay, Credit, Line, Void); a New receipt waits for that one to finish.
struct BookingStep {
    qint32 orderNum = 0;
    QString before; // the trip's AmtPaid when the steps were planned, as SQL writes it
    qint64 cents = 0; // what the step puts on the trip (Pay) or takes off it (Void); a plan
                      // stored by an earlier program may hold a whole step of 0 or less
    bool whole = false; // Pay: the trip is paid in full; Void: nothing stays paid
};
struct BookingState {
    enum Kind {
        Done, // booked in full (and every receipt written before the column existed)
        New, // written; nothing spread yet
        Pay, // the steps are being put on the trips
        Credit, // the surplus is being added to the account's credit
        Line, // the surplus is being added as the surcharge line orderNum
        Void, // the void's steps are being taken off the trips
        Claim, // booked in full; one station holds it for a card void it is about to make
        Sale, // a card sale about to be asked of the processor: no receipt until approved
        Unknown, // a text this program does not write
    } kind
        = Done;
    char surplus = 'N'; // New, Pay, Sale: 'C' account credit, 'L' surcharge line, 'N' none
    qint64 settled = 0; // Pay: put on trips by earlier steps; Void: taken off by them
    qint64 total = 0; // Void: the most the void takes back
    QList<BookingStep> steps; // Pay, Void
    QString before; // Credit: AccountCredit when the step began, as SQL writes it
    QString mark; // Credit: the mark of the station that adds it (none in older texts);
                  // Claim: the mark of the station that holds the claim
    qint32 orderNum = 0; // Line
    qint64 amount = 0; // Credit, Line: the surplus
    // Sale, Claim: the station that holds it, since when (seconds since 1970, UTC) and its
    // host name; none in the texts of earlier programs.
    QString station;
    qint64 since = 0;
    QString host;
    // Sale: the other sales of the invoice under way when it was recorded, which hold their
    // amount against it (a sale recorded later does not); unknown in the texts of earlier
    // programs, which are held against every other sale.
    std::optional<QList<qint32>> behind;
};
QString EncodeBooking(const BookingState& state);
BookingState DecodeBooking(const QString& text);
