#pragma once
// The report engine: a template opened from a file, its tables pointed at local files,
// its query and parameters set, then run into pages and shown, printed or exported.
#include "reportlayout.h"
#include "reportxlsx.h"

#include <memory>

class QPrinter;

namespace report {

enum class ExportFormat { Pdf, Xlsx };
// .xlsx and .xls are spreadsheets, everything else PDF.
ExportFormat FormatForPath(const QString& path);

class Report {
public:
    static std::shared_ptr<Report> Open(const QString& path, QString* error);
    explicit Report(std::shared_ptr<ReportTemplate> definition) : m_def(std::move(definition)) { }

    // Tables, sections, objects and subreports, to be changed before the run.
    ReportTemplate& definition() { return *m_def; }
    const ReportTemplate& definition() const { return *m_def; }

    void setSql(const QString& sql) { m_def->sql = sql; }
    // What a field "@name" reads, here and in every subreport: a column or "A + B".
    void setFormula(const QString& name, const QString& columns);
    // Fields of these columns, here and in every subreport, show their stored 24-hour times
    // in the 12-hour form ("02:30 PM"); the rows keep their order by the stored times.
    void setTwelveHourColumns(const QStringList& columns);
    // Positions count from 1; false when the report has fewer parameters.
    bool setParameter(int position, const QString& value);

    // Reads the rows and lays out the pages; the error says what failed.
    bool run(QString* error);
    bool hasRun() const { return m_ran; }
    const Document& document() const { return m_doc; }
    const ReportRows& rows() const { return m_rows; }

    // These run the report first when it has not run.
    bool exportTo(const QString& path, ExportFormat format, QString* error,
        const SheetSetup* sheet = nullptr);
    // A report not run yet is laid out page by page as it prints, and stays not run.
    bool print(QPrinter& printer, QString* error);
    // Told of the layout's rows and the print's pages; a stop fails run (its error says so)
    // or print (an empty error).
    void setProgress(Progress progress) { m_progress = std::move(progress); }

private:
    // Reads the rows and lays out the subreports.
    bool load(SubreportItems* subs, QString* error);

    std::shared_ptr<ReportTemplate> m_def;
    ReportRows m_rows;
    Document m_doc;
    Progress m_progress;
    bool m_ran = false;
};

} // namespace report
