#pragma once
// Where a print goes. With a default printer set up it is used as before, without a
// question; without one the standard print dialog is offered, whose "Print to File" makes
// a PDF, so no print stops at "no default printer".
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

enum class PrinterChoice {
    Default, // the default printer
    Chosen, // a printer or a PDF file picked in the print dialog
    Cancelled, // the dialog was closed without printing
    NoDialog, // no printer and no dialog to offer (tests, an unattended run)
};

// Points printer at the default printer, or asks. Print only for Default or Chosen.
PrinterChoice ChoosePrinter(QPrinter& printer, QWidget* parent = nullptr);

// The dialog the program offers (InstallPrintDialog: QPrintDialog); a test installs its own
// answer. Without one, ChoosePrinter gives NoDialog when there is no default printer.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrintDialogRunner(PrintDialogRunner runner);
void InstallPrintDialog();

// What a caller says for NoDialog: that no printer is set up and how to set one up.
QString NoPrinterText();

// Prints an existing PDF file copies times: through lp on the default printer or on the
// printer picked in the dialog, or, with the dialog's Print to File, as a copy of the file
// where the user chose. why says what went wrong ("" when printed or cancelled).
struct PdfPrint {
    bool printed = false;
    QString why;
};
PdfPrint PrintPdfFile(const QString& pdf, int copies, QWidget* parent = nullptr);

// Where the prints of a run of documents go, asked once for all of them: a printer by
// name, or with Print to File the folder of the file chosen (each document keeps its own
// name there). choice says what came of the question; nothing is printed for Cancelled
// or NoDialog.
struct PrintTarget {
    PrinterChoice choice = PrinterChoice::NoDialog;
    QString printerName;
    QString folder; // Print to File: where the documents are copied
};
PrintTarget ChoosePrintTarget(QWidget* parent = nullptr);
// An existing PDF printed to a target chosen before, without a question; as PrintPdfFile.
PdfPrint PrintPdfFileTo(const QString& pdf, int copies, const PrintTarget& target);

// Tests name the default printer ("" for none); nullopt gives back the system's.
void SetDefaultPrinterName(std::optional<QString> name);
