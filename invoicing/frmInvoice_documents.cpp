// The invoicing window's side of the run and the batches: the input gathered from the
// boxes, the result shown.
#include "frmDataEntry.h"
#include "frmInvoice.h"
#include "modInvoiceBatch.h"
#include "modInvoiceDelivery.h"
#include "modInvoiceRun.h"
#include "modMessages.h"
#include "msgbox.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// "Use A Past Invoice Number" ticked with no number chosen.
bool PastNumberMissing(const frmInvoice& w)
{
    return w.chkUsePastInvoiceNo->isChecked()
        && vb::Trim(w.cboPastInvoiceNumbers->currentText()).isEmpty();
}

// The period and the choices as the boxes hold them; the account too, for a single run.
InvoiceRunInput RunInputOf(const frmInvoice& w, const QString& kind)
{
    InvoiceRunInput in;
    in.kind = kind;
    in.accountId = w.txtAccountID->text();
    in.fromText = w.txtDateFrom->text();
    in.toText = w.txtDateTo->text();
    if (w.chkUsePastInvoiceNo->isChecked() && !PastNumberMissing(w))
        in.pastNumber = InvoiceNumber(vb::Val(w.cboPastInvoiceNumbers->currentText()));
    in.shownNumber = vb::CLng(vb::Val(w.txtNewInvoiceNum->text())).value_or(0);
    in.simulate = w.chkSimulateOnly->isChecked();
    in.comments = w.txtAdditionalComments->toPlainText();
    return in;
}

InvoiceDelivery DeliveryOf(const frmInvoice& w)
{
    return { .display = w.chkDisplay->isChecked(),
        .print = !w.chkSuppressPrint->isChecked(),
        .email = w.chkAutoEmailInvoice->isChecked(),
        .printer = std::nullopt };
}

// The number a run took shows at once, even when a later step failed; a past number once
// used is no longer offered.
void ShowRunNumber(frmInvoice& w, const InvoiceRunResult& result)
{
    if (result.pastNumberTaken) {
        const int i = w.cboPastInvoiceNumbers->findText(QString::number(result.number));
        if (i >= 0)
            w.cboPastInvoiceNumbers->removeItem(i);
        w.cboPastInvoiceNumbers->setCurrentIndex(-1);
    }
    if (result.pastNumberUsed)
        w.chkUsePastInvoiceNo->setChecked(false);
    if (result.numberReleased)
        w.txtNewInvoiceNum->clear();
    else if (result.number > 0)
        w.txtNewInvoiceNum->setText(QString::number(result.number));
}

// An invoice stamps its number on trips: an open trips list shows them as they now are.
void RefreshTripList()
{
    if (auto* list = qobject_cast<frmDataEntry*>(LoadedWindow(QStringLiteral("frmDataEntry"))))
        list->cmdFetch_Click();
}

void RunBatchFromWindow(frmInvoice& w, const QString& kind)
{
    if (!w.PeriodIsDates())
        return;
    if (MsgBox(MessageText(215), vbYesNo | vbQuestion, MessageText(202)) != vbYes)
        return;
    InvoiceBatchInput input;
    input.run = RunInputOf(w, kind);
    input.delivery = DeliveryOf(w);
    input.pastNumberMissing = PastNumberMissing(w);
    // The window follows the batch: each account and its Auto Email, the number it took. The
    // list of the account searched before is no longer the box's: it goes until a search.
    RunInvoiceBatch(kind, input, &w,
        [&w, &input, &kind](
            const QString& accountId, bool autoEmail, const InvoiceRunResult& result) {
            w.cmdClear_Click();
            w.lblAccount->clear();
            // The clerk's Auto Email stays as ticked: it asks for every account's mail.
            Q_UNUSED(autoEmail);
            w.txtAccountID->setText(accountId);
            ShowRunNumber(w, result);
            if (result.written && !input.run.simulate)
                w.ShowDocumentTrips(result.rows, kind == u"I");
        });
    if (kind == u"I" && !input.run.simulate)
        RefreshTripList();
}

} // namespace

QString CreateInvoiceOrStatement(frmInvoice& w, const QString& kind)
{
    // 1. A past number must be chosen to be used.
    if (PastNumberMissing(w)) {
        MsgBox(MessageText(227), vbOKOnly | vbCritical, MessageText(21));
        return {};
    }
    // 2. The search refreshes the list and stages the trips and the account; the options
    // stay as they were before it.
    const InvoiceDelivery delivery = DeliveryOf(w);
    const bool simulate = w.chkSimulateOnly->isChecked();
    w.blnCopyForReport = true;
    w.cmdFetch_Click();
    w.chkSuppressPrint->setChecked(!delivery.print);
    w.chkDisplay->setChecked(delivery.display);
    w.chkSimulateOnly->setChecked(simulate);
    w.chkAutoEmailInvoice->setChecked(delivery.email);
    // No such account (nothing staged) or an incomplete list: no document.
    if (w.blnSearchFailed || w.blnCopyForReport) {
        w.blnCopyForReport = false;
        return {};
    }

    const InvoiceRunInput in = RunInputOf(w, kind);
    InvoiceRunResult result;
    try {
        result = RunInvoiceOrStatement(in);
    } catch (const VbError& e) {
        // A step the run does not answer for itself (a counter, a template): told, and the
        // window stays usable.
        result.failure = e.description();
        result.failureIcon = vbExclamation;
    }
    ShowRunNumber(w, result);
    // What the run just did shows at once, in this grid and in the trips list.
    if (result.written && !in.simulate)
        w.ShowDocumentTrips(result.rows, kind == u"I");
    if (kind == u"I" && !in.simulate)
        RefreshTripList();
    if (!result.written) {
        MsgBox(result.failure, vbOKOnly | result.failureIcon, MessageText(21));
        return {};
    }
    // A mail asked for and not sent is told; the sender boxes what it did itself.
    if (const MailDelivery mail = DeliverRunDocument(in, result, delivery, &w);
        !mail.told && !mail.note.isEmpty())
        MsgBox((kind == u"I" ? QStringLiteral("Invoice %1").arg(result.number)
                             : QStringLiteral("The statement"))
                + QStringLiteral(": ") + mail.note + u'.',
            vbOKOnly | vbInformation, MessageText(21));
    // 16. Upload.
    const QString why = UploadRunDocument(in, result);
    if (!why.isEmpty())
        MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
    return why;
}

void ProcessAllOpenOrders(frmInvoice& window)
{
    RunBatchFromWindow(window, QStringLiteral("I"));
}

void PrintStatementAllAccounts(frmInvoice& window)
{
    RunBatchFromWindow(window, QStringLiteral("S"));
}

void DisplayAccountsWithOpenOrders(frmInvoice& w)
{
    if (!w.PeriodIsDates())
        return;
    ListAccountsWithOpenOrders(w.txtDateFrom->text(), w.txtDateTo->text(), &w);
}
