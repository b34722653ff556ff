#include "creditlinebooks.h"

#include "sqltext.h"

#include <QStringBuilder>

QString NetOfTrips(const QString& condition)
{
    // In one piece (%): the month's batch asks for two of these an invoice.
    return QStringLiteral("SELECT Sum(IIf(AmtOutstanding > 0 OR AmtPaid = 0, AmtOutstanding, 0)) "
                          "AS Net FROM Invoices WHERE ")
        % condition;
}

QString InvoiceNetOfSQL(const QString& invoiceNumSql)
{
    return NetOfTrips(QStringLiteral("InvoiceNum = ") % invoiceNumSql);
}

QString InvoiceNetSQL(qint32 invoiceNum)
{
    return InvoiceNetOfSQL(QString::number(invoiceNum));
}

QString OpenNetSQL(const QString& accountId)
{
    return NetOfTrips(QStringLiteral("AccountID = ") % SqlText(accountId)
        % QStringLiteral(" AND (InvoiceNum IS NULL OR InvoiceNum < 1)"));
}

QString CreditLinesHoldSQL(const QString& netSql, int beforeStatement)
{
    const QString floor = beforeStatement > 0
        ? QStringLiteral("IIf({{%1}} < 0, {{%1}}, 0) - 0.005").arg(beforeStatement)
        : QStringLiteral("-0.005");
    return QStringLiteral("SELECT 1 AS Holds FROM (") % netSql
        % QStringLiteral(") AS B WHERE B.Net IS NULL OR B.Net > ") % floor;
}
