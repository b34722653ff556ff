#pragma once
// What happens to a document the run wrote: shown, printed and e-mailed as the choices say.
// The single run and the batches share it; the upload is the run's own step
// (UploadRunDocument).
#include "printchoice.h"

#include <QString>
#include <optional>

class QWidget;
struct InvoiceRunInput;
struct InvoiceRunResult;

// The invoicing window's Display Document, Suppress Print (print is its opposite) and Auto
// Email Invoice, as values.
struct InvoiceDelivery {
    bool display = false;
    bool print = false;
    bool email = false;
    // Where a batch prints, asked once before its first document; unset: asked at the print.
    std::optional<PrintTarget> printer;
};

// A workbook the export has laid out (InvoiceSheetSetup): opened when it is to be shown, printed with the copies
// of the options when it is to be printed. A print that fails is told.
void ReformatExcelFile(const QString& path, const InvoiceDelivery& delivery);

// A written document: a workbook as above; a PDF shown in the reader and printed once per
// copy, for parent; then, unless it is a simulation, e-mailed through the sender window
// when the account has an address. Nothing for a run that wrote nothing. Gives what
// became of the e-mail asked for.
struct MailDelivery {
    // "e-mailed to ...", "not e-mailed: why"; "" when none was asked, or the sender window
    // gave no outcome.
    QString note;
    // The sender window has told the user itself (outside a batch it boxes its outcome).
    bool told = false;
};
MailDelivery DeliverRunDocument(const InvoiceRunInput& input, const InvoiceRunResult& result,
    const InvoiceDelivery& delivery, QWidget* parent);
