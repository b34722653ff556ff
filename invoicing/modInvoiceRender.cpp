/*
 * Turns an invoice's or statement's values into a finished PDF or workbook. The values are first
 * resolved into a job holding the template, parameters, query, file locations and suppress flags,
 * and one shared routine then applies that job to an opened report and exports it. One entry point
 * takes a report the caller has opened, the other opens the job's own template. The trips and the
 * account must already be staged, because the balance due, the credit and the report itself are
 * read from the local tables.
 */
#include "modInvoiceRender.h"

#include "documentformats.h"
#include "formcontrols.h"
#include "globals.h"
#include "modAccounts.h"
#include "modInvoiceFiles.h"
#include "money.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "tripcolumns.h"
#include "vbruntime.h"

#include <QFileInfo>

namespace {

// Objects of the template's second section that move to the left edge when there is no logo beside
// them.
const char* const kCompanyBlock[] = { "CompanyName1", "CompanyAddress1",
    "CompanyCityProvZipCountry1", "CompanyTelephone1", "CompanyEmail1" };
// Objects of section "RFb" that are hidden when the options suppress the previous balance.
const char* const kBalanceFields[]
    = { "Field271", "Field281", "PREVBILLED1", "GRANDTOTAL2", "LongField11" };

// Finds the first object of that exact name, case included. The pointer leads into the section's
// own list, so changes reach the report, and it holds only as long as that list is not altered.
report::ReportObject* ObjectOf(report::Section& section, const char* name)
{
    for (report::ReportObject& o : section.objects)
        if (o.name == QLatin1String(name))
            return &o;
    return nullptr;
}

// The credit of the account staged for the document, in cents; 0 without one.
qint64 StagedAccountCredit()
{
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return 0;
    // Reads the first row only, so the staging is expected to hold the one account of the
    // document.
    SqliteStatement read(gdbInvoice->handle(), "SELECT AccountCredit FROM Accounts");
    if (!read.isValid() || read.step() != SQLITE_ROW)
        return 0;
    return money::Cents(vb::Val(read.text(0)));
}

// What the staged trips of the invoice still owe, the Balance Due it prints, in cents; none
// when the staging cannot be read. A batch's staging holds the trips of several invoices.
std::optional<qint64> StagedBalanceDue(const QString& staging, InvoiceNumber number)
{
    // Declared before the statement below, so the statement is destroyed first and never outlives
    // its database.
    SqliteDb own;
    sqlite3* db = nullptr;
    // The main staging file is read through the handle that is already open; a different file is
    // opened read-only for this one sum.
    if (gdbInvoice && gdbInvoice->isOpen()
        && QFileInfo(staging) == QFileInfo(programfolder::Path(QStringLiteral("Invoice.mdb"))))
        db = gdbInvoice->handle();
    else if (own.open(staging, SQLITE_OPEN_READONLY))
        db = own.handle();
    if (!db)
        return std::nullopt;
    std::string sql = "SELECT AmtOutstanding FROM Invoices";
    // A number of 0 or less adds up the whole table.
    if (number > 0)
        sql += " WHERE InvoiceNum = " + std::to_string(qint64(number));
    SqliteStatement read(db, sql);
    if (!read.isValid())
        return std::nullopt;
    // Each row is turned into cents before adding, which keeps the sum exact. No rows give 0, a
    // fully paid invoice, and not nullopt, which would make InvoiceParameters fall back to the
    // current charges.
    qint64 cents = 0;
    while (read.step() == SQLITE_ROW)
        cents += money::Cents(vb::Val(read.text(0)));
    return cents;
}

} // namespace

// Goes from the most specific template to the general one: for kind "I" and account "AB/12" it
// tries "invoice AB_12.rpt", then "invoicecustom.rpt", then "invoice.rpt". The last name is
// returned without a look at the disk; OpenInvoiceTemplate makes that check. Any kind but "I" uses
// the statement templates.
QString InvoiceTemplateName(const QString& kind, const QString& accountId)
{
    const QString word = kind == u"I" ? QStringLiteral("invoice") : QStringLiteral("statement");
    const QString account = SafeAccountPart(accountId);
    const QString own = word + u' ' + account + QStringLiteral(".rpt");
    if (!account.isEmpty() && QFileInfo::exists(programfolder::Path(own)))
        return own;
    const QString custom = word + QStringLiteral("custom.rpt");
    if (QFileInfo::exists(programfolder::Path(custom)))
        return custom;
    return word + QStringLiteral(".rpt");
}

