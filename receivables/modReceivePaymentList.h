#pragma once
// The invoice list of Receive Customer Payments, one statement for the window, its plan
// test and the history benchmark.
#include <QString>

// The invoices with an open amount (or all of them, by date, with showPaid) of one account
// or of every account: account filter exact, skip filter ("from invoice #") only when
// numeric. Each filter is a term the invoice indexes answer, so the list costs what it
// shows: one account's trips, the open trips, or the numbers from the one skipped to.
QString ReceivePaymentQuery(const QString& accountFilter, const QString& skipFilter, bool showPaid);
