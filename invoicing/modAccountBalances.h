#pragma once
// The two amounts an invoice shows besides its lines, from the company database. Date
// numbers are YYYYMMDD; the account is compared as a quoted text.
#include "invoicenumber.h"

#include <QString>

// Current charges: the gross (fuel surcharge included) of the account's trips of the period
// that no invoice carries yet (InvoiceNum 0), paid or not.
QString CurrentChargesSQL(int fromDate, int toDate, const QString& accountId);
// Previous balance: what is still owed on the account's invoiced trips dated before the end
// of the period (whatever the start).
QString PreviousBalanceSQL(int fromDate, int toDate, const QString& accountId);
// The trips before toDate that make up a previous balance: invoiced, still owing.
QString PreviouslyOwingCondition(int toDate);

// The sums; 0 for no row, a sum over no rows or the row limit. ok, when given, is false when
// the service did not answer, so a document never shows a balance that was not read.
double GetCurrAR(int fromDate, int toDate, const QString& accountId, bool* ok = nullptr);
double GetPrevAR(int fromDate, int toDate, const QString& accountId, bool* ok = nullptr);

// The same two amounts for an invoice that already exists, as they stood when it was made:
// the gross of the invoice's own trips, and what is still owed on the account's other
// invoices dated before its last trip.
QString InvoiceChargesSQL(InvoiceNumber invoiceNum, const QString& accountId);
QString PreviousBalanceBeforeInvoiceSQL(
    InvoiceNumber invoiceNum, int toDate, const QString& accountId);
double GetInvoiceCharges(InvoiceNumber invoiceNum, const QString& accountId, bool* ok = nullptr);
double GetPrevARBeforeInvoice(
    InvoiceNumber invoiceNum, int toDate, const QString& accountId, bool* ok = nullptr);
