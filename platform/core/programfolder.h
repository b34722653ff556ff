#pragma once
// The program folder: the one directory that holds the programs' data files
// (templates, local databases, logs, "Temp Files", saved documents). It is
// $TAVELLE_HOME, by default the user's data folder, brought up to the compiled-in
// resources on each program's first use (Fill). Programs are not in it.
#include <QString>
#include <QStringList>

namespace programfolder {

// The folder, created and filled on first use; never ends in "/".
QString Path();
// A file or folder inside it, for example Path("Temp Files").
QString Path(const QString& relative);
// A program of the system (tavelle, pellmark, harkline, inboxer, ...): beside the
// running executable, or in $TAVELLE_BIN_DIR when that is set.
QString Executable(const QString& name);

// Brings a folder up to the shipped files under source (":/programfolder" for the
// compiled-in set): a file never delivered to it is copied unless a file of that name is
// there already; installation.ini gains the keys it lacks, with their comments, and keeps
// every value it has. A file delivered once is never copied again, so a file the user
// changed or that a program deleted on purpose (the first-run marker) stays as it is.
// ".filled" lists what was delivered. False when a file could not be written.
bool Fill(const QString& folder, const QString& source);

// Whether the folder was made by a version that keeps the station's company in its own
// settings alone (".ownsettings", made when Fill makes the folder): the user's shared
// settings of another folder are then never taken for its own.
inline constexpr const char* kOwnSettingsMarker = ".ownsettings";
bool KeepsOwnSettings();

// The office's own keys: the text of installation.ini with each of kOfficeKeys of
// [Installation] that is empty or still the value of shipped given a random value of its own.
// A scramble key that was in the installed text before (keysBefore: its keys before the merge
// of shipped's) keeps its old value as "<key>Previous", so the rows scrambled under it can be
// read once more; InitialAdminPassword is made only where it was not there before (a first
// start). Every other line stays as it is.
inline constexpr const char* kOfficeKeys[] = { "SignaturePrefix", "SignatureSuffix",
    "CardScrambleKey", "MailScrambleKey", "LocalDatabasePassword", "InitialAdminPassword" };
QString MakeOwnKeys(const QString& installed, const QString& shipped, const QStringList& keysBefore);
// The keys of [Installation] of an installation.ini text.
QStringList InstallationKeys(const QString& text);

// The text of installation.ini with the keys of shipped that it lacks added at the end of
// their group (with the comment lines above them in shipped), or a new group at the end.
QString MergeMissingKeys(const QString& installed, const QString& shipped);

}  // namespace programfolder
