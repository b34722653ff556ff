#pragma once
// The document of an invoice that the run wrote once, built again when its file has gone,
// and printed again. Both work on the trips that already carry the number: nothing is
// stamped, no credit applied, no number taken.
#include "invoicenumber.h"

#include <QString>

// Writes the saved document of the invoice again (kind "I" only) and returns its path: the
// run's InvoiceDocumentPath, in kSpreadsheetExtension for an account whose documents are
// workbooks. The action word ("DISPLAY", "PRINT", "EMAIL") says what the caller does next;
// this shows, prints and sends nothing. Sets gstrMailAccountID to the invoice's account.
// Raises VbError, before anything is written, for a number below 1, that no trip carries, or whose trips cannot be read; the path is returned also when the
// export failed (callers test that the file exists).
QString GenerateInvoiceDocument(
    const QString& kind, InvoiceNumber& invoiceNum, const QString& action);

// Prints the saved document: the workbook when there is one, else the PDF, never both;
// when neither exists it is built again first. Raises VbError for a number below 1 or that
// no trip carries (nothing is written then), and for a print that could not be started.
void PrintSavedInvoice(InvoiceNumber invoiceNum);

// The number a command was handed for the two above, through TypedInvoiceNumber: raises
// VbError, before anything is done, for one that is not whole, 1 or more and 32 bits.
InvoiceNumber CommandInvoiceNumber(double passed);
