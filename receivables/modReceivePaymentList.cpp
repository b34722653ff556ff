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
    if (!account.isEmpty())
        where += QStringLiteral("AND I.AccountID = ") + SqlText(account) + u' ';
    const QString skipText = skipFilter.trimmed();
    if (!skipText.isEmpty() && vb::IsNumeric(skipText))
        where += QStringLiteral("AND I.InvoiceNum >= %1 ").arg(qint64(vb::Val(skipText)));
    // Of every account only the invoices with an open trip, found by the open trips' index
    // (its terms repeated as written there); the HAVING still sums every trip of each.
    if (!showPaid && account.isEmpty())
        where += QStringLiteral("AND I.InvoiceNum IN (SELECT InvoiceNum FROM Invoices WHERE "
                                "AmtOutstanding > 0 AND InvoiceNum > 0) ");
    QString sql
        = QStringLiteral(
              "SELECT InvoiceNum as [Invoice #], Max(I.UserDefinedAmount2) as [Inv Date], sum(")
        + TripGrossSql()
        + QStringLiteral(") as [Gross Amt], "
                         "[Gross Amt] - Sum(AmtPaid) as [Open Amt], Max(I.AccountID) as [Account], "
                         "ltrim(Max(' ' & ltrim(ltrim(rtrim(LastName)) & ' '  & "
                         "ltrim(rtrim(FirstName))))) as [Account Name], "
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
