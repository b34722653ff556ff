/*
 * Collects the settings of a run in one structure, partly from single stored values and partly
 * from the dispatch settings.
 */
#include "modPellmarkSettings.h"

#include "modDispatchSettings.h"
#include "modDispatchTexts.h"
#include "modStoredSettings.h"
#include "vbruntime.h"

// Compared as a number, so an empty text counts as 0 and gives 24-hour times.
bool UsesStandardTime(const PellmarkSettings& settings)
{
    return vb::Val(settings.standardTime) == 1;
}

PellmarkSettings LoadPellmarkSettings()
{
    PellmarkSettings s;
    ReadDispatchSetting("chkUseStandardTime", s.standardTime);
    ReadDispatchSetting("chkSuppressCustomerOnFarmout", s.suppressAcctName);
    ReadDispatchSetting("cboAppDateFormat", s.appDateFormat);
    ReadDispatchSetting("txtCompanyHashID", s.hashId);
    ReadDispatchSetting("Language", s.language);
    DispatchSettings dispatch;
    LoadDispatchSettings(dispatch);
    s.receiveEmail = dispatch.responseEmails;
    s.dispatcherEmail = DispatcherAnswerAddress(dispatch);
    ReadDispatchNumber("chkExcludeSpcInstSMS", s.excludeSpcInstSMS);
    ReadDispatchNumber("chkExcludeCancelledOrdersFromReminders", s.excludeCancelled);
    ReadDispatchNumber("chkExcludeEmailFromDispatch", s.excludeEmail);
    ReadDispatchNumber("chkBliindCopyToSelf", s.blindCopySelf);
    // DispatchRunLanguage works from the stored language, so this step has to follow the reading
    // of "Language".
    s.language = DispatchRunLanguage(s.language);
    return s;
}
