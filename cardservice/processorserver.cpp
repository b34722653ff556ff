#include "processorserver.h"

#include "signature.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QtEndian>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray Refused(const QString& why)
{
    return QJsonDocument(QJsonObject { { "refused", why } }).toJson(QJsonDocument::Compact);
}

// The peer of an accepted descriptor: its address, its IPv6 /64 (empty for IPv4) and
// whether it is this computer.
bool PeerOf(qintptr descriptor, QString& client, QString& network, bool& loopback)
{
    sockaddr_storage peer {};
    socklen_t size = sizeof peer;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return false;
    QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);
    loopback = address.isLoopback();
    client = address.toString();
    network.clear();
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR bytes = address.toIPv6Address();
        std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
        network = QHostAddress(bytes).toString() + QStringLiteral("/64");
    }
    return true;
}

// The peer of a descriptor has sent all it will and nothing of it is left to read but (TLS)
// a closing alert: a connection between frames whose answers went out is done.
bool PeerEnded(qintptr descriptor, bool tls)
{
    pollfd p { int(descriptor), POLLRDHUP, 0 };
    if (::poll(&p, 1, 0) != 1 || !(p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
        return false;
    int pending = 0;
    if (::ioctl(int(descriptor), FIONREAD, &pending) != 0)
        return true;
    return pending <= (tls ? 64 : 0);
}

} // namespace

class ProcessorServer::Listener : public QTcpServer {
public:
    explicit Listener(ProcessorServer& owner) : m_owner(owner) { }

protected:
    void incomingConnection(qintptr descriptor) override { m_owner.take(descriptor); }

private:
    ProcessorServer& m_owner;
};

struct ProcessorServer::Connection {
    QString client;
    QString network; // an IPv6 client's /64
    QTcpSocket* socket = nullptr;
    QSslSocket* tls = nullptr; // the socket, when it speaks TLS
    QSocketNotifier* first = nullptr; // waiting for the first byte, before the socket is made
    qintptr descriptor = -1;
    QTimer* timer = nullptr;
    QElapsedTimer opened;
    QByteArray buffer;
    bool paused = false; // answers not read: no request is read until they are
    bool ended = false; // the peer sent all it will (a half-close)
    bool closed = false; // dropped: nothing more is done with it
    bool closing = false; // its last answer is going out: nothing more is read
    bool taken = false; // a signed request of it was taken
    bool queued = false; // a frame of it waits for its turn
    bool pumping = false; // its frame is being answered
};

ProcessorServer::ProcessorServer(
    const QString& dataDir, QString signaturePrefix, QString signatureSuffix)
    : m_listener(std::make_unique<Listener>(*this))
    , m_book(dataDir + QStringLiteral("/CardProcessor.db"))
    , m_prefix(std::move(signaturePrefix))
    , m_suffix(std::move(signatureSuffix))
{
}

ProcessorServer::~ProcessorServer()
{
    // The sockets and timers go with this object's children, after its members: none may
    // call back into a connection freed before them.
    for (const auto& c : std::as_const(m_connections)) {
        c->closed = true;
        c->timer->disconnect(this);
        if (c->first)
            c->first->setEnabled(false);
        if (c->socket)
            c->socket->disconnect(this);
        else if (c->descriptor >= 0)
            ::close(int(c->descriptor));
    }
}

QString ProcessorServer::errorString() const
{
    return m_error.isEmpty() ? m_listener->errorString() : m_error;
}

quint16 ProcessorServer::port() const
{
    return m_listener->serverPort();
}

void ProcessorServer::useCertificate(const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
}

bool ProcessorServer::listen(const QHostAddress& address, quint16 port)
{
    return m_book.open(m_error) && m_listener->listen(address, port);
}

void ProcessorServer::take(qintptr descriptor)
{
    QString client;
    QString network;
    bool loopback = false;
    // Past the whole count or the address's share: closed at once, so that one client
    // cannot hold every station out. The station is told which. A share counts the
    // connections open now: one whose peer closed and whose close is not handled yet is
    // let go first.
    const bool known = PeerOf(descriptor, client, network, loopback);
    const auto full = [&] {
        return m_perClient.value(client) >= kMostPerAddress
            || (!network.isEmpty() && m_perClient.value(network) >= kMostPerIpv6Network);
    };
    if (known && full()) {
        reapEnded(client);
        if (!network.isEmpty())
            reapEnded(network);
    }
    if (known && !full() && m_connections.size() >= kMostConnections) {
        reapEnded(QString());
        if (m_connections.size() >= kMostConnections)
            evictUnproven();
    }
    const QString why = !known ? QStringLiteral("cannot tell the station's address")
        : full()                ? QStringLiteral("has too many connections from this address")
        : m_connections.size() >= kMostConnections ? QStringLiteral("has too many connections")
                                                   : QString();
    if (!why.isEmpty()) {
        // A plain station is told that nothing was done (a TLS one fails its handshake, as
        // unsent); what it sent already is read first, so the close does not reset the answer.
        char discard[4096];
        for (qint64 drained = 0, got = 0; drained < kMostRequestBytes
             && (got = ::recv(int(descriptor), discard, sizeof discard, MSG_DONTWAIT)) > 0;
             drained += got) { }
        const QByteArray busy = cardprocessor::Frame(
            Refused(QStringLiteral("the card processor ") + why
                + QStringLiteral(": nothing was done; try again")));
        [[maybe_unused]] const auto sent
            = ::send(int(descriptor), busy.constData(), size_t(busy.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(int(descriptor), SHUT_WR);
        ::close(int(descriptor));
        return;
    }
    ++m_perClient[client];
    if (!network.isEmpty())
        ++m_perClient[network];
    auto c = std::make_shared<Connection>();
    c->client = client;
    c->network = network;
    c->descriptor = descriptor;
    c->opened.start();
    c->timer = new QTimer(this);
    c->timer->setSingleShot(true);
    Connection* key = c.get();
    m_connections.insert(key, c);
    connect(c->timer, &QTimer::timeout, this, [this, key] { drop(key); });
    arm(key, kFrameMs);
    // Its first byte says how it speaks: a TLS handshake begins 0x16, a frame 0x00 (no
    // request is 16 MiB long).
    c->first = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(c->first, &QSocketNotifier::activated, this, [this, key, loopback] {
        if (key->closed)
            return;
        char byte = 0;
        const auto got = ::recv(int(key->descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            drop(key);
            return;
        }
        if (got < 0)
            return;
        key->first->setEnabled(false);
        key->first->deleteLater();
        key->first = nullptr;
        const qintptr descriptor = key->descriptor;
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            drop(key);
            return;
        }
        key->descriptor = -1;
        key->socket = socket;
        socket->setReadBufferSize(kMostRequestBytes);
        connect(socket, &QTcpSocket::readyRead, this, [this, key] { pump(key); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, key] { pump(key); });
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, key] { pump(key); });
        connect(socket, &QTcpSocket::readChannelFinished, this, [this, key] {
            key->ended = true;
            pump(key);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, key] { drop(key); });
        if (byte == 0x16) {
            if (m_certificate.isNull()) {
                drop(key);
                return;
            }
            key->tls = socket;
            socket->setLocalCertificate(m_certificate);
            socket->setPrivateKey(m_key);
            socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            QSslConfiguration configuration = socket->sslConfiguration();
            configuration.setProtocol(QSsl::TlsV1_2OrLater);
            socket->setSslConfiguration(configuration);
            // The handshake is no request: the frame's time still runs from the first byte.
            connect(socket, &QSslSocket::encrypted, this, [this, key] { pump(key); });
            socket->startServerEncryption();
            return;
        }
        if (!loopback) {
            // A plain frame from another computer could be read and sent again on the way.
            key->closing = true;
            socket->write(cardprocessor::Frame(Refused(QStringLiteral(
                "a station on another computer speaks TLS to this card processor: set "
                "CardProcessorFingerprint in its installation.ini to the fingerprint the "
                "processor printed at its start"))));
            socket->disconnectFromHost();
            return;
        }
        pump(key);
    });
}

qint64 ProcessorServer::unsent(const Connection* c) const
{
    if (!c->socket)
        return 0;
    return c->socket->bytesToWrite() + (c->tls ? c->tls->encryptedBytesToWrite() : 0);
}

void ProcessorServer::arm(Connection* c, int ms)
{
    if (!c->closed)
        c->timer->start(ms);
}

void ProcessorServer::pump(Connection* c)
{
    if (!m_connections.contains(c) || c->closed)
        return;
    QTcpSocket* socket = c->socket;
    if (!socket || c->closing)
        return;
    if (c->tls && !c->tls->isEncrypted())
        return;
    if (c->paused) {
        if (unsent(c) > kMostUnsentBytes / 2)
            return;
        c->paused = false;
    }
    // One frame a turn: a connection with more waiting goes behind the others. A write's
    // signals (bytes written, an error) come back here while its frame is answered.
    if (c->queued || c->pumping)
        return;
    c->pumping = true;
    const auto done = qScopeGuard([c] { c->pumping = false; });
    for (;;) {
        // Only what the current frame still lacks is read: the rest waits in the socket,
        // and past its buffer in the peer's.
        qint64 wanted = 4 - c->buffer.size();
        if (c->buffer.size() >= 4)
            wanted = 4 + qint64(qFromBigEndian<quint32>(c->buffer.constData())) - c->buffer.size();
        if (c->buffer.size() >= 4 && wanted + c->buffer.size() - 4 > kMostRequestBytes) {
            c->closing = true;
            c->buffer.clear();
            arm(c, kFrameMs);
            socket->write(cardprocessor::Frame(Refused(QStringLiteral("request too large"))));
            if (!c->closed)
                socket->disconnectFromHost();
            return;
        }
        if (wanted > 0) {
            const QByteArray got = socket->read(wanted);
            if (!got.isEmpty() && c->buffer.isEmpty() && c->taken)
                arm(c, kFrameMs); // a frame's whole time runs from its first byte
            c->buffer.append(got);
            if (got.size() < wanted)
                break;
            continue;
        }
        const qint64 length = qFromBigEndian<quint32>(c->buffer.constData());
        const QByteArray request = c->buffer.mid(4, length);
        c->buffer.clear();
        bool taken = false;
        const QByteArray reply = cardprocessor::Frame(answer(request, &taken));
        // Only a signed, taken request keeps the connection: a refusal is its last answer.
        if (taken) {
            c->taken = true;
            arm(c, kIdleMs);
        } else {
            c->closing = true;
        }
        socket->write(reply);
        // Handed to the system at once: a client that half-closes after its request would
        // otherwise have the answer dropped with the socket Qt closes at the end of input.
        if (!c->closed)
            socket->flush();
        if (c->closed)
            return;
        if (c->closing) {
            socket->disconnectFromHost();
            return;
        }
        if (unsent(c) > kMostUnsentBytes) {
            // Not read by its client: nothing more is read from it until it is.
            c->paused = true;
            return;
        }
        if (socket->bytesAvailable() > 0) {
            // More frames of this connection: the others' first.
            c->queued = true;
            m_turns.push_back(m_connections.value(c));
            if (!m_turnPosted) {
                m_turnPosted = true;
                QTimer::singleShot(0, this, [this] { turn(); });
            }
            return;
        }
    }
    if (c->ended && socket->bytesAvailable() == 0) {
        // The peer sends nothing more: its answers go out, then the connection closes.
        c->closing = true;
        socket->disconnectFromHost();
    }
}

void ProcessorServer::turn()
{
    m_turnPosted = false;
    // The connections waiting now, one frame each; those with more queue again behind.
    std::vector<std::weak_ptr<Connection>> waiting;
    waiting.swap(m_turns);
    for (const std::weak_ptr<Connection>& weak : waiting) {
        const std::shared_ptr<Connection> c = weak.lock();
        if (!c || c->closed)
            continue;
        c->queued = false;
        pump(c.get());
    }
}

void ProcessorServer::reapEnded(const QString& client)
{
    std::vector<Connection*> ended;
    for (const auto& c : std::as_const(m_connections)) {
        if (!client.isEmpty() && c->client != client && c->network != client)
            continue;
        const qintptr fd = c->socket ? c->socket->socketDescriptor() : c->descriptor;
        const bool between = c->buffer.isEmpty() && !c->queued
            && (!c->socket || (c->socket->bytesAvailable() == 0 && unsent(c.get()) == 0));
        if (fd >= 0 && between && PeerEnded(fd, c->tls != nullptr))
            ended.push_back(c.get());
    }
    for (Connection* c : ended)
        drop(c);
}

bool ProcessorServer::evictUnproven()
{
    Connection* oldest = nullptr;
    for (const auto& c : std::as_const(m_connections))
        if (!c->taken && c->opened.elapsed() >= kUnprovenMs
            && (!oldest || c->opened.elapsed() > oldest->opened.elapsed()))
            oldest = c.get();
    if (oldest)
        drop(oldest);
    return oldest != nullptr;
}

void ProcessorServer::drop(Connection* c)
{
    auto held = m_connections.take(c);
    if (!held)
        return;
    c->closed = true;
    for (const QString& key : { c->client, c->network })
        if (!key.isEmpty() && --m_perClient[key] <= 0)
            m_perClient.remove(key);
    c->timer->stop();
    c->timer->disconnect(this);
    c->timer->deleteLater();
    if (c->first) {
        // Off before its descriptor closes: a notifier on a closed descriptor is warned of.
        c->first->setEnabled(false);
        c->first->disconnect(this);
        c->first->deleteLater();
        c->first = nullptr;
    }
    if (c->socket) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    } else if (c->descriptor >= 0) {
        ::close(int(c->descriptor));
        c->descriptor = -1;
    }
    // Freed after the event that dropped it: pump or a signal up the stack may hold it.
    m_dropped.push_back(std::move(held));
    if (m_dropped.size() == 1)
        QTimer::singleShot(0, this, [this] { m_dropped.clear(); });
}

