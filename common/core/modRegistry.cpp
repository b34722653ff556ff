/*
 * Reads and writes registry values by full key path, and keeps a program folder's own company id
 * beside them. Both directions split the path with ParseKeyPath first and stop when it is
 * malformed or its root is unknown. txtLocationDB under ProgramKeyPath() is the special case: a
 * write also goes to the installation settings, and a read asks those before the registry.
 */
#include "modRegistry.h"

#include "ansi.h"
#include "installation.h"
#include "programfolder.h"
#include "msgbox.h"
#include "vbruntime.h"

namespace {

constexpr qsizetype kReadBuffer = 255;
constexpr qsizetype kCompanyIdLength = 32;

} // namespace

QString ProgramKeyPath()
{
    return registry::RootName(registry::Root::CurrentUser) + u'\\'
        + QLatin1String(registry::kProgramKey);
}

std::optional<registry::Root> GetRootKey(const QString& rootName)
{
    return registry::RootNamed(rootName);
}

KeyPath ParseKeyPath(const QString& keyPath)
{
    KeyPath parsed;
    if (!keyPath.startsWith(QStringLiteral("HKEY_")) || keyPath.endsWith(u'\\')) {
        MsgBox(QStringLiteral("Incorrect Format:\n\n") + keyPath, vbOKOnly);
        return parsed;
    }
    parsed.wellFormed = true;
    // "HKEY_CURRENT_USER\SOFTWARE" has its first backslash at 17, giving the root
    // "HKEY_CURRENT_USER" and the subkey "SOFTWARE".
    const qsizetype slash = keyPath.indexOf(u'\\');
    parsed.root = GetRootKey(slash < 0 ? keyPath : keyPath.left(slash));
    parsed.subKey = slash < 0 ? QString() : keyPath.mid(slash + 1);
    return parsed;
}

void SetRegistryValue(const QString& keyPath, const QString& valueName, const QString& value)
{
    const KeyPath path = ParseKeyPath(keyPath);
    if (!path.wellFormed || !path.root)
        return;
    registry::WriteValue(*path.root, path.subKey, valueName, value);
    // The folder's copy must follow the write: GetRegistryValue reads it first and would otherwise
    // go on answering the old company.
    if (valueName == u"txtLocationDB" && keyPath == ProgramKeyPath())
        installation::SetValue(QStringLiteral("Station"), QStringLiteral("CompanyID"), value);
}

QString ProgramFolderCompanyID(RegistryTrim trim)
{
    return GetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"), trim);
}

QString GetRegistryValue(const QString& keyPath, const QString& valueName, RegistryTrim trim)
{
    const KeyPath path = ParseKeyPath(keyPath);
    if (!path.wellFormed || !path.root)
        return {};
    // The folder's company wins over the user's shared value, which may be another
    // folder's; a folder made before it kept its own takes the shared one in at once.
    const bool company = valueName == u"txtLocationDB" && keyPath == ProgramKeyPath();
    if (company) {
        const QVariant own
            = installation::Value(QStringLiteral("Station"), QStringLiteral("CompanyID"));
        if (own.isValid()) {
            const QString text = own.toString();
            const QString value = trim == RegistryTrim::Both ? vb::Trim(text) : vb::RTrim(text);
            return value.left(kCompanyIdLength);
        }
        if (programfolder::KeepsOwnSettings())
            return QStringLiteral("Error");
    }
    const auto stored = registry::ReadValue(*path.root, path.subKey, valueName);
    // Measured on the encoded bytes before any cutting, so 256 bytes give "Error" even if trimming
    // would shorten them.
    if (!stored || ansi::Encode(*stored).size() > kReadBuffer)
        return QStringLiteral("Error");
    QString value = *stored;
    if (const qsizetype zero = value.indexOf(QChar(0)); zero >= 0)
        value.truncate(zero);
    value = trim == RegistryTrim::Both ? vb::Trim(value) : vb::RTrim(value);
    if (valueName == u"txtLocationDB")
        value.truncate(kCompanyIdLength);
    // Kept as read, since the branch above trims for each caller's own mode. A blank value is not
    // kept: once stored, it would end later reads there.
    if (company && !vb::Trim(value).isEmpty())
        installation::SetValue(QStringLiteral("Station"), QStringLiteral("CompanyID"), *stored);
    return value;
}