std::shared_ptr<report::Report> OpenInvoiceTemplate(
    const QString& kind, const QString& accountId, QString* error)
{
    const QString path = programfolder::Path(InvoiceTemplateName(kind, accountId));
    // error is written without a null test, so callers must pass a valid pointer.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("The template %1 is missing.").arg(path);
        return nullptr;
    }
    return report::Report::Open(path, error);
}

QString InvoiceReportQuery(const QString& select)
{
    // The aliases are spelled out outside the quoted texts only, so an account such as
    // "J.A. SMITH" stays the account it is.
    QString text;
    // Collects the text between two quoted parts until flush rewrites it and appends it to the
    // result.
    QString plain;
    const auto flush = [&] {
        // Case matters in these replacements: "I.[Date]" becomes "Invoices.Date", and "FROM
        // Invoices I, Accounts A WHERE" loses both aliases.
        plain.replace(QStringLiteral("I."), QStringLiteral("Invoices."));
        plain.replace(QStringLiteral("A."), QStringLiteral("Accounts."));
        plain.replace(QStringLiteral(" I,"), QStringLiteral(", "));
        plain.replace(QStringLiteral(" A "), QStringLiteral(" "));
        plain.remove(u'[');
        plain.remove(u']');
        text += plain;
        plain.clear();
    };
    bool quoted = false;
    for (const QChar c : select) {
        // A doubled quote inside a text, as in 'O''BRIEN', closes and reopens it with nothing in
        // between, so the name passes through unchanged.
        if (c == u'\'') {
            if (!quoted)
                flush();
            quoted = !quoted;
            text += c;
        } else if (quoted) {
            text += c;
        } else {
            plain += c;
        }
    }
    // The text after the last quote is still waiting in plain and would be lost without this call.
    flush();
    const qsizetype from = text.indexOf(QStringLiteral("FROM"));
    // 6 is the length of "Select": "Select Invoices.Date FROM" becomes "Select * FROM". Without an
    // upper-case "FROM" the position is -1 and the column list stays.
    if (from > 6) {
        const QString columns = text.mid(6, from - 6);
        if (!columns.trimmed().isEmpty())
            text.replace(columns, QStringLiteral(" * "));
    }
    return text;
}

QString InvoiceDueText()
{
    QString term = option::PayTerms();
    QDate due;
    // GetDueDate may change term, which is why a local copy is passed. Its returned text is kept
    // when the term gives no date.
    QString dueText = GetDueDate(term, &due);
    if (due.isValid())
        dueText = vb::Format(due, u"DD-MMM-YY");
    return dueText;
}

InvoiceOptions ReadInvoiceOptions()
{
    InvoiceOptions o;
    o.gstPercent = option::GstPercent();
    o.gstRegistration = option::GstRegistration();
    o.taxName = option::TaxName();
    o.companyName = CompanyName();
    o.address = option::Address();
    o.city = option::City();
    o.phone = option::Phone();
    o.email = option::Email();
    o.currencySymbol = option::CurrencySymbol();
    o.payableTo = option::PayableTo();
    o.cardSurchargePercent = option::CardSurchargePercent();
    o.logo = option::Logo();
    o.suppressPreviousBalance = option::SuppressPrevBal();
    o.cardTotalOnInvoice = option::DisplayAltCCInvoice();
    return o;
}

