/*
 * Turns the outcome of an online request or save into a yes or no for the calling window, with a
 * message box on failure.
 */
#include "onlinewrite.h"

#include "globals.h"
#include "keyedsave.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "recordversion.h"
#include "unitwords.h"

bool OnlineRequestDone(const QString& notDone)
{
    // Reads the client's last status, so call this before another request replaces it.
    if (LastOnlineStatus() == OnlineStatus::Done)
        return true;
    MsgBox(OnlineFailureMessage(notDone), vbOKOnly | vbExclamation, MessageText(21));
    return false;
}

bool WriteToldDone(const WriteTold& told)
{
    if (told.written())
        return true;
    MsgBox(told.told, vbOKOnly | vbExclamation, MessageText(21));
    return false;
}

bool LoadStoredAfterLostSave(const LostSave& lost, KeyedVersion* version)
{
    // A deleted record leaves nothing to load, so there is no question and version stays as it
    // was.
    if (lost.gone) {
        MsgBox(lost.text, vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    if (MsgBox(lost.text, vbYesNo | vbExclamation, MessageText(21)) == vbYes)
        return true;
    // Only a positive stored count is taken over; otherwise the loaded count is kept.
    if (version && lost.version > 0)
        version->loaded = lost.version;
    return false;
}
