/*
 * Turns the open trips of a period into invoices, several accounts to one write unit.
 * ReadBatchAccounts joins three reads into one list, and everything after it works by position in
 * that list. A unit is first planned (which accounts fit, their statements, each invoice's offset
 * from a number not yet known), then sent, and only then do the offsets become numbers.
 * BatchUnitWriter overlaps the two steps. The list must not change between planning and sending,
 * because plans, offsets and results are matched to it by index alone.
 */
#include "modBatchInvoices.h"

#include "globals.h"
#include "modAccountBalances.h"
#include "modInvoiceUnit.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "optionboxes.h"
#include "tripcolumns.h"
#include "unitwords.h"
#include "vbruntime.h"

#include <QHash>

#include <utility>

namespace {

QString ReadFailureText(const QueryResult& rows, const QString& what)
{
    return what + QStringLiteral(" could not be read: ")
        + (rows.IsRowLimit() ? MessageText(343) : OnlineFailureReason());
}

} // namespace

// The status is asked for right after the read it belongs to. A read cut off at the row limit
// counts as a failure too, since a batch built on part of the rows would leave accounts out.
bool ReadBatchInto(const QString& sql, QueryResult& rows, const QString& what, QString* error)
{
    GetOnlineRecords(gstrCompanyID, sql, rows);
    if (LastOnlineStatus() == OnlineStatus::Done && !rows.IsRowLimit())
        return true;
    *error = ReadFailureText(rows, what);
    return false;
}

// A trip not yet invoiced but already paid adds to CURRPD and not to OpenTotal. HAVING tests
// another condition than ToStamp counts, so a returned account may still have 0 to stamp;
// PlanBatchUnit checks that itself. The four texts go in with one arg call, so a percent sign
// inside one of them is not taken for a placeholder.
QString BatchOpenTripsSQL(const DateRange& range)
{
    const QString open = QStringLiteral("AmtOutstanding <> 0 AND InvoiceNum = 0");
    return QStringLiteral("SELECT AccountID, Sum(IIf(%1, 1, 0)) AS ToStamp, Sum(IIf(%2, %3, 0)) AS "
                          "OpenTotal, Sum(IIf(%2, Gratuity, 0)) AS OpenGratuity, Sum(IIf(InvoiceNum "
                          "= 0, %4, 0)) AS CURRPD FROM Invoices WHERE ")
               .arg(StampableTripCondition(), open, TripGrossWithoutSurchargeSql(), TripGrossSql())
        + DateInRange(range)
        + QStringLiteral(" GROUP BY AccountID HAVING Sum(IIf(%1, 1, 0)) > 0 ORDER BY AccountID")
              .arg(OpenOrderCondition());
}

// ReadBatchAccounts takes these columns by position, so their order here must match its indexes.
// The accounts are chosen by a subquery, not by the first read's result, which lets the reads go
// out together.
QString BatchAccountCardsSQL(const DateRange& range)
{
    return QStringLiteral("SELECT AccountID, LastName, FirstName, AutoSendInvoice, AccountCredit, "
                          "CCVaultAccountID, CreditCardType FROM Accounts WHERE AccountID IN (")
        + AccountsWithOpenOrdersSQL(range) + QLatin1Char(')');
}

// As PreviousBalanceSQL: the trips still owing alone; an account without one has no row,
// which reads as no previous balance.
QString BatchPreviousSQL(const DateRange& range)
{
    return QStringLiteral("SELECT AccountID, Sum(AmtOutstanding) AS PREVBILLED FROM Invoices WHERE "
                          "AccountID IN (")
        + AccountsWithOpenOrdersSQL(range) + QStringLiteral(") AND ")
        + PreviouslyOwingCondition(range.to) + QStringLiteral(" GROUP BY AccountID");
}

