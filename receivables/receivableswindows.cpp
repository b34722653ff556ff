#include "receivableswindows.h"

#include "frmARReceipts.h"
#include "frmChargeInput.h"
#include "frmOverageReason.h"
#include "frmReceivePayment.h"
#include "windowregistry.h"

void RegisterReceivablesWindows()
{
    // A child window, once: the menu and the overview bring the open one to the front.
    RegisterWindow(QStringLiteral("frmReceivePayment"), [] {
        auto* window = new frmReceivePayment;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Dialogs built afresh for each showing.
    RegisterWindow(QStringLiteral("frmARReceipts"), [] {
        auto* window = new frmARReceipts;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    RegisterWindow(QStringLiteral("frmChargeInput"), [] {
        auto* window = new frmChargeInput;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    RegisterWindow(QStringLiteral("frmOverageReason"), [] {
        auto* window = new frmOverageReason;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}
