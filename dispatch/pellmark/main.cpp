#include "frmPellmarkMain.h"
#include "modPellmarkStart.h"
#include "msgboxpresenter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Taken before Qt removes the options it knows from argv.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellmark"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    InstallWidgetPresenter();
    if (const std::optional<int> finished = StartPellmark(arguments))
        return *finished;
    return app.exec();
}
