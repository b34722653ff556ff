/*
 * Carries out the choices made for a document that a run has already written: showing it, printing
 * it and e-mailing it. DeliverRunDocument is the way in for the single run and the batches; it
 * sends format 1 to ReformatExcelFile and treats any other format as a PDF. A display or print
 * problem is boxed and does not hold back the e-mail step. What became of the e-mail goes back as
 * a note, which RunInvoiceBatch logs.
 */
#include "modInvoiceDelivery.h"

#include "frmAutoSendMain.h"
#include "frmSendToPrinter.h"
#include "launcher.h"
#include "modMailLog.h"
#include "modAutoSend.h"
#include "modInvoiceRun.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "msgbox.h"
#include "printchoice.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QPointer>
#include <optional>

namespace {

void ShowInReader(const QString& path)
{
    const QString reader = GetPdfReaderPath();
    // A blank path and the word "Error", in upper or lower case, both count as no reader.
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
        if (const QString why = PrintWorkbook(
                path, PrintCopies(), delivery.printer ? &*delivery.printer : nullptr);
            !why.isEmpty())
            MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
}

MailDelivery DeliverRunDocument(const InvoiceRunInput& input, const InvoiceRunResult& result,
    const InvoiceDelivery& delivery, QWidget* parent)
{
    if (!result.written)
        return {};
    // 12-14. Show and print.
    if (result.format == 1) {
        ReformatExcelFile(result.documentPath, delivery);
    } else {
        if (delivery.display)
            ShowInReader(result.documentPath);
        if (delivery.print)
            if (const PdfPrint print = delivery.printer
                    ? PrintPdfFileTo(result.documentPath, PrintCopies(), *delivery.printer)
                    : PrintPdfFile(result.documentPath, PrintCopies(), parent);
                !print.why.isEmpty())
                MsgBox(print.why, vbOKOnly | vbExclamation, MessageText(21));
    }
    // 15. E-mail.
    if (!delivery.email)
        return {};
    // Asked before the address, so a simulated run gets this note even when its account has none.
    if (input.simulate)
        return {QStringLiteral("not e-mailed: a simulation sends nothing")};
    if (result.address.trimmed().isEmpty())
        return {QStringLiteral("not e-mailed: the account has no e-mail address (Customers, "
                               "Edit, E-mail)")};
    // Address, bar, path: set before the sender window is loaded, so it is in place by the time
    // that window is shown.
    gstrMailAttachment = result.address + u'|' + result.documentPath;
    // Read as it closes: the sender is deleted on close.
    std::optional<bool> sent;
    QPointer<QWidget> sender = LoadWindow(QStringLiteral("frmAutoSendMain"));
    if (auto* mail = qobject_cast<frmAutoSendMain*>(sender.data()))
        QObject::connect(mail, &QDialog::finished, mail, [&sent, mail] { sent = mail->blnSuccessful; });
    ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    // Covers a window that is still alive but never emitted finished; the QPointer is null once
    // the window is deleted, so it is not read then.
    if (auto* mail = qobject_cast<frmAutoSendMain*>(sender.data()); mail && !sent)
        sent = mail->blnSuccessful;
    const bool told = gstrGroupMode != QLatin1String("Group");
    if (!sent)
        return {QString(), told};
    // The wording matters: RunInvoiceBatch takes a note that starts with "e-mailed" as sent and
    // lists the account under any other non-empty note as not e-mailed.
    return {*sent ? QStringLiteral("e-mailed to ") + result.address
                  : QStringLiteral("NOT e-mailed to %1: the mail server refused it or could not "
                                   "be reached (see %2)")
                        .arg(result.address, kUserSmtpLog),
        told};
}
