/*
 * Decides where a print goes and delivers a finished PDF there, through lp or as a plain file
 * copy. Two function-local statics hold the shared state, the dialog runner and the override of
 * the default printer's name, and ChoosePrinter consults them at each call. A single print asks
 * and sends in one go, while a run of documents asks once, keeps the answer as strings in a
 * PrintTarget and passes it back with each document.
 */
#include "printchoice.h"

#include "launcher.h"
#include "printdialog.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <optional>

namespace {

PrintDialogRunner& Runner()
{
    static PrintDialogRunner runner;
    return runner;
}

std::optional<QString>& DefaultPrinterOverride()
{
    static std::optional<QString> name;
    return name;
}

QString DefaultPrinterName()
{
    // Tests the optional, not the text: an override holding an empty string still wins and reads
    // as no default printer, while nullopt falls through to the system's.
    if (DefaultPrinterOverride())
        return *DefaultPrinterOverride();
    return QPrinterInfo::defaultPrinter().printerName();
}

} // namespace

PrinterChoice ChoosePrinter(QPrinter& printer, QWidget* parent)
{
    if (const QString name = DefaultPrinterName(); !name.isEmpty()) {
        printer.setPrinterName(name);
        return PrinterChoice::Default;
    }
    // An empty std::function tests false, and calling one would throw, so this check must stay
    // ahead of the call below.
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
        return ExecPrintDialog(printer, parent, QStringLiteral("Print: no default printer"));
    });
}

QString NoPrinterText()
{
    return QStringLiteral("No printer is set up. Set up a printer in the system's printer "
                          "settings (or make one the default), then print again.");
}

PrintTarget ChoosePrintTarget(QWidget* parent)
{
    QPrinter printer;
    PrintTarget target;
    target.choice = ChoosePrinter(printer, parent);
    // QPrinter ignores a name it does not know, so for Default the name is taken from its source
    // and not read back from the printer.
    target.printerName = target.choice == PrinterChoice::Default ? DefaultPrinterName()
                                                                 : printer.printerName();
    // Only the folder of the picked file is kept: /home/a/out/x.pdf gives /home/a/out.
    if (target.choice == PrinterChoice::Chosen && !printer.outputFileName().isEmpty())
        target.folder = QFileInfo(printer.outputFileName()).absolutePath();
    return target;
}

namespace {

// A file printed to file: the document is a PDF already, so it is copied as it is.
PdfPrint CopyToFile(const QString& pdf, const QString& target)
{
    // Picking the document itself as the target must end here, since the remove below would
    // otherwise delete the only copy.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(pdf).absoluteFilePath())
        return { true, {} };
    // QFile::copy does not overwrite, so a file already at the target has to go first.
    QFile::remove(target);
    if (!QFile::copy(pdf, target))
        return { false, QStringLiteral("%1 could not be written.").arg(target) };
    return { true, {} };
}

PdfPrint SendToPrinter(const QString& pdf, int copies, const QString& name)
{
    // "--" keeps a file name that begins with "-" from being read as an option.
    const launcher::Finished sent = launcher::Run(QStringLiteral("lp"),
        { QStringLiteral("-d"), name, QStringLiteral("-n"),
            QString::number(copies), QStringLiteral("--"), pdf });
    if (!sent.started)
        return { false,
            QStringLiteral("%1 was not printed: the print service (lp) could not be started.")
                .arg(pdf) };
    // lp did start but reported failure; its own error text is passed on when there is any.
    if (sent.exitCode != 0)
        return { false,
            QStringLiteral("%1 was not printed on %2: %3")
                .arg(pdf, name,
                    sent.errorText.isEmpty() ? QStringLiteral("the print service refused it.")
                                             : sent.errorText) };
    return { true, {} };
}

} // namespace

PdfPrint PrintPdfFile(const QString& pdf, int copies, QWidget* parent)
{
    // Fewer than one copy gives the same result as a cancelled dialog: not printed, with an empty
    // why.
    if (copies < 1)
        return {};
    if (!QFileInfo::exists(pdf))
        return { false, QStringLiteral("%1 was not printed: the file is missing.").arg(pdf) };
    // Nothing is painted on this printer. It carries the document's name into the dialog and the
    // user's choice back out.
    QPrinter printer;
    // Print to File proposes the document's own name ("Invoice #1003.pdf"), never the
    // window's: two prints of two invoices are two files.
    printer.setDocName(QFileInfo(pdf).completeBaseName());
    // Stands for the Default case; a printer picked in the dialog replaces it below.
    QString name = DefaultPrinterName();
    switch (ChoosePrinter(printer, parent)) {
    case PrinterChoice::NoDialog:
        return { false, NoPrinterText() };
    case PrinterChoice::Cancelled:
        return {};
    case PrinterChoice::Chosen:
        if (const QString target = printer.outputFileName(); !target.isEmpty())
            return CopyToFile(pdf, target);
        name = printer.printerName();
        break;
    case PrinterChoice::Default:
        break;
    }
    return SendToPrinter(pdf, copies, name);
}

PdfPrint PrintPdfFileTo(const QString& pdf, int copies, const PrintTarget& target)
{
    if (copies < 1)
        return {};
    if (!QFileInfo::exists(pdf))
        return { false, QStringLiteral("%1 was not printed: the file is missing.").arg(pdf) };
    switch (target.choice) {
    case PrinterChoice::NoDialog:
        return { false, NoPrinterText() };
    case PrinterChoice::Cancelled:
        return {};
    case PrinterChoice::Chosen:
    case PrinterChoice::Default:
        break;
    }
    // A filled folder means Print to File, whatever printerName holds. With folder /home/a/out,
    // /data/Inv 7.pdf is copied to /home/a/out/Inv 7.pdf.
    if (!target.folder.isEmpty())
        return CopyToFile(pdf, target.folder + u'/' + QFileInfo(pdf).fileName());
    return SendToPrinter(pdf, copies, target.printerName);
}

void SetDefaultPrinterName(std::optional<QString> name)
{
    DefaultPrinterOverride() = std::move(name);
}
