#pragma once
// Per-user program settings, as VB's GetSetting and SaveSetting keep them: named texts in a
// section under the program's title, stored where VB stores them, on the registry stand-in
// under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<app>\<section>.
#include <QString>

// The value, or defaultValue when the program, section or key has none.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
    const QString& defaultValue = {});
// Creates the program's section as needed.
void SaveSetting(
    const QString& appName, const QString& section, const QString& key, const QString& value);
