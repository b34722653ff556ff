#pragma once
// The office's card processor on the network: one frame a request (four bytes of length,
// then a JSON object: company, md5, method, args), one frame its reply (values and failure,
// or refused). A request is taken only when md5 is the request signature of its company
// under the service's SignaturePrefix and SignatureSuffix, as the data service takes its
// stations'; every call reaches that company's cards and sales only.
#include "cardprocessorbook.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class ProcessorServer : public QObject {
public:
    // The book in dataDir/CardProcessor.db.
    ProcessorServer(const QString& dataDir, QString signaturePrefix, QString signatureSuffix);
    // The book opened, then the address taken; else false (errorString says why).
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return m_error.isEmpty() ? m_server.errorString() : m_error; }
    quint16 port() const { return m_server.serverPort(); }

    // The reply frame's JSON to one request frame's JSON.
    QByteArray answer(const QByteArray& request);

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    cardprocessor::Book m_book;
    QString m_prefix;
    QString m_suffix;
    QHash<QTcpSocket*, QByteArray> m_received;
    QString m_error;
};

// The most a request may hold, and the connections open at once.
inline constexpr qint64 kMostRequestBytes = 8 << 20;
inline constexpr int kMostConnections = 64;
// A connection that sends nothing for this long is closed.
inline constexpr int kIdleMs = 20000;
