#include "inboxerwindows.h"

#include "frmGetMail.h"
#include "frmIXProgress.h"
#include "modInboxerStart.h"
#include "windowregistry.h"

void RegisterInboxerWindows()
{
    RegisterWindow(QLatin1String(kDownloadWindowName), [] { return new frmGetMail; });
    RegisterWindow(QStringLiteral("frmIXProgress"), [] { return new frmIXProgress; });
}
