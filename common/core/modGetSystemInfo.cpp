#include "modGetSystemInfo.h"

#include "launcher.h"
#include "modRegistry.h"
#include "registry.h"
#include "sysinfo.h"
#include "vbruntime.h"

namespace {

// Where Windows keeps a user's own locale choices.
const QString kInternational = QStringLiteral("Control Panel\\International");
const QString kCurrencyValue = QStringLiteral("sCurrency");

} // namespace

bool IsPreVistaWindows()
{
    const QString version = GetRegistryValue(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
        QStringLiteral("CurrentVersion"));
    const auto major = vb::CDbl(version.section(u'.', 0, 0));
    return major.value_or(0) < 6;
}

QString GetWindowsUserName()
{
    return sysinfo::UserName();
}
QString GetMachineName()
{
    return sysinfo::MachineName();
}

QString GetLocaleString(int item)
{
    if (item == sysinfo::kLocaleCurrencySymbol) {
        // A symbol never set (or set empty) comes from the locale; a locale without one
        // (C, POSIX) gives "$", so no caption reads "Rate (/Hour)".
        if (const auto own
            = registry::ReadValue(registry::Root::CurrentUser, kInternational, kCurrencyValue);
            own && !own->isEmpty())
            return *own;
        const QString symbol = sysinfo::LocaleItem(item);
        return symbol.isEmpty() ? QStringLiteral("$") : symbol;
    }
    return sysinfo::LocaleItem(item);
}

QString GetUserLocaleInfo(int item)
{
    return GetLocaleString(item);
}

void SetCurrencySymbol(const QString& symbol)
{
    if (registry::CreateKey(registry::Root::CurrentUser, kInternational))
        registry::WriteValue(registry::Root::CurrentUser, kInternational, kCurrencyValue, symbol);
}

QString OpenUrlInBrowser(const QString& address)
{
    if (!launcher::OpenDocument(address))
        return QStringLiteral("Error");
    return QStringLiteral("xdg-open ");
}
