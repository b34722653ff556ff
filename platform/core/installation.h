#pragma once
// The installation settings: one INI file, installation.ini in the program folder,
// read by every program and by the data service. Group [Installation] holds the keys
// that must be equal in every program (ServiceScheme, ServiceHost, ServiceUserAgent,
// SignaturePrefix, SignatureSuffix, CardScrambleKey, MailScrambleKey,
// LocalDatabasePassword, ...); other groups hold a program's own settings.
// The code holds no secret value, and the office's keys are its own: the program folder's
// first start replaces the shipped signing parts, scramble keys, LocalDatabasePassword and
// the administrator's first password with random ones (programfolder::MakeOwnKeys).
#include <QString>
#include <QVariant>

namespace installation {

// The file is read once and kept while its size, times (to the nanosecond) and inode stay
// as they were: another program's or station's change is read at the next call, this
// program's own SetValue at once. Any thread may call.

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

// What is wrong with the signing parts of the settings in use, in words for a service's
// start: missing, or the shipped ones, which every installation holds. Empty when they are
// the office's own.
QString SigningPartsProblem();

// The value the scramble key ("CardScrambleKey", "MailScrambleKey") had before the office's
// own replaced the shipped one ("<key>Previous"): the rows scrambled under it are read with
// it once more. Empty when there was none or it is gone.
QString PreviousScrambleKey(const QString& key);

// ServiceScheme + "://" + ServiceHost, the start of every address built from the host.
QString ServiceBase();

} // namespace installation
