/*
 * Runs a report and shows its pages in a print preview, and prints or exports the same report from
 * one shared source. Pages reach the preview through its paintRequested signal: paintPages draws
 * the document that a run left in the source, so viewReport runs the source first and asks the
 * preview to update after. Printing and exporting hand the source a printer or a path instead.
 * While they work, a ReportRunProgress may occupy the viewer's progress callback, which passes the
 * steps to a dialog and a cancel back to the source.
 */
#include "ReportViewer.h"

#include "msgbox.h"
#include "printdialog.h"
#include "reportengine.h"
#include "reportpainter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

namespace {

QString AskExportFile(QWidget* parent)
{
    const QString pdf = ReportViewer::tr("PDF document (*.pdf)");
    const QString xlsx = ReportViewer::tr("Excel workbook (*.xlsx)");
    QString title;
    // The viewer is usually a child without a title of its own, so the nearest titled ancestor
    // names the file.
    for (const QWidget* w = parent; w && title.isEmpty(); w = w->parentWidget())
        title = w->windowTitle();
    const QFileInfo proposal(ReportViewer::ExportProposal(title));
    QFileDialog dialog(parent, ReportViewer::tr("Export Report"), proposal.path());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({ pdf, xlsx });
    dialog.selectFile(proposal.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return ReportViewer::ExportPath(
        dialog.selectedFiles().first(), dialog.selectedNameFilter() == xlsx);
}

// One prompt serves all viewers. It is returned by reference so that setExportPrompt can replace
// it in place.
ReportViewer::ExportPrompt& Prompt()
{
    static ReportViewer::ExportPrompt prompt = AskExportFile;
    return prompt;
}

} // namespace

QString ReportViewer::ExportPath(const QString& typed, bool spreadsheet)
{
    if (typed.isEmpty())
        return {};
    const QString suffix = spreadsheet ? QStringLiteral("xlsx") : QStringLiteral("pdf");
    // The comparison ignores case, so "List.PDF" stays as typed for a PDF. Another suffix is kept
    // and extended: "list.pdf" saved as a workbook becomes "list.pdf.xlsx", and "Trips 3.5"
    // becomes "Trips 3.5.pdf", since its suffix reads as "5".
    if (QFileInfo(typed).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return typed;
    return typed + u'.' + suffix;
}

QString ReportViewer::ExportProposal(const QString& title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = title;
    // Characters that file names cannot hold on Windows become spaces, and simplified() then
    // closes the gaps: "Trips 1/2: May" gives "Trips 1 2 May". A title made of nothing else ends
    // up empty and takes the fallback name.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, u' ');
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void ReportViewer::setExportPrompt(ExportPrompt prompt)
{
    // An empty function brings the file dialog back, so the stored prompt is always callable and
    // askExportPath needs no check.
    Prompt() = prompt ? std::move(prompt) : ExportPrompt(AskExportFile);
}

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblReportError"));
    m_message->setWordWrap(true);
    m_message->hide();

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrReport"));
    bar->addAction(tr("Print"), this, [this] { printReport(); })
        ->setObjectName(QStringLiteral("actPrint"));
    bar->addAction(tr("Export"), this, [this] { exportReport(); })
        ->setObjectName(QStringLiteral("actExport"));
    bar->addSeparator();
    bar->addAction(tr("Zoom In"), m_preview, [this] { m_preview->zoomIn(); });
    bar->addAction(tr("Zoom Out"), m_preview, [this] { m_preview->zoomOut(); });
    bar->addSeparator();
    bar->addAction(tr("Previous Page"), m_preview,
        [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    bar->addAction(tr("Next Page"), m_preview,
        [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_message);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportViewer::paintPages);
    // The window's close gives back the report it printed or showed: its rows, laid-out
    // pages and the preview's pictures of them, tens of megabytes for a long list.
    if (parent)
        parent->installEventFilter(this);
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The source stays while viewReport is still running it: a progress that lets events through
    // could deliver the Close in the middle of the run.
    if (watched == parentWidget() && event->type() == QEvent::Close && m_source && !m_busy) {
        m_source.reset();
        m_previewPending = false;
        // Must follow the reset: without a source paintPages draws nothing, and that empty repaint
        // is what replaces the old pages.
        m_preview->updatePreview();
    }
    // The close is only observed here, and the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

ReportViewer::~ReportViewer() = default;

// Takes over the report without running or drawing it; viewReport, a print or an export does that.
// The stored progress is passed on, so it does not matter whether the callback or the report was
// set first.
void ReportViewer::setReportSource(std::shared_ptr<report::Report> source)
{
    m_source = std::move(source);
    m_error.clear();
    if (m_source)
        m_source->setProgress(m_progress);
}

void ReportViewer::setProgress(report::Progress progress)
{
    m_progress = std::move(progress);
    // Uses the member, as the parameter has been moved from. An empty callback takes the earlier
    // one off the report too.
    if (m_source)
        m_source->setProgress(m_progress);
}

void ReportViewer::viewReport()
{
    m_busy = true;
    m_error.clear();
    m_message->hide();
    QString error;
    if (!m_source)
        showError(tr("There is no report to show."));
    else if (!m_source->run(&error))
        showError(error);
    // A hidden viewer (a window that only prints or exports) draws no preview of pages
    // nobody sees: hundreds of them for a long report.
    m_previewPending = !isVisible();
    // Reached after a failure as well, so that a viewer left without a report does not keep the
    // former pages under the error text.
    if (!m_previewPending)
        m_preview->updatePreview();
    ShowFirstPageTop();
    m_busy = false;
}

void ReportViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag makes this a single repaint for each run made while hidden; later shows keep the
    // pages already drawn.
    if (m_previewPending) {
        m_previewPending = false;
        m_preview->updatePreview();
        ShowFirstPageTop();
    }
}

void ReportViewer::ShowFirstPageTop()
{
    // The preview centres a page it shows, which at full size is the empty middle of a
    // sheet: a report is read from the top left of its first page.
    const auto toTop = [this] {
        // The preview offers no scrolling of its own, so its inner graphics view is looked up
        // among its children. If there is none, the position simply stays.
        if (auto* view = m_preview->findChild<QGraphicsView*>()) {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        }
    };
    toTop();
    // Once more after the layout the window's showing brings.
    QTimer::singleShot(0, this, toTop);
}

void ReportViewer::showError(const QString& text)
{
    m_error = text;
    m_message->setText(text);
    m_message->show();
}

void ReportViewer::paintPages(QPrinter* printer)
{
    // The preview may ask for pages before a report has run, and then they stay blank.
    if (!m_source || !m_source->hasRun())
        return;
    QString error;
    if (!report::PrintDocument(m_source->document(), *printer, &error))
        showError(error);
}

int ReportViewer::pageCount() const
{
    return m_source && m_source->hasRun() ? int(m_source->document().pages.size()) : 0;
}

void ReportViewer::zoom(int percent)
{
    m_preview->setZoomFactor(percent / 100.0);
    // A new scale moves the visible part of the sheet, so the view goes back to the top left.
    ShowFirstPageTop();
}

int ReportViewer::zoomPercent() const
{
    // Rounded, not cut off: 29 percent is stored as 0.29, and 0.29 * 100 is slightly below 29 in
    // floating point, which a plain cast would turn into 28.
    return qRound(m_preview->zoomFactor() * 100);
}

bool ReportViewer::printReport()
{
    if (!m_source)
        return false;
    QPrinter printer(QPrinter::HighResolution); // the default printer of the system
    if (!ExecPrintDialog(printer, this, QString()))
        return false;
    return printReport(printer);
}

bool ReportViewer::printReport(QPrinter& printer)
{
    if (!m_source)
        return false;
    QString error;
    bool printed;
    {
        // Laid out page by page as it prints, shown as it goes; a window that follows the
        // run itself keeps its own progress.
        std::optional<ReportRunProgress> progress;
        // Built only when no callback is set, because ReportRunProgress replaces the viewer's
        // callback and leaves it empty at its end. The enclosing block ends the dialog before a
        // message box can open.
        if (!m_progress)
            progress.emplace(this, tr("Print"), tr("Printing the report..."),
                tr("Laying out the report: line %1 of %2..."), tr("Printing page %1 of %2..."));
        printed = m_source->print(printer, &error);
    }
    if (!printed) {
        if (!error.isEmpty()) // empty: stopped by the one who asked
            QMessageBox::warning(this, tr("Print"), error);
        return false;
    }
    return true;
}

bool ReportViewer::exportReport()
{
    if (!m_source)
        return false;
    const QString path = askExportPath();
    // A cancelled question gives an empty path and ends here, without a message.
    return !path.isEmpty() && exportReport(path);
}

QString ReportViewer::askExportPath()
{
    return Prompt()(this);
}

bool ReportViewer::exportReport(const QString& path)
{
    if (!m_source || path.isEmpty())
        return false;
    QString error;
    bool written;
    {
        // A window that follows the run itself keeps its own progress.
        std::optional<ReportRunProgress> progress;
        if (!m_progress)
            progress.emplace(this, tr("Export Report"), tr("Saving the report..."),
                tr("Laying out the report: line %1 of %2..."), tr("Writing page %1 of %2..."));
        written = m_source->exportTo(path, report::FormatForPath(path), &error);
        // Has to be asked inside the block, while the dialog still exists. A cancel counts only if
        // the write failed: a file finished before the click took effect is still reported as
        // saved.
        if (!written && progress && progress->wasCanceled())
            return false;
    }
    if (!written) {
        showError(error);
        // A viewer its window keeps hidden shows nothing: the clerk is told here.
        if (!isVisible())
            MsgBox(tr("The report was not saved as %1: %2")
                       .arg(QDir::toNativeSeparators(path), error),
                vbOKOnly | vbExclamation, tr("Export Report"));
        return false;
    }
    MsgBox(tr("The report was saved as %1.").arg(QDir::toNativeSeparators(path)),
        vbOKOnly | vbInformation, tr("Export Report"));
    // Cancelled and failed exports have returned by now, so receivers hear of written files alone.
    Q_EMIT exported(path);
    return true;
}

// Installs itself as the viewer's progress callback. The viewer must outlive this object, whose
// destructor calls it again.
ReportRunProgress::ReportRunProgress(ReportViewer* viewer, const QString& title,
    const QString& firstText, const QString& layoutText, const QString& printText)
    : m_viewer(viewer)
    , m_dialog(std::make_unique<QProgressDialog>(firstText, ReportViewer::tr("Cancel"), 0, 0,
          viewer->parentWidget() ? viewer->parentWidget() : viewer))
{
    QProgressDialog& progress = *m_dialog;
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    // In milliseconds: a run expected to be shorter opens no dialog.
    progress.setMinimumDuration(300);
    // With auto reset, reaching the maximum at the end of one step would reset and hide the dialog
    // before the next step starts.
    progress.setAutoReset(false);
    progress.setValue(0);
    // The callback holds a reference to the dialog, so it must not be called once the dialog is
    // gone. The count starts at zero: done 0 of 12 reads "1 of 12" with the bar at 0.
    viewer->setProgress([&progress, layoutText, printText](report::Step step, int done, int total) {
        progress.setLabelText(
            (step == report::Step::Layout ? layoutText : printText).arg(done + 1).arg(total));
        // A maximum of 0 would turn the bar into a busy indicator, hence at least 1.
        progress.setMaximum(std::max(1, total));
        // For a modal dialog this call also processes events, so a click on Cancel is seen by the
        // check that follows.
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

ReportRunProgress::~ReportRunProgress()
{
    // Runs before m_dialog is destroyed, so neither the viewer nor its report keeps a callback
    // into a deleted dialog.
    m_viewer->setProgress({});
}

bool ReportRunProgress::wasCanceled() const
{
    return m_dialog->wasCanceled();
}