// An empty list has two meanings: error is set when a read failed and left untouched when the
// period has no open account.
QList<BatchAccount> ReadBatchAccounts(const DateRange& range, QString* error)
{
    // The three reads do not depend on each other: the service reads them side by side.
    const QList<QueryResult> read = GetOnlineRecordsTogether(gstrCompanyID,
        { BatchOpenTripsSQL(range), BatchAccountCardsSQL(range), BatchPreviousSQL(range) });
    const QString what[] = { QStringLiteral("The open trips of the period"),
        QStringLiteral("The accounts of the period"), QStringLiteral("The accounts' previous balances") };
    // The first table not read is the first failure, whose reason the status holds.
    for (int k = 0; k < read.size(); ++k)
        if (read[k].IsNoAnswer() || read[k].IsRowLimit()) {
            *error = ReadFailureText(read[k], what[k]);
            return {};
        }
    const QueryResult& trips = read[0];
    const QueryResult& cards = read[1];
    const QueryResult& previous = read[2];
    // Accounts are matched as the database compares them: without regard to case.
    QHash<QString, int> card, prior;
    // Rows count from 1, so the 0 that the hash gives for a missing key can stand for not found in
    // the lookups below.
    for (int r = 1; cards.HasRows() && r <= cards.Rows(); ++r)
        card.insert(cards.Value(r, 1).toUpper(), r);
    for (int r = 1; previous.HasRows() && r <= previous.Rows(); ++r)
        prior.insert(previous.Value(r, 1).toUpper(), r);
    QList<BatchAccount> accounts;
    for (int r = 1; trips.HasRows() && r <= trips.Rows(); ++r) {
        BatchAccount a;
        a.accountId = trips.Value(r, 1);
        a.tripsToStamp = vb::CLng(trips.Value(r, 2)).value_or(0);
        a.openTotal = vb::Val(trips.Value(r, 3));
        a.openGratuity = vb::Val(trips.Value(r, 4));
        // The balances pass through cents and back to lose the stray fractions of a floating sum;
        // the two open figures above stay as read.
        a.current = money::Amount(money::CentsOf(trips.Value(r, 5)));
        if (const int c = card.value(a.accountId.toUpper()); c > 0) {
            a.known = true;
            a.lastName = cards.Value(c, 2);
            a.firstName = cards.Value(c, 3);
            // Only the value 1 turns sending on; an empty field, 0 or -1 leaves it off.
            a.autoSend = vb::CInt(vb::Val(cards.Value(c, 4))).value_or(0) == 1;
            // Narrowed to the precision of the stored Single before it widens again in the double
            // field: 12.1 becomes about 12.1000004.
            a.credit = float(vb::Val(cards.Value(c, 5)));
            a.cardVault = cards.Value(c, 6);
            a.cardType = cards.Value(c, 7);
        }
        if (const int p = prior.value(a.accountId.toUpper()); p > 0)
            a.previous = money::Amount(money::CentsOf(previous.Value(p, 2)));
        accounts << a;
    }
    return accounts;
}

BatchUnitTerms ReadBatchUnitTerms()
{
    return { vb::Val(option::GstPercent()), option::DoNotApplyTaxOnGratuity(), InvoiceDateNumber(),
        MessageText(228) };
}

// Works in two passes, because each counter is raised once by the whole unit's total, and that
// statement must stand before those that use its value. The first pass settles which accounts fit
// and counts invoices and credit lines; the second adds the statements.
PlannedBatchUnit PlanBatchUnit(
    const QList<BatchAccount>& accounts, int first, const DateRange& range, const BatchUnitTerms& terms)
{
    PlannedBatchUnit planned;
    BatchUnit& batch = planned.batch;
    batch.first = first;
    // Each account's plan and what it takes of the unit: the two counters' raises come
    // first, then five statements an invoice, three more for a credit line.
    QList<InvoicePlan>& plans = planned.plans;
    // Both raises are counted from the start, even if no credit line turns up. Ten invoices, three
    // of them with a credit line, come to 2 + 7 * 5 + 3 * 8 = 61 statements.
    int statements = 2, invoices = 0, lines = 0;
    for (int i = first; i < accounts.size() && invoices < kBatchInvoicesPerUnit; ++i) {
        const BatchAccount& a = accounts[i];
        InvoicePlan plan { a.accountId, range, a.tripsToStamp, {}, {} };
        if (a.known && a.tripsToStamp > 0) {
            const CreditFigures figures { a.credit, a.openTotal, a.openGratuity, terms.taxPercent,
                terms.noTaxOnGratuity };
            if (money::Cents(figures.credit) != 0)
                plan.credit = PlanCreditLine(figures, a.accountId, range.from);
            // The planned gross decides, not the account's credit: a credit that yields no line
            // costs five statements, not eight.
            const bool line = plan.credit.line.gross != 0;
            const int needs = line ? 8 : 5;
            // Leaves before the account is added to plans, so it is not split and becomes the
            // first of the next unit.
            if (statements + needs > kMostUnitStatements)
                break;
            statements += needs;
            ++invoices;
            lines += line;
        }
        // Skipped accounts get a plan as well, which keeps plans[i] in step with accounts[first +
        // i].
        plans << plan;
    }
    batch.count = int(plans.size());
    batch.numbers.fill(0, batch.count);
    batch.lines.resize(batch.count);
    // A range with nothing to stamp is Done without being sent. Its count still covers the skipped
    // accounts, so a caller moving on by count gets past them; offsets stays empty.
    if (invoices == 0) {
        batch.outcome = WriteUnit::Outcome::Done;
        return planned;
    }
    WriteUnit& unit = planned.unit;
    batch.raiseStatement
        = unit.guard(InvoiceCounterRaiseSQL(invoices), 1, QStringLiteral("the invoice counter"));
    planned.orderRaise = lines > 0
        ? unit.guard(TripCounterRaiseSQL(lines), 1, QStringLiteral("the trip counter"))
        : 0;
    int nextInvoice = 0, nextLine = 0;
    for (int i = 0; i < batch.count; ++i) {
        InvoicePlan& plan = plans[i];
        const BatchAccount& a = accounts[first + i];
        batch.offsets << -1;
        planned.lineOffsets << -1;
        // Must skip the same accounts as the first pass, or the offsets handed out would no longer
        // match the amounts the counters are raised by.
        if (!a.known || plan.tripsToStamp <= 0)
            continue;
        if (plan.credit.line.gross != 0) {
            // The trip number is written as a reference to the raising statement plus an offset,
            // since its value is known only once the unit is applied. With that statement as 2,
            // the second credit line reads ({{2}} + 1).
            plan.lineOrderNumSql = QStringLiteral("({{%1}} + %2)").arg(planned.orderRaise).arg(nextLine);
            planned.lineOffsets.last() = nextLine++;
        }
        AddInvoiceStatements(unit, plan,
            QStringLiteral("({{%1}} + %2)").arg(batch.raiseStatement).arg(nextInvoice), terms.status,
            terms.invoiceDate);
        batch.offsets.last() = nextInvoice++;
    }
    batch.unitId = unit.id();
    batch.outcome = WriteUnit::Outcome::NotApplied;
    unit.prepareSend();
    planned.toSend = true;
    return planned;
}

