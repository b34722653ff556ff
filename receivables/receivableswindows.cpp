#include "receivableswindows.h"

#include "frmARAging.h"
#include "frmARReceipts.h"
#include "frmChargeInput.h"
#include "frmOverageReason.h"
#include "frmReceivePayment.h"
#include "windowregistry.h"

void RegisterReceivablesWindows()
{
    // Child windows, once: the menu and the overview bring the open one to the front.
    RegisterFreshWindow<frmReceivePayment>(QStringLiteral("frmReceivePayment"));
    RegisterFreshWindow<frmARAging>(QStringLiteral("frmARAging"));
    // Dialogs built afresh for each showing.
    RegisterFreshWindow<frmARReceipts>(QStringLiteral("frmARReceipts"));
    RegisterFreshWindow<frmChargeInput>(QStringLiteral("frmChargeInput"));
    RegisterFreshWindow<frmOverageReason>(QStringLiteral("frmOverageReason"));
}
