#pragma once
// The tools of the receivables drop-down that act on one typed invoice number: cancel,
// print again, e-mail again and view. The commands (invoicingwindows.cpp) ask for the number
// and, to cancel, whether to; these act on the answer and tell what became of it.
// The document routines of the invoice regeneration are reached as the commands
// "GenerateInvoiceDocument" (kind, number, action; gives the path) and "PrintSavedInvoice"
// (number).
#include "invoicenumber.h"

#include <QString>

// After the clerk's Yes: the trips released, the saved document and its uploaded copy
// deleted.
void CancelInvoiceByNumber(InvoiceNumber invoiceNum);
// The number as typed. Re-print hands it, rounded, to "PrintSavedInvoice", which checks
// it; resend and view do nothing for a number of 0 or less.
void ReprintInvoice(double typed);
void ResendInvoice(double typed);
void ViewInvoice(double typed);

// The saved document of an invoice: the spreadsheet when it exists, else the PDF path.
QString SavedInvoiceDocument(InvoiceNumber invoiceNum);

// The invoice number a saved document's file name carries ("... #1001.pdf"); 0 for none.
InvoiceNumber InvoiceNumberOfDocument(const QString& path);

// The account query of the e-mail tool.
QString ResendAccountSQL(InvoiceNumber invoiceNum);
