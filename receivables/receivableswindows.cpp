#include "receivableswindows.h"

#include "frmARAging.h"
#include "windowregistry.h"

void RegisterReceivablesWindows()
{
    // A child window, once: a second request brings the open one to the front.
    RegisterWindow(QStringLiteral("frmARAging"), [] {
        auto* window = new frmARAging;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}
