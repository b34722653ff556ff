#pragma once
// The account of an invoice, found through its trips.
#include <QtGlobal>
#include <QString>

// The AccountID of the first trip of invoice invoiceNum joined to its account, "" when no
// trip carries the number (or no answer came: LastOnlineStatus() tells). The rows stay in
// gastrQueryResult.
QString GetInvoiceAccountID(qint32 invoiceNum);
