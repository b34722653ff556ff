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

// Stamps invoice n (when n > 0) and returns the SELECT of the report rows, which the caller
// runs. error receives the reason when the stamp was not answered OK; the SELECT then
// lists none of the trips it should have stamped. stamped, when given, receives the trips
// the stamp took (-1 when it was not answered, 0 without a stamp).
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
// (message 323, title message 21), in the release itself too, so a trip paid after the
// count keeps the number. True only when the release was answered OK; a count or
// release that did not come back is told and returns false, so the caller keeps the
// invoice's documents.
bool CancelInvoiceNumber(InvoiceNumber invoiceNum);

// A number as the user typed it (or a command passed it) as an invoice number: whole, 1 or
// more and in 32 bits; empty for any other, which no trip can carry.
std::optional<InvoiceNumber> TypedInvoiceNumber(double typed);

// The accounts of the batch runs (one column, AccountID): with open trips still owing in the
// range, and with any trip in the range.
QString AccountsWithOpenOrdersSQL(const QString& fromDate, const QString& toDate);
QString AccountsWithActivitySQL(const QString& fromDate, const QString& toDate);
