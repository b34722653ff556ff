#include "modPellmarkSettings.h"

#include "modDispatchTexts.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "vbruntime.h"

int DispatchSettingNumber(const QString& text)
{
    return vb::CInt(vb::Val(QLatin1Char('0') + text)).value_or(0);
}

bool UsesStandardTime(const PellmarkSettings& settings)
{
    return vb::Val(settings.standardTime) == 1;
}

PellmarkSettings LoadPellmarkSettings()
{
    PellmarkSettings s;
    const auto read = [](const char* code, QString& value) {
        const QString stored = GetStoredSetting(ProgramKeyPath(), QLatin1String(code));
        if (!stored.isEmpty())
            value = stored;
    };
    read("chkUseStandardTime", s.standardTime);
    read("chkSuppressCustomerOnFarmout", s.suppressAcctName);
    read("cboAppDateFormat", s.appDateFormat);
    read("txtCompanyHashID", s.hashId);
    read("Language", s.language);
    DispatchSettings dispatch;
    LoadDispatchSettings(dispatch);
    s.receiveEmail = dispatch.responseEmails;
    s.dispatcherEmail
        = s.receiveEmail == QLatin1String("1") ? dispatch.recipient : QString();
    QString number;
    const auto readNumber = [&](const char* code, int& value) {
        number.clear();
        read(code, number);
        value = DispatchSettingNumber(number);
    };
    readNumber("chkExcludeSpcInstSMS", s.excludeSpcInstSMS);
    readNumber("chkExcludeCancelledOrdersFromReminders", s.excludeCancelled);
    readNumber("chkExcludeEmailFromDispatch", s.excludeEmail);
    readNumber("chkBliindCopyToSelf", s.blindCopySelf);
    s.language = DispatchRunLanguage(s.language);
    return s;
}
