#include "modInboxerStart.h"

#include "inboxerglobals.h"
#include "modLocalDatabase.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "vberror.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QFile>

namespace {

constexpr int kFileNotFound = 3024;

void OpenSettingsFile()
{
    gdbInboxer.reset();
    gstrInboxerPath = programfolder::Path(QStringLiteral("Inboxer.db"));
    if (!QFile::exists(gstrInboxerPath))
        throw VbError(
            kFileNotFound, QStringLiteral("Could not find file '%1'.").arg(gstrInboxerPath));
    LocalDbError error;
    gdbInboxer = OpenLocalDatabase(gstrInboxerPath, &error);
    if (!gdbInboxer)
        throw VbError(error.number,
            QStringLiteral("Could not open '%1': %2").arg(gstrInboxerPath, error.description));
}

// The error's description in a box with the program's title; then the program ends.
int Failed(const QString& description)
{
    MsgBox(description, vbOKOnly, QLatin1String(kInboxerTitle));
    UnloadAllWindows();
    return 1;
}

} // namespace

bool IsSetupCommandLine(const QString& commandLine)
{
    return commandLine.toUpper() == QLatin1String("S");
}

QString GetDatabaseLocation()
{
    return ProgramFolderCompanyID(RegistryTrim::Trailing);
}

void InitIntegration()
{
    OpenSettingsFile();
    // A missing value is not caught here: requests then go to the company "Error".
    gstrCompanyID = GetDatabaseLocation();
    if (IsSetupCommandLine(gstrCommandLine))
        return;
    const QString download = QLatin1String(kDownloadWindowName);
    if (!LoadWindow(download))
        throw VbError(0, download + QStringLiteral(" is not available."));
}

std::optional<int> StartInboxer(const QStringList& arguments)
{
    gstrCommandLine = arguments.join(QLatin1Char(' '));
    SetOnlineRequestLog(IsDebugCommandLine({ gstrCommandLine }));
    const bool setup = IsSetupCommandLine(gstrCommandLine);
    // The download runs from the scheduler or the reservation list: nobody answers a box.
    msgbox::SetUnattended(!setup);
    const int boxesBefore = msgbox::SuppressedCount();
    try {
        InitIntegration();
        if (setup) {
            // The set-up and its steps open within the screen they are on.
            InstallWindowFit();
            if (!ShowWindow(QLatin1String(kSetupWindowName)))
                return 1;
            return std::nullopt;
        }
    } catch (const VbError& error) {
        return Failed(error.description());
    } catch (const std::exception& error) {
        return Failed(QString::fromLocal8Bit(error.what()));
    }
    UnloadAllWindows();
    return msgbox::SuppressedCount() > boxesBefore ? 1 : 0;
}
