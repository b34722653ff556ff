#pragma once
// An SMS gateway on loopback for the text-message tests.
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

// The SMS gateway on loopback: records each request's decoded query and answers with a
// one-line acknowledgement; a recipient ending in 500 is answered 500, one ending in 999
// never.
class FakeGateway : public QObject {
public:
    QList<QMap<QString, QString>> requests;
    QStringList paths; // each request's path, its escapes read as UTF-8

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const
    {
        return QString("http://127.0.0.1:%1/http-api.php").arg(m_server.serverPort());
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray target = buffer.split(' ').value(1);
        const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        QMap<QString, QString> values;
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            values[key] = value;
        requests << values;
        paths << QUrl::fromPercentEncoding(target.left(target.indexOf('?')));
        const QString to = values.value("to");
        if (to.endsWith("999"))
            return;
        const QByteArray body = to.endsWith("500") ? "ERROR" : "OK: 0; Sent queued message ID: 1\n";
        socket->write((to.endsWith("500") ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK")
            + QByteArray("\r\nContent-Length: ") + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
