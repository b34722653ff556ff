/*
 * Reads stored settings by code into the caller's variables and remembers the first read that
 * failed until TakeDispatchSettingFailure hands it over and clears it.
 */
#include "modDispatchSettings.h"

#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "vbruntime.h"

#include <utility>

namespace {

QString gFirstFailure;

} // namespace

int DispatchSettingNumber(const QString& text)
{
    // With the 0 in front, an empty text reads as 0 and "12" as 12, while "-3" becomes "0-3" and
    // gives 0.
    return vb::CInt(vb::Val(QLatin1Char('0') + text)).value_or(0);
}

void ReadDispatchSetting(const char* code, QString& value)
{
    const QString stored = GetStoredSetting(ProgramKeyPath(), QLatin1String(code));
    if (LastOnlineStatus() != OnlineStatus::Done && gFirstFailure.isEmpty())
        gFirstFailure = QLatin1String(code) + QStringLiteral(": ") + OnlineFailureReason();
    if (!stored.isEmpty())
        value = stored;
}

void ReadDispatchNumber(const char* code, int& value)
{
    // Starts empty rather than from value, so a setting that is not stored overwrites the caller's
    // default with 0.
    QString text;
    ReadDispatchSetting(code, text);
    value = DispatchSettingNumber(text);
}

QString TakeDispatchSettingFailure()
{
    return std::exchange(gFirstFailure, QString());
}

QString DispatcherAnswerAddress(const DispatchSettings& dispatch)
{
    return dispatch.responseEmails == QLatin1String("1") ? dispatch.recipient : QString();
}
