#include "modInvoicePayments.h"

#include "frmOverageReason.h"
#include "globals.h"
#include "modAccountCredit.h"
#include "modNextNum.h"
#include "modPaymentSpread.h"
#include "modPaymentStatements.h"
#include "modTQOnline.h"
#include "money.h"
#include "sqltext.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Rounds of a booking before it gives up: each round is one step, or one refusal because
// another station moved the same booking on.
constexpr int kRounds = 40;

[[noreturn]] void Raise(const QString& what)
{
    throw VbError(VbError::ServiceUnavailable, what + QStringLiteral(": ") + OnlineFailureReason());
}

[[noreturn]] void Stop(const QString& what)
{
    throw VbError(VbError::ServiceUnavailable, what);
}

QueryResult Read(const QString& sql, const QString& what)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    if (LastOnlineStatus() != OnlineStatus::Done || table.IsRowLimit())
        Raise(what);
    return table;
}

void Write(const QString& sql, const QString& what)
{
    if (!ExecuteOnlineSQLOK(gstrCompanyID, sql))
        Raise(what);
}

// The rows a guarded write changed: 0 when its guard refused it.
int WriteCount(const QString& sql, const QString& what)
{
    const int changed = ExecuteOnlineSQLCount(gstrCompanyID, sql);
    if (changed < 0)
        Raise(what);
    return changed;
}

QString Money(qint64 cents)
{
    return money::Formatted(money::Amount(cents));
}

// Two amounts as read back are the same when within a tenth of a cent; every booking
// moves an amount by a cent at least.
bool Same(double a, double b)
{
    return std::abs(a - b) < 0.001;
}

struct Receipt {
    bool found = false;
    qint64 amount = 0;
    bool voided = false;
    QString booking; // PendingBooking as stored
    QString reference;
};

Receipt ReadReceipt(qint32 invoiceNum, qint32 receiptNum)
{
    const QueryResult table = Read(ReceiptReadSQL(invoiceNum, receiptNum),
        QStringLiteral("Receipt %1 of invoice %2 could not be read")
            .arg(receiptNum)
            .arg(invoiceNum));
    Receipt r;
    r.found = !table.IsNoRows();
    r.amount = money::CentsOf(table.Value(1, 2));
    r.voided = vb::Trim(table.Value(1, 3)) == QLatin1String("VOIDED");
    r.booking = table.Value(1, 4);
    r.reference = table.Value(1, 5);
    return r;
}

// What this station knows of a receipt after a write of its own, so that the next step
// need not read it again (nor the trips that a plan it just stored was checked against).
struct Known {
    std::optional<Receipt> receipt;
    bool planFits = false;
    // A credit step that this station marked as its own: no other station adds under it,
    // so an add of this station's that was refused certainly did not go in.
    QString claim;
    void wrote(const Receipt& before, const QString& booking, bool fits = false)
    {
        receipt = before;
        receipt->booking = booking;
        planFits = fits;
    }
};

// Moves the receipt's booking on from what it held; another station may have done so first.
// extra: a further condition of the write.
bool Advance(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt, const BookingState& to,
    Known& known, const QString& extra = {})
{
    const QString next = EncodeBooking(to);
    if (WriteCount(AdvanceBookingSQL(invoiceNum, receiptNum, receipt.booking, next) + extra,
            QStringLiteral("The booking of receipt %1 could not be carried on").arg(receiptNum))
        != 1)
        return false;
    known.wrote(receipt, next);
    if (to.kind == BookingState::Credit && !to.mark.isEmpty())
        known.claim = next;
    return true;
}

// A mark of this station's own on a credit step, unlike any other station's.
QString NewMark()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString InvoiceAccount(qint32 invoiceNum)
{
    return Read(SurplusAccountSQL(invoiceNum),
        QStringLiteral("The account of invoice %1 could not be read").arg(invoiceNum))
        .Value(1, 1);
}

