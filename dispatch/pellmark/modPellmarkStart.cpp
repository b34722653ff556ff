#include "modPellmarkStart.h"

#include "frmPellmarkMain.h"
#include "msgbox.h"
#include "windowfit.h"

std::optional<int> StartPellmark(const QStringList& arguments)
{
    const QString commandLine = arguments.join(QLatin1Char(' '));
    // The daily task runs with nobody at the screen.
    msgbox::SetUnattended(commandLine.isEmpty());
    // The set-up window opens within the screen it is on.
    InstallWindowFit();
    auto* window = new frmPellmarkMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    std::optional<int> finished;
    try {
        finished = window->Form_Load(commandLine);
    } catch (const std::exception& error) {
        // Whatever stops a run is in the dispatch log, where the office looks for it.
        const QString reason = QString::fromLocal8Bit(error.what());
        AppendSchedulerLog({ QStringLiteral(" -- The run stopped: ") + reason }, true);
        MsgBox(reason, vbOKOnly | vbCritical, QStringLiteral("Pellmark"));
        finished = 1;
    }
    if (finished)
        delete window;
    return finished;
}
