#include "invoicingwindows.h"

#include "frmInvoice.h"
#include "windowregistry.h"

void RegisterInvoicingWindows()
{
    RegisterWindow(QStringLiteral("frmInvoice"), [] {
        auto* window = new frmInvoice;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}
