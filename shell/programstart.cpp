#include "programstart.h"

#include "browserpane.h"
#include "cardprocessor.h"
#include "frmCardEntry.h"
#include "globals.h"
#include "mdiMainMenu.h"
#include "msgboxpresenter.h"
#include "printchoice.h"
#include "signature.h"

void InstallProgramServices()
{
    InstallWidgetPresenter();
    InstallCardEntryDialog();
    // The office's card processor is asked for the company open at the time of each call,
    // under the company's card key.
    cardprocessor::SetOfficeSource(
        [] { return cardprocessor::Office { gstrCompanyID, CompanyCardKey(gstrCompanyID) }; });
    InstallPrintDialog();
    InstallBrowserPane();
    RegisterShellWindows();
}
