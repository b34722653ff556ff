/*
 * Works out in whole cents how a payment or a void falls on an invoice's trips, and turns the
 * state of a booking into one line of text and back. The two spread functions only plan: they go
 * through the trips in the order given, so the caller's sorting decides who is served first.
 * EncodeBooking writes a head of ":" fields and then parts after ";", and DecodeBooking reads back
 * just those forms, with small readers for steps, holder and earlier sales. A text it can't read
 * in full becomes Unknown with its other fields at their defaults.
 */
#include "modPaymentSpread.h"

#include "stationidentity.h"

#include <algorithm>
#include <limits>

// Example: 6000 cents over a trip of gross 5000 with nothing paid and one of gross 3000 with 1000
// paid. The first is full and takes 5000; the second has 2000 open but only 1000 is left, so it
// takes 1000, its paidAfter is 2000 and the surplus is 0.
PaymentSpread SpreadPayment(const QList<OpenTrip>& trips, qint64 amount)
{
    PaymentSpread spread;
    qint64 remaining = amount;
    // A credit line (a negative line not yet settled) is settled with the payment: what it
    // gives goes onto the trips with the money, so the trips' AmtPaid together rise by the
    // payment and the invoice's open amount falls by as much.
    if (amount > 0)
        for (const OpenTrip& trip : trips)
            if (trip.gross < 0 && trip.paid == 0) {
                spread.trips << TripPayment { trip.orderNum, true, trip.gross, trip.gross };
                // Subtracting a negative gross raises what can be spread: 10000 paid with a credit
                // line of -2000 leaves 12000 for the trips.
                remaining -= trip.gross;
            }
    for (const OpenTrip& trip : trips) {
        if (remaining <= 0)
            break;
        const qint64 open = trip.gross - trip.paid;
        // A trip paid up already (its outstanding column says otherwise) takes nothing.
        if (open <= 0)
            continue;
        TripPayment payment { trip.orderNum, open <= remaining, 0, 0 };
        payment.taken = payment.full ? open : remaining;
        payment.paidAfter = payment.full ? trip.gross : trip.paid + remaining;
        spread.trips << payment;
        // The whole open amount is subtracted even when the trip took less. That makes remaining
        // negative after a part payment, which ends the loop, and the surplus is held at 0 below.
        remaining -= open;
    }
    spread.surplus = std::max<qint64>(remaining, 0);
    return spread;
}

// Example: 5000 taken back from trips paid 3000 and 4000. The first is cleared; the second gives
// 2000 and keeps 2000. An amount larger than all that was paid clears each paid trip, and the rest
// is not reported.
QList<TripRefund> SpreadVoid(const QList<PaidTrip>& trips, qint64 amount)
{
    QList<TripRefund> refunds;
    qint64 remaining = amount;
    for (const PaidTrip& trip : trips) {
        if (remaining <= 0)
            break;
        if (trip.paid <= 0)
            continue;
        TripRefund refund { trip.orderNum, trip.paid <= remaining, 0, 0 };
        refund.taken = refund.cleared ? trip.paid : remaining;
        refund.paidAfter = trip.paid - refund.taken;
        refunds << refund;
        remaining -= trip.paid;
    }
    return refunds;
}

