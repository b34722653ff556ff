#include "modPellmarkStart.h"

#include "frmPellmarkMain.h"
#include "msgbox.h"

std::optional<int> StartPellmark(const QStringList& arguments)
{
    const QString commandLine = arguments.join(QLatin1Char(' '));
    // The daily task runs with nobody at the screen.
    msgbox::SetUnattended(commandLine.isEmpty());
    auto* window = new frmPellmarkMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<int> finished = window->Form_Load(commandLine);
    if (finished)
        delete window;
    return finished;
}
