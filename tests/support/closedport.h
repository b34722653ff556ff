#pragma once
// A local address nothing answers on, for a server that is away: a port taken for a
// moment and let go again. Empty when no port could be taken.
//
//     const QString host = ClosedPortHost();
//     QVERIFY(!host.isEmpty());
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

inline QString ClosedPortHost()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    const QString host = QString("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    return host;
}
