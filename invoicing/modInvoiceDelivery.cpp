#include "modInvoiceDelivery.h"

#include "launcher.h"
#include "modAutoSend.h"
#include "modInvoiceRun.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "msgbox.h"
#include "printchoice.h"
#include "vbruntime.h"
#include "windowregistry.h"

namespace {

void ShowInReader(const QString& path)
{
    const QString reader = GetPdfReaderPath();
    if (vb::Trim(reader).isEmpty()
        || vb::Trim(reader).compare(u"Error", Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("The PDF reader is not installed. Please download the latest "
                              "version from the reader maker's web site, install it, and then "
                              "restart the program."),
            vbOKOnly | vbInformation, QStringLiteral("WARNING! ADOBE READER NOT FOUND"));
        MsgBox(MessageText(229), vbOKOnly | vbExclamation, MessageText(230));
        return;
    }
    launcher::Start(reader, { path });
}

} // namespace

void ReformatExcelFile(const QString& path, const InvoiceDelivery& delivery)
{
    // The page layout was written with the workbook; nothing opens it again.
    if (delivery.display)
        launcher::OpenDocument(path);
    if (delivery.print)
        if (const QString why = PrintWorkbook(path, PrintCopies()); !why.isEmpty())
            MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
}

void DeliverRunDocument(const InvoiceRunInput& input, const InvoiceRunResult& result,
    const InvoiceDelivery& delivery, QWidget* parent)
{
    if (!result.written)
        return;
    // 12-14. Show and print.
    if (result.format == 1) {
        ReformatExcelFile(result.documentPath, delivery);
    } else {
        if (delivery.display)
            ShowInReader(result.documentPath);
        if (delivery.print)
            if (const PdfPrint print = PrintPdfFile(result.documentPath, PrintCopies(), parent);
                !print.why.isEmpty())
                MsgBox(print.why, vbOKOnly | vbExclamation, MessageText(21));
    }
    // 15. E-mail.
    if (delivery.email && !result.address.isEmpty() && !input.simulate) {
        gstrMailAttachment = result.address + u'|' + result.documentPath;
        ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    }
}
