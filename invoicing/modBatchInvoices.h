#pragma once
// The month's invoices made as one job: the open accounts of the period read in three
// reads for the whole batch (their trips' sums, their cards, their previous balances), then
// written several invoices a unit, each invoice whole (number, credit line, stamp and the
// books' guards, modInvoiceUnit.h). The batch (modInvoiceBatch) renders each invoice's
// document after its unit.
#include "invoicenumber.h"
#include "modAccountCredit.h"
#include "modInvoiceUnit.h"
#include "modInvoicing.h"
#include "writeunit.h"

#include <QList>
#include <QString>

#include <future>

class QueryResult;

// An open account of the period as the batch read it.
struct BatchAccount {
    QString accountId;
    QString lastName, firstName;
    bool known = false; // its Accounts row was found
    bool autoSend = false; // AutoSendInvoice 1
    int tripsToStamp = 0;
    double credit = 0; // AccountCredit, a Single
    double openTotal = 0, openGratuity = 0; // what a credit line is measured against
    double current = 0, previous = 0; // the balances the invoice shows, before its line
    QString cardVault, cardType; // CCVaultAccountID, CreditCardType: the card it prints
};

// The three reads: per account of the period with trips still owing and not invoiced,
// what the stamp takes, the open total and gratuity, the current charges; the accounts'
// cards; their previous balances. In account order.
QString BatchOpenTripsSQL(const DateRange& range);
QString BatchAccountCardsSQL(const DateRange& range);
QString BatchPreviousSQL(const DateRange& range);
// The accounts, or an empty list with the reason in error.
QList<BatchAccount> ReadBatchAccounts(const DateRange& range, QString* error);
// The rows of a batch's read; false, with what could not be read and why, when the service
// did not answer whole.
bool ReadBatchInto(const QString& sql, QueryResult& rows, const QString& what, QString* error);

// One unit of the batch: the invoices of accounts[first, first + count) (those with trips
// to stamp), their numbers raised in the unit. numbers[i] is the number of the i-th
// account of the range, 0 for one skipped (nothing to stamp); lines the credit lines.
struct BatchUnit {
    int first = 0;
    int count = 0;
    QList<InvoiceNumber> numbers;
    QList<CreditResult> lines;
    WriteUnit::Outcome outcome = WriteUnit::Outcome::NotApplied;
    QString failure; // the clerk's words when not Done
    bool counterMissing = false; // refused by a number counter missing, not by another station
    // To ask about a unit whose answer was lost: its id, the statement that raised the
    // invoice counter (its value the first number) and each account's place after it
    // (-1: none).
    QString unitId;
    int raiseStatement = 0;
    QList<int> offsets;
};
// At most this many invoices go in one unit.
inline constexpr int kBatchInvoicesPerUnit = 48;
// What each unit takes of the options, read once for the batch.
struct BatchUnitTerms {
    double taxPercent = 0;
    bool noTaxOnGratuity = false;
    int invoiceDate = 0;
    QString status; // the stamped trips' OrderStatus
};
BatchUnitTerms ReadBatchUnitTerms();
// A unit built and not yet sent. Building reads nothing but its arguments, the company's id
// and the loaded messages, none of which changes during a batch, so it may run on another
// thread.
struct PlannedBatchUnit {
    BatchUnit batch;
    WriteUnit unit;
    bool toSend = false; // false: no invoice in it, batch is its outcome
    QList<InvoicePlan> plans;
    QList<int> lineOffsets; // as batch.offsets, of the credit lines' trip numbers
    int orderRaise = 0; // the statement raising the trip counter, 0: none
};
PlannedBatchUnit PlanBatchUnit(
    const QList<BatchAccount>& accounts, int first, const DateRange& range, const BatchUnitTerms& terms);
BatchUnit SendBatchUnit(PlannedBatchUnit planned, const QList<BatchAccount>& accounts);
// Builds and sends the unit of the accounts from first on, as many as fit.
BatchUnit WriteBatchUnit(const QList<BatchAccount>& accounts, int first, const DateRange& range);

// The batch's units in turn: while one is sent, the one after it is built on another
// thread. The accounts and range must outlive the writer.
class BatchUnitWriter {
public:
    BatchUnitWriter(const QList<BatchAccount>& accounts, const DateRange& range);
    ~BatchUnitWriter();
    BatchUnitWriter(const BatchUnitWriter&) = delete;
    BatchUnitWriter& operator=(const BatchUnitWriter&) = delete;
    // The unit of the accounts from first on, as WriteBatchUnit.
    BatchUnit write(int first);

private:
    const QList<BatchAccount>& m_accounts;
    const DateRange m_range;
    const BatchUnitTerms m_terms;
    std::future<PlannedBatchUnit> m_ahead;
    int m_aheadFirst = -1;
};
