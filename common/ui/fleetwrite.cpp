#include "fleetwrite.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"

bool FleetWrite(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    return LastOnlineStatus() == OnlineStatus::Done;
}

bool FleetRequestDone(const QString& notDone)
{
    if (LastOnlineStatus() == OnlineStatus::Done)
        return true;
    QString text = notDone;
    const QString reason = LastOnlineStatus() == OnlineStatus::Unreachable
        ? QStringLiteral("The data service could not be reached.")
        : LastOnlineError();
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    MsgBox(text, vbOKOnly | vbExclamation, MessageText(21));
    return false;
}
