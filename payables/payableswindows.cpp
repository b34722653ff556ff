#include "payableswindows.h"

#include "frmAddVendor.h"
#include "frmBrowseVendors.h"
#include "windowregistry.h"

void RegisterPayablesWindows()
{
    RegisterWindow(QStringLiteral("frmBrowseVendors"), [] {
        auto* window = new frmBrowseVendors;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Every opening loads afresh on gstrEditVendorID; an editor whose load failed has said
    // why and does not open.
    RegisterWindow(QStringLiteral("frmAddVendor"), []() -> QWidget* {
        auto* editor = new frmAddVendor;
        if (!editor->Opened()) {
            delete editor;
            return nullptr;
        }
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    });
}