namespace {

// The kind words; a state is "<word>" then ":" fields, then the steps after ";".
const char* const kNew = "NEW";
const char* const kPay = "PAY";
const char* const kCredit = "CREDIT";
const char* const kLine = "LINE";
const char* const kVoid = "VOID";
const char* const kClaim = "CLAIM";
const char* const kSale = "SALE";

QString StepsText(const QList<BookingStep>& steps)
{
    QString text;
    for (const BookingStep& s : steps)
        text += QStringLiteral(";%1@%2:%3").arg(s.orderNum).arg(s.before).arg(s.cents)
            + (s.whole ? QStringLiteral(":F") : QString());
    return text;
}

// The whole text must be a number; on failure value is set to 0, so callers must look at the
// result and not at the value.
bool ReadNumber(const QString& text, qint64& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// Steps are appended while reading, so a false return can leave some of them in the list.
// DecodeBooking clears the state in that case.
bool ReadSteps(const QStringList& parts, QList<BookingStep>& steps)
{
    for (const QString& part : parts) {
        const QStringList order = part.split(u'@');
        if (order.size() != 2)
            return false;
        const QStringList fields = order[1].split(u':');
        BookingStep step;
        qint64 number = 0;
        bool ok = false;
        step.orderNum = order[0].toInt(&ok);
        if (!ok || fields.size() < 2 || fields.size() > 3 || !ReadNumber(fields[1], number))
            return false;
        // The conversion only checks that the text is a number. The text itself is kept, since the
        // statements compare the trip's AmtPaid with it later.
        fields[0].toDouble(&ok);
        if (!ok || (fields.size() == 3 && fields[2] != u"F"))
            return false;
        // A step of nothing or less was only ever planned whole, on a trip that was paid up
        // already; a stored plan holding one is read so that it can be finished.
        if (number <= 0 && fields.size() != 3)
            return false;
        step.before = fields[0];
        step.cents = number;
        step.whole = fields.size() == 3;
        steps << step;
    }
    return true;
}

// ":<station>:<since>:<host>" of a sale or claim that names its station.
QString HolderText(const BookingState& s)
{
    // Without a station the time and host are left out too, because ReadHolder accepts either no
    // holder fields or all three.
    if (s.station.isEmpty())
        return {};
    return QStringLiteral(":%1:%2:%3").arg(s.station).arg(s.since).arg(s.host);
}

// ";behind:<receipt>,<receipt>" of a sale that names the sales it was recorded behind.
const char* const kBehind = "behind:";

QString BehindText(const BookingState& s)
{
    // No list and an empty list are different: the first writes nothing, the second writes
    // ";behind:" and is read back as a list without receipts.
    if (!s.behind)
        return {};
    QStringList numbers;
    for (qint32 receipt : *s.behind)
        numbers << QString::number(receipt);
    return QLatin1Char(';') + QLatin1String(kBehind) + numbers.join(u',');
}

bool ReadBehind(const QStringList& parts, BookingState& s)
{
    if (parts.isEmpty())
        return true;
    if (parts.size() != 1 || !parts[0].startsWith(QLatin1String(kBehind)))
        return false;
    QList<qint32> receipts;
    const QString list = parts[0].mid(qsizetype(qstrlen(kBehind)));
    // Skipping empty parts is what lets "behind:" alone give an empty list; otherwise its one
    // empty part would fail as a number.
    for (const QString& number : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        receipts << number.toInt(&ok);
        if (!ok)
            return false;
    }
    s.behind = receipts;
    return true;
}

// The index from is where the holder's three fields would start. A head that ends there is a text
// without a holder and is accepted, leaving the station empty.
bool ReadHolder(const QStringList& head, int from, BookingState& s)
{
    if (head.size() == from)
        return true;
    if (head.size() != from + 3 || !IsStationId(head[from]) || !ReadNumber(head[from + 1], s.since))
        return false;
    s.station = head[from];
    s.host = head[from + 2];
    return std::all_of(s.host.cbegin(), s.host.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'.' || c == u'-';
    });
}

} // namespace

// Done and Unknown both give an empty text, which DecodeBooking reads as Done. An Unknown state
// must therefore not be written back, or a pending booking would count as finished.
QString EncodeBooking(const BookingState& s)
{
    switch (s.kind) {
    case BookingState::New:
        return QStringLiteral("%1:%2").arg(QLatin1String(kNew), QChar::fromLatin1(s.surplus));
    case BookingState::Pay:
        return QStringLiteral("%1:%2:%3")
                   .arg(QLatin1String(kPay), QChar::fromLatin1(s.surplus))
                   .arg(s.settled)
            + StepsText(s.steps);
    case BookingState::Credit:
        return QStringLiteral("%1:%2:%3").arg(QLatin1String(kCredit), s.before).arg(s.amount)
            + (s.mark.isEmpty() ? QString() : QLatin1Char(':') + s.mark);
    case BookingState::Line:
        return QStringLiteral("%1:%2:%3").arg(QLatin1String(kLine)).arg(s.orderNum).arg(s.amount);
    case BookingState::Void:
        return QStringLiteral("%1:%2:%3").arg(QLatin1String(kVoid)).arg(s.total).arg(s.settled)
            + StepsText(s.steps);
    case BookingState::Claim:
        return QStringLiteral("%1:%2").arg(QLatin1String(kClaim), s.mark) + HolderText(s);
    case BookingState::Sale:
        return QStringLiteral("%1:%2").arg(QLatin1String(kSale), QChar::fromLatin1(s.surplus))
            + HolderText(s) + BehindText(s);
    case BookingState::Done:
    case BookingState::Unknown:
        break;
    }
    return {};
}

