#include "payableswindows.h"

#include "commandregistry.h"
#include "frmAddVendor.h"
#include "frmBrowseVendors.h"
#include "frmChequeFormat.h"
#include "frmChequeMain.h"
#include "frmEndorse.h"
#include "frmFarmout.h"
#include "modChequePrintPayment.h"
#include "msgbox.h"
#include "windowregistry.h"

void RegisterPayablesWindows()
{
    RegisterFreshWindow<frmBrowseVendors>(QStringLiteral("frmBrowseVendors"));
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
    // Child windows, each once: a second request brings the open one to the front.
    RegisterFreshWindow<frmFarmout>(QStringLiteral("frmFarmout"));
    RegisterFreshWindow<frmChequeMain>(QStringLiteral("frmChequeMain"));
    // Reads the hand-over of frmChequeMain as it loads; a payment it could not number or
    // read has been told and does not open.
    RegisterWindow(QStringLiteral("frmEndorse"), []() -> QWidget* {
        auto* window = new frmEndorse;
        if (!window->Opened()) {
            delete window;
            return nullptr;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Save and Close unload the layout window, so each opening reads the file afresh.
    RegisterFreshWindow<frmChequeFormat>(QStringLiteral("frmChequeFormat"));
    // The payment's cheque (argument: its payment number); true only when it was printed.
    // Why it was not (the payment unread, the amount refused, the printer) is told here, for
    // the window that asked.
    RegisterCommand(QStringLiteral("PrintCheque"), [](const QVariantList& arguments) {
        const ChequePrintOutcome printed = PrintChequeOfPayment(arguments.value(0).toInt());
        TellChequeNotPrinted(printed);
        return QVariant(printed.printed);
    });
}

void TellChequeNotPrinted(const ChequePrintOutcome& outcome)
{
    if (outcome.printed || outcome.told.isEmpty())
        return;
    if (outcome.number != 0)
        MsgBox(QString::number(outcome.number) + QStringLiteral(": ") + outcome.told, vbOKOnly);
    else
        MsgBox(outcome.told, vbOKOnly | vbExclamation);
}
