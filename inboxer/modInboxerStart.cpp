#include "modInboxerStart.h"

#include "inboxerglobals.h"
#include "modLocalDatabase.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "vberror.h"
#include "windowfit.h"
#include "webimportlog.h"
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
    const qsizetype shownBefore = msgbox::Shown().size();
    // What nobody saw goes to the log that D/L Reserv shows: every box of the run.
    const auto logBoxes = [setup, shownBefore] {
        if (setup)
            return;
        QStringList prompts;
        const QList<msgbox::Box> shown = msgbox::Shown();
        for (qsizetype i = shownBefore; i < shown.size(); ++i)
            prompts << shown[i].prompt;
        AppendWebImportLog(prompts, true);
    };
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
        const int failed = Failed(error.description());
        logBoxes();
        return failed;
    } catch (const std::exception& error) {
        const int failed = Failed(QString::fromLocal8Bit(error.what()));
        logBoxes();
        return failed;
    }
    UnloadAllWindows();
    logBoxes();
    return msgbox::SuppressedCount() > boxesBefore ? 1 : 0;
}
