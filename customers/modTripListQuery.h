#pragma once
// The statement of the trips list: the trips of a date range joined with their accounts'
// names, optionally of one account and one order or invoice number. The trips grid reads
// the result columns by position:
//   1 OrderNum, 2 DriverID, 3 Passenger, 4 InvoiceNum, 5 Date, 6 Acct, 7 LN (LastName),
//   8 FN (FirstName), 9 Region, 10 DismissTime, 11 Amount, 12 MiscAmount, 13 AmtPaid,
//   14 AmtOutstanding, 15 UserDefinedAmount2 (invoice date), 16 PaidYN, 17 DriverID,
//   18 the trip's change count (RecordVersion), that the list's Delete is guarded by.
#include <QString>

// Dates are date numbers YYYYMMDD; an empty one, or one that is not a whole number, is an
// open end ("19000101" from, "99999999" to), and that default is written back through
// dateFromOut / dateToOut when given, as the list shows it in its boxes. The account is
// matched exactly; an order or invoice number that does not read as a number is ignored.
QString BuildTripListQuery(const QString& dateFrom, const QString& accountId, const QString& dateTo,
    const QString& orderNum, const QString& invoiceNum, QString* dateFromOut = nullptr,
    QString* dateToOut = nullptr);
