#pragma once
// The books' guard of a credit line: an unsettled credit line (a negative trip with nothing
// paid) is never larger than what the other trips of its invoice, or of its account's open
// trips, leave open. A unit that changes what a trip or a line is worth reads a group's net
// before it writes and ends with the guard that the net did not fall below 0 (or below what
// it was, when an older program left it there), so a trip lowered under its invoice's credit
// line is refused, not written.
#include <QString>

// The group's net: every trip's outstanding, a settled line's and an overpaid trip's left out.
// One row, one value (null for a group without trips). condition: the group's WHERE.
QString NetOfTrips(const QString& condition);
QString InvoiceNetSQL(qint32 invoiceNum);
QString OpenNetSQL(const QString& accountId);
// Invoice invoiceNum's number given as SQL (a literal or an expression of a unit's {{k}}).
QString InvoiceNetOfSQL(const QString& invoiceNumSql);

// One row while the net of netSql is not below 0, or not below the value of the unit's
// statement beforeStatement (its net as read before the write) when that was below 0
// already; beforeStatement 0: not below 0.
QString CreditLinesHoldSQL(const QString& netSql, int beforeStatement = 0);
