#pragma once
// The installation settings: one INI file, installation.ini in the program folder,
// read by every program and by the data service. Group [Installation] holds the keys
// that must be equal in every program (ServiceScheme, ServiceHost, ServiceUserAgent,
// SignaturePrefix, SignatureSuffix, CardScrambleKey, MailScrambleKey,
// LocalDatabasePassword, ...); other groups hold a program's own settings.
// The code holds no secret value: the defaults ship in resources/.
#include <QString>
#include <QVariant>

namespace installation {

// A key of [Installation]; empty when missing.
QString Setting(const QString& key);
// A key of any group, with a default.
QVariant Value(const QString& group, const QString& key, const QVariant& fallback = {});

// Reads the settings from this file instead of the program folder's (the data service's
// --settings, tests). An empty path goes back to the program folder's file.
void UseFile(const QString& path);
QString File();

// Writes a key (an invalid value removes it); tests and the set-up windows use it.
void SetValue(const QString& group, const QString& key, const QVariant& value);

// A key of [Installation] as the programs ship it (the compiled-in file); empty when none.
// The data service honours no answer link signed with the shipped ResponseLinkKey.
QString ShippedSetting(const QString& key);

// ServiceScheme + "://" + ServiceHost, the start of every address built from the host.
QString ServiceBase();

} // namespace installation
