#pragma once
// The tools of the receivables drop-down that act on one typed invoice number: cancel,
// print again, e-mail again and view. Each ends quietly on an answer that is no number.
// The document routines of the invoice regeneration are reached as the commands
// "GenerateInvoiceDocument" (kind, number, action; gives the path) and "PrintSavedInvoice"
// (number).
#include "invoicenumber.h"

#include <QString>

void CancelInvoiceByNumber();
void ReprintInvoice();
void ResendInvoice();
void ViewInvoice();

// The saved document of an invoice: the spreadsheet when it exists, else the PDF path.
QString SavedInvoiceDocument(InvoiceNumber invoiceNum);

// The invoice number a saved document's file name carries ("... #1001.pdf"); 0 for none.
InvoiceNumber InvoiceNumberOfDocument(const QString& path);

// The account query of the e-mail tool.
QString ResendAccountSQL(InvoiceNumber invoiceNum);

// The four under their names, for the main window's drop-down.
void RegisterInvoiceTools();