// A trip as a plan reads it, with its AmtPaid as SQL writes it.
struct TripAmounts {
    QList<OpenTrip> open;
    QList<PaidTrip> paid;
    QHash<qint32, QString> before;
};

void AddBefore(TripAmounts& trips, qint32 orderNum, const QString& paid)
{
    trips.before.insert(orderNum, SqlNumber(vb::Val(paid)));
}

TripAmounts OpenTrips(qint32 invoiceNum)
{
    const QueryResult table = Read(OpenTripsSQL(invoiceNum),
        QStringLiteral("The open trips of invoice %1 could not be read").arg(invoiceNum));
    TripAmounts trips;
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r) {
            const qint32 order = vb::CLng(table.Value(r, 1)).value_or(0);
            trips.open << OpenTrip { order, money::CentsOf(table.Value(r, 2)),
                money::CentsOf(table.Value(r, 4)) };
            AddBefore(trips, order, table.Value(r, 4));
        }
    return trips;
}

void AddPaidTrips(TripAmounts& trips, const QString& sql)
{
    const QueryResult table = Read(sql, QStringLiteral("The paid trips could not be read"));
    if (table.IsNoRows())
        return;
    for (int r = 1; r <= table.Rows(); ++r) {
        const qint32 order = vb::CLng(table.Value(r, 1)).value_or(0);
        if (trips.before.contains(order))
            continue;
        trips.paid << PaidTrip { order, money::CentsOf(table.Value(r, 2)) };
        AddBefore(trips, order, table.Value(r, 2));
    }
}

// A void gives back first from the trips that carry the receipt's number, newest first,
// then from the other paid trips oldest first.
TripAmounts PaidTrips(qint32 invoiceNum, qint32 receiptNum)
{
    TripAmounts trips;
    AddPaidTrips(trips, ReceiptPaidTripsSQL(invoiceNum, receiptNum));
    AddPaidTrips(trips, PaidTripsSQL(invoiceNum));
    return trips;
}

// The steps that put amount on the open trips, oldest first.
QList<BookingStep> PaySteps(qint32 invoiceNum, qint64 amount)
{
    const TripAmounts trips = OpenTrips(invoiceNum);
    QList<BookingStep> steps;
    for (const TripPayment& p : SpreadPayment(trips.open, amount).trips)
        steps << BookingStep { p.orderNum, trips.before.value(p.orderNum), p.taken, p.full };
    return steps;
}

QList<BookingStep> VoidSteps(qint32 invoiceNum, qint32 receiptNum, qint64 amount)
{
    const TripAmounts trips = PaidTrips(invoiceNum, receiptNum);
    QList<BookingStep> steps;
    for (const TripRefund& r : SpreadVoid(trips.paid, amount))
        steps << BookingStep { r.orderNum, trips.before.value(r.orderNum), r.taken, r.cleared };
    return steps;
}

// Plans the steps of state (Pay or Void, with its settled and total set) and stores them
// where condition holds. A first plan also needs the invoice to itself: no other receipt may hold
// steps. 1 when stored, 0 when the receipt, the trips or the invoice moved on meanwhile.
int StorePlan(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt, BookingState plan,
    const QString& condition, Known& known)
{
    const bool paying = plan.kind == BookingState::Pay;
    plan.steps = paying ? PaySteps(invoiceNum, receipt.amount - plan.settled)
                        : VoidSteps(invoiceNum, receiptNum, plan.total - plan.settled);
    const QString text = EncodeBooking(plan);
    const int stored = WriteCount(StorePlanSQL(invoiceNum, receiptNum, text, condition, plan.steps),
        QStringLiteral("The booking of receipt %1 could not be planned").arg(receiptNum));
    if (stored == 1)
        known.wrote(receipt, text, true);
    return stored;
}

void FinishBooking(qint32 invoiceNum, qint32 receiptNum, QStringList& notes, Known known = {});

