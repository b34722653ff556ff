#include "payableswindows.h"

#include "commandregistry.h"
#include "frmAddVendor.h"
#include "frmBrowseVendors.h"
#include "frmChequeFormat.h"
#include "modChequePrintPayment.h"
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
    // Save and Close unload the layout window, so each opening reads the file afresh.
    RegisterWindow(QStringLiteral("frmChequeFormat"), [] {
        auto* window = new frmChequeFormat;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // The payment's cheque (argument: its payment number); true only when it was printed.
    RegisterCommand(QStringLiteral("PrintCheque"), [](const QVariantList& arguments) {
        return QVariant(PrintChequeOfPayment(arguments.value(0).toInt()));
    });
}
