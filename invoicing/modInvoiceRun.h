#pragma once
// The invoice and statement run: one document for one account. The invoicing window gathers
// the run's input from its boxes, runs it and shows the result (frmInvoice_documents); the
// batches and the tests call the run the same way.
#include "invoicenumber.h"
#include "queryresult.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The document files under the program folder. The account enters a name only through
// SafeAccountPart.
QString InvoiceDocumentPath(InvoiceNumber invoiceNum);
QString StatementDocumentPath(const QString& accountId, const QDate& today, quint32 ticks);
QString SimulationDocumentPath(const QDateTime& now, quint32 ticks);
// The upload name of an invoice: message 231, " #", the number, ".", pdf or xlsx.
QString UploadDocumentName(InvoiceNumber number, int format);
// Milliseconds since the machine started, as a 32-bit count.
quint32 TickCount();

// What a run is given: the account and the period as typed, the past number chosen to be
// used, the number the window shows (a simulation prints it), the simulation flag and the
// comment of an invoice.
struct InvoiceRunInput {
    QString kind; // "I" invoice, any other a statement
    QString accountId;
    QString fromText, toText; // empty: the period is open at that end
    std::optional<InvoiceNumber> pastNumber;
    InvoiceNumber shownNumber = 0;
    bool simulate = false;
    QString comments;

    // The period as the run reads it: an open end is the earliest or latest date.
    struct Period {
        QString fromText, toText;
        int fromNumber = 0, toNumber = 0;
    };
    Period period() const;
};

// What came of it. number is the invoice number the run took, known as soon as it was taken;
// numberReleased says that it went back (or stays free) because the trips were invoiced
// elsewhere meanwhile, so no window may show it as this invoice's.
struct InvoiceRunResult {
    bool written = false; // the document was written
    InvoiceNumber number = 0; // 0: a statement, a simulation, or no number taken
    bool pastNumberUsed = false;
    bool numberReleased = false;
    // The past number chosen is on another account's invoice: refused, no longer to offer.
    bool pastNumberTaken = false;
    // The account had nothing left to invoice (invoiced on another station a moment ago).
    bool nothingToInvoice = false;
    QString documentPath;
    int format = 0; // 1 = spreadsheet, else PDF
    QString address; // the account's e-mail address
    QueryResult rows; // the document's trips as read after the stamp (59 report columns)
    QString failure; // what stopped the run, for the user; empty when it was written
    int failureIcon = 0; // vbCritical or vbExclamation
};

// Credit, balances, number, stamp, the document's rows and the account staged, the document
// rendered; nothing is shown, printed, mailed or uploaded.
InvoiceRunResult RunInvoiceOrStatement(const InvoiceRunInput& input);

// The document of a run whose number (result.number), balances and credit line are known:
// the rows read by the number, staged, rendered. The batch calls it after the unit that made
// its invoices. current is the charges as read, before the credit line, whose amount is
// added here.
struct CreditResult;
InvoiceRunResult RunInvoiceDocument(const InvoiceRunInput& input, InvoiceRunResult result,
    double current, double previous, const CreditResult& credit);

// A step after the stamp failed: the invoice stands, only its document is missing; the
// clerk's words (why alone without a number).
QString MadeButNoDocument(InvoiceNumber number, const QString& why);

// The upload of a written document, when it is no simulation and an upload server is set;
// an empty text when there was nothing to do or it went through, else why not. A statement
// keeps its own file name.
QString UploadRunDocument(const InvoiceRunInput& input, const InvoiceRunResult& result);

// The copies setting (txtNumPagesPrint) as a whole number.
int PrintCopies();

// Prints a spreadsheet: LibreOffice makes a PDF of it, lp prints that with the copies, on
// the target chosen before (a batch's) or asked now. An empty text when sent.
struct PrintTarget;
QString PrintWorkbook(const QString& path, int copies, const PrintTarget* target = nullptr);
