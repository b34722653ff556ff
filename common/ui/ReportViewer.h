#pragma once
// The report viewer that a window carries: a print preview of the report's pages with
// zoom, page steps, print and export.
#include "reportlayout.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QProgressDialog;
class QPrintPreviewWidget;
namespace report {
class Report;
}

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<report::Report> source);
    // Given to this report and every later one: told of the layout and the print.
    void setProgress(report::Progress progress);
    std::shared_ptr<report::Report> reportSource() const { return m_source; }
    // Runs the report and shows its pages; a report that fails shows its error instead.
    void viewReport();
    // Rendering is done before viewReport returns; kept for callers that wait on it.
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }
    // Shows a text in place of the pages (the report that could not be opened or run).
    void showError(const QString& text);
    int pageCount() const;

    void zoom(int percent);
    int zoomPercent() const;

    // Asks for the printer, then prints, laying out each page as it prints it (a report
    // made ready and not laid out is never laid out whole); false when cancelled or failed.
    bool printReport();
    // Prints on a printer already chosen (the caller asked first, to stage its rows for it).
    bool printReport(QPrinter& printer);
    // Asks for the format and the file, then writes it; false when cancelled or failed.
    bool exportReport();
    // The question of exportReport alone (empty: cancelled), for a caller that stages its
    // rows after the clerk's choice; then exportReport(path) writes it.
    QString askExportPath();
    bool exportReport(const QString& path);

    // The question of exportReport: the chosen file, its suffix giving the format (.pdf,
    // .xlsx); empty when the user cancels. Tests put their own answer here.
    using ExportPrompt = std::function<QString(QWidget* parent)>;
    // The file the export dialog's answer names: the chosen type decides the format, so a
    // name without that type's extension gets it.
    static QString ExportPath(const QString& typed, bool spreadsheet);
    // The file the dialog proposes: named by the window's title ("Report" without one), in
    // the documents folder where it exists, else in the home folder.
    static QString ExportProposal(const QString& title);
    static void setExportPrompt(ExportPrompt prompt);

    QPrintPreviewWidget* preview() const { return m_preview; }

Q_SIGNALS:
    void exported(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    void ShowFirstPageTop();

    std::shared_ptr<report::Report> m_source;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_message = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    report::Progress m_progress;
    QString m_error;
    bool m_busy = false;
    bool m_previewPending = false; // run while hidden: its pages are drawn when it shows
};

// A long run of a report, shown as it goes: the clerk sees how far it is and may stop it,
// and the window stays painted (a window-modal progress lets events run). Told of the
// viewer's layout and print while it lives; the texts take the line or page and the count.
class ReportRunProgress {
public:
    ReportRunProgress(ReportViewer* viewer, const QString& title, const QString& firstText,
        const QString& layoutText, const QString& printText);
    ~ReportRunProgress();
    ReportRunProgress(const ReportRunProgress&) = delete;
    ReportRunProgress& operator=(const ReportRunProgress&) = delete;
    bool wasCanceled() const;
    QProgressDialog& dialog() { return *m_dialog; }

private:
    ReportViewer* m_viewer;
    std::unique_ptr<QProgressDialog> m_dialog;
};
