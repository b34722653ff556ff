/*
 * Stamps invoice numbers on trips, releases them, looks them up, and builds the SQL shared by the
 * single run and the batches. The conditions are put together from small text builders, so the
 * count, the stamp and the net of the same trips rest on one WHERE text. Reads fill a QueryResult,
 * whose value means something only if LastOnlineStatus says the call was done; writes go through a
 * WriteUnit and are judged by its outcome. Cancelling combines both: it reads, releases under the
 * same conditions, and reads again if nothing was released.
 */
#include "modInvoicing.h"

#include "creditlinebooks.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <QStringBuilder>
#include <QStringList>
#include <cmath>
#include <optional>
#include <limits>

namespace {

// The report row, in the order the staging and the templates read it by position.
const char* const kReportColumns[] = { "[Date]", "PickupTime", "DismissTime", "LocationFrom",
    "LocationTo", "AmtPaid", "AmtOutstanding", "PaidYN", "InvoiceNum", "OrderStatus",
    "AutoSendInvoice", "Email", "InvoiceFormat", "A.AccountID", "Amount", "Stop", "Waiting", "Toll",
    "PhoneUse", "Gratuity", "MiscAmount", "TotalAmount", "Passenger", "OrderNum", "Region",
    "I.GratuityPC", "RegionRate", "FlatRateYN", "Notes", "VehicleID", "DriverID",
    "DriverCommission", "AmtEndorsed", "I.UserDefinedAmount1", "I.UserDefinedAmount2",
    "I.UserDefinedAmount3", "I.UserDefinedAmount4", "I.UserDefinedAmount5", "I.UserDefinedRef1",
    "I.UserDefinedRef2", "I.UserDefinedRef3", "I.UserDefinedRef4", "I.UserDefinedRef5",
    "I.UserDefinedRef6", "I.UserDefinedRef7", "I.UserDefinedRef8", "I.UserDefinedRef9",
    "I.UserDefinedRef10", "I.UserDefinedRef11", "I.UserDefinedRef12", "I.UserDefinedRef13",
    "I.UserDefinedRef14", "I.UserDefinedRef15", "OrderedBy", "TaxAmount", "CommissionPaymentID",
    "OtherAmount1", "OtherAmount2", "OtherAmount3" };
// Stops the build when a column is added or lost; otherwise a shifted column would be read as its
// neighbour with no error at run time.
static_assert(std::size(kReportColumns) == 59);

QString Int(qint64 value)
{
    return QString::number(value);
}

QString RangeCondition(const DateRange& range)
{
    return QStringLiteral(" AND ") % DateInRange(range);
}

} // namespace

// The month's batch builds these for each of some thousand invoices: each text is put
// together in one piece (%), not a new string for every part.
QString DateInRange(const DateRange& range)
{
    // Both ends are included, so a range of one day has the same number in from and to.
    return QStringLiteral("Date >= ") % Int(range.from) % QStringLiteral(" AND Date <= ")
        % Int(range.to);
}

QString StampableTripCondition()
{
    // The OR stands in brackets because callers join this text to others with AND; without them a
    // trip with a NULL number would match whatever its account or date.
    return QStringLiteral("PaidYN <> 'FULL' AND (InvoiceNum < 1 OR InvoiceNum IS NULL)");
}

QString OpenOrderCondition()
{
    // Goes by the amount still owing, where the stamp goes by PaidYN. The two conditions are
    // separate texts, so a change to one does not reach the other.
    return QStringLiteral("AmtOutstanding <> 0 AND InvoiceNum < 1");
}

DateRange InvoiceDateRange(const QString& fromDate, const QString& toDate)
{
    // Two empty texts give 0 and 99991231, so the range condition can be written the same way with
    // or without bounds.
    return { DateTextToNumber(fromDate.isEmpty() ? QStringLiteral("0") : fromDate),
        DateTextToNumber(toDate.isEmpty() ? QStringLiteral("12/31/9999") : toDate) };
}

int InvoiceDateNumber()
{
    // Today takes the same way through text as a typed date, so it ends up as the same kind of
    // number.
    return DateTextToNumber(NormalizeDate(vb::Format(Today(), u"mm/dd/yyyy")));
}

// The trips a stamp of the account's range takes: open and not fully paid.
QString StampCondition(const QString& accountId, const DateRange& range)
{
    // StampNetSQL cuts the leading " WHERE " off by its length, so this text must go on starting
    // with exactly that.
    return QStringLiteral(" WHERE AccountID = ") % SqlText(accountId) % RangeCondition(range)
        % QStringLiteral(" AND ") % StampableTripCondition();
}

