#include "modInvoicePayments.h"

#include "frmOverageReason.h"
#include "globals.h"
#include "modAccountCredit.h"
#include "modCardWorkBeat.h"
#include "modNextNum.h"
#include "modPaymentSpread.h"
#include "modPaymentStatements.h"
#include "modTQOnline.h"
#include "recordversion.h"
#include "stationidentity.h"
#include "writeunit.h"
#include "money.h"
#include "sqltext.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Rounds of a booking before it gives up: each round is one step, or one refusal because
// another station moved the same booking on.
constexpr int kRounds = 40;

// A cash void's claim mark begins so (marks are lower-case otherwise).
constexpr char kCashClaim[] = "CASH";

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

// The rows a step's guarded write changed (0 when its guard in the statement refused it),
// sent as a unit of one, so a send whose answer was lost is asked about by its id, never
// applied twice. Not written it stops with what; not known, it says so: the booking is then
// carried on from what is stored when it is read again.
int StepRows(WriteUnit& step, const QString& what)
{
    switch (step.commitOrAsk()) {
    case WriteUnit::Outcome::Done:
        return step.rows(1);
    case WriteUnit::Outcome::NoAnswer:
        Stop(QStringLiteral("No answer came from the data service (%1), so whether this step was "
                            "written is not known: %2. Nothing is done twice: the booking goes on "
                            "from what is stored when the invoice is read again.")
                 .arg(step.error(), what));
    default:
        Stop(what + QStringLiteral(": ") + step.error());
    }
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
    qint64 credit = 0; // the account credit it made
    qint64 version = 0; // its change count as read
    bool giveBack = false; // a part given back of another receipt, no receipt to void
    int giveBacks = 0; // its own give-back rows, standing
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
    r.credit = money::CentsOf(table.Value(1, 6));
    r.version = ReadRecordVersion(table.Value(1, 7));
    r.giveBack = IsGiveBackMark(table.Value(1, 3));
    r.giveBacks = int(vb::Val(table.Value(1, 8)));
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

// What else a move of the booking needs to hold, on the account's credit.
struct CreditHeld {
    enum class Kind { Nothing, NoOtherCreditStep, StillAsBegun } kind = Kind::Nothing;
    QString account;
    QString before; // StillAsBegun: the credit the other station's step began on
};

// Moves the receipt's booking on from what it held; another station may have done so first.
bool Advance(qint32 invoiceNum, qint32 receiptNum, const Receipt& receipt, const BookingState& to,
    Known& known, const CreditHeld& held = {})
{
    const QString next = EncodeBooking(to);
    QString condition;
    if (held.kind == CreditHeld::Kind::NoOtherCreditStep)
        condition = NoOtherCreditStepCondition(held.account, invoiceNum, receiptNum);
    else if (held.kind == CreditHeld::Kind::StillAsBegun)
        condition = CreditStillHoldsCondition(held.account, held.before);
    WriteUnit step;
    step.add(AdvanceBookingSQL(invoiceNum, receiptNum, receipt.booking, next) + condition);
    if (StepRows(step,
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
    QString account; // of the open trips
    QList<OpenTrip> open;
    QList<PaidTrip> paid;
    QHash<qint32, QString> before;
    QHash<qint32, QString> gross; // of the open trips, as read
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
            trips.gross.insert(order, table.Value(r, 2));
            if (trips.account.isEmpty())
                trips.account = table.Value(r, 3);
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

// The card surcharge lines receipt receiptNum made, with what each is paid.
QList<PaidTrip> SurchargeLines(qint32 invoiceNum, qint32 receiptNum)
{
    const QueryResult table = Read(ReceiptSurchargeLinesSQL(invoiceNum, receiptNum),
        QStringLiteral("The surcharge lines of invoice %1 could not be read").arg(invoiceNum));
    QList<PaidTrip> lines;
    for (int r = 1; !table.IsNoRows() && r <= table.Rows(); ++r)
        lines << PaidTrip { vb::CLng(table.Value(r, 1)).value_or(0),
            money::CentsOf(table.Value(r, 2)) };
    return lines;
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
    WriteUnit step;
    step.add(StorePlanSQL(invoiceNum, receiptNum, text, condition, plan.steps));
    const int stored = StepRows(
        step, QStringLiteral("The booking of receipt %1 could not be planned").arg(receiptNum));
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
            WriteUnit step;
            step.add(BookingStepSQL(
                invoiceNum, receiptNum, s, paying, receipt.reference, receipt.booking));
            const int changed = StepRows(step,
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
        WriteUnit step;
        step.add(MarkVoidedSQL(invoiceNum, receiptNum, receipt.booking));
        StepRows(step,
            QStringLiteral("The trips were given back, but receipt %1 was not marked voided")
                .arg(receiptNum));
        return;
    }
    const qint64 surplus = receipt.amount - state.settled - done;
    BookingState next;
    QString account;
    CreditHeld oneCreditStep;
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
            oneCreditStep = { CreditHeld::Kind::NoOtherCreditStep, account, {} };
        } else {
            // The line's number is taken now, so that adding it can be tried again safely.
            next.kind = BookingState::Line;
            next.orderNum = NextOrderNum();
            next.amount = surplus;
        }
    }
    if (!Advance(invoiceNum, receiptNum, receipt, next, known, oneCreditStep)
        && oneCreditStep.kind != CreditHeld::Kind::Nothing)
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
        WriteUnit step;
        step.add(CreditOverpaymentSQL(
            invoiceNum, receiptNum, account, state.amount, state.before, receipt.booking));
        const int changed = StepRows(step,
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
            mine ? CreditHeld {}
                 : CreditHeld { CreditHeld::Kind::StillAsBegun, account, state.before });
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
    WriteUnit step;
    step.add(SurchargeLineSQL(
        invoiceNum, accountId, cents, InvoiceDate(invoiceNum), orderNum, receiptNum, booking));
    StepRows(
        step, QStringLiteral("The surcharge line of invoice %1 was not added").arg(invoiceNum));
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

// A claim is given back only by its own station: one that stopped before the void was
// booked leaves it, and the processor is the one to say whether the card was given back.
QString HeldForVoidElsewhere(qint32 receiptNum)
{
    return QStringLiteral("Receipt %1 is being voided on another station; nothing was changed. "
                          "When no station is voiding it (one stopped before its void was "
                          "booked), ask the card processor whether receipt %1 was given back.")
        .arg(receiptNum);
}

QString BooksWhy(qint32 invoiceNum)
{
    return QStringLiteral("the books of invoice %1").arg(invoiceNum);
}

QString CreditSpent(qint32 invoiceNum, qint32 receiptNum, qint64 credit)
{
    return QStringLiteral("Receipt %1 of invoice %2 made %3 of account credit, and the account no "
                          "longer holds it: the credit was spent since (on a later invoice's "
                          "credit line). Nothing was voided or given back. Give back only what "
                          "the trips hold, or settle the credit with the customer first.")
        .arg(receiptNum)
        .arg(invoiceNum)
        .arg(Money(credit));
}

QString NoOutcomeYet(qint32 receiptNum)
{
    return QStringLiteral("Receipt %1 is a card sale whose outcome is not recorded yet; nothing "
                          "was changed")
        .arg(receiptNum);
}

// A unit that did not go through: what was not done, and why. Without an answer it may have
// been written, and the clerk is told so (whether, then advice), so that no one does it twice.
[[noreturn]] void RaiseUnit(
    const WriteUnit& unit, const QString& what, const QString& whether, const QString& advice)
{
    if (unit.outcome() == WriteUnit::Outcome::Refused)
        Stop(what + QStringLiteral(": ") + unit.error());
    if (unit.outcome() == WriteUnit::Outcome::NoAnswer) {
        // Sent, the service may well have it: what failed is its answer, not the connection.
        QString why = unit.sent()
            ? QStringLiteral("the request was sent to the data service, but no answer came back.")
            : unit.error();
        if (!why.endsWith(u'.'))
            why += u'.';
        throw BookingNotKnown(VbError::ServiceUnavailable,
            QStringLiteral("It is not known whether %1: %2 %3").arg(whether, why, advice));
    }
    Raise(what);
}

// What a unit of the invoice is planned on, read: its open trips and its card sales under
// way (but receiptNum's own), which hold their amount as not open.
struct OpenAsRead {
    TripAmounts trips;
    QList<qint32> sales;
    // A sale's booking: only the sales it was recorded behind hold against it.
    std::optional<QList<qint32>> behind;
    qint64 pending = 0;
    qint64 open() const
    {
        qint64 open = -pending;
        // A credit line on the invoice lowers what is open, as the list shows it.
        for (const OpenTrip& t : trips.open)
            open += t.gross < 0 && t.paid == 0 ? t.gross : std::max<qint64>(0, t.gross - t.paid);
        return std::max<qint64>(0, open);
    }
    void guard(WriteUnit& unit, qint32 invoiceNum, qint32 receiptNum) const
    {
        QList<TripAsRead> read;
        for (const OpenTrip& t : trips.open)
            read << TripAsRead { t.orderNum, trips.before.value(t.orderNum),
                trips.gross.value(t.orderNum) };
        const QString why = QStringLiteral("the open amount of invoice %1").arg(invoiceNum);
        for (const UnitGuard& g : OpenTripsAsReadGuards(invoiceNum, read))
            unit.guard(g.sql, g.rows, why);
        for (const UnitGuard& g : PendingSalesAsReadGuards(invoiceNum, receiptNum, sales, behind))
            unit.guard(g.sql, g.rows, why);
        unit.guard(UnbookedReceiptsSQL(invoiceNum), 0, QStringLiteral("an earlier booking"));
    }
};

OpenAsRead ReadOpen(
    qint32 invoiceNum, qint32 receiptNum, const std::optional<QList<qint32>>& behind = {})
{
    OpenAsRead read;
    read.behind = behind;
    read.trips = OpenTrips(invoiceNum);
    if (behind && behind->isEmpty())
        return read;
    const QueryResult table = Read(PendingSaleRowsSQL(invoiceNum, receiptNum, behind),
        QStringLiteral("The card sales of invoice %1 could not be read").arg(invoiceNum));
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r) {
            read.sales << vb::CLng(table.Value(r, 1)).value_or(0);
            read.pending += money::CentsOf(table.Value(r, 2));
        }
    return read;
}

// Whether the surplus found now is the one the clerk was asked about.
bool SurplusAsAsked(qint64 cents, qint64 openNow, qint64 askedOpen)
{
    const qint64 now = std::max<qint64>(0, cents - openNow);
    return now == 0 || askedOpen < 0 || now == std::max<qint64>(0, cents - askedOpen);
}

// A unit that takes card work first makes this station's row in the service (its first
// work) and stamps it with the service's time, while the row is this installation's.
const QLatin1String kOtherInstallation("the station's id");

void SignStation(WriteUnit& unit)
{
    const QString station = StationId();
    unit.add(StationKnownSQL(station, StationFingerprint(), StationHostName()));
    unit.guard(StationSignSQL(station, StationFingerprint()), 1, kOtherInstallation);
}

// Two installations under one id would take each other's work under way for their own:
// the second one told takes a new id.
[[noreturn]] void StationIdTaken()
{
    const QString id = StationId();
    RenewStationId();
    Stop(QStringLiteral(
        "Another installation holds this station's id (%1): this program folder was copied "
        "from another computer, or two computers share one machine id and folder. This "
        "station takes a new id now. Nothing was charged or given back: begin again.")
             .arg(id));
}

// A single statement whose changed rows are its outcome, as a unit of one.
BookingState HeldByThisStation(BookingState::Kind kind)
{
    BookingState state;
    state.kind = kind;
    state.station = StationId();
    state.since = QDateTime::currentSecsSinceEpoch();
    state.host = StationHostName();
    return state;
}

QString Holder(const BookingState& state)
{
    if (!state.station.isEmpty() && state.station == StationId())
        return QStringLiteral("this station");
    if (state.host.isEmpty())
        return QStringLiteral("another station");
    // Two stations of one machine share its name: the station's own id tells them apart.
    return state.station.isEmpty()
        ? QStringLiteral("station %1").arg(state.host)
        : QStringLiteral("station %1 (%2)").arg(state.host, state.station.left(8));
}

QString Clock(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

char SurplusChoice()
{
    if (gstrOverageReason == QLatin1String("ACCOUNTCREDIT"))
        return 'C';
    if (gstrOverageReason == QLatin1String("CCSURCHARGE"))
        return 'L';
    return 'N';
}

PaymentBooking BookInvoicePayment(PaymentRequest& in)
{
    if (in.receiptNum == 0)
        in.receiptNum = NextReceiptNum();
    const qint32 invoiceNum = in.invoiceNum;
    const qint32 receiptNum = in.receiptNum;
    const QString notBooked
        = QStringLiteral("Receipt %1 of invoice %2 was not written").arg(receiptNum).arg(invoiceNum);
    QStringList earlier; // what an earlier program's bookings finished first say
    for (int round = 0; round < kRounds; ++round) {
        // A receipt of this number already written is this payment, booked by a send whose
        // answer was lost (or by the station that took over its card sale).
        Receipt existing;
        OpenAsRead read;
        try {
            existing = ReadReceipt(invoiceNum, receiptNum);
            const BookingState held = DecodeBooking(existing.booking);
            // A sale under way is measured as it was recorded: behind the sales recorded
            // before it, never behind one recorded after it, which was measured behind it.
            if (!existing.found)
                read = ReadOpen(invoiceNum, receiptNum);
            else if (held.kind == BookingState::Sale)
                read = ReadOpen(invoiceNum, receiptNum, held.behind);
        } catch (const VbError&) {
            // A card charged already is money taken: its sale stands on record under this
            // number, so it is booked by sending it again, never by a new charge.
            if (in.cardText.isNull() || !in.cardText.trimmed().isEmpty())
                throw BookingNotKnown(VbError::ServiceUnavailable,
                    QStringLiteral("The card payment of %1 on invoice %2 (receipt %3) is not "
                                   "booked yet: the data service did not answer (%4). The card "
                                   "was charged and its sale stands on record: do not take the "
                                   "payment again.")
                        .arg(Money(in.cents))
                        .arg(invoiceNum)
                        .arg(receiptNum)
                        .arg(OnlineFailureReason()));
            // Nothing is written before these reads: the clerk takes the payment again.
            Stop(QStringLiteral("The payment of %1 on invoice %2 was not booked: the data service "
                                "did not answer (%3). Nothing was written; take the payment "
                                "again once the data service answers.")
                     .arg(Money(in.cents))
                     .arg(invoiceNum)
                     .arg(OnlineFailureReason()));
        }
        const BookingState held = DecodeBooking(existing.booking);
        const bool sale = existing.found && held.kind == BookingState::Sale;
        // Its surplus goes where the clerk chose when the sale was recorded.
        if (sale && in.surplus == 'N')
            in.surplus = held.surplus;
        PaymentBooking out;
        out.notes = earlier;
        if (existing.found && !sale) {
            out.booked = true;
            out.before = true;
            return out;
        }
        out.openNow = read.open();
        // A card sale that stands was held against the open amount when it was recorded; one
        // gone meanwhile (taken over, as never charged) is measured now.
        if (!SurplusAsAsked(in.cents, out.openNow, sale ? -1 : in.askedOpen))
            return out;
        // The trips take what is open but held by no card sale under way; the rest is surplus.
        const qint64 usable = std::min(in.cents, out.openNow);
        const PaymentSpread spread = SpreadPayment(read.trips.open, usable);
        const qint64 surplus = in.cents - usable;
        WriteUnit unit;
        const int gap = unit.add(BooksGapSQL(invoiceNum));
        // What stays on the receipt alone: a surplus with no use, or no account to take it.
        qint64 onReceiptOnly = surplus;
        read.guard(unit, invoiceNum, receiptNum);
        if (sale)
            unit.guard(SaleApprovedSQL(invoiceNum, receiptNum, in.cents, in.reference, in.cardText,
                           in.expiryText, existing.booking, QString()),
                1, QStringLiteral("the card sale of receipt %1").arg(receiptNum));
        else
            unit.guard(ReceiptInsertOnceSQL(invoiceNum, receiptNum, in.cents, in.reference,
                           in.cardText, in.expiryText, QString()),
                1, QStringLiteral("receipt %1").arg(receiptNum));
        for (const TripPayment& p : spread.trips) {
            const BookingStep step { p.orderNum, read.trips.before.value(p.orderNum), p.taken, p.full };
            unit.guard(BookingStepSQL(invoiceNum, receiptNum, step, true, in.reference, QString()),
                1, QStringLiteral("trip %1").arg(p.orderNum));
        }
        if (surplus > 0 && in.surplus != 'N') {
            const QString account = read.trips.open.isEmpty() ? InvoiceAccount(invoiceNum)
                                                              : read.trips.account;
            if (account.isEmpty()) {
                out.notes << NoAccountNote(receiptNum, invoiceNum, surplus);
            } else if (in.surplus == 'C') {
                unit.guard(CreditAddSQL(account, surplus), 1,
                    QStringLiteral("the credit of account %1").arg(account));
                // Kept with the receipt, so that its void takes the credit back.
                unit.guard(ReceiptCreditSQL(invoiceNum, receiptNum, surplus), 1,
                    QStringLiteral("receipt %1").arg(receiptNum));
                onReceiptOnly = 0;
            } else {
                unit.guard(SurchargeLineSQL(invoiceNum, account, surplus, InvoiceDate(invoiceNum),
                               NextOrderNum(), receiptNum),
                    1, QStringLiteral("the surcharge line"));
                onReceiptOnly = 0;
            }
        } else if (surplus > 0) {
            out.notes << QStringLiteral(
                "Receipt %1 of invoice %2 took in %3 more than was open when it was booked, and "
                "no use was chosen for it: it stands only on the receipt's amount. Give it back, "
                "or void the receipt and take the payment again.")
                             .arg(receiptNum)
                             .arg(invoiceNum)
                             .arg(Money(surplus));
        }
        unit.guard(BooksHoldSQL(invoiceNum, gap, onReceiptOnly), 1, BooksWhy(invoiceNum));
        if (unit.commit() == WriteUnit::Outcome::Done) {
            EndCardWork(invoiceNum, receiptNum); // a sale's beat ends with it
            out.booked = true;
            return out;
        }
        if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
            RaiseUnit(unit, notBooked,
                QStringLiteral("receipt %1 of invoice %2 was written").arg(receiptNum).arg(invoiceNum),
                QStringLiteral("Look at the invoice's receipts once the data service answers, "
                               "before the payment is taken again."));
        // An earlier program's booking of the invoice stands in the way: finished first.
        if (unit.failedGuardWhy() == QLatin1String("an earlier booking"))
            earlier << FinishUnbookedReceipts(invoiceNum);
    }
    Stop(notBooked + QStringLiteral(": the invoice kept changing on other stations. Try again."));
}

QStringList ApplyInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32& receiptNum, const QString& cardText, const QString& expiryText)
{
    PaymentRequest in;
    in.invoiceNum = invoiceNum;
    in.reference = reference;
    in.cents = money::Cents(amount);
    in.receiptNum = receiptNum;
    in.cardText = cardText;
    in.expiryText = expiryText;
    in.surplus = SurplusChoice();
    const PaymentBooking booked = BookInvoicePayment(in);
    receiptNum = in.receiptNum;
    return booked.notes;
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

QString GiveBackRefused(qint32 rowNum)
{
    return QStringLiteral("Row %1 is money given back of a receipt, not a receipt: nothing was "
                          "voided. Choose the receipt itself.")
        .arg(rowNum);
}

QStringList VoidInvoicePayment(qint32 invoiceNum, const QString& reference, double amount,
    qint32 receiptNum, const QString& claim)
{
    QStringList notes;
    qint32 giveBackNum = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Receipt receipt = ReadReceipt(invoiceNum, receiptNum);
        if (!receipt.found)
            Stop(QStringLiteral("Receipt %1 of invoice %2 does not exist; nothing was changed")
                     .arg(receiptNum)
                     .arg(invoiceNum));
        if (receipt.giveBack)
            Stop(GiveBackRefused(receiptNum));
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
            // An earlier program's booking of the receipt is finished before it is taken back.
            FinishBooking(invoiceNum, receiptNum, notes);
            continue;
        }
        // The receipt marked voided (or, given back in part, its give-back row written, dated
        // today: the receipt keeps its amount and date), the credit it made taken back first,
        // and its trips given back, in one unit, each trip only while it holds what was read.
        const qint64 give = std::min(money::Cents(amount), receipt.amount);
        const qint64 creditBack = std::min(give, receipt.credit);
        const bool whole = give >= receipt.amount;
        const QString account = creditBack > 0 ? InvoiceAccount(invoiceNum) : QString();
        TripAmounts trips = PaidTrips(invoiceNum, receiptNum);
        const int paidTrips = int(trips.paid.size());
        // The card surcharge lines this receipt made: a whole void takes them away (the
        // surcharge goes with the card payment); a part void reaches them last.
        const QList<PaidTrip> surcharges = SurchargeLines(invoiceNum, receiptNum);
        for (const PaidTrip& line : surcharges)
            trips.paid.removeIf([&line](const PaidTrip& t) { return t.orderNum == line.orderNum; });
        if (!whole)
            trips.paid << surcharges;
        // A number of its own for the part given back (one spent if this round is refused).
        if (!whole && giveBackNum == 0)
            giveBackNum = NextReceiptNum();
        WriteUnit unit;
        const int gap = unit.add(BooksGapSQL(invoiceNum));
        // The receipt as read: a void or part void elsewhere since is met again next round.
        guardVersion(unit, QStringLiteral("ARReceipts"), RecordKey(receiptNum), receipt.version,
            QStringLiteral("receipt %1 as read").arg(receiptNum));
        // The paid trips are those read (checked before any is given back).
        unit.guard(PaidTripsSQL(invoiceNum), paidTrips,
            QStringLiteral("the paid trips of invoice %1").arg(invoiceNum));
        unit.guard(whole ? VoidReceiptSQL(invoiceNum, receiptNum, claim)
                         : ReceiptFreedSQL(invoiceNum, receiptNum, claim),
            1, QStringLiteral("receipt %1").arg(receiptNum));
        if (whole && receipt.giveBacks > 0)
            unit.guard(GiveBacksVoidedSQL(invoiceNum, receiptNum), receipt.giveBacks,
                QStringLiteral("the parts given back of receipt %1").arg(receiptNum));
        if (!whole)
            unit.guard(GiveBackInsertSQL(invoiceNum, receiptNum, giveBackNum, give, creditBack,
                           reference),
                1, QStringLiteral("the part given back of receipt %1").arg(receiptNum));
        const QString creditWhy = QStringLiteral("the credit receipt %1 made").arg(receiptNum);
        if (creditBack > 0)
            unit.guard(CreditTakenBackSQL(account, creditBack), 1, creditWhy);
        qint64 fromTrips = 0;
        if (whole)
            for (const PaidTrip& line : surcharges) {
                unit.guard(SurchargeLineDeleteSQL(invoiceNum, line.orderNum, line.paid), 1,
                    QStringLiteral("the surcharge line of receipt %1").arg(receiptNum));
                fromTrips += line.paid;
            }
        for (const TripRefund& r : SpreadVoid(trips.paid, give - creditBack - fromTrips)) {
            const BookingStep step { r.orderNum, trips.before.value(r.orderNum), r.taken, r.cleared };
            unit.guard(BookingStepSQL(invoiceNum, receiptNum, step, false, QString(), QString()), 1,
                QStringLiteral("trip %1").arg(r.orderNum));
            fromTrips += r.taken;
        }
        // What the trips did not hold (a surplus that stood on the receipt alone) leaves with it.
        unit.guard(BooksHoldSQL(invoiceNum, gap, fromTrips + creditBack - give), 1,
            BooksWhy(invoiceNum));
        if (unit.commit() == WriteUnit::Outcome::Done) {
            EndCardWork(invoiceNum, receiptNum); // the claim's beat ends with it
            if (creditBack > 0)
                notes << QStringLiteral("%1 of it was the account credit that receipt %2 made: "
                                        "it is taken off account %3's credit.")
                             .arg(Money(creditBack))
                             .arg(receiptNum)
                             .arg(account);
            if (!whole)
                notes << QStringLiteral("%1 of receipt %2 was given back (recorded as %4); the "
                                        "receipt stands for the other %3 and may be voided again.")
                             .arg(Money(give))
                             .arg(receiptNum)
                             .arg(Money(receipt.amount - give))
                             .arg(giveBackNum);
            return notes;
        }
        if (unit.outcome() == WriteUnit::Outcome::GuardFailed && unit.failedGuardWhy() == creditWhy)
            Stop(CreditSpent(invoiceNum, receiptNum, receipt.credit));
        if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
            RaiseUnit(unit, QStringLiteral("The void of receipt %1 was not booked").arg(receiptNum),
                QStringLiteral("the void of receipt %1 was booked").arg(receiptNum),
                QStringLiteral("Begun again once the data service answers, it is booked once."));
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

// The claims this program sent whose answer was lost: one found standing is this window's
// own, taken up again, never told as another station's.
QSet<QString>& LostClaims()
{
    static QSet<QString> claims;
    return claims;
}

QString ChangedSinceListed(qint32 receiptNum, qint64 standing)
{
    return QStringLiteral("Receipt %1 was changed on another station since the receipts "
                          "list was shown; it stands now for %2. Nothing was voided: choose "
                          "it again from the receipts list.")
        .arg(receiptNum)
        .arg(Money(standing));
}

QString ClaimReceiptForVoid(qint32 invoiceNum, qint32 receiptNum, bool cash, qint64 shownVersion)
{
    QStringList notes;
    for (int round = 0; round < kRounds; ++round) {
        const Receipt receipt = ReadReceipt(invoiceNum, receiptNum);
        if (!receipt.found)
            Stop(QStringLiteral("Receipt %1 of invoice %2 does not exist; nothing was changed")
                     .arg(receiptNum)
                     .arg(invoiceNum));
        if (receipt.giveBack)
            Stop(GiveBackRefused(receiptNum));
        const BookingState state = DecodeBooking(receipt.booking);
        if (state.kind == BookingState::Void || receipt.voided)
            Stop(QStringLiteral("Receipt %1 is voided already; nothing was changed")
                     .arg(receiptNum));
        if (state.kind == BookingState::Claim) {
            // This program's own claim, whose answer was lost: it is held here.
            if (LostClaims().remove(receipt.booking)) {
                HoldCardWork({ invoiceNum, receiptNum, receipt.booking });
                return receipt.booking;
            }
            Stop(HeldForVoidElsewhere(receiptNum));
        }
        if (state.kind == BookingState::Sale)
            Stop(NoOutcomeYet(receiptNum));
        if (state.kind != BookingState::Done) {
            FinishBooking(invoiceNum, receiptNum, notes);
            continue;
        }
        // The terminal offers what the list showed: a receipt given back in part since (even
        // between the void's check and this claim) is chosen again.
        if (shownVersion >= 0 && receipt.version != shownVersion)
            Stop(ChangedSinceListed(receiptNum, receipt.amount));
        BookingState claim = HeldByThisStation(BookingState::Claim);
        claim.mark = (cash ? QLatin1String(kCashClaim) : QLatin1String()) + NewMark();
        const QString text = EncodeBooking(claim);
        WriteUnit unit;
        SignStation(unit);
        const QString asListed = QStringLiteral("receipt %1 as listed").arg(receiptNum);
        if (shownVersion >= 0)
            guardVersion(unit, QStringLiteral("ARReceipts"), RecordKey(receiptNum), shownVersion,
                asListed);
        const int taken = unit.add(ClaimReceiptSQL(invoiceNum, receiptNum, text));
        if (unit.commit() == WriteUnit::Outcome::GuardFailed) {
            if (unit.failedGuardWhy() == asListed)
                continue; // read again: told what it stands for now
            StationIdTaken();
        }
        if (unit.outcome() == WriteUnit::Outcome::NoAnswer) {
            LostClaims().insert(text);
            Stop(QStringLiteral("It is not known whether receipt %1 was taken for its void: %2 "
                                "Nothing was given back. Choose the receipt again once the data "
                                "service answers: a claim this window took is taken up again.")
                     .arg(receiptNum)
                     .arg(unit.error()));
        }
        if (unit.outcome() != WriteUnit::Outcome::Done)
            Stop(QStringLiteral("Receipt %1 could not be taken for its void: %2")
                     .arg(receiptNum)
                     .arg(unit.error()));
        if (unit.rows(taken) == 1) {
            HoldCardWork({ invoiceNum, receiptNum, text });
            return text;
        }
    }
    Stop(QStringLiteral("Receipt %1 of invoice %2 could not be taken for its void: the invoice "
                        "kept changing on other stations. Try again.")
             .arg(receiptNum)
             .arg(invoiceNum));
}

QString VoidRefusal(qint32 invoiceNum, qint32 receiptNum, qint64 shownVersion)
{
    const Receipt receipt = ReadReceipt(invoiceNum, receiptNum);
    const BookingState state = DecodeBooking(receipt.booking);
    if (!receipt.found)
        return QStringLiteral("Receipt %1 of invoice %2 does not exist; nothing was changed")
            .arg(receiptNum)
            .arg(invoiceNum);
    if (receipt.giveBack)
        return GiveBackRefused(receiptNum);
    if (receipt.voided || state.kind == BookingState::Void)
        return QStringLiteral("Receipt %1 is voided already; nothing was changed").arg(receiptNum);
    if (state.kind == BookingState::Claim)
        return HeldForVoidElsewhere(receiptNum);
    if (state.kind == BookingState::Sale)
        return NoOutcomeYet(receiptNum);
    // The amount the terminal would offer is the one shown: a receipt given back in part
    // elsewhere since is chosen again.
    if (shownVersion >= 0 && receipt.version != shownVersion)
        return ChangedSinceListed(receiptNum, receipt.amount);
    if (receipt.credit > 0) {
        const QString account = InvoiceAccount(invoiceNum);
        const QueryResult credit = Read(AccountCreditSQL(account),
            QStringLiteral("The credit of account %1 could not be read").arg(account));
        if (money::CentsOf(credit.Value(1, 1)) < receipt.credit)
            return CreditSpent(invoiceNum, receiptNum, receipt.credit);
    }
    return {};
}

void ReleaseReceiptClaim(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    WriteUnit step;
    step.add(AdvanceBookingSQL(invoiceNum, receiptNum, claim, QString()));
    StepRows(step,
        QStringLiteral("Receipt %1 could not be given free again after its void did not go "
                       "through")
            .arg(receiptNum));
    EndCardWork(invoiceNum, receiptNum);
}

bool ReceiptVoided(qint32 invoiceNum, qint32 receiptNum)
{
    return ReadReceipt(invoiceNum, receiptNum).voided;
}

qint64 InvoiceOpenCents(qint32 invoiceNum, qint32 receiptNum)
{
    return ReadOpen(invoiceNum, receiptNum).open();
}

PaymentBooking RecordPendingSale(const PendingSaleRequest& in)
{
    const QString notRecorded = QStringLiteral(
        "The card sale of receipt %1 could not be recorded before the card was charged; nothing "
        "was charged")
                                    .arg(in.receiptNum);
    BookingState sale = HeldByThisStation(BookingState::Sale);
    sale.surplus = in.surplus;
    for (int round = 0; round < kRounds; ++round) {
        // The sale holds its amount as not open from here on: every other payment of the
        // invoice is planned without it.
        const OpenAsRead read = ReadOpen(in.invoiceNum, in.receiptNum);
        // Booked, it is measured behind these alone, as it is now.
        sale.behind = read.sales;
        PaymentBooking out;
        out.openNow = read.open();
        if (!SurplusAsAsked(in.cents, out.openNow, in.askedOpen))
            return out;
        WriteUnit unit;
        SignStation(unit);
        read.guard(unit, in.invoiceNum, in.receiptNum);
        unit.guard(ReceiptInsertOnceSQL(in.invoiceNum, in.receiptNum, in.cents, QString(),
                       in.cardText, in.expiryText, EncodeBooking(sale)),
            1, QStringLiteral("receipt %1").arg(in.receiptNum));
        if (unit.commit() == WriteUnit::Outcome::Done) {
            HoldCardWork({ in.invoiceNum, in.receiptNum, EncodeBooking(sale) });
            out.booked = true;
            return out;
        }
        if (unit.failedGuardWhy() == kOtherInstallation)
            StationIdTaken();
        // Written with its answer lost, the sale's row is this program's own work: the next
        // action on the invoice here finishes it at once, never told as another station's.
        if (unit.outcome() == WriteUnit::Outcome::NoAnswer)
            HoldCardWork({ in.invoiceNum, in.receiptNum, EncodeBooking(sale) });
        if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
            RaiseUnit(unit, notRecorded,
                QStringLiteral("the card sale of receipt %1 was recorded").arg(in.receiptNum),
                QStringLiteral("Nothing was charged."));
        if (unit.failedGuard() == unit.count())
            Stop(notRecorded + QStringLiteral(": receipt %1 is written already").arg(in.receiptNum));
        if (unit.failedGuardWhy() == QLatin1String("an earlier booking"))
            FinishUnbookedReceipts(in.invoiceNum);
    }
    Stop(notRecorded + QStringLiteral(": the invoice kept changing on other stations. Try again."));
}

void RecordPendingSale(qint32 invoiceNum, qint32 receiptNum, double amount,
    const QString& cardText, const QString& expiryText)
{
    PendingSaleRequest in { invoiceNum, receiptNum, money::Cents(amount), cardText, expiryText,
        SurplusChoice(), -1 };
    RecordPendingSale(in);
}

void EndPendingSale(qint32 invoiceNum, qint32 receiptNum)
{
    EndCardWork(invoiceNum, receiptNum);
    WriteUnit step;
    step.add(SaleEndedSQL(invoiceNum, receiptNum));
    StepRows(step,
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

namespace {

// When work left on a receipt may be taken over: at once, or from a time of this station's
// clock (from > now). Work of a station that signs in the service is aged by the service's
// clock alone: it stands while the station's last sign (its claim, or a beat during the
// processor call) is younger than the short wait. A station id alone proves nothing (two
// installations may hold one), so this station's own work waits as any other's; work held
// by this process is finished at once (it is asked for when that work is over, as after a
// processor failure). Work of an earlier program, whose time is its
// station's clock, waits the whole take-over time; a mark naming no station is old enough.
struct WorkAge {
    qint64 now = 0; // this station's clock
    qint64 since = 0; // the last sign, by this station's clock
    qint64 from = 0;
};
WorkAge AgeOf(const BookingState& state, qint64 serviceNow, const QHash<QString, qint64>& signs,
    const CardWorkCheck& check)
{
    WorkAge age;
    age.now = QDateTime::currentSecsSinceEpoch();
    if (const auto sign = signs.constFind(state.station); sign != signs.cend()) {
        const qint64 quiet = serviceNow - *sign;
        age.since = age.now - quiet;
        age.from = age.since + std::min(check.silentSeconds, check.takeoverSeconds);
    } else if (state.since > 0) {
        age.since = state.since;
        age.from = state.since + check.takeoverSeconds;
    }
    return age;
}

// One sale or claim left on a receipt, finished by what the processor says it did.
QString FinishLeftCardWork(qint32 invoiceNum, qint32 receiptNum, qint64 amount, const QString& text,
    const CardWorkCheck& check, qint64 serviceNow, const QHash<QString, qint64>& signs)
{
    const BookingState state = DecodeBooking(text);
    const bool sale = state.kind == BookingState::Sale;
    const bool mine = state.station == StationId();
    const WorkAge age = AgeOf(state, serviceNow, signs, check);
    // Held here until it is finished: left unsettled, this station keeps it alive.
    if (!HoldsCardWork(invoiceNum, receiptNum, text) && age.now < age.from)
        return u'~' + (sale ? QStringLiteral("A card sale of %1 on invoice %2 (receipt %3) is under way "
                                      "on %4, last heard from at %5. If that station stopped, it "
                                      "is finished from %6 on by the next payment or void of the "
                                      "invoice.")
                     : QStringLiteral("Receipt %3 of invoice %2 (%1) is being voided on %4, last "
                                      "heard from at %5. If that station stopped, its void is "
                                      "finished from %6 on by the next payment or void of the "
                                      "invoice."))
            .arg(Money(amount))
            .arg(invoiceNum)
            .arg(receiptNum)
            .arg(Holder(state), Clock(age.since), Clock(age.from));
    const QString who = mine ? QStringLiteral("this station") : Holder(state);
    // No processor knows a cash void: one not booked paid nothing out, the receipt goes free.
    if (!sale && state.mark.startsWith(QLatin1String(kCashClaim))) {
        EndCardWork(invoiceNum, receiptNum);
        WriteUnit step;
        step.add(SaleRemovedSQL(invoiceNum, receiptNum, text));
        if (StepRows(step,
                QStringLiteral("The cash void on receipt %1 could not be cleared").arg(receiptNum))
            == 0)
            return {};
        return QStringLiteral("The cash void of receipt %1 on invoice %2, left by %3, was never "
                              "booked: the receipt stands as it was and may be voided again.")
            .arg(receiptNum)
            .arg(invoiceNum)
            .arg(who);
    }
    if (!check.lookup)
        return QStringLiteral("The card work on receipt %1 of invoice %2 left by %3 could not "
                              "be finished: the card software is not available.")
            .arg(receiptNum)
            .arg(invoiceNum)
            .arg(who);
    const CardTransaction::Outcome outcome = check.lookup(receiptNum);
    if (!outcome.answered)
        return QStringLiteral("The card work on receipt %1 of invoice %2 left by %3 could not be "
                              "finished: the card processor did not say what it did (%4). It is "
                              "tried again at the next payment or void of the invoice.")
            .arg(receiptNum)
            .arg(invoiceNum)
            .arg(who, outcome.result);
    EndCardWork(invoiceNum, receiptNum); // the processor said what it did: settled now
    if (sale && outcome.chargedCents > 0) {
        PaymentRequest in;
        in.invoiceNum = invoiceNum;
        in.receiptNum = receiptNum;
        in.reference = outcome.saleCode;
        in.cents = outcome.chargedCents;
        in.cardText = QString(); // as recorded with the sale
        in.surplus = state.surplus;
        const PaymentBooking booked = BookInvoicePayment(in);
        return (QStringList { QStringLiteral(
                                  "The card sale of receipt %1 on invoice %2, left by %3, was "
                                  "charged by the card processor (%4, approval %5): it is booked "
                                  "now as a card receipt.")
                                  .arg(receiptNum)
                                  .arg(invoiceNum)
                                  .arg(who, Money(outcome.chargedCents), outcome.saleCode) }
            + booked.notes)
            .join(u' ');
    }
    if (!sale && outcome.givenBackCents > 0) {
        QStringList notes = VoidInvoicePayment(invoiceNum, outcome.givenBackCode,
            money::Amount(outcome.givenBackCents), receiptNum, text);
        notes.prepend(QStringLiteral("The card void of receipt %1 on invoice %2, left by %3, was "
                                     "made by the card processor (%4 given back, approval %5): "
                                     "the void is booked now.")
                          .arg(receiptNum)
                          .arg(invoiceNum)
                          .arg(who, Money(outcome.givenBackCents), outcome.givenBackCode));
        return notes.join(u' ');
    }
    // The processor did nothing under the number: the record goes, nothing to book.
    WriteUnit step;
    step.add(SaleRemovedSQL(invoiceNum, receiptNum, text));
    const int gone = StepRows(
        step, QStringLiteral("The card work on receipt %1 could not be cleared").arg(receiptNum));
    if (gone == 0)
        return {}; // another station finished it first
    return sale ? QStringLiteral("The card sale of receipt %1 on invoice %2, left by %3, was never "
                                 "charged by the card processor: its record is removed, and "
                                 "nothing of it is booked.")
                      .arg(receiptNum)
                      .arg(invoiceNum)
                      .arg(who)
                : QStringLiteral("The card void of receipt %1 on invoice %2, left by %3, was never "
                                 "made by the card processor: the receipt stands as it was and "
                                 "may be voided again.")
                      .arg(receiptNum)
                      .arg(invoiceNum)
                      .arg(who);
}

// A line of work still under way on its station begins with "~".
QStringList FinishCardWorkOf(
    const QString& sql, const CardWorkCheck& check, QStringList* underWay = nullptr)
{
    const QueryResult table
        = Read(sql, QStringLiteral("The card sales and voids under way could not be read"));
    QStringList told;
    if (table.IsNoRows())
        return told;
    QList<QStringList> rows;
    QStringList stations;
    for (int r = 1; r <= table.Rows(); ++r) {
        rows << QStringList { table.Value(r, 1), table.Value(r, 2), table.Value(r, 3),
            table.Value(r, 4) };
        const QString station = DecodeBooking(table.Value(r, 4)).station;
        if (!station.isEmpty() && !stations.contains(station))
            stations << station;
    }
    const qint64 serviceNow = table.Value(1, 5).toLongLong();
    // The last sign of each station named, in the service's time.
    QHash<QString, qint64> signs;
    if (!stations.isEmpty()) {
        const QueryResult signed_ = Read(StationSignsSQL(stations),
            QStringLiteral("The card sales and voids under way could not be read"));
        if (!signed_.IsNoRows())
            for (int r = 1; r <= signed_.Rows(); ++r)
                signs.insert(signed_.Value(r, 1), signed_.Value(r, 2).toLongLong());
    }
    for (const QStringList& row : rows) {
        const QString line = FinishLeftCardWork(vb::CLng(row[0]).value_or(0),
            vb::CLng(row[1]).value_or(0), money::CentsOf(row[2]), row[3], check, serviceNow,
            signs);
        if (line.startsWith(u'~')) {
            if (underWay)
                *underWay << line.mid(1);
        } else if (!line.isEmpty()) {
            told << line;
        }
    }
    return told;
}

} // namespace

QStringList FinishCardWork(qint32 invoiceNum, const CardWorkCheck& check, QStringList* underWay)
{
    return FinishCardWorkOf(CardWorkSQL(invoiceNum), check, underWay);
}

QStringList FinishOwnCardWork(const CardWorkCheck& check)
{
    return FinishCardWorkOf(CardWorkSQL(0, StationId()), check);
}
