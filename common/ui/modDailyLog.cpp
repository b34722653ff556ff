/*
 * Turns the typed number of copies into a print job for the daily log sheet, or writes the sheet
 * to a PDF. Both ways open the same report template through OpenSheet, which fills in the company
 * name and gives null when the template cannot be opened.
 */
#include "modDailyLog.h"

#include "formcontrols.h"
#include "modMessages.h"
#include "msgbox.h"
#include "programfolder.h"
#include "reportengine.h"
#include "vbruntime.h"
#include "windowregistry.h"
#include "printchoice.h"

#include <QLineEdit>
#include <QPrinter>
#include <cmath>
#include <limits>

namespace {

std::shared_ptr<report::Report> OpenSheet(const QString& companyName, QString* error)
{
    auto sheet = report::Report::Open(programfolder::Path(QStringLiteral("Daily Log.rpt")), error);
    if (sheet)
        sheet->setParameter(1, companyName);
    return sheet;
}

} // namespace

std::optional<int> LogSheetCopies(const QString& answer)
{
    if (!vb::IsNumeric(answer))
        return std::nullopt;
    // Rounding comes before the range check: 2.5 gives 2, 3.5 gives 4, and 32767.5 becomes 32768
    // and is refused. The check also keeps the cast to int within range.
    const double rounded = vb::RoundHalfEven(vb::Val(answer));
    // Beyond a 16-bit count the answer is as unusable as text.
    if (!std::isfinite(rounded) || rounded > std::numeric_limits<qint16>::max()
        || rounded < std::numeric_limits<qint16>::min())
        return std::nullopt;
    return static_cast<int>(rounded);
}

bool WriteLogSheet(const QString& companyName, const QString& pdfPath, QString* error)
{
    auto sheet = OpenSheet(companyName, error);
    return sheet && sheet->exportTo(pdfPath, report::ExportFormat::Pdf, error);
}

void PrintLogSheets(const QString& answer)
{
    const std::optional<int> copies = LogSheetCopies(answer);
    if (!copies) {
        MsgBox(MessageText(307), vbOKOnly);
        return;
    }
    if (*copies <= 0)
        return;
    QString error;
    // Opened before the printer is chosen, so that nobody picks a printer for a sheet that cannot
    // be opened.
    auto sheet = OpenSheet(CompanyName(), &error);
    if (!sheet)
        return; // no template: the command ends quietly
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(*copies);
    const PrinterChoice choice = ChoosePrinter(printer);
    if (choice == PrinterChoice::Cancelled)
        return;
    if (choice == PrinterChoice::NoDialog) {
        MsgBox(NoPrinterText(), vbOKOnly | vbInformation);
        return;
    }
    // Set after the choice of printer, so it replaces a page range picked there; only page 1 is
    // printed.
    printer.setFromTo(1, 1);
    printer.setPrintRange(QPrinter::PageRange);
    if (!sheet->print(printer, &error))
        MsgBox(QStringLiteral("The log sheets were not printed: ") + error,
            vbOKOnly | vbExclamation, MessageText(21));
}