// The number's SQL is used twice, in the SET and in the NOT EXISTS test, so an expression has to
// give the same value in both places. The test decides for the whole statement: if a trip of
// another account carries 7, stamping 7 changes no row at all and the row count is 0.
QString InvoiceStampSQL(const QString& invoiceNumSql, const QString& accountId,
    const DateRange& range, const QString& orderStatus, int invoiceDate)
{
    // One number is one account's: a number another account's trip carries is refused in
    // the same statement, so two stations never stamp it on two accounts.
    return QStringLiteral("UPDATE Invoices SET InvoiceNum = ") % invoiceNumSql
        % QStringLiteral(", OrderStatus = ") % SqlText(orderStatus)
        % QStringLiteral(", UserDefinedAmount2 = ") % Int(invoiceDate)
        % StampCondition(accountId, range)
        % QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Invoices O WHERE O.InvoiceNum = ")
        % invoiceNumSql % QStringLiteral(" AND O.AccountID <> ") % SqlText(accountId)
        % QLatin1Char(')');
}

QString InvoiceStampSQL(InvoiceNumber invoiceNum, const QString& accountId, const DateRange& range,
    const QString& orderStatus, int invoiceDate)
{
    return InvoiceStampSQL(Int(invoiceNum), accountId, range, orderStatus, invoiceDate);
}

QString StampNetSQL(const QString& accountId, const DateRange& range)
{
    // NetOfTrips gets the bare condition: the first 7 characters are dropped and the rest is the
    // stamp's own, so the net covers the trips that the stamp would take.
    return NetOfTrips(StampCondition(accountId, range).mid(QStringLiteral(" WHERE ").size()));
}

QString InvoiceSelectSQL(
    InvoiceNumber invoiceNum, const QString& accountId, const DateRange& range, const QString& kind)
{
    QStringList columns;
    for (const char* column : kReportColumns)
        columns << QString::fromLatin1(column);
    // With two tables joined, a column found in both needs its I. or A. prefix; an unprefixed one
    // has to stay unique to one of them, or the database refuses it as ambiguous.
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM Invoices I, Accounts A WHERE I.AccountID = ") + SqlText(accountId)
        + RangeCondition(range) + QStringLiteral(" AND I.AccountID = A.AccountID");
    // With number 12 this lists the trips that carry 12 and those whose number is NULL; with 0,
    // those that carry 0 or NULL. The kind is compared exactly, capital letter included.
    if (kind == u"Invoice")
        return sql
            + QStringLiteral(
                " AND I.AmtOutstanding <> 0 AND (I.InvoiceNum is null or I.InvoiceNum = ")
            + Int(invoiceNum) + QStringLiteral(") ORDER BY Date, PickupTime;");
    return sql + QStringLiteral(" ORDER BY Date, PickupTime");
}

QString PrepareInvoiceOrders(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate, const QString& orderStatus, const QString& kind,
    QString* error, int* stamped)
{
    // Both results are reset before anything can fail, so a caller never reads a value left over
    // from an earlier call.
    if (error)
        error->clear();
    if (stamped)
        *stamped = 0;
    const DateRange range = InvoiceDateRange(fromDate, toDate);
    // A number of 0 or less writes nothing and only gets the SELECT.
    if (invoiceNum > 0) {
        WriteUnit unit;
        unit.add(InvoiceStampSQL(invoiceNum, accountId, range, orderStatus, InvoiceDateNumber()));
        // The stamp is the unit's first statement, so its row count is number 1. Done with 0 rows
        // means that it ran and took no trip, for instance because another account holds the
        // number.
        if (unit.commitOrAsk() == WriteUnit::Outcome::Done && stamped)
            *stamped = unit.rows(1);
        if (unit.outcome() != WriteUnit::Outcome::Done && error)
            *error = UnitOutcomeText(unit, QStringLiteral("the stamp of invoice %1").arg(invoiceNum),
                QStringLiteral("written"),
                QStringLiteral("Look at the invoice's trips once the service answers before "
                               "stamping it again."));
    }
    // Returned after a failed stamp as well, so the caller has to look at error before running it.
    return InvoiceSelectSQL(invoiceNum, accountId, range, kind);
}

QString TripsToStampSQL(const QString& accountId, const DateRange& range)
{
    // Uses the stamp's own WHERE text, so count and stamp agree on the trips; the test for another
    // account's number is not part of the count.
    return QStringLiteral("SELECT Count(*) AS CNT FROM Invoices")
        + StampCondition(accountId, range);
}

int TripsToStamp(const QString& accountId, const QString& fromDate, const QString& toDate)
{
    QueryResult count;
    GetOnlineRecords(
        gstrCompanyID, TripsToStampSQL(accountId, InvoiceDateRange(fromDate, toDate)), count);
    // The status is that of the latest online call, so it must be read before another query runs.
    if (LastOnlineStatus() != OnlineStatus::Done || count.IsNoRows() || count.IsRowLimit())
        return -1;
    return vb::CLng(count.Value(1, 1)).value_or(-1);
}

