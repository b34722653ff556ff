#pragma once
// The invoice and statement run of the invoicing window: one document for one account.
#include <QDateTime>
#include <QString>

class frmInvoice;

// The document files under the program folder. The account enters a name only through
// SafeAccountPart.
QString InvoiceDocumentPath(qint32 invoiceNum);
QString StatementDocumentPath(const QString& accountId, const QDate& today, quint32 ticks);
QString SimulationDocumentPath(const QDateTime& now, quint32 ticks);
// The upload name: message 231, " #", the invoice number box's text, ".", pdf or xlsx.
QString UploadDocumentName(const QString& invoiceNumberText, int format);
// Milliseconds since the machine started, as a 32-bit count.
quint32 TickCount();

// Runs kind "I" (invoice) or any other (statement) on the window. Returns what went wrong
// after the document was written (an upload that failed), so that a batch can log it; the
// user has been told of anything else. written, when given, tells whether the document was
// written, so that a batch can stop at an account whose run failed.
QString CreateInvoiceOrStatement(frmInvoice& window, const QString& kind, bool* written = nullptr);

// The copies setting (txtNumPagesPrint) as a whole number.
int PrintCopies();

// Prints a spreadsheet: LibreOffice makes a PDF of it, lp prints that with the copies.
// An empty text when sent.
QString PrintWorkbook(const QString& path, int copies);
