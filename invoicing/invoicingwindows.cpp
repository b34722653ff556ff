#include "invoicingwindows.h"

#include "frmAutoSendMain.h"
#include "frmInvoice.h"
#include "frmTextMessage.h"
#include "frmUserSMTPLog.h"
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
}