bool InvoiceNumberExists(InvoiceNumber invoiceNum, bool* answered)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT count(*) as INVCNT FROM Invoices WHERE InvoiceNum = ")
            + QString::number(invoiceNum) + QLatin1Char(';'),
        count);
    // A Count gives one row even when it counts nothing, so a result without rows means that no
    // answer came.
    if (answered)
        *answered = LastOnlineStatus() == OnlineStatus::Done && !count.IsNoRows();
    return !count.IsRowLimit() && vb::Val(count.Value(1, 1)) != 0;
}

QString InvoiceNumberOnOtherAccountSQL(InvoiceNumber invoiceNum, const QString& accountId)
{
    return QStringLiteral("SELECT count(*) FROM Invoices WHERE InvoiceNum = ") + Int(invoiceNum)
        + QStringLiteral(" AND AccountID <> ") + SqlText(accountId);
}

bool InvoiceNumberOnOtherAccount(
    InvoiceNumber invoiceNum, const QString& accountId, bool* answered)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, InvoiceNumberOnOtherAccountSQL(invoiceNum, accountId), count);
    if (answered)
        *answered = LastOnlineStatus() == OnlineStatus::Done && !count.IsNoRows()
            && !count.IsRowLimit();
    return vb::Val(count.Value(1, 1)) != 0;
}

namespace {

// The receipts that stand on the invoice, card sales under way included: money received on
// it, which a cancelled number would leave on no trip.
QString StandingReceiptsOf(const QString& number)
{
    // Starts at FROM so that the same text serves the list of receipts and the NOT EXISTS of the
    // release. NULL is tested by itself because in SQL a NULL compared with 'VOIDED' is not true,
    // and a receipt never voided would drop out.
    return QStringLiteral("FROM ARReceipts WHERE InvoiceNum = ") + number
        + QStringLiteral(" AND (Voided Is Null OR Voided <> 'VOIDED')");
}

// "Invoice 12 of account A was not cancelled: receipt 1001 (170.00) ... stands on it."
QString ReceivedText(const QString& number, const QueryResult& receipts)
{
    // Rows and columns count from 1, in the order of the SELECT in CancelInvoiceNumber: receipt,
    // amount, account. The account comes from a subquery on the invoice number alone, so it does
    // not matter which row supplies it last.
    QStringList named;
    QString account;
    for (int r = 1; r <= receipts.Rows(); ++r) {
        named << QStringLiteral("receipt %1 (%2)")
                     .arg(receipts.Value(r, 1), money::Formatted(vb::Val(receipts.Value(r, 2))));
        account = receipts.Value(r, 3);
    }
    const QString whose = account.isEmpty() ? QString() : QStringLiteral(" of account ") + account;
    // The three texts go in with one arg call, so a % sign inside an account is not taken for a
    // placeholder.
    return QStringLiteral("Invoice %1%2 was not cancelled: money was received on it (%3). "
                          "Void the receipts in Receive Payments first; cancelled, they would "
                          "stand on an invoice no trip carries.")
        .arg(number, whose, named.join(QStringLiteral(", ")));
}

} // namespace

