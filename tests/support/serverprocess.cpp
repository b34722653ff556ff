#include "serverprocess.h"

#include <QtGlobal>

QByteArray StartServerProcess(
    QProcess& process, const QString& program, const QStringList& arguments, const char* server)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        qWarning("%s did not start", qPrintable(program));
        return {};
    }
    QByteArray line;
    while (!line.contains('\n')) {
        if (!process.waitForReadyRead(10000)) {
            qWarning("the %s server did not come up", server);
            return {};
        }
        line += process.readAll();
    }
    return line.left(line.indexOf('\n')).trimmed();
}
