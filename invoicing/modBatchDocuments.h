#pragma once
// The documents of the month's batch: the invoices one unit made, their rows and accounts
// read in one request for the whole unit, staged in one local transaction into a file of
// the unit's own, then laid out and written on every core of the machine (a thread pool;
// a PDF or workbook is only painted there, never printed). The batch takes them back in
// order on the window's thread, where they are shown, printed, mailed and uploaded. Each
// document is the one the single run makes: the same template, rows and parameters
// (modInvoiceRender's job).
#include "invoicenumber.h"
#include "modInvoiceRun.h"
#include "modInvoicing.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// An invoice a unit made, as the batch read it before the unit.
struct BatchInvoiceMade {
    QString accountId;
    InvoiceNumber number = 0;
    double current = 0, previous = 0; // the balances before its credit line
    qint64 lineCents = 0; // its credit line's gross (negative), 0 without one
    QString cardText; // what the invoice prints for the account's card
    bool autoSend = false; // the account's AutoSendInvoice
};

// The invoices a unit made, with what their documents need; numberAt gives an account's
// number by its place in the unit, below 0 for none (by default the unit's own numbers).
struct BatchAccount;
struct InvoiceOptions;
struct BatchUnit;
QList<BatchInvoiceMade> InvoicesMadeBy(const QList<BatchAccount>& accounts, const BatchUnit& unit,
    const std::function<qint64(int)>& numberAt = {});

// The rows of invoices first to last with their accounts' whole rows after the 59 report
// columns, in number order: one request for a unit's documents.
QString BatchDocumentRowsSQL(InvoiceNumber first, InvoiceNumber last, const DateRange& range);

class BatchDocuments {
public:
    // run: the period and the comment of every document; dueText the terms' due date, read
    // once for the batch.
    BatchDocuments(const InvoiceRunInput& run, const QString& dueText);
    // Waits for the documents still being made and removes the staged files.
    ~BatchDocuments();
    BatchDocuments(const BatchDocuments&) = delete;
    BatchDocuments& operator=(const BatchDocuments&) = delete;

    // Reads the rows of a unit's invoices (one request), stages them and starts their
    // documents. An empty text, or why not: then the invoices stand without documents and
    // none of them is queued.
    QString start(const QList<BatchInvoiceMade>& invoices);
    // Documents started and not taken yet.
    int waiting() const;
    // The next document in the order started, once written (window events run meanwhile):
    // the run's result as RunInvoiceDocument gives it. Only while waiting() > 0.
    InvoiceRunResult takeNext(BatchInvoiceMade* made = nullptr);
    // The numbers of the invoices started and not taken, in order.
    QList<InvoiceNumber> waitingNumbers() const;

private:
    struct Unit;
    struct Item;
    struct Shared;

    InvoiceRunInput m_run;
    QString m_dueText;
    // The options every document is given, read once for the batch.
    std::shared_ptr<const InvoiceOptions> m_options;
    std::unique_ptr<Shared> m_shared;
};
