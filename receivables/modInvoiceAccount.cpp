/*
 * Joins Accounts to the invoice's rows and returns the first column of row one, so Accounts'
 * column order matters here.
 */
#include "modInvoiceAccount.h"

#include "globals.h"
#include "modTQOnline.h"

QString GetInvoiceAccountID(qint32 invoiceNum)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT * FROM Accounts as A, Invoices as I where A.AccountID = "
                       "I.AccountID  AND I.InvoiceNum = ")
            + QString::number(invoiceNum),
        gastrQueryResult);
    return gastrQueryResult.Value(1, 1);
}
