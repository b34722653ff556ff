/*
 * Keeps named texts per program and section in the current user's registry; both functions build
 * the same subkey path, so what one writes the other finds.
 */
#include "usersettings.h"

#include "registry.h"

namespace {

QString SectionKey(const QString& appName, const QString& section)
{
    return QStringLiteral("Software\\VB and VBA Program Settings\\") + appName + u'\\' + section;
}

} // namespace

QString GetSetting(
    const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    const auto value
        = registry::ReadValue(registry::Root::CurrentUser, SectionKey(appName, section), key);
    return value ? *value : defaultValue;
}

void SaveSetting(
    const QString& appName, const QString& section, const QString& key, const QString& value)
{
    const QString subKey = SectionKey(appName, section);
    // The value goes under the section's key, so a failed CreateKey skips the write.
    if (registry::CreateKey(registry::Root::CurrentUser, subKey))
        registry::WriteValue(registry::Root::CurrentUser, subKey, key, value);
}
