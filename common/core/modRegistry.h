#pragma once
// Reading and writing registry values by key path, as every program of the system does:
// "HKEY_CURRENT_USER\SOFTWARE\Palvern Inc\Tavelle" and value "txtLocationDB" find the
// company database. Failures are answers, never errors: "Error" for a missing key or value.
#include "registry.h"

#include <QString>
#include <optional>

// "HKEY_CURRENT_USER\SOFTWARE\Palvern Inc\Tavelle": the program's key, which holds
// txtLocationDB, the grid layouts and the stored settings of every program of the system.
QString ProgramKeyPath();

// The predefined key of a root name, exact upper case; none for any other name.
std::optional<registry::Root> GetRootKey(const QString& rootName);

struct KeyPath {
    bool wellFormed = false;
    std::optional<registry::Root> root; // none: not a root name
    QString subKey; // empty: the root itself
};
// A path that does not begin with "HKEY_" or ends with "\" shows "Incorrect Format:" and
// the path in a message box.
KeyPath ParseKeyPath(const QString& keyPath);

// Writes a text value into an existing key; nothing happens for a missing key or a bad path.
void SetRegistryValue(const QString& keyPath, const QString& valueName, const QString& value);

// The main program and Inboxer drop trailing blanks from what they read; Pellmark, Harkline
// and Mendrel drop leading ones too.
enum class RegistryTrim { Trailing, Both };

// The company of the program folder this program serves, as GetRegistryValue reads
// txtLocationDB of ProgramKeyPath(): the folder's own ([Station] CompanyID of its
// installation.ini, written with the user's registry value) wins; a folder made by this
// version never takes the user's shared value (another folder's); an older folder takes it
// and keeps it in its own settings at once. Two program folders of one user keep two
// companies apart.
QString ProgramFolderCompanyID(RegistryTrim trim);

// The value; "Error" when the key or value is missing or the value does not fit the
// 255-byte read buffer; "" for a bad path or an unknown root. txtLocationDB is cut to
// 32 characters, the longest company database id.
QString GetRegistryValue(
    const QString& keyPath, const QString& valueName, RegistryTrim trim = RegistryTrim::Trailing);
