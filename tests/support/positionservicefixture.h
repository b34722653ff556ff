#pragma once
// A stand-in of the outside GPS position service on loopback, in the test's own process:
// every GET is answered with the reply set last, and its target is recorded.
#include <QByteArray>
#include <QList>
#include <QTcpServer>

class PositionServiceFixture : public QTcpServer {
public:
    // Listens on a free loopback port.
    bool start();
    // "http://127.0.0.1:<port>/api", the endpoint the program is given.
    QString endpoint() const;
    void setReply(const QByteArray& body, int status = 200)
    {
        m_body = body;
        m_status = status;
    }
    // The request targets ("/api?action=...") in the order they came.
    QList<QByteArray> targets() const { return m_targets; }
    void clearTargets() { m_targets.clear(); }

private:
    void answer(QTcpSocket* socket);

    QByteArray m_body;
    int m_status = 200;
    QList<QByteArray> m_targets;
};
