#pragma once
// The registry stand-in: one INI file per root key in the user's configuration folder
// ($XDG_CONFIG_HOME/tavelle/HKEY_CURRENT_USER.ini, HKEY_LOCAL_MACHINE.ini, ...); a sub key
// is the group path ("SOFTWARE\Palvern Inc\Tavelle" is group SOFTWARE/Palvern Inc/Tavelle).
// Key paths and value names compare case-sensitively. A key exists only once created, as in
// the registry; the first use by a fresh user creates the program's key, as the installer
// would. The local-machine root also answers the few Windows values the programs ask for
// (the Windows version, the PDF reader's folder); a value written there overrides them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace registry {

enum class Root {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    PerformanceData,
    CurrentConfig,
    DynData,
};

// The program's key under the current user, which holds txtLocationDB and the grid layouts.
inline constexpr auto kProgramKey = "SOFTWARE\\Palvern Inc\\Tavelle";

// "HKEY_CURRENT_USER" and the other predefined names, upper case only.
std::optional<Root> RootNamed(const QString& name);
QString RootName(Root root);
QString FileOf(Root root);

// subKey uses "\" between its parts; an empty sub key is the root itself.
bool KeyExists(Root root, const QString& subKey);
// Creates the key and its parents; false for a name the store cannot hold ("/" in it).
bool CreateKey(Root root, const QString& subKey);
// The names of the key's own sub keys, in the registry's order (by name, case aside);
// none when the key is missing.
std::optional<QStringList> SubKeys(Root root, const QString& subKey);

// The kinds of value a key holds: text, a 32-bit number and raw bytes (REG_SZ, REG_DWORD,
// REG_BINARY).
enum class ValueKind { Text, Number, Bytes };
struct Value {
    ValueKind kind = ValueKind::Text;
    QString text;
    quint32 number = 0;
    QByteArray bytes;
};

// Empty when the key or the value is missing, or the value is not a text.
std::optional<QString> ReadValue(Root root, const QString& subKey, const QString& name);
// The value of any kind; empty when the key or the value is missing.
std::optional<Value> ReadTypedValue(Root root, const QString& subKey, const QString& name);
// False, writing nothing, when the key is missing. A value of another kind is replaced.
bool WriteValue(Root root, const QString& subKey, const QString& name, const QString& value);
bool WriteNumber(Root root, const QString& subKey, const QString& name, quint32 value);
bool WriteBytes(Root root, const QString& subKey, const QString& name, const QByteArray& bytes);

} // namespace registry
