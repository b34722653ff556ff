#include "programstart.h"

#include "browserpane.h"
#include "frmCardEntry.h"
#include "mdiMainMenu.h"
#include "msgboxpresenter.h"

void InstallProgramServices()
{
    InstallWidgetPresenter();
    InstallCardEntryDialog();
    InstallBrowserPane();
    RegisterShellWindows();
}