// The receipt that holds steps on the invoice instead of this one is finished first.
bool HelpHolder(qint32 invoiceNum, qint32 receiptNum, QStringList& notes)
{
    const QueryResult table = Read(StepHolderSQL(invoiceNum, receiptNum),
            QStringLiteral("The receipts of invoice %1 could not be read").arg(invoiceNum));
    const qint32 holder = vb::CLng(table.Value(1, 1)).value_or(0);
    if (table.IsNoRows() || holder == 0)
        return false;
    FinishBooking(invoiceNum, holder, notes);
    return true;
}

// The receipt of another invoice of the account whose credit step stands in the way of
// this one's is finished first.
void HelpCreditHolder(
    const QString& account, qint32 invoiceNum, qint32 receiptNum, QStringList& notes)
{
    if (account.isEmpty())
        return;
    const QueryResult table = Read(OtherCreditStepSQL(account, invoiceNum, receiptNum),
        QStringLiteral("The receipts of account %1 could not be read").arg(account));
    if (!table.IsNoRows())
        FinishBooking(vb::CLng(table.Value(1, 1)).value_or(0),
            vb::CLng(table.Value(1, 2)).value_or(0), notes);
}

// The steps on the trips, then what follows them: the surplus for a payment, the mark for
// a void.
void RunSteps(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt,
    const BookingState& state, QStringList& notes, bool planFits, Known& known)
{
    const bool paying = state.kind == BookingState::Pay;
    QHash<qint32, std::pair<QString, qint32>> now; // AmtPaid and UserDefinedAmount5
    // A plan this station just stored was checked against the trips as it was stored.
    if (planFits) {
        for (const BookingStep& s : state.steps)
            now.insert(s.orderNum, { s.before, 0 });
    } else if (!state.steps.isEmpty()) {
        const QueryResult table = Read(StepTripsSQL(invoiceNum, state.steps),
            QStringLiteral("The trips of invoice %1 could not be read").arg(invoiceNum));
        if (!table.IsNoRows())
            for (int r = 1; r <= table.Rows(); ++r)
                now.insert(vb::CLng(table.Value(r, 1)).value_or(0),
                    { table.Value(r, 2), vb::CLng(vb::Val(table.Value(r, 3))).value_or(0) });
    }
    qint64 done = 0;
    QStringList changedElsewhere;
    for (const BookingStep& s : state.steps) {
        const auto trip = now.constFind(s.orderNum);
        const double paid = trip == now.cend() ? 0 : vb::Val(trip->first);
        if (trip != now.cend() && Same(paid, money::Amount(StepPaidAfter(s, paying)))) {
            done += s.cents;
            continue;
        }
        // A step of nothing or less, left by an earlier program's plan, is not made.
        if (s.cents <= 0)
            continue;
        if (trip != now.cend() && Same(paid, vb::Val(s.before))) {
            const int changed = WriteCount(
                BookingStepSQL(
                    invoiceNum, receiptNum, s, paying, receipt.reference, receipt.booking),
                (paying ? QStringLiteral("Trip %1 of invoice %2 was not marked paid")
                        : QStringLiteral("Trip %1 of invoice %2 was not given back"))
                    .arg(s.orderNum)
                    .arg(invoiceNum));
            if (changed == 1) {
                done += s.cents;
                continue;
            }
            return; // another station carried the booking on: read it again
        }
        // Changed outside the booking (the trip editor, a deleted trip). A payment that
        // reached the trip left its receipt number there; a void counts as taken, so it
        // never gives back more than its receipt.
        changedElsewhere << QString::number(s.orderNum);
        if (!paying || (trip != now.cend() && trip->second == receiptNum))
            done += s.cents;
    }
    if (!changedElsewhere.isEmpty()) {
        notes << QStringLiteral(
            "Trip %1 of invoice %2 was changed elsewhere while receipt %3 was being "
            "booked; the rest of the receipt was spread again.")
                     .arg(changedElsewhere.join(QStringLiteral(", ")))
                     .arg(invoiceNum)
                     .arg(receiptNum);
        BookingState plan = state;
        plan.settled += done;
        StorePlan(
            invoiceNum, receiptNum, receipt, plan, StillHoldsCondition(receipt.booking), known);
        return;
    }
    if (!paying) {
        WriteCount(MarkVoidedSQL(invoiceNum, receiptNum, receipt.booking),
            QStringLiteral("The trips were given back, but receipt %1 was not marked voided")
                .arg(receiptNum));
        return;
    }
    const qint64 surplus = receipt.amount - state.settled - done;
    BookingState next;
    QString account, oneCreditStep;
    if (surplus > 0 && state.surplus == 'N')
        notes << QStringLiteral(
            "Receipt %1 of invoice %2 took in %3 more than was open when it was booked, and no "
            "use was chosen for it: it stands only on the receipt's amount. Give it back, or void "
            "the receipt and take the payment again.")
                     .arg(receiptNum)
                     .arg(invoiceNum)
                     .arg(Money(surplus));
    if (surplus > 0 && state.surplus != 'N') {
        account = InvoiceAccount(invoiceNum);
        if (account.isEmpty()) {
            notes << QStringLiteral(
                "Receipt %1 was written, but no account was found for invoice %2: the "
                "overpayment of %3 stands only on the receipt")
                         .arg(receiptNum)
                         .arg(invoiceNum)
                         .arg(Money(surplus));
        } else if (state.surplus == 'C') {
            const QueryResult credit = Read(AccountCreditSQL(account),
                    QStringLiteral("The credit of account %1 could not be read").arg(account));
            next.kind = BookingState::Credit;
            next.before = SqlNumber(vb::Val(credit.Value(1, 1)));
            next.amount = surplus;
            next.mark = NewMark();
            // One credit step of an account at a time: what another receipt's step did to
            // the credit is never taken for this one's.
            oneCreditStep = NoOtherCreditStepCondition(account, invoiceNum, receiptNum);
        } else {
            // The line's number is taken now, so that adding it can be tried again safely.
            next.kind = BookingState::Line;
            next.orderNum = NextOrderNum();
            next.amount = surplus;
        }
    }
    if (!Advance(invoiceNum, receiptNum, receipt, next, known, oneCreditStep)
        && !oneCreditStep.isEmpty())
        HelpCreditHolder(account, invoiceNum, receiptNum, notes);
}

