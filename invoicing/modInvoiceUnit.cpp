/*
 * Builds the SQL of one invoice and queues it in a WriteUnit; sending the unit is left to the
 * caller. The order of the statements matters: the nets first, then the credit line and the stamp,
 * then the guards that compare the nets again.
 */
#include "modInvoiceUnit.h"

#include "creditlinebooks.h"
#include "modNextNum.h"
#include "writeunit.h"

QString InvoiceCounterRaiseSQL(int count)
{
    return CounterRaiseSQL(QStringLiteral("InvoiceNum"), count);
}

QString TripCounterRaiseSQL(int count)
{
    return CounterRaiseSQL(QStringLiteral("OrderNum"), count);
}

QString CounterMissingText(bool invoiceCounter)
{
    return QStringLiteral("The next %1 could not be taken: %2.")
        .arg(invoiceCounter ? QStringLiteral("invoice number") : QStringLiteral("trip number"),
            CounterUnusableReason());
}

int AddInvoiceStatements(WriteUnit& unit, const InvoicePlan& plan, const QString& numberSql,
    const QString& orderStatus, int invoiceDate)
{
    const QString& account = plan.accountId;
    // Both sums are queued ahead of the line and the stamp, which change what they add up; the
    // guards refer back to them by these numbers.
    const int openNet = unit.add(OpenNetSQL(account));
    const int stampedNet = unit.add(StampNetSQL(account, plan.range));
    const bool line = plan.credit.line.gross != 0;
    if (line)
        AddCreditLineStatements(unit, plan.credit, account, plan.range, 0, plan.lineOrderNumSql);
    // The line is stamped as a trip too: 5 counted trips and a line must make 6 rows.
    const int stamp = unit.guard(InvoiceStampSQL(numberSql, account, plan.range, orderStatus, invoiceDate),
        plan.tripsToStamp + (line ? 1 : 0),
        QStringLiteral("the open trips of account %1 as counted").arg(account));
    // The line was measured against the trips the stamp takes: the invoice's net holds with
    // it, unless those trips stood below 0 already.
    unit.guard(CreditLinesHoldSQL(InvoiceNetOfSQL(numberSql), stampedNet), 1,
        QStringLiteral("the credit line of account %1's invoice within what is open").arg(account));
    unit.guard(CreditLinesHoldSQL(OpenNetSQL(account), openNet), 1,
        QStringLiteral("the credit lines of account %1 within what is open").arg(account));
    return stamp;
}
