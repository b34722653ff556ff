#pragma once
// The batches of the invoicing window's Advanced menu: invoices for every account with open
// trips in a period, statements for every account with a trip in it, and the list of the
// accounts the first would invoice. Each writes a plain-text log in the program folder
// (UTF-8, CR LF, overwritten each time) and shows it read-only. The window gathers the
// period and its choices (frmInvoice_documents); the batches run without it.
#include "modInvoiceDelivery.h"
#include "modInvoiceRun.h"

#include <QString>
#include <functional>

class QueryResult;
class QWidget;

inline const QString kOpenOrdersLog = QStringLiteral("Accounts With Open Orders.htm");
inline const QString kActivityLog = QStringLiteral("Accounts With Activity.htm");

// Message 216, " ", from, two blanks, message 171, two blanks, to.
QString BatchPeriodLine(const QString& fromText, const QString& toText);
// An account row of GetAccount: AccountID, " - ", FirstName, " ", LastName, the names in
// the order the invoice prints them.
QString BatchAccountLine(const QueryResult& account);

// What a batch is given. run holds the period as typed and the choices (past number, shown
// number, simulation, comment); the batch sets the kind and each account. delivery's e-mail
// is each account's own AutoSendInvoice. pastNumberMissing: "Use A Past Invoice Number" is
// ticked with no number chosen, which stops the batch at its first account (message 227).
struct InvoiceBatchInput {
    InvoiceRunInput run;
    InvoiceDelivery delivery;
    bool pastNumberMissing = false;
};

// Called after each account's run with the account, its Auto Email and what came of it, so
// that a window can show them; a past number goes to the first run that takes it only.
using BatchRunShown
    = std::function<void(const QString& accountId, bool autoEmail, const InvoiceRunResult&)>;

// Runs the invoice ("I") or statement run for each account (the window has asked message
// 215 first), with the batch flag gstrGroupMode set, and delivers and uploads each
// document. A run that fails ends the batch with a box naming the accounts done before it;
// the flag is cleared and the log closed in every case. parent owns the print requests and
// the log's viewer.
void RunInvoiceBatch(const QString& kind, const InvoiceBatchInput& input, QWidget* parent,
    const BatchRunShown& shown = {});
// Only writes and shows the list of the period as typed; nothing is asked or run.
void ListAccountsWithOpenOrders(const QString& fromText, const QString& toText, QWidget* parent);
