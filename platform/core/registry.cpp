#include "registry.h"

#include "sysinfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <memory>

namespace registry {
namespace {

constexpr std::array kRootNames {
    "HKEY_CLASSES_ROOT",
    "HKEY_CURRENT_USER",
    "HKEY_LOCAL_MACHINE",
    "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA",
    "HKEY_CURRENT_CONFIG",
    "HKEY_DYN_DATA",
};

// An INI group holds no empty group, so each created key carries this marker value.
// Its name is not one a program uses, and it is never read or written as a value.
const QString kKeyMarker = QStringLiteral("(key)");

const QString kVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
const QString kAppPaths
    = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// The Windows version that the scheduled-task commands are built for: a current one.
const QString kWindowsVersion = QStringLiteral("10.0");

bool IsPdfReaderKey(const QString& subKey)
{
    return subKey == kAppPaths + QStringLiteral("AcroRd32.exe")
        || subKey == kAppPaths + QStringLiteral("Acrobat.exe");
}

// The answers of the local-machine root that no file holds.
std::optional<QString> MachineValue(const QString& subKey, const QString& name)
{
    if (subKey == kVersionKey && name == u"CurrentVersion")
        return kWindowsVersion;
    if (IsPdfReaderKey(subKey) && name == u"Path") {
        const QString folder = sysinfo::PdfReaderFolder();
        if (!folder.isEmpty())
            return folder;
    }
    return std::nullopt;
}

bool MachineKeyExists(const QString& subKey)
{
    if (subKey.isEmpty())
        return true;
    if (IsPdfReaderKey(subKey))
        return !sysinfo::PdfReaderFolder().isEmpty();
    for (const QString& key : { kVersionKey, kAppPaths + QStringLiteral("AcroRd32.exe") }) {
        if (key == subKey || key.startsWith(subKey + u'\\'))
            return true;
    }
    return false;
}

bool ValidName(const QString& name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && name != kKeyMarker;
}

bool ValidSubKey(const QString& subKey)
{
    return !subKey.contains(u'/') && !subKey.startsWith(u'\\') && !subKey.endsWith(u'\\')
        && !subKey.contains(QStringLiteral("\\\\"));
}

QString GroupOf(const QString& subKey)
{
    return QString(subKey).replace(u'\\', u'/');
}

QString EntryOf(const QString& subKey, const QString& name)
{
    return subKey.isEmpty() ? name : GroupOf(subKey) + u'/' + name;
}

void MarkKey(QSettings& ini, const QString& subKey)
{
    const QStringList parts = subKey.split(u'\\');
    for (qsizetype i = 1; i <= parts.size(); ++i)
        ini.setValue(EntryOf(parts.mid(0, i).join(u'\\'), kKeyMarker), QString());
}

std::unique_ptr<QSettings> Open(Root root)
{
    const QString file = FileOf(root);
    const bool fresh = !QFile::exists(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    auto ini = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (fresh && root == Root::CurrentUser) {
        MarkKey(*ini, QString::fromLatin1(kProgramKey));
        ini->sync();
    }
    return ini;
}

bool StoredKeyExists(QSettings& ini, const QString& subKey)
{
    return subKey.isEmpty() || ini.contains(EntryOf(subKey, kKeyMarker));
}

// Texts are stored as INI texts, as they always were; numbers and bytes as byte arrays
// with a kind prefix, which the INI file keeps apart from any text.
const QByteArray kNumberPrefix = QByteArrayLiteral("dword:");
const QByteArray kBytesPrefix = QByteArrayLiteral("binary:");

std::optional<Value> Decode(const QVariant& stored)
{
    Value value;
    if (stored.typeId() != QMetaType::QByteArray) {
        value.text = stored.toString();
        return value;
    }
    const QByteArray raw = stored.toByteArray();
    if (raw.startsWith(kNumberPrefix)) {
        bool ok = false;
        value.kind = ValueKind::Number;
        value.number = raw.mid(kNumberPrefix.size()).toUInt(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    if (raw.startsWith(kBytesPrefix)) {
        value.kind = ValueKind::Bytes;
        value.bytes = raw.mid(kBytesPrefix.size());
        return value;
    }
    return std::nullopt;
}

bool Write(Root root, const QString& subKey, const QString& name, const QVariant& stored)
{
    if (!ValidSubKey(subKey) || !ValidName(name))
        return false;
    auto ini = Open(root);
    if (!StoredKeyExists(*ini, subKey)) {
        if (root != Root::LocalMachine || !MachineKeyExists(subKey))
            return false;
        MarkKey(*ini, subKey);
    }
    ini->setValue(EntryOf(subKey, name), stored);
    return true;
}

} // namespace

std::optional<Root> RootNamed(const QString& name)
{
    for (size_t i = 0; i < kRootNames.size(); ++i) {
        if (name == QLatin1String(kRootNames[i]))
            return Root(i);
    }
    return std::nullopt;
}

QString RootName(Root root)
{
    return QString::fromLatin1(kRootNames[size_t(root)]);
}

QString FileOf(Root root)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tavelle/") + RootName(root) + QStringLiteral(".ini");
}

bool KeyExists(Root root, const QString& subKey)
{
    if (!ValidSubKey(subKey))
        return false;
    auto ini = Open(root);
    if (StoredKeyExists(*ini, subKey))
        return true;
    return root == Root::LocalMachine && MachineKeyExists(subKey);
}

bool CreateKey(Root root, const QString& subKey)
{
    if (!ValidSubKey(subKey))
        return false;
    if (subKey.isEmpty())
        return true;
    auto ini = Open(root);
    MarkKey(*ini, subKey);
    return true;
}

std::optional<QStringList> SubKeys(Root root, const QString& subKey)
{
    if (!ValidSubKey(subKey))
        return std::nullopt;
    auto ini = Open(root);
    if (!StoredKeyExists(*ini, subKey))
        return std::nullopt;
    if (!subKey.isEmpty())
        ini->beginGroup(GroupOf(subKey));
    QStringList names;
    for (const QString& child : ini->childGroups()) {
        if (ini->contains(child + u'/' + kKeyMarker))
            names << child;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

std::optional<Value> ReadTypedValue(Root root, const QString& subKey, const QString& name)
{
    if (!ValidSubKey(subKey) || !ValidName(name))
        return std::nullopt;
    auto ini = Open(root);
    const QString entry = EntryOf(subKey, name);
    if (StoredKeyExists(*ini, subKey) && ini->contains(entry))
        return Decode(ini->value(entry));
    if (root == Root::LocalMachine) {
        if (const auto text = MachineValue(subKey, name))
            return Value { ValueKind::Text, *text, 0, {} };
    }
    return std::nullopt;
}

std::optional<QString> ReadValue(Root root, const QString& subKey, const QString& name)
{
    const auto value = ReadTypedValue(root, subKey, name);
    if (!value || value->kind != ValueKind::Text)
        return std::nullopt;
    return value->text;
}

bool WriteValue(Root root, const QString& subKey, const QString& name, const QString& value)
{
    return Write(root, subKey, name, value);
}

bool WriteNumber(Root root, const QString& subKey, const QString& name, quint32 value)
{
    return Write(root, subKey, name, kNumberPrefix + QByteArray::number(value));
}

bool WriteBytes(Root root, const QString& subKey, const QString& name, const QByteArray& bytes)
{
    return Write(root, subKey, name, kBytesPrefix + bytes);
}

} // namespace registry
