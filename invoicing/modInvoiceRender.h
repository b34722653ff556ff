#pragma once
// Rendering an invoice or a statement: the template chosen for the kind and account, made
// ready (logo, company block, balance fields, tables, subreports), given its parameters by
// position and the rows' query, and exported to a PDF or a spreadsheet.
#include "invoicenumber.h"
#include "reportengine.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The template's file name in the program folder: "invoice <account>.rpt", then
// "invoicecustom.rpt", then "invoice.rpt" ("statement" likewise for any kind but "I").
QString InvoiceTemplateName(const QString& kind, const QString& accountId);

// Opens the chosen template; null, with the reason, when it is missing or unreadable.
std::shared_ptr<report::Report> OpenInvoiceTemplate(
    const QString& kind, const QString& accountId, QString* error);

// The report query from the SELECT of PrepareInvoiceOrders: the aliases spelled out, the
// brackets gone and the column list made "*". Quoted literals (the account) stay as they
// are.
QString InvoiceReportQuery(const QString& select);

// What the options give an invoice's or statement's document. Each is read from the options'
// window, box by box, so a batch reads them once for all its documents (ReadInvoiceOptions on
// the window's thread) and a single document once for its print.
struct InvoiceOptions {
    QString gstPercent, gstRegistration, taxName, companyName, address, city, phone, email,
        currencySymbol, payableTo, cardSurchargePercent, logo;
    bool suppressPreviousBalance = false, cardTotalOnInvoice = false;
};
InvoiceOptions ReadInvoiceOptions();

// What the rendering is given besides the options.
struct InvoiceValues {
    QString kind; // "I" invoice, else statement
    QString accountId;
    QString select; // the SELECT of PrepareInvoiceOrders
    int fromDate = 0, toDate = 0;
    double currentCharges = 0, previousBalance = 0;
    QString comments; // parameter 10 of an invoice
    QString simulate; // "1" or "0"
    InvoiceNumber invoiceNumber = 0; // parameter 15; 0 when none
    int format = 0; // 1 = spreadsheet, else PDF
    qint64 accountCreditCents = 0; // a statement's parameter 12, read from the staged account
    // Read once for a batch: the due date of the terms and the account's card text; unset,
    // each is read when the parameters are made.
    std::optional<QString> dueText, cardText;
    // An invoice's Balance Due, the staged trips' outstanding amounts, read from the staging;
    // its Total Due is that and the previous balance. Unset: the current charges.
    std::optional<qint64> balanceDueCents;
    // The options read once for a batch; unset, they are read when the parameters are made.
    std::shared_ptr<const InvoiceOptions> options;
};

// Parameter 4: the due date of the options' terms (one request for the terms' days).
QString InvoiceDueText();
// The parameter values by position (1 = first): nine for both kinds, then eleven more
// for an invoice or three for a statement.
QStringList InvoiceParameters(const InvoiceValues& values);

// The spreadsheet's page set-up by kind: 0.4 inch left and right, top and bottom 0.5 inch
// for an invoice and 0.75 for a statement, no header or footer margin, A13:A17 shrunk.
report::SheetSetup InvoiceSheetSetup(const QString& kind);

// The document path for the format: a spreadsheet's takes kSpreadsheetExtension in place
// of its ".pdf" ending.
QString DocumentPathForFormat(const QString& path, int format);

// Prepares the opened template (the trip sums "@TripGross" and "@TripCharges" among it) and
// exports it; the file written (the spreadsheet's path for format 1), or "" with the reason.
QString RenderInvoiceDocument(report::Report& report, const InvoiceValues& values,
    const QString& documentPath, QString* error);

// One document's rendering with everything the options and the staged account decide
// taken beforehand (on the window's thread), so that the template is opened, laid out and
// exported on any thread: a batch's documents are made so on every core. staging is the
// local file the template's tables read (the station's report file, or a batch unit's).
struct InvoiceRenderJob {
    QString templatePath;
    QString kind;
    int format = 0;
    bool suppressBalance = false, suppressRegistration = false, suppressCredit = false,
         noLogo = false;
    QStringList parameters;
    QString sql; // the report query
    QString staging, translations;
    QString documentPath;
};
InvoiceRenderJob InvoiceRenderJobOf(const InvoiceValues& values, const QString& templatePath,
    const QString& documentPath, const QString& staging);
// Opens the job's template and renders it; the file written, or "" with the reason.
QString RenderInvoiceJob(const InvoiceRenderJob& job, QString* error);
