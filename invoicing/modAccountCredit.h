#pragma once
// The account credit line: the credit balance of an account (AccountCredit) turned into one
// negative trip line that is invoiced with the open trips, and the balance lowered by what
// was applied. Amounts are carried in whole cents, so the line's base, gratuity and tax add
// up to its gross exactly.
#include "modInvoices.h"

#include <QString>

class SqliteDb;

// What the line is measured from: the account's credit, the open total and open gratuity
// of the trips it is applied against, and the tax options.
struct CreditFigures {
    double credit = 0; // AccountCredit, a Single
    double openTotal = 0; // the trips' gross without the fuel surcharge
    double openGratuity = 0;
    double taxPercent = 0; // txtGSTPercent
    bool noTaxOnGratuity = false; // chkDoNotApplyTaxOnGratuity
};

// The line, in cents. gross is minus the applied amount (the smaller of credit and open
// total); 0 when there is nothing to apply.
struct CreditLine {
    qint64 gross = 0;
    qint64 base = 0;
    qint64 gratuity = 0; // minus the open gratuity when tax is not charged on gratuity
    qint64 tax = 0;
    qint64 total = 0; // TotalAmount: the base, or base and tax without tax on gratuity
    double gratuityPercent = 0;
    int taxPercent = 0; // the tax percent rounded, halves to even
    bool noTaxOnGratuity = false;
};
CreditLine ComputeCreditLine(const CreditFigures& figures);

// The trip row of a line dated dateNumber (the start of the range).
TripRow CreditLineRow(const CreditLine& line, const QString& accountId, int dateNumber);

// The statements: the credit read, the open total read (trips of invoice n in the range
// with something outstanding), the relative lowering of the balance, and the same only
// while the balance still holds what a line of grossCents applies.
QString AccountCreditSQL(const QString& accountId);
QString OpenTotalSQL(const QString& accountId, int fromDate, int toDate, InvoiceNumber invoiceNum);
QString LowerAccountCreditSQL(const QString& accountId, qint64 grossCents);
QString TakeAccountCreditSQL(const QString& accountId, qint64 grossCents);
// The trips the line is measured against still total what was measured (openCents): a trip
// lowered or paid on another station meanwhile makes the unit measure again, so the line is
// never larger than what is open. One row while it holds.
QString OpenTotalHoldsSQL(const QString& accountId, int fromDate, int toDate,
    InvoiceNumber invoiceNum, qint64 openCents);

enum class CreditOutcome {
    Nothing, // no credit, or nothing open to apply it against
    Applied, // the line was added and the balance lowered
    Simulated, // the line was computed and nothing written
    Failed, // a read or the unit did not go through (error says which)
};
struct CreditResult {
    CreditOutcome outcome = CreditOutcome::Nothing;
    CreditLine line;
    TripRow row; // the line as written, or as it would be
    qint32 orderNum = 0; // the trip number of the line written
    qint64 openCents = 0; // the open total the line was measured against
    QString error;
};

// The line that figures make on an account's run from fromDate, and the open total it is
// measured against; line.gross 0 when there is nothing to apply.
CreditResult PlanCreditLine(const CreditFigures& figures, const QString& accountId, int fromDate);

// The figures and the line, read and computed, nothing written: outcome Nothing (no line
// to make: line.gross 0, or one to make) or Failed.
CreditResult MeasureAccountCredit(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate);

// Measures the account's credit against its trips of invoice n (0: the open ones) in the
// range, and lowers AccountCredit by what it applies together with the credit line's insert,
// in one unit. The balance is lowered only while it still holds the amount, so that two
// runs at once apply one credit once (the second measures again); a unit without an answer
// is asked about once more, and Failed says when it may or may not be written. A simulation reads the same figures and
// writes nothing: the caller stages the row with StageCreditLine. The dates are texts as
// PrepareInvoiceOrders takes them.
CreditResult ApplyAccountCredit(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate, bool simulate = false);

// The statements of a measured line in a unit: the credit taken while it holds the amount,
// the open total still as measured, the line's insert under the trip number orderNumSql (a
// literal, or an expression of a unit's {{k}}). The number of the first guard; the second
// follows it.
struct DateRange;
class WriteUnit;
int AddCreditLineStatements(WriteUnit& unit, const CreditResult& measured,
    const QString& accountId, const DateRange& range, InvoiceNumber invoiceNum,
    const QString& orderNumSql);

// The line as one row of the local report copy's Invoices table (after the trips were
// staged), so that a simulated document shows it.
void StageCreditLine(
    SqliteDb& db, const TripRow& row, qint32 orderNum = 0, InvoiceNumber invoiceNum = 0);
