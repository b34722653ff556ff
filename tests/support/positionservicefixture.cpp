/*
 * Each new connection is wired to answer(), which gathers the request, records its target, sends
 * the stored reply and closes.
 */
#include "positionservicefixture.h"

#include <QTcpSocket>

bool PositionServiceFixture::start()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return listen(QHostAddress::LocalHost);
}

QString PositionServiceFixture::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(serverPort());
}

void PositionServiceFixture::answer(QTcpSocket* socket)
{
    // The request is read whole before the answer: a GET has no body.
    const QByteArray seen = socket->property("request").toByteArray() + socket->readAll();
    // The bytes so far stay with their own socket, so a request arriving in pieces is joined and
    // parallel connections don't mix.
    socket->setProperty("request", seen);
    if (!seen.contains("\r\n\r\n"))
        return;
    // "GET /api?action=x HTTP/1.1" gives "/api?action=x".
    m_targets << seen.left(seen.indexOf("\r\n")).split(' ').value(1);
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Reply\r\nContent-Length: "
        + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
    socket->disconnectFromHost();
}