QString NoAccountNote(qint32 receiptNum, qint32 invoiceNum, qint64 amount)
{
    return QStringLiteral("Receipt %1 was written, but no account was found for invoice %2: the "
                          "overpayment of %3 stands only on the receipt")
        .arg(receiptNum)
        .arg(invoiceNum)
        .arg(Money(amount));
}

// The surplus added to the account's credit once. The step is added only by the station
// whose mark it holds and only while the credit holds what the step was begun on; when
// the credit moved first, that station begins the step again on the credit as it is.
// Another station's step (under way, or cut off) is judged by the credit: holding what the
// step began on plus the surplus, it is added; holding what it began on, this station
// takes the step over while the credit still holds it; anything else cannot be told.
void BookCredit(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt,
    const BookingState& state, bool mine, QStringList& notes, Known& known)
{
    const QString account = InvoiceAccount(invoiceNum);
    const QueryResult credit = Read(AccountCreditSQL(account),
        QStringLiteral("The credit of account %1 could not be read").arg(account));
    const double now = vb::Val(credit.Value(1, 1));
    const double before = vb::Val(state.before);
    if (account.isEmpty() || credit.IsNoRows()) {
        notes << NoAccountNote(receiptNum, invoiceNum, state.amount);
    } else if (mine && Same(now, before)) {
        const int changed = WriteCount(CreditOverpaymentSQL(invoiceNum, receiptNum, account,
                                           state.amount, state.before, receipt.booking),
            QStringLiteral(
                "Receipt %1 was written, but the overpayment was not credited to the account")
                .arg(receiptNum));
        if (changed == 0) {
            // Not added: the credit moved, or another station took the step over.
            known.claim = receipt.booking;
            return;
        }
    } else if (mine || Same(now, before)) {
        // Begun again on the credit as it is (this station's own step), or taken over while
        // the credit still holds what the other station's step began on.
        BookingState again = state;
        again.before = SqlNumber(now);
        again.mark = NewMark();
        Advance(invoiceNum, receiptNum, receipt, again, known,
            mine ? QString() : CreditStillHoldsCondition(account, state.before));
        return;
    } else if (!Same(now, before + money::Amount(state.amount))) {
        // Another station's step, and the credit changed since it began: whether the
        // overpayment went in cannot be told any more, and adding it again could add it twice.
        notes << QStringLiteral(
            "The credit of account %1 changed while the overpayment of %2 on receipt %3 "
            "was being added to it: check that the account's credit holds it once.")
                     .arg(account, Money(state.amount))
                     .arg(receiptNum);
    }
    Advance(invoiceNum, receiptNum, receipt, BookingState {}, known);
}

