#include "inboxerwindows.h"
#include "modInboxerStart.h"
#include "msgboxpresenter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Taken before Qt removes the options it knows from argv.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(kInboxerTitle));
    InstallWidgetPresenter();
    RegisterInboxerWindows();
    if (const std::optional<int> finished = StartInboxer(arguments))
        return *finished;
    return app.exec();
}
