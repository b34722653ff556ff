#include "onlinewrite.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "recordversion.h"

bool OnlineRequestDone(const QString& notDone)
{
    if (LastOnlineStatus() == OnlineStatus::Done)
        return true;
    MsgBox(OnlineFailureMessage(notDone), vbOKOnly | vbExclamation, MessageText(21));
    return false;
}

bool LoadStoredAfterLostSave(const LostSave& lost)
{
    if (lost.gone) {
        MsgBox(lost.text, vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    return MsgBox(lost.text, vbYesNo | vbExclamation, MessageText(21)) == vbYes;
}
