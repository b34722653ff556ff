#include "frmCardEntry.h"
#include "mdiMainMenu.h"
#include "msgboxpresenter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelle Quorvik"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    InstallWidgetPresenter();
    InstallCardEntryDialog();
    RegisterShellWindows();
    mdiMainMenu window;
    if (!window.MDIForm_Load())
        return 1;
    window.show();
    return app.exec();
}
