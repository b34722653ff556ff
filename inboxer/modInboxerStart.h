#pragma once
// Inboxer's start: the command line picks the mode, the settings file is opened and the
// company database id read, then either the set-up window opens or the download runs
// unattended and the program ends.
#include <QString>
#include <QStringList>
#include <optional>

// The main program's set-up menu is mdiMainMenu, so Inboxer's has a name of its own.
inline constexpr auto kSetupWindowName = "mdiInboxerSetup";
// The download window: loading it runs the whole download.
inline constexpr auto kDownloadWindowName = "frmGetMail";
inline constexpr auto kInboxerTitle = "Inboxer";

// "S" in any case, and nothing else: "S " runs the download.
bool IsSetupCommandLine(const QString& commandLine);

// The company database id of the registry, or "Error" when the key or the value is missing.
QString GetDatabaseLocation();

// Opens Inboxer.db of the program folder (gstrInboxerPath, gdbInboxer) and reads the company
// database id (gstrCompanyID); outside the set-up it then loads the download window, which
// runs the download. Raises a VbError when a step fails.
void InitIntegration();

// The whole start, arguments without the program's name. A failed step shows its
// description and the program ends. None: the set-up window is open and the program runs
// until it closes; otherwise the exit status of the finished run (not 0 when a step failed
// or a box of the unattended run went to the log).
std::optional<int> StartInboxer(const QStringList& arguments);
