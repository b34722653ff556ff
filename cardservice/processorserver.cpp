#include "processorserver.h"

#include "signature.h"

#include <QDateTime>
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
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray Refused(const QString& why)
{
    return QJsonDocument(QJsonObject { { "refused", why } }).toJson(QJsonDocument::Compact);
}

// The peer of an accepted descriptor: its address key (an IPv6 client's /64) and whether
// it is this computer.
bool PeerOf(qintptr descriptor, QString& client, bool& loopback)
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
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR bytes = address.toIPv6Address();
        std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
        client = QHostAddress(bytes).toString() + QStringLiteral("/64");
    } else {
        client = address.toString();
    }
    return true;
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
    QTcpSocket* socket = nullptr;
    QSslSocket* tls = nullptr; // the socket, when it speaks TLS
    QSocketNotifier* first = nullptr; // waiting for the first byte, before the socket is made
    qintptr descriptor = -1;
    QTimer* timer = nullptr;
    QByteArray buffer;
    bool paused = false; // answers not read: no request is read until they are
    bool ended = false; // the peer sent all it will (a half-close)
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
    for (const auto& c : std::as_const(m_connections))
        if (!c->socket && c->descriptor >= 0)
            ::close(int(c->descriptor));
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
    bool loopback = false;
    // Past the whole count or the address's share: closed at once, so that one client
    // cannot hold every station out. The station is told which.
    const bool known = PeerOf(descriptor, client, loopback);
    const QString why = !known ? QStringLiteral("cannot tell the station's address")
        : m_perClient.value(client) >= kMostPerAddress
        ? QStringLiteral("has too many connections from this address")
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
    auto c = std::make_shared<Connection>();
    c->client = client;
    c->descriptor = descriptor;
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
            connect(socket, &QSslSocket::encrypted, this, [this, key] { arm(key, kIdleMs); });
            socket->startServerEncryption();
            return;
        }
        if (!loopback) {
            // A plain frame from another computer could be read and sent again on the way.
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
    c->timer->start(ms);
}

void ProcessorServer::pump(Connection* c)
{
    QTcpSocket* socket = c->socket;
    if (!socket || !m_connections.contains(c))
        return;
    if (c->tls && !c->tls->isEncrypted())
        return;
    if (c->paused) {
        if (unsent(c) > kMostUnsentBytes / 2)
            return;
        c->paused = false;
    }
    for (;;) {
        // Only what the current frame still lacks is read: the rest waits in the socket,
        // and past its buffer in the peer's.
        qint64 wanted = 4 - c->buffer.size();
        if (c->buffer.size() >= 4)
            wanted = 4 + qint64(qFromBigEndian<quint32>(c->buffer.constData())) - c->buffer.size();
        if (c->buffer.size() >= 4 && wanted + c->buffer.size() - 4 > kMostRequestBytes) {
            socket->write(cardprocessor::Frame(Refused(QStringLiteral("request too large"))));
            socket->disconnectFromHost();
            c->buffer.clear();
            arm(c, kFrameMs);
            return;
        }
        if (wanted > 0) {
            const QByteArray got = socket->read(wanted);
            if (!got.isEmpty() && c->buffer.isEmpty())
                arm(c, kFrameMs); // a frame's whole time runs from its first byte
            c->buffer.append(got);
            if (got.size() < wanted)
                break;
            continue;
        }
        const qint64 length = qFromBigEndian<quint32>(c->buffer.constData());
        const QByteArray request = c->buffer.mid(4, length);
        c->buffer.clear();
        socket->write(cardprocessor::Frame(answer(request)));
        // Handed to the system at once: a client that half-closes after its request would
        // otherwise have the answer dropped with the socket Qt closes at the end of input.
        socket->flush();
        arm(c, kIdleMs);
        if (unsent(c) > kMostUnsentBytes) {
            // Not read by its client: nothing more is read from it until it is.
            c->paused = true;
            return;
        }
    }
    if (c->ended && socket->bytesAvailable() == 0) {
        // The peer sends nothing more: its answers go out, then the connection closes.
        socket->disconnectFromHost();
    }
}

void ProcessorServer::drop(Connection* c)
{
    const auto held = m_connections.take(c);
    if (!held)
        return;
    if (--m_perClient[c->client] <= 0)
        m_perClient.remove(c->client);
    c->timer->stop();
    c->timer->deleteLater();
    if (c->first)
        c->first->deleteLater();
    if (c->socket) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    } else if (c->descriptor >= 0) {
        ::close(int(c->descriptor));
    }
}

QByteArray ProcessorServer::answer(const QByteArray& request)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(request, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return Refused(QStringLiteral("not a request"));
    const QJsonObject call = document.object();
    static const QRegularExpression companyForm(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    static const QRegularExpression nonceForm(QStringLiteral("^[0-9a-f]{32}$"));
    const QString company = call.value(u"company").toString();
    if (!companyForm.match(company).hasMatch())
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
    const std::optional<bool> fresh = m_book.takeNonce(company, nonce, now, kMostClockSkewS);
    if (!fresh)
        return Refused(QStringLiteral("the card processor cannot record the request: nothing was "
                                      "done; try again"));
    if (!*fresh)
        return Refused(QStringLiteral("a request sent again"));
    const cardprocessor::Reply reply = m_book.handle(company, method, arguments);
    QJsonObject out { { "values", reply.values } };
    if (!reply.failure.isEmpty())
        out.insert("failure", reply.failure);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}
