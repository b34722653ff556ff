#pragma once
// The batches of the invoicing window's Advanced menu: invoices for every account with open
// trips in the window's period, statements for every account with a trip in it, and the list
// of the accounts the first would invoice. Each writes a plain-text log in the program
// folder (Windows-1252, CR LF, overwritten each time) and shows it read-only.
#include <QString>

class QueryResult;
class frmInvoice;

inline const QString kOpenOrdersLog = QStringLiteral("Accounts With Open Orders.htm");
inline const QString kActivityLog = QStringLiteral("Accounts With Activity.htm");

// Message 216, " ", from, two blanks, message 171, two blanks, to.
QString BatchPeriodLine(const QString& fromText, const QString& toText);
// An account row of GetAccount: AccountID, " - ", LastName, " ", FirstName.
QString BatchAccountLine(const QueryResult& account);

// After a Yes to message 215, runs the invoice (or statement) run for each account with the
// batch flag gstrGroupMode set. A run that fails ends the batch with a box naming the
// accounts done before it; the flag is cleared and the log closed in every case.
void ProcessAllOpenOrders(frmInvoice& window);
void PrintStatementAllAccounts(frmInvoice& window);
// Only writes and shows the list; nothing is asked or run.
void DisplayAccountsWithOpenOrders(frmInvoice& window);
