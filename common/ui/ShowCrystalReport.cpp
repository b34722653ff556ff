/*
 * Opens a report template, points its tables at local data files and hands it to a viewer that
 * shows, exports or prints it. PrepareCrystalReport is the shared step and reports failure as a
 * text, empty when the report is ready. ShowCrystalReport views or exports what it prepared, while
 * PrintCrystalReport first asks for the printer and lets the caller store its rows.
 */
#include "ShowCrystalReport.h"

#include "ReportViewer.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "printdialog.h"
#include "programfolder.h"
#include "reportengine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

QString gstrReportMode;

namespace {

QString TableFile(const QString& tableName, const QString& dataFile)
{
    // Only a table named exactly "Reports" holds the labels.
    return tableName == QLatin1String("Reports")
        ? programfolder::Path(QStringLiteral("Translation.db"))
        : dataFile;
}

} // namespace

bool PrintCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer, const std::function<bool()>& stage)
{
    if (!viewer)
        return false;
    QPrinter printer(QPrinter::HighResolution); // the default printer of the system
    if (!ExecPrintDialog(printer, viewer, QString()))
        return false;
    // Comes before the report is prepared, so the rows are in place when it is laid out. An empty
    // stage counts as done.
    if (stage && !stage())
        return false;
    if (!PrepareCrystalReport(reportPath, sqlText, databasePath, viewer).isEmpty())
        return false;
    return viewer->printReport(printer);
}

QString PrepareCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer)
{
    if (!viewer)
        return {};
    QString error;
    auto rpt = report::Report::Open(report::ResolveLocalFile(reportPath), &error);
    if (rpt) {
        // Any text at all turns the page; its wording is not looked at.
        if (!gstrReportMode.isEmpty())
            rpt->definition().page.orientation = report::Orientation::Landscape;

        QString dataFile = report::ResolveLocalFile(databasePath);
        // A blank path is tested by itself, so the fallback does not depend on what
        // ResolveLocalFile makes of it.
        if (databasePath.trimmed().isEmpty() || !QFileInfo(dataFile).isFile())
            dataFile = programfolder::Path(QStringLiteral("Invoice.db"));

        report::ReportTemplate& def = rpt->definition();
        for (report::DataTable& table : def.tables)
            table.location = TableFile(table.name, dataFile);
        for (const report::Section& section : def.sections)
            for (const report::ReportObject& object : section.objects) {
                if (object.kind != report::ObjectKind::Subreport)
                    continue;
                // A subreport carries its own table list, which the loop above does not reach.
                const auto sub = def.subreport(object.subreportName);
                if (sub && !sub->tables.isEmpty())
                    sub->tables.first().location = TableFile(sub->tables.first().name, dataFile);
            }
        // A blank text leaves the template's own query in force.
        if (!sqlText.trimmed().isEmpty())
            rpt->setSql(sqlText);
        // The reservations' times as the office's screens show them (run sheets, history).
        if (CurrentDisplayOptions().standardTime)
            rpt->setTwelveHourColumns({ QStringLiteral("txtPickupTime1"),
                QStringLiteral("txtPickupTime2"), QStringLiteral("txtPickupTime3"),
                QStringLiteral("txtPickupTime4"), QStringLiteral("FinalDismiss") });
    }
    // Set even when opening failed: the null source drops the previous report. The error follows
    // because setReportSource clears the error text.
    viewer->setReportSource(rpt);
    if (!rpt)
        viewer->showError(error);
    return rpt ? QString() : error;
}

void ShowCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer, const QString& mode)
{
    if (!viewer)
        return;
    const QString error = PrepareCrystalReport(reportPath, sqlText, databasePath, viewer);
    // A template that did not open skips the export and falls through to the viewing below, which
    // shows the error.
    if (LeadingNumber(mode) == 1 && error.isEmpty()) {
        // The file is asked first and the export lays the report out, with its progress;
        // a viewer the clerk sees shows the report after.
        viewer->exportReport();
        if (!viewer->isVisible())
            return;
        viewer->viewReport();
        viewer->zoom(90);
        return;
    }
    viewer->viewReport();
    // Without a source viewReport puts up its general "no report" text, so the template's own
    // error is set again after it.
    if (!error.isEmpty())
        viewer->showError(error);
    while (viewer->isBusy())
        QCoreApplication::processEvents();
    viewer->zoom(90);
}
