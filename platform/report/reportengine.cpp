/*
 * Drives a report from template to pages, file or printer. Open builds a Report on a loaded
 * template, callers change the definition, and load then reads the rows, checks the bindings and
 * lays out subreports before page layout. run keeps the finished pages in m_doc and sets m_ran;
 * exportTo needs those pages and runs the report if they are not there. print reuses them, or else
 * counts the pages first and lays them out as they go to the printer.
 */
#include "reportengine.h"

#include "reportpainter.h"
#include "reportxlsx.h"

#include <QFileInfo>

namespace report {

ExportFormat FormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"xls" ? ExportFormat::Xlsx : ExportFormat::Pdf;
}

std::shared_ptr<Report> Report::Open(const QString& path, QString* error)
{
    auto def = LoadTemplate(path, error);
    return def ? std::make_shared<Report>(def) : nullptr;
}

bool Report::setParameter(int position, const QString& value)
{
    if (position < 1 || position > m_def->parameterValues.size())
        return false;
    m_def->parameterValues[position - 1] = value;
    // The kept pages show the old value, so the next export or print lays out anew.
    m_ran = false;
    return true;
}

void Report::setFormula(const QString& name, const QString& columns)
{
    m_def->formulas.insert(name, columns);
    for (const auto& sub : m_def->subreports)
        sub->formulas.insert(name, columns);
}

void Report::setTwelveHourColumns(const QStringList& columns)
{
    m_def->twelveHourColumns = columns;
    for (const auto& sub : m_def->subreports)
        sub->twelveHourColumns = columns;
}

bool Report::load(SubreportItems* subs, QString* error)
{
    QString why;
    // A failed LoadRows leaves its message in why and skips CheckBindings; otherwise why takes the
    // check's answer, empty when the names resolve.
    if (!LoadRows(*m_def, &m_rows, &why) || !(why = CheckBindings(*m_def, m_rows)).isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    for (const Section& s : m_def->sections)
        for (const ReportObject& o : s.objects) {
            // Keyed by lower-case name, so a subreport placed twice is read and laid out once.
            if (o.kind != ObjectKind::Subreport || subs->contains(o.subreportName.toLower()))
                continue;
            const auto sub = m_def->subreport(o.subreportName);
            ReportRows rows;
            if (!LoadRows(*sub, &rows, &why) || !(why = CheckBindings(*sub, rows)).isEmpty()) {
                if (error)
                    *error = QStringLiteral("Subreport \"%1\": %2").arg(sub->name, why);
                return false;
            }
            subs->insert(o.subreportName.toLower(), LayoutSubreport(*sub, rows));
        }
    return true;
}

bool Report::run(QString* error)
{
    m_ran = false;
    SubreportItems subs;
    if (!load(&subs, error))
        return false;
    bool stopped = false;
    m_doc = Layout(*m_def, m_rows, subs, m_progress, &stopped);
    if (stopped) {
        m_doc = Document();
        if (error)
            *error = QStringLiteral("The report was stopped.");
        return false;
    }
    m_ran = true;
    return true;
}

bool Report::exportTo(
    const QString& path, ExportFormat format, QString* error, const SheetSetup* sheet)
{
    if (!m_ran && !run(error))
        return false;
    return format == ExportFormat::Xlsx ? WriteXlsx(m_doc, path, error, sheet)
                                        : WritePdf(m_doc, path, error);
}

bool Report::print(QPrinter& printer, QString* error)
{
    if (m_ran)
        return PrintDocument(m_doc, printer, error, m_progress);
    // Not laid out yet: each page is laid out as it is printed and then let go, so a report
    // of thousands of pages prints in the memory of one.
    SubreportItems subs;
    if (!load(&subs, error))
        return false;
    Document shape;
    shape.page = m_def->page;
    shape.paper = PaperSize(m_def->page);
    // The count comes first because "{#pages}" on page 1 needs the total before the last page
    // exists.
    const int count = CountPages(*m_def, m_rows);
    return PrintPages(shape, count,
        [&](int first, int last, const PageSink& each) {
            bool stopped = false;
            LayoutEach(*m_def, m_rows, subs, count, [&](const LaidOutPage& page, int index) {
                // Breaks depend on the rows before them, so layout starts at row 0 and earlier
                // pages are passed over: for indexes 2 to 4, pages 0 and 1 are skipped.
                if (index < first)
                    return true;
                // Going past last is a normal end; a refusal by each within the range counts as a
                // stop.
                if (index > last || !each(page, index)) {
                    stopped = index <= last;
                    return false;
                }
                return true;
            });
            return !stopped;
        },
        printer, error, m_progress);
}

} // namespace report
