#pragma once
// One invoice written whole: its number, its credit line and its stamp as statements of one
// unit, guarded by what the run read before it (the credit, the open total, the trips
// counted) and ending with the books' guards, so no credit line is ever larger than what
// its invoice or its account leaves open. The single run sends one invoice a unit; the
// batch several.
#include "invoicenumber.h"
#include "modAccountCredit.h"
#include "modInvoicing.h"

#include <QString>

class WriteUnit;

// What an invoice is made of, as read before its unit.
struct InvoicePlan {
    QString accountId;
    DateRange range;
    int tripsToStamp = 0; // as counted
    CreditResult credit; // as measured; line.gross 0: no line
    QString lineOrderNumSql; // the line's trip number as SQL (a unit's {{k}} raised in it)
};

// The invoice counter (or the trip counter) raised by count in the unit; the first number
// taken is its value, so a unit that is not written takes none.
QString InvoiceCounterRaiseSQL(int count);
QString TripCounterRaiseSQL(int count);
// The clerk's words for a unit refused because the invoice counter (or the trip counter)
// has no row in the company's data, or holds no number it can hand out.
QString CounterMissingText(bool invoiceCounter);

// Adds the invoice's statements: the nets read before, the line (AddCreditLineStatements),
// the stamp under numberSql of exactly the trips counted and the line, and the guards that
// the invoice's and the account's open nets did not fall below 0 (or below what they were).
// The stamp's number in the unit.
int AddInvoiceStatements(WriteUnit& unit, const InvoicePlan& plan,
    const QString& numberSql, const QString& orderStatus, int invoiceDate);
