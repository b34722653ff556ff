#pragma once
// Invoices have no row of their own: an invoice is the set of trips (Invoices rows) that
// carry its number in InvoiceNum. These procedures stamp, test and release that number,
// and give the statements that list an invoice's trips and the accounts of the batches.
// Every statement goes to gstrCompanyID; every text into SQL through SqlText.
//
// Dates are texts in the application date format: an empty from date means no lower
// bound (0), an empty to date 12/31/9999.
#include "invoicenumber.h"

#include <QString>
#include <optional>

// The date numbers (YYYYMMDD) of a range as the callers hand it over.
struct DateRange {
    int from = 0;
    int to = 0;
};
DateRange InvoiceDateRange(const QString& fromDate, const QString& toDate);

// Today as a date number, read the way the stamp writes it.
int InvoiceDateNumber();

// The stamp of invoice n on the account's open, not fully paid trips of the range.
QString InvoiceStampSQL(InvoiceNumber invoiceNum, const QString& accountId, const DateRange& range,
    const QString& orderStatus, int invoiceDate);
// The 59-column report row of the account's trips in the range: kind "Invoice" the trips
// of invoice n (n = 0: the open ones) with something outstanding, any other kind every
// trip of the range.
QString InvoiceSelectSQL(InvoiceNumber invoiceNum, const QString& accountId, const DateRange& range,
    const QString& kind);

// The same stamp with the number given as SQL (a literal, or an expression of a unit's
// {{k}}), and the net of the trips it would take (creditlinebooks.h).
QString InvoiceStampSQL(const QString& invoiceNumSql, const QString& accountId,
    const DateRange& range, const QString& orderStatus, int invoiceDate);
QString StampNetSQL(const QString& accountId, const DateRange& range);

// Stamps invoice n (when n > 0) and returns the SELECT of the report rows, which the caller
// runs. error receives, when the stamp was not written or it is not known whether it was,
// the clerk's words for it (UnitOutcomeText); stamped, when given, the trips it took once
// written (0 without a stamp, and left 0 while error says why there is no count).
QString PrepareInvoiceOrders(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate, const QString& orderStatus, const QString& kind,
    QString* error = nullptr, int* stamped = nullptr);

// The trips that the stamp of the account's range would take now; -1 when the count did not
// come back. The count's statement beside it.
int TripsToStamp(const QString& accountId, const QString& fromDate, const QString& toDate);
QString TripsToStampSQL(const QString& accountId, const DateRange& range);

// True when a trip of any date carries the number. answered, when given, is false when the
// count did not come back (the result is then false as well, and means nothing).
bool InvoiceNumberExists(InvoiceNumber invoiceNum, bool* answered = nullptr);
// True when a trip of another account than accountId carries the number; answered as above.
QString InvoiceNumberOnOtherAccountSQL(InvoiceNumber invoiceNum, const QString& accountId);
bool InvoiceNumberOnOtherAccount(
    InvoiceNumber invoiceNum, const QString& accountId, bool* answered = nullptr);

// Releases the number from its trips unless one of them has nothing outstanding
// (message 323, title message 21) or a receipt stands on the invoice (Received: the account
// and the receipts named), in the release itself too, so a trip paid after the count keeps
// the number. Every outcome but Cancelled is told here: Paid or Received (refused), a count
// or release not done, or a release whose answer was lost (NotKnown, with what to do); the
// caller keeps the invoice's documents for each of those.
enum class CancelOutcome { Cancelled, Paid, Received, NotCancelled, NotKnown };
CancelOutcome CancelInvoiceNumber(InvoiceNumber invoiceNum);

// A number as the user typed it (or a command passed it) as an invoice number: whole, 1 or
// more and in 32 bits; empty for any other, which no trip can carry.
std::optional<InvoiceNumber> TypedInvoiceNumber(double typed);

// The accounts of the batch runs (one column, AccountID): with open trips still owing in the
// range, and with any trip in the range.
QString AccountsWithOpenOrdersSQL(const QString& fromDate, const QString& toDate);
QString AccountsWithOpenOrdersSQL(const DateRange& range);
QString AccountsWithActivitySQL(const QString& fromDate, const QString& toDate);

// The conditions the single run and the batch share. The trips of the range:
QString DateInRange(const DateRange& range);
// A trip a stamp takes: not fully paid, not invoiced.
QString StampableTripCondition();
// A trip that makes its account one to invoice: still owing, not invoiced.
QString OpenOrderCondition();
