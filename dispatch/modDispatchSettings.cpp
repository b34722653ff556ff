#include "modDispatchSettings.h"

#include "modRegistry.h"
#include "modStoredSettings.h"
#include "vbruntime.h"

int DispatchSettingNumber(const QString& text)
{
    return vb::CInt(vb::Val(QLatin1Char('0') + text)).value_or(0);
}

void ReadDispatchSetting(const char* code, QString& value)
{
    const QString stored = GetStoredSetting(ProgramKeyPath(), QLatin1String(code));
    if (!stored.isEmpty())
        value = stored;
}

void ReadDispatchNumber(const char* code, int& value)
{
    QString text;
    ReadDispatchSetting(code, text);
    value = DispatchSettingNumber(text);
}
