#include "printchoice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

namespace {

PrintDialogRunner& Runner()
{
    static PrintDialogRunner runner;
    return runner;
}

} // namespace

PrinterChoice ChoosePrinter(QPrinter& printer, QWidget* parent)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer.setPrinterName(info.printerName());
        return PrinterChoice::Default;
    }
    if (!Runner())
        return PrinterChoice::NoDialog;
    return Runner()(printer, parent) ? PrinterChoice::Chosen : PrinterChoice::Cancelled;
}

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    Runner() = std::move(runner);
}

void InstallPrintDialog()
{
    SetPrintDialogRunner([](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Print: no default printer"));
        return dialog.exec() == QDialog::Accepted;
    });
}

QString NoPrinterText()
{
    return QStringLiteral("No printer is set up. Set up a printer in the system's printer "
                          "settings (or make one the default), then print again.");
}