// Asks what holds the number, releases it under the same conditions, and asks again if no row
// changed. Each refusal or failure has shown its message box by the time it is returned; Cancelled
// is returned without one.
CancelOutcome CancelInvoiceNumber(InvoiceNumber invoiceNum)
{
    const QString number = QString::number(invoiceNum);
    // One text for the count and for the test inside the release, so the two cannot drift apart.
    const QString paidTrips
        = QStringLiteral("FROM Invoices WHERE AmtOutstanding = 0 AND InvoiceNum = ") + number;
    const QString receipts = StandingReceiptsOf(number);
    const auto notCancelled = [&number] {
        MsgBox(
            QStringLiteral("Invoice %1 was not cancelled: %2").arg(number, OnlineFailureReason()),
            vbExclamation | vbOKOnly, MessageText(21));
        return CancelOutcome::NotCancelled;
    };
    const auto paid = [] {
        MsgBox(MessageText(323), vbExclamation | vbOKOnly, MessageText(21));
        return CancelOutcome::Paid;
    };
    // What holds the number: the trips with nothing outstanding and the receipts standing on
    // it; nothing when a read did not come back.
    QueryResult standing;
    // Also fills standing, from which told names the receipts; told must therefore follow the very
    // call that gave its outcome.
    const auto held = [&]() -> std::optional<CancelOutcome> {
        GetOnlineRecords(gstrCompanyID, QStringLiteral("SELECT Count(*) as CNT ") + paidTrips,
            gastrQueryResult);
        if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsNoRows())
            return CancelOutcome::NotCancelled;
        // One settled trip is enough: with 1 of 10 trips at 0 outstanding, the whole invoice is
        // refused.
        if (vb::Val(gastrQueryResult.Value(1, 1)) > 0)
            return CancelOutcome::Paid;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT ReceiptNum, Amount, (SELECT Max(AccountID) FROM Invoices "
                           "WHERE InvoiceNum = ")
                + number + QStringLiteral(") AS Account ") + receipts
                + QStringLiteral(" ORDER BY ReceiptNum"),
            standing);
        // Unlike the count above, no rows is a real answer here: no receipt stands on the invoice.
        if (LastOnlineStatus() != OnlineStatus::Done || standing.IsRowLimit())
            return CancelOutcome::NotCancelled;
        if (standing.HasRows())
            return CancelOutcome::Received;
        return std::nullopt;
    };
    const auto told = [&](CancelOutcome outcome) {
        if (outcome == CancelOutcome::Paid)
            return paid();
        if (outcome == CancelOutcome::Received) {
            MsgBox(ReceivedText(number, standing), vbExclamation | vbOKOnly, MessageText(21));
            return outcome;
        }
        return notCancelled();
    };
    // Without the counts what holds the number is unknown: releasing then could free a paid
    // invoice.
    if (const std::optional<CancelOutcome> before = held())
        return told(*before);
    // A payment may settle a trip or stand on the invoice after the reads: the release tests
    // it again itself.
    WriteUnit unit;
    // Number and invoice date go back to 0, and a number below 1 is what StampableTripCondition
    // accepts again. The two NOT EXISTS tests hold or fail for the statement as a whole, so the
    // invoice is released with all its trips or with none.
    unit.add(QStringLiteral(
                 "UPDATE Invoices SET InvoiceNum = 0, UserDefinedAmount2 = 0 WHERE InvoiceNum = ")
        + number + QStringLiteral(" AND NOT EXISTS (SELECT 1 ") + paidTrips
        + QStringLiteral(") AND NOT EXISTS (SELECT 1 ") + receipts + QLatin1Char(')'));
    switch (unit.commitOrAsk()) {
    case WriteUnit::Outcome::Done:
        break;
    case WriteUnit::Outcome::NoAnswer:
        // Released or not, unknown: the invoice's documents stay, and the clerk is told so.
        MsgBox(UnitOutcomeText(unit, QStringLiteral("the cancellation of invoice %1").arg(number),
                   QStringLiteral("written"),
                   QStringLiteral("Its document was kept. Look up invoice %1 once the service "
                                  "answers: if no trip carries it, it was cancelled; else cancel "
                                  "it again.")
                       .arg(number)),
            vbExclamation | vbOKOnly, MessageText(21));
        return CancelOutcome::NotKnown;
    default:
        MsgBox(UnitOutcomeText(unit, QStringLiteral("the cancellation of invoice %1").arg(number),
                   QStringLiteral("written")),
            vbExclamation | vbOKOnly, MessageText(21));
        return CancelOutcome::NotCancelled;
    }
    if (unit.rows(1) > 0)
        return CancelOutcome::Cancelled;
    // Nothing released: no trip carries the number, or one was paid meanwhile.
    if (const std::optional<CancelOutcome> after = held())
        return told(*after);
    // No row was changed and nothing holds the number, so no trip carries it. That counts as
    // cancelled, and the caller goes on to delete the documents.
    return CancelOutcome::Cancelled;
}

QString AccountsWithOpenOrdersSQL(const QString& fromDate, const QString& toDate)
{
    return AccountsWithOpenOrdersSQL(InvoiceDateRange(fromDate, toDate));
}

QString AccountsWithOpenOrdersSQL(const DateRange& range)
{
    // An account with 20 open trips is listed once, so a batch meets it once.
    return QStringLiteral("SELECT Distinct(AccountID) FROM Invoices WHERE ") + DateInRange(range)
        + QStringLiteral(" AND ") + OpenOrderCondition();
}

QString AccountsWithActivitySQL(const QString& fromDate, const QString& toDate)
{
    return QStringLiteral("SELECT Distinct(AccountID) FROM Invoices WHERE ")
        + DateInRange(InvoiceDateRange(fromDate, toDate));
}

std::optional<InvoiceNumber> TypedInvoiceNumber(double typed)
{
    // The range is tested before the cast, since converting a double that does not fit the integer
    // type is undefined in C++. 1001 passes; 0, 1001.5 and 4294967296 come back empty.
    if (!std::isfinite(typed) || typed < 1 || typed != std::floor(typed)
        || typed > std::numeric_limits<InvoiceNumber>::max())
        return std::nullopt;
    return InvoiceNumber(typed);
}
