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

const char* const kCompanyBlock[] = { "CompanyName1", "CompanyAddress1",
    "CompanyCityProvZipCountry1", "CompanyTelephone1", "CompanyEmail1" };
const char* const kBalanceFields[]
    = { "Field271", "Field281", "PREVBILLED1", "GRANDTOTAL2", "LongField11" };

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
    SqliteStatement read(gdbInvoice->handle(), "SELECT AccountCredit FROM Accounts");
    if (!read.isValid() || read.step() != SQLITE_ROW)
        return 0;
    return money::Cents(vb::Val(read.text(0)));
}

// What the staged trips still owe, the Balance Due the invoice prints, in cents; none when
// the staging cannot be read.
std::optional<qint64> StagedBalanceDue()
{
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return std::nullopt;
    SqliteStatement read(gdbInvoice->handle(), "SELECT AmtOutstanding FROM Invoices");
    if (!read.isValid())
        return std::nullopt;
    qint64 cents = 0;
    while (read.step() == SQLITE_ROW)
        cents += money::Cents(vb::Val(read.text(0)));
    return cents;
}

} // namespace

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
    QString plain;
    const auto flush = [&] {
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
    flush();
    const qsizetype from = text.indexOf(QStringLiteral("FROM"));
    if (from > 6) {
        const QString columns = text.mid(6, from - 6);
        if (!columns.trimmed().isEmpty())
            text.replace(columns, QStringLiteral(" * "));
    }
    return text;
}

QStringList InvoiceParameters(const InvoiceValues& v)
{
    QString term = option::PayTerms();
    QDate due;
    QString dueText = GetDueDate(term, &due);
    if (due.isValid())
        dueText = vb::Format(due, u"DD-MMM-YY");
    QStringList p = { option::GstPercent(), option::GstRegistration(), option::TaxName(), dueText,
        CompanyName(), option::Address(), option::City(), option::Phone(), option::Email() };
    if (v.kind != u"I")
        return p << QString::number(v.fromDate) << QString::number(v.toDate)
                 << money::PlainText(v.accountCreditCents);
    p << v.comments << GetAccountCardDisplay(v.accountId) << QString::number(v.fromDate)
      << QString::number(v.toDate) << v.simulate << QString::number(v.invoiceNumber)
      << vb::LTrim(option::CurrencySymbol())
      << vb::LTrim(option::PayableTo())
      // Total Due is what is owed: the Balance Due (the current charges less what was paid
      // on them, before the invoice too) and the previous balance, added in cents.
      << money::PlainText(v.balanceDueCents.value_or(money::Cents(v.currentCharges))
             + money::Cents(v.previousBalance))
      << money::PlainText(money::Cents(v.previousBalance))
      << (option::DisplayAltCCInvoice() ? vb::CStr(vb::Val(option::CardSurchargePercent()) / 100)
                                        : QStringLiteral("0"));
    return p;
}

report::SheetSetup InvoiceSheetSetup(const QString& kind)
{
    report::SheetSetup setup;
    setup.left = setup.right = 0.4;
    setup.top = setup.bottom = kind == u"I" ? 0.5 : 0.75;
    setup.header = setup.footer = 0;
    setup.shrinkFirstRow = 12; // A13 to A17
    setup.shrinkLastRow = 16;
    return setup;
}

QString DocumentPathForFormat(const QString& path, int format)
{
    if (format != 1)
        return path;
    // Only the file's own ending changes: a folder named with ".pdf" stays the folder.
    const QString base
        = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
    return base + QLatin1String(kSpreadsheetExtension);
}

QString RenderInvoiceDocument(report::Report& report, const InvoiceValues& values,
    const QString& documentPath, QString* error)
{
    report::ReportTemplate& def = report.definition();
    report::ReportObject* logo
        = def.sections.size() >= 2 ? ObjectOf(def.sections[1], "CustomLogo") : nullptr;
    if (!logo) {
        *error = QStringLiteral("The template %1 has no picture \"CustomLogo\" in its second "
                                "section.")
                     .arg(def.name);
        return {};
    }
    logo->width = logo->height = 1300;
    const bool invoice = values.kind == u"I";
    if (invoice && option::SuppressPrevBal())
        if (report::Section* balance = def.findSection(QStringLiteral("RFb")))
            for (const char* name : kBalanceFields)
                if (report::ReportObject* o = ObjectOf(*balance, name))
                    o->suppressed = true;
    // Without a registration number the tax name would stand alone under the trips.
    if (vb::Trim(option::GstRegistration()).isEmpty())
        if (report::Section* totals = def.findSection(QStringLiteral("RFa")))
            if (report::ReportObject* o = ObjectOf(*totals, "TaxRegistration"))
                o->suppressed = true;
    // A statement names the credit the account holds beside what it owes: the credit is
    // taken off the next invoice, not off the statement's Total Due.
    InvoiceValues staged = values;
    if (invoice)
        staged.balanceDueCents = StagedBalanceDue();
    if (!invoice) {
        staged.accountCreditCents = StagedAccountCredit();
        if (staged.accountCreditCents <= 0)
            if (report::Section* totals = def.findSection(QStringLiteral("RFa")))
                for (const char* name : { "hCredit", "Credit" })
                    if (report::ReportObject* o = ObjectOf(*totals, name))
                        o->suppressed = true;
    }
    if (vb::Trim(option::Logo()).isEmpty()) {
        for (const char* name : kCompanyBlock)
            if (report::ReportObject* o = ObjectOf(def.sections[1], name))
                o->left = 0;
        logo->suppressed = true;
    }
    const QString staging = programfolder::Path(QStringLiteral("Invoice.mdb"));
    for (report::DataTable& t : def.tables)
        t.location = t.name == u"Reports" ? programfolder::Path(QStringLiteral("Translation.mdb"))
                                          : staging;
    for (const report::Section& s : def.sections)
        for (const report::ReportObject& o : s.objects)
            if (o.kind == report::ObjectKind::Subreport)
                if (const auto sub = def.subreport(o.subreportName); sub && !sub->tables.isEmpty())
                    sub->tables.first().location = staging;
    const QStringList parameters = InvoiceParameters(staged);
    for (int n = 1; n <= parameters.size(); ++n)
        report.setParameter(n, parameters[n - 1]);
    report.setSql(InvoiceReportQuery(values.select));
    report.setFormula(QLatin1String(kTripGrossFormula), TripGrossSql());
    report.setFormula(QLatin1String(kTripChargesFormula), TripChargesSql());

    const QString path = DocumentPathForFormat(documentPath, values.format);
    const report::SheetSetup sheet = InvoiceSheetSetup(values.kind);
    const bool written = values.format == 1
        ? report.exportTo(path, report::ExportFormat::Xlsx, error, &sheet)
        : report.exportTo(path, report::ExportFormat::Pdf, error);
    return written ? path : QString();
}
