#include "invoicingwindows.h"

#include "frmAutoSendMain.h"
#include "frmInvoice.h"
#include "frmFailedEmails.h"
#include "frmSimpleRevenue.h"
#include "frmTextMessage.h"
#include "frmUserSMTPLog.h"
#include "commandregistry.h"
#include "modInvoiceBatch.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRegenerate.h"
#include "modInvoiceRun.h"
#include "modInvoiceTools.h"
#include "msgbox.h"
#include "modMessages.h"
#include "windowregistry.h"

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
