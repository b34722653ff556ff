#pragma once
// The office's card processor on the network: one frame a request (four bytes of length,
// then a JSON object: company, time, nonce, sign, method, args), one frame its reply (values
// and failure, or refused). A request is taken only when sign is the HMAC-SHA256 of its
// company, method, time, nonce and arguments under the company's card key (CompanyCardKey of
// the service's SignaturePrefix and SignatureSuffix and the company, never the request md5 of
// the data service's addresses), its time within kMostClockSkewS of the service's and its nonce new: a frame
// seen on the wire is refused when sent again. Every call reaches that company's cards and
// sales only.
//
// A station on another computer speaks TLS (the processor's own certificate, pinned by the
// stations); one on this computer may speak plain frames. Bounded as the data service:
// a share of connections per address, answers not read stop the reading, a frame must come
// whole within kFrameMs of its first byte, a connection quiet between frames is closed.
#include "cardprocessorbook.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <memory>
#include <vector>

class QTcpSocket;
class QTimer;

class ProcessorServer : public QObject {
public:
    // The book in dataDir/CardProcessor.db.
    ProcessorServer(const QString& dataDir, QString signaturePrefix, QString signatureSuffix);
    ~ProcessorServer() override;
    // The certificate and key a station on another computer is answered over TLS with;
    // without them such a station is refused.
    void useCertificate(const QSslCertificate& certificate, const QSslKey& key);
    // The book opened, then the address taken; else false (errorString says why).
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 port() const;

    // The reply frame's JSON to one request frame's JSON; taken: the request was signed,
    // in its time and new, and its call made (any other answer is a refusal).
    QByteArray answer(const QByteArray& request, bool* taken = nullptr);

private:
    struct Connection;
    void take(qintptr descriptor);
    void pump(Connection* c);
    void turn();
    void arm(Connection* c, int ms);
    void drop(Connection* c);
    void reapEnded(const QString& client);
    bool evictUnproven();
    qint64 unsent(const Connection* c) const;

    class Listener;
    std::unique_ptr<Listener> m_listener;
    cardprocessor::Book m_book;
    QString m_prefix;
    QString m_suffix;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<Connection*, std::shared_ptr<Connection>> m_connections;
    // Dropped connections, freed once the event that dropped them has returned: a caller
    // up the stack may still hold one.
    std::vector<std::shared_ptr<Connection>> m_dropped;
    // Connections with a frame waiting for their next turn: one frame each, in order.
    std::vector<std::weak_ptr<Connection>> m_turns;
    bool m_turnPosted = false;
    QHash<QString, int> m_perClient;
    QString m_error;
};

// The most a request may hold (a sale's arguments are well under 4 KiB).
inline constexpr qint64 kMostRequestBytes = 64 << 10;
// Connections open at once, of one address, and of one IPv6 /64 (an office's network may
// be one /64: its stations have addresses of their own within it).
inline constexpr int kMostConnections = 256;
inline constexpr int kMostPerAddress = 8;
inline constexpr int kMostPerIpv6Network = 32;
// At the whole count, a connection that has not had a request taken for this long gives its
// place to a new one: only a signed, taken request keeps a connection.
inline constexpr int kUnprovenMs = 1000;
// Answers a connection has not read past this: its requests wait until it reads them.
inline constexpr qint64 kMostUnsentBytes = 256 << 10;
// A connection that has no request taken for this long is closed (a refused or unsigned
// frame does not count, and a refusal closes it); a frame (and a TLS handshake) must come
// whole within kFrameMs of its first byte.
inline constexpr int kIdleMs = 20000;
inline constexpr int kFrameMs = 10000;
// A request's time may differ this much from the processor's clock.
inline constexpr qint64 kMostClockSkewS = 300;
