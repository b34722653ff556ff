/*
 * Starts the program in a fixed order: browser engine before the application object, services
 * before the main window; a refused load ends with code 1.
 */
#include "browserpane.h"
#include "mdiMainMenu.h"
#include "programapplication.h"
#include "programstart.h"

int main(int argc, char* argv[])
{
    PrepareBrowserEngine();
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelle Quorvik"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    InstallProgramServices();
    mdiMainMenu window;
    if (!window.MDIForm_Load())
        return 1;
    window.show();
    return app.exec();
}