qint32 InvoiceDate(qint32 invoiceNum)
{
    const QueryResult date = Read(InvoiceDateSQL(invoiceNum),
        QStringLiteral("The date of invoice %1 could not be read").arg(invoiceNum));
    return vb::CLng(vb::Val(date.Value(1, 1))).value_or(0);
}

// Adds line orderNum to the invoice unless it is there, while receipt receiptNum (0: none)
// still holds booking.
void InsertSurchargeLine(qint32 invoiceNum, const QString& accountId, qint64 cents, qint32 orderNum,
    qint32 receiptNum = 0, const QString& booking = {})
{
    WriteCount(SurchargeLineSQL(invoiceNum, accountId, cents, InvoiceDate(invoiceNum), orderNum,
                   receiptNum, booking),
        QStringLiteral("The surcharge line of invoice %1 was not added").arg(invoiceNum));
}

void BookLine(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt,
    const BookingState& state, QStringList& notes, Known& known)
{
    const QString account = InvoiceAccount(invoiceNum);
    if (account.isEmpty())
        notes << NoAccountNote(receiptNum, invoiceNum, state.amount);
    else
        InsertSurchargeLine(
            invoiceNum, account, state.amount, state.orderNum, receiptNum, receipt.booking);
    Advance(invoiceNum, receiptNum, receipt, BookingState {}, known);
}

// Carries the receipt's booking on, step by step, until it is booked in full. Any station
// may run it on any receipt: every step is refused when another station made it first.
void FinishBooking(qint32 invoiceNum, qint32 receiptNum, QStringList& notes, Known known)
{
    for (int round = 0; round < kRounds; ++round) {
        const Known had = std::exchange(known, Known {});
        const Receipt receipt = had.receipt ? *had.receipt : ReadReceipt(invoiceNum, receiptNum);
        if (!receipt.found)
            Stop(QStringLiteral("Receipt %1 of invoice %2 does not exist")
                     .arg(receiptNum)
                     .arg(invoiceNum));
        const BookingState state = DecodeBooking(receipt.booking);
        switch (state.kind) {
        case BookingState::Done:
        case BookingState::Claim: // booked in full; the claim is its card void's
        case BookingState::Sale: // no receipt yet: the processor was not answered
            return;
        case BookingState::Unknown:
            Stop(QStringLiteral(
                "Receipt %1 of invoice %2 holds a booking that this program does not know "
                "(\"%3\"); it was left as it is")
                     .arg(receiptNum)
                     .arg(invoiceNum)
                     .arg(receipt.booking));
        case BookingState::New: {
            BookingState plan;
            plan.kind = BookingState::Pay;
            plan.surplus = state.surplus;
            if (StorePlan(invoiceNum, receiptNum, receipt, plan,
                    StillHoldsCondition(receipt.booking)
                        + NoOtherHolderCondition(invoiceNum, receiptNum),
                    known)
                == 0)
                HelpHolder(invoiceNum, receiptNum, notes);
            break;
        }
        case BookingState::Pay:
        case BookingState::Void:
            RunSteps(invoiceNum, receiptNum, receipt, state, notes, had.planFits, known);
            break;
        case BookingState::Credit:
            BookCredit(invoiceNum, receiptNum, receipt, state,
                !had.claim.isEmpty() && had.claim == receipt.booking, notes, known);
            break;
        case BookingState::Line:
            BookLine(invoiceNum, receiptNum, receipt, state, notes, known);
            break;
        }
    }
    Stop(QStringLiteral(
        "The booking of receipt %1 on invoice %2 did not come to an end: the invoice kept "
        "changing on other stations. Try again.")
             .arg(receiptNum)
             .arg(invoiceNum));
}

