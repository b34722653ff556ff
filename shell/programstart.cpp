#include "programstart.h"

#include "browserpane.h"
#include "cardprocessor.h"
#include "frmCardEntry.h"
#include "globals.h"
#include "mdiMainMenu.h"
#include "modMD5.h"
#include "msgboxpresenter.h"
#include "printchoice.h"

void InstallProgramServices()
{
    InstallWidgetPresenter();
    InstallCardEntryDialog();
    // The office's card processor is asked for the company open at the time of each call.
    cardprocessor::SetOfficeSource(
        [] { return cardprocessor::Office { gstrCompanyID, RequestSignature(gstrCompanyID) }; });
    InstallPrintDialog();
    InstallBrowserPane();
    RegisterShellWindows();
}
