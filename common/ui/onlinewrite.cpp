#include "onlinewrite.h"

#include "directwrite.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "writeunit.h"

bool WriteOnline(const QString& sql)
{
    // A unit of one, so that its few remaining callers' writes are applied once too.
    return WriteUnit::sendOne(sql).outcome() == WriteUnit::Outcome::Done;
}

bool OnlineRequestDone(const QString& notDone)
{
    if (LastOnlineStatus() == OnlineStatus::Done)
        return true;
    MsgBox(OnlineFailureMessage(notDone), vbOKOnly | vbExclamation, MessageText(21));
    return false;
}