char SurplusChoice()
{
    if (gstrOverageReason == QLatin1String("ACCOUNTCREDIT"))
        return 'C';
    if (gstrOverageReason == QLatin1String("CCSURCHARGE"))
        return 'L';
    return 'N';
}

// Finishes a booking that this station began: an error says what stopped and that the
// booking is finished later; what the user must know of the finished booking is returned.
QStringList FinishOwnBooking(qint32 invoiceNum, qint32 receiptNum, const Known& known,
    const QString& stopped, QStringList notes = {})
{
    try {
        FinishBooking(invoiceNum, receiptNum, notes, known);
    } catch (const VbError& e) {
        throw VbError(e.number(),
            QStringLiteral(
                "%1: %2. It is finished when a payment or void of invoice %3 is next begun.")
                .arg(stopped, e.description())
                .arg(invoiceNum));
    }
    return notes;
}

// A claim is given back only by its own station: one that stopped before the void was
// booked leaves it, and the processor is the one to say whether the card was given back.
QString HeldForVoidElsewhere(qint32 receiptNum)
{
    return QStringLiteral("Receipt %1 is being voided on another station; nothing was changed. "
                          "When no station is voiding it (one stopped before its void was "
                          "booked), ask the card processor whether receipt %1 was given back.")
        .arg(receiptNum);
}

QString NoOutcomeYet(qint32 receiptNum)
{
    return QStringLiteral("Receipt %1 is a card sale whose outcome is not recorded yet; nothing "
                          "was changed")
        .arg(receiptNum);
}

} // namespace

QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText)
{
    const bool numbered = receiptNum != 0;
    if (receiptNum == 0)
        receiptNum = NextReceiptNum();
    BookingState fresh;
    fresh.kind = BookingState::New;
    fresh.surplus = SurplusChoice();
    // The receipt first: money taken is on the books even when a trip change is refused,
    // and its booking says what is still to be done.
    Receipt written;
    written.found = true;
    written.amount = money::Cents(amount);
    written.reference = reference;
    const QString notWritten
        = QStringLiteral("Receipt %1 of invoice %2 was not written").arg(receiptNum).arg(invoiceNum);
    // A card sale recorded before the processor was asked becomes the receipt.
    const Receipt pending = numbered ? ReadReceipt(invoiceNum, receiptNum) : Receipt {};
    if (pending.found && DecodeBooking(pending.booking).kind == BookingState::Sale) {
        if (WriteCount(SaleApprovedSQL(invoiceNum, receiptNum, written.amount, reference, cardText,
                           expiryText, pending.booking, EncodeBooking(fresh)),
                notWritten)
            != 1)
            Stop(notWritten + QStringLiteral(": its card sale was changed on another station"));
    } else {
        Write(ReceiptInsertSQL(invoiceNum, receiptNum, written.amount, reference, cardText,
                  expiryText, EncodeBooking(fresh)),
            notWritten);
    }
    Known known;
    known.wrote(written, EncodeBooking(fresh));
    return FinishOwnBooking(invoiceNum, receiptNum, known,
        QStringLiteral("Receipt %1 of invoice %2 was written, but its booking stopped")
            .arg(receiptNum)
            .arg(invoiceNum));
}

QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference,
    const QString& amount, qint32& receiptNum, const QString& cardText, const QString& expiryText)
{
    return ApplyInvoicePayment(invoiceNum, reference, vb::Val(amount), receiptNum, cardText, expiryText);
}

void AddSurchargeLine(qint32 invoiceNum, const QString& accountId, double amount)
{
    InsertSurchargeLine(invoiceNum, accountId, money::Cents(amount), NextOrderNum());
}

QStringList VoidInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32 receiptNum, const QString& claim)
{
    Q_UNUSED(reference);
    QStringList notes;
    for (int round = 0; round < kRounds; ++round) {
        const Receipt receipt = ReadReceipt(invoiceNum, receiptNum);
        if (!receipt.found)
            Stop(QStringLiteral("Receipt %1 of invoice %2 does not exist; nothing was changed")
                     .arg(receiptNum)
                     .arg(invoiceNum));
        const BookingState state = DecodeBooking(receipt.booking);
        const bool mine = !claim.isEmpty() && receipt.booking == claim;
        if (state.kind == BookingState::Sale)
            Stop(NoOutcomeYet(receiptNum));
        if (state.kind == BookingState::Claim && !mine)
            Stop(HeldForVoidElsewhere(receiptNum));
        if (state.kind == BookingState::Void
            || (state.kind == BookingState::Done && receipt.voided)) {
            // A void gives back what its receipt took, once.
            if (state.kind == BookingState::Void)
                FinishBooking(invoiceNum, receiptNum, notes);
            Stop(QStringLiteral("Receipt %1 is voided already; nothing was changed")
                     .arg(receiptNum));
        }
        if (!claim.isEmpty() && !mine)
            Stop(QStringLiteral("The card void of receipt %1 no longer holds the receipt; "
                                "nothing was changed")
                     .arg(receiptNum));
        if (state.kind != BookingState::Done && !mine) {
            // The receipt's own payment is booked in full before it is taken back.
            FinishBooking(invoiceNum, receiptNum, notes);
            continue;
        }
        BookingState plan;
        plan.kind = BookingState::Void;
        plan.total = std::min(money::Cents(amount), receipt.amount);
        Known known;
        if (StorePlan(invoiceNum, receiptNum, receipt, plan,
                VoidableCondition(invoiceNum, receiptNum, claim),
                known)
            == 1) {
            return FinishOwnBooking(invoiceNum, receiptNum, known,
                QStringLiteral("The void of receipt %1 stopped").arg(receiptNum), notes);
        }
        HelpHolder(invoiceNum, receiptNum, notes);
    }
    Stop(QStringLiteral(
        "Receipt %1 of invoice %2 could not be voided: the invoice kept changing on other "
        "stations. Try again.")
             .arg(receiptNum)
             .arg(invoiceNum));
}

QStringList FinishUnbookedReceipts(qint32 invoiceNum)
{
    const QueryResult table = Read(UnbookedReceiptsSQL(invoiceNum),
        QStringLiteral("The receipts of invoice %1 could not be read").arg(invoiceNum));
    QStringList told;
    if (table.IsNoRows())
        return told;
    QStringList notes;
    for (int r = 1; r <= table.Rows(); ++r) {
        const qint32 receiptNum = vb::CLng(table.Value(r, 1)).value_or(0);
        const bool voiding = DecodeBooking(table.Value(r, 3)).kind == BookingState::Void;
        FinishBooking(invoiceNum, receiptNum, notes);
        told << (voiding
                ? QStringLiteral(
                    "The void of receipt %1 (%2) on invoice %3 had stopped before it was "
                    "booked in full; it is finished now.")
                : QStringLiteral("Receipt %1 (%2) on invoice %3 had not been booked in full; it is "
                                 "booked now."))
                    .arg(receiptNum)
                    .arg(Money(money::CentsOf(table.Value(r, 2))))
                    .arg(invoiceNum);
    }
    return told + notes;
}

