#pragma once
// Requests to the data service whose timing a test measures: one left open on a connection of
// its own while the test goes on, its reply read later; one that blocks, timed.
#include "dataservicefixture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>

class OpenRequest {
public:
    OpenRequest(quint16 port, const QByteArray& target);
    // The body once the service has closed the connection; waits up to limitMs in all.
    QByteArray body(int limitMs = 30000);
    // Whether any of the reply has come (or the connection ended), without waiting.
    bool answered();
    // When the reply had come, counted from the request; -1 before body().
    qint64 answeredMs() const { return m_answeredMs; }

private:
    QTcpSocket m_socket;
    QElapsedTimer m_timer;
    QByteArray m_data;
    qint64 m_answeredMs = -1;
};

struct TimedReply {
    QByteArray body;
    qint64 ms = 0;
};
TimedReply TimedGet(const DataServiceFixture& service, const QByteArray& target);
