#include "invoicingwindows.h"

#include "commandregistry.h"
#include "frmAutoSendMain.h"
#include "frmFailedEmails.h"
#include "frmInvoice.h"
#include "frmSimpleRevenue.h"
#include "frmTextMessage.h"
#include "frmUserSMTPLog.h"
#include "modInvoiceBatch.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRegenerate.h"
#include "modInvoiceRun.h"
#include "modInvoiceTools.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "msgbox.h"
#include "vbruntime.h"
#include "windowregistry.h"

namespace {

// The typed number; empty when the answer is not one.
std::optional<double> AskInvoiceNumber(int prompt, int title)
{
    return vb::CDbl(InputBox(MessageText(prompt), MessageText(title)));
}

// The receivables drop-down's tools on one invoice number: each asks for it, and the
// cancel whether to, before the tool acts; an answer that is no number ends it quietly.
void RegisterInvoiceTools()
{
    const auto tool = [](const char* name, void (*act)()) {
        RegisterCommand(QString::fromLatin1(name), [act](const QVariantList&) {
            act();
            return QVariant();
        });
    };
    tool("CancelInvoiceByNumber", [] {
        const auto typed = AskInvoiceNumber(298, 299);
        if (!typed)
            return;
        // A number no trip can carry (57.5, 0) is no invoice: nothing is cancelled or deleted.
        const auto number = TypedInvoiceNumber(*typed);
        if (!number) {
            MsgBox(MessageText(324), vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
        if (MsgBox(MessageText(300), vbYesNo, MessageText(202)) == vbYes)
            CancelInvoiceByNumber(*number);
    });
    tool("ReprintInvoice", [] {
        if (const auto typed = AskInvoiceNumber(301, 302))
            ReprintInvoice(*typed);
    });
    tool("ResendInvoice", [] {
        if (const auto typed = AskInvoiceNumber(303, 304))
            ResendInvoice(*typed);
    });
    tool("ViewInvoice", [] {
        if (const auto typed = AskInvoiceNumber(308, 309))
            ViewInvoice(*typed);
    });
}

} // namespace

void RegisterInvoicingWindows()
{
    // Each opening loads afresh: the sender reads its hand-off, the others their files.
    RegisterFreshWindow<frmInvoice>(QStringLiteral("frmInvoice"));
    RegisterFreshWindow<frmAutoSendMain>(QStringLiteral("frmAutoSendMain"));
    RegisterFreshWindow<frmTextMessage>(QStringLiteral("frmTextMessage"));
    RegisterFreshWindow<frmUserSMTPLog>(QStringLiteral("frmUserSMTPLog"));
    RegisterFreshWindow<frmSimpleRevenue>(QStringLiteral("frmSimpleRevenue"));
    RegisterFreshWindow<frmFailedEmails>(QStringLiteral("frmFailedEmails"));
    RegisterInvoiceTools();
    RegisterCommand(QStringLiteral("CreateInvoiceOrStatement"), [](const QVariantList& args) {
        auto* window = qobject_cast<frmInvoice*>(LoadWindow(QStringLiteral("frmInvoice")));
        return window ? QVariant(CreateInvoiceOrStatement(*window, args.value(0).toString()))
                      : QVariant();
    });
    // The Advanced menu's batches, on the invoicing window.
    const auto onWindow = [](void (*batch)(frmInvoice&)) {
        return [batch](const QVariantList&) {
            if (auto* window = qobject_cast<frmInvoice*>(LoadWindow(QStringLiteral("frmInvoice"))))
                batch(*window);
            return QVariant();
        };
    };
    RegisterCommand(QStringLiteral("ProcessAllOpenOrders_Click"), onWindow(ProcessAllOpenOrders));
    RegisterCommand(
        QStringLiteral("PrintStatementAllAccounts_Click"), onWindow(PrintStatementAllAccounts));
    RegisterCommand(QStringLiteral("mnuPrintDisplayAcctsOpenOrders_Click"),
        onWindow(DisplayAccountsWithOpenOrders));
    // The saved documents, built again and printed again, for the tools, the failed-mail
    // queue and the payment window: ("I", number, action) gives the path; (number).
    RegisterCommand(QStringLiteral("GenerateInvoiceDocument"), [](const QVariantList& args) {
        InvoiceNumber number = CommandInvoiceNumber(args.value(1).toDouble());
        return QVariant(GenerateInvoiceDocument(args.value(0).toString(), number,
            args.value(2).toString()));
    });
    RegisterCommand(QStringLiteral("PrintSavedInvoice"), [](const QVariantList& args) {
        PrintSavedInvoice(CommandInvoiceNumber(args.value(0).toDouble()));
        return QVariant(true);
    });
    RegisterCommand(QStringLiteral("ApplyInvoiceLogo"), [](const QVariantList&) {
        const QString why = ApplyInvoiceLogo();
        if (!why.isEmpty())
            MsgBox(QStringLiteral("The invoice logo was not changed: ") + why,
                vbOKOnly | vbExclamation, MessageText(21));
        return QVariant(why);
    });
}