QStringList InvoiceParameters(const InvoiceValues& v)
{
    // The options are read here only if the caller brought none; InvoiceRenderJobOf always brings
    // them.
    const InvoiceOptions read = v.options ? InvoiceOptions() : ReadInvoiceOptions();
    const InvoiceOptions& o = v.options ? *v.options : read;
    const QString dueText = v.dueText ? *v.dueText : InvoiceDueText();
    // The position in this list is the parameter number in the report, counted from 1, so an entry
    // added in the middle shifts those behind it. Both kinds share these nine; a statement ends
    // with 12 parameters, an invoice with 20.
    QStringList p = { o.gstPercent, o.gstRegistration, o.taxName, dueText, o.companyName,
        o.address, o.city, o.phone, o.email };
    if (v.kind != u"I")
        return p << QString::number(v.fromDate) << QString::number(v.toDate)
                 << money::PlainText(v.accountCreditCents);
    // With 80.00 still due and a previous balance of 20.00, the total is 8000 + 2000 cents, or
    // 100.00. A card surcharge of 2.5 percent is passed as 0.025, and as 0 when the option is off.
    p << v.comments << (v.cardText ? *v.cardText : GetAccountCardDisplay(v.accountId))
      << QString::number(v.fromDate)
      << QString::number(v.toDate) << v.simulate << QString::number(v.invoiceNumber)
      << vb::LTrim(o.currencySymbol)
      << vb::LTrim(o.payableTo)
      // Total Due is what is owed: the Balance Due (the current charges less what was paid
      // on them, before the invoice too) and the previous balance, added in cents.
      << money::PlainText(v.balanceDueCents.value_or(money::Cents(v.currentCharges))
             + money::Cents(v.previousBalance))
      << money::PlainText(money::Cents(v.previousBalance))
      << (o.cardTotalOnInvoice ? vb::CStr(vb::Val(o.cardSurchargePercent) / 100)
                                : QStringLiteral("0"));
    return p;
}

report::SheetSetup InvoiceSheetSetup(const QString& kind)
{
    report::SheetSetup setup;
    setup.left = setup.right = 0.4;
    // An invoice gets smaller top and bottom margins than a statement. The setup is handed over
    // for the workbook export only.
    setup.top = setup.bottom = kind == u"I" ? 0.5 : 0.75;
    setup.header = setup.footer = 0;
    setup.shrinkFirstRow = 12; // A13 to A17
    setup.shrinkLastRow = 16;
    return setup;
}

QString DocumentPathForFormat(const QString& path, int format)
{
    // Format 1 is the workbook. A path that does not end in ".pdf" keeps its whole name and gets
    // the spreadsheet ending added.
    if (format != 1)
        return path;
    // Only the file's own ending changes: a folder named with ".pdf" stays the folder.
    const QString base
        = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
    return base + QLatin1String(kSpreadsheetExtension);
}

InvoiceRenderJob InvoiceRenderJobOf(const InvoiceValues& values, const QString& templatePath,
    const QString& documentPath, const QString& staging)
{
    InvoiceRenderJob job;
    job.templatePath = templatePath;
    job.kind = values.kind;
    job.format = values.format;
    const bool invoice = values.kind == u"I";
    // Works on a copy, so what is filled in below does not reach the caller's values.
    InvoiceValues staged = values;
    // Read once and kept, so the suppress flags and the printed parameters come from the same
    // state of the options.
    if (!staged.options)
        staged.options = std::make_shared<const InvoiceOptions>(ReadInvoiceOptions());
    const InvoiceOptions& o = *staged.options;
    job.suppressBalance = invoice && o.suppressPreviousBalance;
    // Without a registration number the tax name would stand alone under the trips.
    job.suppressRegistration = vb::Trim(o.gstRegistration).isEmpty();
    // A statement names the credit the account holds beside what it owes: the credit is
    // taken off the next invoice, not off the statement's Total Due.
    if (invoice && !staged.balanceDueCents)
        staged.balanceDueCents = StagedBalanceDue(staging, values.invoiceNumber);
    // Has to run before InvoiceParameters, which prints the credit as a statement's last
    // parameter. A credit of 0 or less hides the credit line.
    if (!invoice) {
        staged.accountCreditCents = StagedAccountCredit();
        job.suppressCredit = staged.accountCreditCents <= 0;
    }
    job.noLogo = vb::Trim(o.logo).isEmpty();
    job.parameters = InvoiceParameters(staged);
    job.sql = InvoiceReportQuery(values.select);
    job.staging = staging;
    job.translations = programfolder::Path(QStringLiteral("Translation.mdb"));
    job.documentPath = DocumentPathForFormat(documentPath, values.format);
    return job;
}