QString ClaimReceiptForVoid(qint32 invoiceNum, qint32 receiptNum)
{
    QStringList notes;
    for (int round = 0; round < kRounds; ++round) {
        const Receipt receipt = ReadReceipt(invoiceNum, receiptNum);
        if (!receipt.found)
            Stop(QStringLiteral("Receipt %1 of invoice %2 does not exist; nothing was changed")
                     .arg(receiptNum)
                     .arg(invoiceNum));
        const BookingState state = DecodeBooking(receipt.booking);
        if (state.kind == BookingState::Void || receipt.voided)
            Stop(QStringLiteral("Receipt %1 is voided already; nothing was changed")
                     .arg(receiptNum));
        if (state.kind == BookingState::Claim)
            Stop(HeldForVoidElsewhere(receiptNum));
        if (state.kind == BookingState::Sale)
            Stop(NoOutcomeYet(receiptNum));
        if (state.kind != BookingState::Done) {
            FinishBooking(invoiceNum, receiptNum, notes);
            continue;
        }
        BookingState claim;
        claim.kind = BookingState::Claim;
        claim.mark = NewMark();
        const QString text = EncodeBooking(claim);
        if (WriteCount(ClaimReceiptSQL(invoiceNum, receiptNum, text),
                QStringLiteral("Receipt %1 could not be taken for its void").arg(receiptNum))
            == 1)
            return text;
    }
    Stop(QStringLiteral("Receipt %1 of invoice %2 could not be taken for its void: the invoice "
                        "kept changing on other stations. Try again.")
             .arg(receiptNum)
             .arg(invoiceNum));
}

void ReleaseReceiptClaim(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    WriteCount(AdvanceBookingSQL(invoiceNum, receiptNum, claim, QString()),
        QStringLiteral("Receipt %1 could not be given free again after its void did not go "
                       "through")
            .arg(receiptNum));
}

qint64 InvoiceOpenCents(qint32 invoiceNum)
{
    const TripAmounts trips = OpenTrips(invoiceNum);
    qint64 open = 0;
    for (const OpenTrip& t : trips.open)
        open += std::max<qint64>(0, t.gross - t.paid);
    return open;
}

void RecordPendingSale(qint32 invoiceNum, qint32 receiptNum, double amount,
    const QString& cardText, const QString& expiryText)
{
    BookingState sale;
    sale.kind = BookingState::Sale;
    sale.surplus = SurplusChoice();
    Write(ReceiptInsertSQL(invoiceNum, receiptNum, money::Cents(amount), QString(), cardText,
              expiryText, EncodeBooking(sale)),
        QStringLiteral("The card sale of receipt %1 could not be recorded before the card was "
                       "charged; nothing was charged")
            .arg(receiptNum));
}

void EndPendingSale(qint32 invoiceNum, qint32 receiptNum)
{
    WriteCount(SaleEndedSQL(invoiceNum, receiptNum),
        QStringLiteral("The record of the card sale of receipt %1, which took nothing, could not "
                       "be removed")
            .arg(receiptNum));
}

QStringList PendingSaleNotes(qint32 invoiceNum)
{
    const QueryResult table = Read(PendingSalesSQL(invoiceNum),
        QStringLiteral("The card sales of invoice %1 could not be read").arg(invoiceNum));
    QStringList notes;
    if (table.IsNoRows())
        return notes;
    for (int r = 1; r <= table.Rows(); ++r)
        notes << QStringLiteral(
            "A card sale of %1 on invoice %2 (receipt %3) is under way on a station, or that "
            "station stopped before its outcome was recorded: when it does not finish, ask the "
            "card processor about receipt %3; charged, take it as a payment with the processor's "
            "approval.")
                     .arg(Money(money::CentsOf(table.Value(r, 2))))
                     .arg(invoiceNum)
                     .arg(table.Value(r, 1));
    return notes;
}
