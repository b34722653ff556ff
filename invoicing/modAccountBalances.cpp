/*
 * Works out what an account owes by building SUM queries and running them online through one
 * helper. Each Get function pairs a query builder with Sum. Current charges take trips with
 * InvoiceNum 0 and previous balances those with another number, so no trip counts in both.
 */
#include "modAccountBalances.h"

#include "globals.h"
#include "modTQOnline.h"
#include "money.h"
#include "sqltext.h"
#include "tripcolumns.h"
#include "vbruntime.h"

namespace {

// The status is read right after the request, before another one can replace it. Through ok the
// caller can tell a true 0 from a request that failed; it may be null.
double Sum(const QString& sql, bool* ok)
{
    QueryResult sum;
    GetOnlineRecords(gstrCompanyID, sql, sum);
    if (ok)
        *ok = LastOnlineStatus() == OnlineStatus::Done;
    if (sum.IsRowLimit())
        return 0;
    // The rows hold whole cents; the sum's binary residue is dropped.
    return money::Amount(money::CentsOf(sum.Value(1, 1)));
}

// Ends inside the WHERE clause, so callers add their conditions starting with AND.
QString GrossOfAccount(const QString& accountId)
{
    return QStringLiteral("SELECT SUM(") + TripGrossSql()
        + QStringLiteral(") AS CURRPD FROM Invoices WHERE AccountID = ") + SqlText(accountId);
}

} // namespace

// Both end dates count: with 100 and 130, uninvoiced trips dated 100 and 130 are included.
QString CurrentChargesSQL(int fromDate, int toDate, const QString& accountId)
{
    return GrossOfAccount(accountId)
        + QStringLiteral(" AND [Date] >= %1 AND [Date] <= %2 AND InvoiceNum = 0")
              .arg(fromDate)
              .arg(toDate);
}

// A trip that owes nothing adds nothing: leaving it out lets the sum read the trips still
// owing alone (Invoices_AccountOwing), not every trip of the account's years.
QString PreviousBalanceSQL(int /*fromDate*/, int toDate, const QString& accountId)
{
    return QStringLiteral(
               "SELECT SUM(AmtOutstanding) AS PREVBILLED FROM Invoices WHERE AccountID = ")
        + SqlText(accountId) + QStringLiteral(" AND ") + PreviouslyOwingCondition(toDate);
}

// The end date itself is left out, unlike in CurrentChargesSQL: with toDate 130, the last day
// counted is 129.
QString PreviouslyOwingCondition(int toDate)
{
    return QStringLiteral("[Date] < %1 AND InvoiceNum <> 0 AND AmtOutstanding <> 0").arg(toDate);
}

double GetCurrAR(int fromDate, int toDate, const QString& accountId, bool* ok)
{
    return Sum(CurrentChargesSQL(fromDate, toDate, accountId), ok);
}

double GetPrevAR(int fromDate, int toDate, const QString& accountId, bool* ok)
{
    return Sum(PreviousBalanceSQL(fromDate, toDate, accountId), ok);
}

QString InvoiceChargesSQL(InvoiceNumber invoiceNum, const QString& accountId)
{
    return GrossOfAccount(accountId) + QStringLiteral(" AND InvoiceNum = %1").arg(invoiceNum);
}

// Leaves out the invoice itself, whose trips GetInvoiceCharges sums separately. The 0 stands in
// for a from date that PreviousBalanceSQL does not use.
QString PreviousBalanceBeforeInvoiceSQL(
    InvoiceNumber invoiceNum, int toDate, const QString& accountId)
{
    return PreviousBalanceSQL(0, toDate, accountId)
        + QStringLiteral(" AND InvoiceNum <> %1").arg(invoiceNum);
}

double GetInvoiceCharges(InvoiceNumber invoiceNum, const QString& accountId, bool* ok)
{
    return Sum(InvoiceChargesSQL(invoiceNum, accountId), ok);
}

double GetPrevARBeforeInvoice(
    InvoiceNumber invoiceNum, int toDate, const QString& accountId, bool* ok)
{
    return Sum(PreviousBalanceBeforeInvoiceSQL(invoiceNum, toDate, accountId), ok);
}