QByteArray ProcessorServer::answer(const QByteArray& request, bool* taken)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(request, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return Refused(QStringLiteral("not a request"));
    const QJsonObject call = document.object();
    const QString company = call.value(u"company").toString();
    static const QRegularExpression nonceForm(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    if (!cardprocessor::IsCompanyId(company))
        return Refused(QStringLiteral("no company"));
    const QJsonValue args = call.value(u"args");
    if (!args.isArray() || args.toArray().size() > 64)
        return Refused(QStringLiteral("not a request"));
    QStringList arguments;
    for (const QJsonValue& value : args.toArray())
        arguments.append(value.toString());
    const QString method = call.value(u"method").toString();
    const QString nonce = call.value(u"nonce").toString();
    const qint64 time = qint64(call.value(u"time").toDouble());
    if (m_prefix.isEmpty() || m_suffix.isEmpty() || !nonceForm.match(nonce).hasMatch()
        || !cardprocessor::SameSign(call.value(u"sign").toString(),
            cardprocessor::RequestSign(CompanyCardKey(m_prefix, m_suffix, company), company,
                method, time, nonce, arguments)))
        return Refused(QStringLiteral("Invalid MD5"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (qAbs(now - time) > kMostClockSkewS)
        return Refused(QStringLiteral("the station's clock is %1 s off the card processor's: set "
                                      "the clocks of both computers right")
                           .arg(time - now));
    switch (m_book.takeNonce(company, nonce, time, kMostClockSkewS)) {
    case cardprocessor::NonceVerdict::New:
        break;
    case cardprocessor::NonceVerdict::Seen:
        return Refused(QStringLiteral("a request sent again"));
    case cardprocessor::NonceVerdict::TooOld:
        return Refused(QStringLiteral("the station's request is older than the card processor "
                                      "takes (its clock went back): set the clocks of both "
                                      "computers right"));
    case cardprocessor::NonceVerdict::NotRecorded:
        return Refused(QStringLiteral("the card processor cannot record the request (its record "
                                      "is busy): nothing was done; try again"));
    }
    const cardprocessor::Reply reply = m_book.handle(company, method, arguments);
    if (reply.busy)
        return Refused(QStringLiteral("the card processor's record is busy (another program "
                                      "writes it): nothing was done; try again"));
    if (taken)
        *taken = true;
    QJsonObject out { { "values", reply.values } };
    if (!reply.failure.isEmpty())
        out.insert("failure", reply.failure);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}
