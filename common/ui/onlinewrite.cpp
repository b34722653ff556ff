#include "onlinewrite.h"

#include "directwrite.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"

bool WriteOnline(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    return LastOnlineStatus() == OnlineStatus::Done;
}

bool OnlineRequestDone(const QString& notDone)
{
    if (LastOnlineStatus() == OnlineStatus::Done)
        return true;
    MsgBox(OnlineFailureMessage(notDone), vbOKOnly | vbExclamation, MessageText(21));
    return false;
}