BatchUnit SendBatchUnit(PlannedBatchUnit planned, const QList<BatchAccount>& accounts)
{
    BatchUnit batch = std::move(planned.batch);
    if (!planned.toSend)
        return batch;
    WriteUnit& unit = planned.unit;
    const int first = batch.first;
    const int raise = batch.raiseStatement;
    const int orderRaise = planned.orderRaise;
    batch.outcome = unit.commitOrAsk();
    if (batch.outcome != WriteUnit::Outcome::Done) {
        const int failed = unit.failedGuard();
        // A missing counter is told apart from other refusals by which guard failed, and gets its
        // own text.
        batch.counterMissing = batch.outcome == WriteUnit::Outcome::GuardFailed
            && (failed == raise || failed == orderRaise);
        if (batch.counterMissing)
            batch.failure = CounterMissingText(failed == raise);
        else
            batch.failure = UnitOutcomeText(unit,
                QStringLiteral("each of the invoices of accounts %1 to %2")
                    .arg(accounts[first].accountId, accounts[first + batch.count - 1].accountId),
                QStringLiteral("made"),
                QStringLiteral("Each invoice carries all of its account's trips of the period or "
                               "none. Once the service answers, Create Invoices For All Open "
                               "Orders first names the invoices of these accounts that were made "
                               "and makes their documents, then invoices what is still open."));
        return batch;
    }
    // The raise gives the first number of the unit. With 1001 and offsets 0, -1, 1 the numbers
    // become 1001, 0 and 1002: a skipped account uses none up.
    const qint64 firstNumber = vb::CLng(unit.value(raise)).value_or(0);
    const qint64 firstLine = orderRaise > 0 ? vb::CLng(unit.value(orderRaise)).value_or(0) : 0;
    for (int i = 0; i < batch.count; ++i) {
        if (batch.offsets[i] < 0)
            continue;
        batch.numbers[i] = InvoiceNumber(firstNumber + batch.offsets[i]);
        batch.lines[i] = planned.plans[i].credit;
        batch.lines[i].orderNum
            = planned.lineOffsets[i] < 0 ? 0 : qint32(firstLine + planned.lineOffsets[i]);
        batch.lines[i].outcome
            = planned.lineOffsets[i] < 0 ? CreditOutcome::Nothing : CreditOutcome::Applied;
    }
    return batch;
}

BatchUnit WriteBatchUnit(const QList<BatchAccount>& accounts, int first, const DateRange& range)
{
    return SendBatchUnit(PlanBatchUnit(accounts, first, range, ReadBatchUnitTerms()), accounts);
}

BatchUnitWriter::BatchUnitWriter(const QList<BatchAccount>& accounts, const DateRange& range)
    : m_accounts(accounts)
    , m_range(range)
    , m_terms(ReadBatchUnitTerms())
{
}

BatchUnitWriter::~BatchUnitWriter()
{
    // The task reads the members through this, so it has to end before they are destroyed.
    if (m_ahead.valid())
        m_ahead.wait();
}

BatchUnit BatchUnitWriter::write(int first)
{
    PlannedBatchUnit planned;
    // A unit planned ahead is used only if it starts where the caller now asks. Otherwise it is
    // waited for and dropped, which costs nothing but the work, as it was never sent.
    if (m_ahead.valid() && m_aheadFirst == first) {
        planned = m_ahead.get();
    } else {
        if (m_ahead.valid())
            m_ahead.wait();
        planned = PlanBatchUnit(m_accounts, first, m_range, m_terms);
    }
    // The statements' texts are plain work on what the reads gave: the next unit's are made
    // on another core while this one is at the service.
    if (const int next = first + planned.batch.count; next < m_accounts.size()) {
        m_aheadFirst = next;
        m_ahead = std::async(std::launch::async,
            [this, next] { return PlanBatchUnit(m_accounts, next, m_range, m_terms); });
    } else {
        m_ahead = {};
    }
    return SendBatchUnit(std::move(planned), m_accounts);
}
