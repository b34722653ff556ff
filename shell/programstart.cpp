#include "programstart.h"

#include "browserpane.h"
#include "frmCardEntry.h"
#include "mdiMainMenu.h"
#include "msgboxpresenter.h"
#include "printchoice.h"

void InstallProgramServices()
{
    InstallWidgetPresenter();
    InstallCardEntryDialog();
    InstallPrintDialog();
    InstallBrowserPane();
    RegisterShellWindows();
}
