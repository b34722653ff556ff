#include "modReceivePaymentList.h"

#include "sqltext.h"
#include "tripcolumns.h"
#include "vbruntime.h"

QString ReceivePaymentQuery(const QString& accountFilter, const QString& skipFilter, bool showPaid)
{
    // An invoice is of one account, so its trips are chosen by account before the grouping
    // (a HAVING on the account walked every invoiced trip of the company).
    QString where = QStringLiteral("WHERE I.AccountID = A.AccountID AND I.InvoiceNum > 0 ");
    const QString account = accountFilter.trimmed();
    const QString skipText = skipFilter.trimmed();
    if (!skipText.isEmpty() && vb::IsNumeric(skipText))
        where += QStringLiteral("AND I.InvoiceNum >= %1 ").arg(qint64(vb::Val(skipText)));
    // The open list reads only the invoices with an open trip, found by the open trips'
    // indexes (their terms repeated as written there), then every trip of each for the HAVING.
    // An account's open invoices come from its open trips alone, not from its years of paid
    // ones; the invoice's trips are then all read, as the account's max once chose them.
    if (!showPaid && !account.isEmpty())
        where += QStringLiteral("AND I.InvoiceNum IN (SELECT InvoiceNum FROM Invoices WHERE "
                                "AccountID = ")
            + SqlText(account)
            + QStringLiteral(" AND AmtOutstanding > 0 AND InvoiceNum > 0) ");
    else if (!showPaid)
        where += QStringLiteral("AND I.InvoiceNum IN (SELECT InvoiceNum FROM Invoices WHERE "
                                "AmtOutstanding > 0 AND InvoiceNum > 0) ");
    else if (!account.isEmpty())
        where += QStringLiteral("AND I.AccountID = ") + SqlText(account) + u' ';
    QString sql
        = QStringLiteral(
              "SELECT InvoiceNum as [Invoice #], Max(I.UserDefinedAmount2) as [Inv Date], sum(")
        + TripGrossSql()
        + QStringLiteral(") as [Gross Amt], "
                         "[Gross Amt] - Sum(AmtPaid) as [Open Amt], Max(I.AccountID) as [Account], "
                         "ltrim(Max(' ' & rtrim(ltrim(ltrim(rtrim(FirstName)) & ' '  & "
                         "ltrim(rtrim(LastName)))))) as [Account Name], "
                         "Max(CCVaultAccountID) as [Credit Card], "
                         "ltrim(Max(' ' & ltrim(CreditCardExpiryMMYY))) as [Exp Date] FROM "
                         "INVOICES as I, ACCOUNTS as A ")
        + where;
    if (!showPaid)
        sql += QStringLiteral("GROUP BY InvoiceNum HAVING sum(AmtOutstanding) > 0.01 ORDER BY InvoiceNum");
    else
        sql += QStringLiteral("GROUP BY InvoiceNum ORDER BY Max(I.UserDefinedAmount2), InvoiceNum");
    return sql;
}