namespace {

QString RenderOpenedJob(report::Report& report, const InvoiceRenderJob& job, QString* error)
{
    report::ReportTemplate& def = report.definition();
    // The size test must come first, as the section is taken by index. The logo is required, while
    // sections and objects missing further down are simply skipped.
    report::ReportObject* logo
        = def.sections.size() >= 2 ? ObjectOf(def.sections[1], "CustomLogo") : nullptr;
    if (!logo) {
        *error = QStringLiteral("The template %1 has no picture \"CustomLogo\" in its second "
                                "section.")
                     .arg(def.name);
        return {};
    }
    // These settings change the opened report itself, and a suppressed object is not shown again
    // here, so a new document needs a newly opened report.
    logo->width = logo->height = 1300;
    if (job.suppressBalance)
        if (report::Section* balance = def.findSection(QStringLiteral("RFb")))
            for (const char* name : kBalanceFields)
                if (report::ReportObject* o = ObjectOf(*balance, name))
                    o->suppressed = true;
    if (job.suppressRegistration)
        if (report::Section* totals = def.findSection(QStringLiteral("RFa")))
            if (report::ReportObject* o = ObjectOf(*totals, "TaxRegistration"))
                o->suppressed = true;
    if (job.suppressCredit)
        if (report::Section* totals = def.findSection(QStringLiteral("RFa")))
            for (const char* name : { "hCredit", "Credit" })
                if (report::ReportObject* o = ObjectOf(*totals, name))
                    o->suppressed = true;
    if (job.noLogo) {
        for (const char* name : kCompanyBlock)
            if (report::ReportObject* o = ObjectOf(def.sections[1], name))
                o->left = 0;
        logo->suppressed = true;
    }
    // "Reports" is the one table read from the translation file; the others are pointed at the
    // staging file, whatever location the template was saved with.
    for (report::DataTable& t : def.tables)
        t.location = t.name == u"Reports" ? job.translations : job.staging;
    // Subreports carry their own table list, which the loop above does not reach; the first table
    // of each is pointed at the staging file.
    for (const report::Section& s : def.sections)
        for (const report::ReportObject& o : s.objects)
            if (o.kind == report::ObjectKind::Subreport)
                if (const auto sub = def.subreport(o.subreportName); sub && !sub->tables.isEmpty())
                    sub->tables.first().location = job.staging;
    // Report parameters count from 1 and the list from 0, hence n - 1.
    for (int n = 1; n <= job.parameters.size(); ++n)
        report.setParameter(n, job.parameters[n - 1]);
    report.setSql(job.sql);
    report.setFormula(QLatin1String(kTripGrossFormula), TripGrossSql());
    report.setFormula(QLatin1String(kTripChargesFormula), TripChargesSql());

    const report::SheetSetup sheet = InvoiceSheetSetup(job.kind);
    const bool written = job.format == 1
        ? report.exportTo(job.documentPath, report::ExportFormat::Xlsx, error, &sheet)
        : report.exportTo(job.documentPath, report::ExportFormat::Pdf, error);
    // An empty text tells the caller that the export failed; the reason is in error.
    return written ? job.documentPath : QString();
}

} // namespace

QString RenderInvoiceDocument(report::Report& report, const InvoiceValues& values,
    const QString& documentPath, QString* error)
{
    // The template path stays empty because the report is already open and RenderOpenedJob does
    // not look at it. The staging is always the program folder's Invoice.mdb.
    return RenderOpenedJob(report,
        InvoiceRenderJobOf(values, QString(), documentPath,
            programfolder::Path(QStringLiteral("Invoice.mdb"))),
        error);
}

QString RenderInvoiceJob(const InvoiceRenderJob& job, QString* error)
{
    if (!QFileInfo::exists(job.templatePath)) {
        *error = QStringLiteral("The template %1 is missing.").arg(job.templatePath);
        return {};
    }
    // The report lives for this one job, so the changes made to its definition cannot carry over
    // into the next document.
    const auto report = report::Report::Open(job.templatePath, error);
    if (!report)
        return {};
    return RenderOpenedJob(*report, job, error);
}
