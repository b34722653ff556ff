// The invoicing window's side of the run and the regeneration: the input gathered from the
// boxes, the result shown.
#include "frmInvoice.h"
#include "frmSendToPrinter.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modInvoiceRun.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "msgbox.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

void ShowPdf(const QString& path)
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

void frmInvoice::ReformatExcelFile(const QString& FilePath, const QString& /*InvoiceOrStatement*/)
{
    // The page layout was written with the workbook; nothing opens it again.
    if (chkDisplay->isChecked())
        launcher::OpenDocument(FilePath);
    if (!chkSuppressPrint->isChecked())
        if (const QString why = PrintWorkbook(FilePath, PrintCopies()); !why.isEmpty())
            MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
}

QString CreateInvoiceOrStatement(frmInvoice& w, const QString& kind, bool* written)
{
    if (written)
        *written = false;
    // 1. A past number must be chosen to be used.
    if (w.chkUsePastInvoiceNo->isChecked()
        && vb::Trim(w.cboPastInvoiceNumbers->currentText()).isEmpty()) {
        MsgBox(MessageText(227), vbOKOnly | vbCritical, MessageText(21));
        return {};
    }
    // 2. The search refreshes the list and stages the trips and the account.
    const bool suppressPrint = w.chkSuppressPrint->isChecked();
    const bool display = w.chkDisplay->isChecked();
    const bool simulate = w.chkSimulateOnly->isChecked();
    const bool email = w.chkAutoEmailInvoice->isChecked();
    w.blnCopyForReport = true;
    w.cmdFetch_Click();
    w.chkSuppressPrint->setChecked(suppressPrint);
    w.chkDisplay->setChecked(display);
    w.chkSimulateOnly->setChecked(simulate);
    w.chkAutoEmailInvoice->setChecked(email);
    // No such account (nothing staged) or an incomplete list: no document.
    if (w.blnSearchFailed || w.blnCopyForReport) {
        w.blnCopyForReport = false;
        return {};
    }

    InvoiceRunInput in;
    in.kind = kind;
    in.accountId = w.txtAccountID->text();
    in.fromText = w.txtDateFrom->text();
    in.toText = w.txtDateTo->text();
    if (w.chkUsePastInvoiceNo->isChecked())
        in.pastNumber = qint32(vb::Val(w.cboPastInvoiceNumbers->currentText()));
    in.shownNumber = vb::CLng(vb::Val(w.txtNewInvoiceNum->text())).value_or(0);
    in.simulate = simulate;
    in.comments = w.txtAdditionalComments->toPlainText();
    const InvoiceRunResult result = RunInvoiceOrStatement(in);

    // The number the run took shows at once, even when a later step failed.
    if (result.pastNumberUsed)
        w.chkUsePastInvoiceNo->setChecked(false);
    if (result.numberReleased)
        w.txtNewInvoiceNum->clear();
    else if (result.number > 0)
        w.txtNewInvoiceNum->setText(QString::number(result.number));
    if (!result.written) {
        MsgBox(result.failure, vbOKOnly | result.failureIcon, MessageText(21));
        return {};
    }
    if (written)
        *written = true;

    // 12-14. Show and print.
    if (result.format == 1) {
        w.ReformatExcelFile(result.documentPath, kind);
    } else {
        if (display)
            ShowPdf(result.documentPath);
        if (!suppressPrint)
            for (int c = 0; c < PrintCopies(); ++c)
                OpenDocument(result.documentPath, &w, QStringLiteral("print"));
    }

    // 15. E-mail.
    if (email && !result.address.isEmpty() && !simulate) {
        gstrMailAttachment = result.address + u'|' + result.documentPath;
        ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    }

    // 16. Upload; a batch logs a failure instead of stopping at a box.
    const QString why = UploadRunDocument(in, result);
    if (!why.isEmpty() && gstrGroupMode != u"Group")
        MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
    return why;
}
