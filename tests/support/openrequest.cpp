#include "openrequest.h"

OpenRequest::OpenRequest(quint16 port, const QByteArray& target)
{
    m_timer.start();
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (m_socket.waitForConnected(5000)) {
        m_socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        m_socket.flush();
    }
}

QByteArray OpenRequest::body(int limitMs)
{
    while (m_socket.state() == QAbstractSocket::ConnectedState && m_timer.elapsed() < limitMs)
        if (m_socket.waitForReadyRead(100))
            m_data += m_socket.readAll();
    m_data += m_socket.readAll();
    if (m_answeredMs < 0)
        m_answeredMs = m_timer.elapsed();
    const qsizetype head = m_data.indexOf("\r\n\r\n");
    return head < 0 ? QByteArray() : m_data.mid(head + 4);
}

bool OpenRequest::answered()
{
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.waitForReadyRead(0);
    m_data += m_socket.readAll();
    return !m_data.isEmpty() || m_socket.state() != QAbstractSocket::ConnectedState;
}

TimedReply TimedGet(const DataServiceFixture& service, const QByteArray& target)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray body = service.get(target).body;
    return { body, timer.elapsed() };
}
