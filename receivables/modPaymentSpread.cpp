#include "modPaymentSpread.h"

#include <algorithm>

PaymentSpread SpreadPayment(const QList<OpenTrip>& trips, qint64 amount)
{
    PaymentSpread spread;
    qint64 remaining = amount;
    for (const OpenTrip& trip : trips) {
        if (remaining <= 0)
            break;
        const qint64 open = trip.gross - trip.paid;
        TripPayment payment { trip.orderNum, open <= remaining, 0, 0 };
        payment.taken = payment.full ? open : remaining;
        payment.paidAfter = payment.full ? trip.gross : trip.paid + remaining;
        spread.trips << payment;
        remaining -= open;
    }
    spread.surplus = std::max<qint64>(remaining, 0);
    return spread;
}

QList<TripRefund> SpreadVoid(const QList<PaidTrip>& trips, qint64 amount)
{
    QList<TripRefund> refunds;
    qint64 remaining = amount;
    for (const PaidTrip& trip : trips) {
        if (remaining <= 0)
            break;
        TripRefund refund { trip.orderNum, trip.paid <= remaining, 0, 0 };
        refund.taken = refund.cleared ? trip.paid : remaining;
        refund.paidAfter = trip.paid - refund.taken;
        refunds << refund;
        remaining -= trip.paid;
    }
    return refunds;
}