// An empty or blank text is Done, the default state. Otherwise the first word and the number of
// head fields choose the branch, and kinds without parts after ";" refuse any.
BookingState DecodeBooking(const QString& text)
{
    BookingState s;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return s;
    s.kind = BookingState::Unknown;
    QStringList parts = trimmed.split(u';');
    const QStringList head = parts.takeFirst().split(u':');
    const QString word = head.value(0);
    const auto surplusOf = [&](const QString& field) {
        // The length is tested first because contains() also accepts an empty text and longer
        // pieces such as "CL".
        if (field.size() != 1 || !QStringLiteral("CLN").contains(field))
            return false;
        s.surplus = field[0].toLatin1();
        return true;
    };
    bool ok = false;
    qint64 a = 0, b = 0;
    if (word == QLatin1String(kNew) && head.size() == 2 && parts.isEmpty()) {
        ok = surplusOf(head[1]);
        s.kind = BookingState::New;
    } else if (word == QLatin1String(kPay) && head.size() == 3) {
        ok = surplusOf(head[1]) && ReadNumber(head[2], s.settled) && ReadSteps(parts, s.steps);
        s.kind = BookingState::Pay;
    } else if (word == QLatin1String(kVoid) && head.size() == 3) {
        ok = ReadNumber(head[1], s.total) && ReadNumber(head[2], s.settled)
            && ReadSteps(parts, s.steps);
        s.kind = BookingState::Void;
    } else if (word == QLatin1String(kCredit) && (head.size() == 3 || head.size() == 4)
        && parts.isEmpty()) {
        head[1].toDouble(&ok);
        ok = ok && ReadNumber(head[2], s.amount) && s.amount > 0;
        s.before = head[1];
        if (head.size() == 4) {
            s.mark = head[3];
            ok = ok && !s.mark.isEmpty()
                && std::all_of(s.mark.cbegin(), s.mark.cend(),
                    [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
        }
        s.kind = BookingState::Credit;
    } else if (word == QLatin1String(kSale) && head.size() >= 2) {
        ok = surplusOf(head[1]) && ReadHolder(head, 2, s) && ReadBehind(parts, s);
        s.kind = BookingState::Sale;
    } else if (word == QLatin1String(kClaim) && head.size() >= 2 && parts.isEmpty()) {
        s.mark = head[1];
        ok = !s.mark.isEmpty()
            && std::all_of(s.mark.cbegin(), s.mark.cend(),
                [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; })
            && ReadHolder(head, 2, s);
        s.kind = BookingState::Claim;
    } else if (word == QLatin1String(kLine) && head.size() == 3 && parts.isEmpty()) {
        // The order number is read in 64 bits and checked against the 32-bit range before it is
        // narrowed, so a number too large is refused and not cut down to another trip's.
        ok = ReadNumber(head[1], a) && ReadNumber(head[2], b) && a > 0
            && a <= std::numeric_limits<qint32>::max() && b > 0;
        s.orderNum = qint32(a);
        s.amount = b;
        s.kind = BookingState::Line;
    }
    // Starting over with a fresh state drops whatever a branch had already filled in, so no
    // half-read plan can be carried out.
    if (!ok) {
        s = BookingState {};
        s.kind = BookingState::Unknown;
    }
    return s;
}
