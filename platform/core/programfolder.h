#pragma once
// The program folder: the one directory that holds the programs' data files
// (templates, local databases, logs, "Temp Files", saved documents). It is
// $TAVELLE_HOME, by default the user's data folder, filled from the compiled-in
// resources the first time any program uses it. Programs are not in it.
#include <QString>

namespace programfolder {

// The folder, created and filled on first use; never ends in "/".
QString Path();
// A file or folder inside it, for example Path("Temp Files").
QString Path(const QString& relative);
// A program of the system (tavelle, pellmark, harkline, inboxer, ...): beside the
// running executable, or in $TAVELLE_BIN_DIR when that is set.
QString Executable(const QString& name);

}  // namespace programfolder
