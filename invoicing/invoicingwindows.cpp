#include "invoicingwindows.h"

#include "frmAutoSendMain.h"
#include "frmInvoice.h"
#include "frmTextMessage.h"
#include "frmUserSMTPLog.h"
#include "commandregistry.h"
#include "modInvoiceBatch.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRun.h"
#include "msgbox.h"
#include "modMessages.h"
#include "windowregistry.h"

namespace {

// Each opening loads afresh: the sender reads its hand-off, the others their files.
template <class Window> void RegisterFresh(const char* name)
{
    RegisterWindow(QLatin1String(name), [] {
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

} // namespace

void RegisterInvoicingWindows()
{
    RegisterFresh<frmInvoice>("frmInvoice");
    RegisterFresh<frmAutoSendMain>("frmAutoSendMain");
    RegisterFresh<frmTextMessage>("frmTextMessage");
    RegisterFresh<frmUserSMTPLog>("frmUserSMTPLog");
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
    RegisterCommand(QStringLiteral("ApplyInvoiceLogo"), [](const QVariantList&) {
        const QString why = ApplyInvoiceLogo();
        if (!why.isEmpty())
            MsgBox(QStringLiteral("The invoice logo was not changed: ") + why,
                vbOKOnly | vbExclamation, MessageText(21));
        return QVariant(why);
    });
}
