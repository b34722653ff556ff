#include "processorserver.h"

#include "modMD5.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace {

QByteArray Refused(const char* why)
{
    return QJsonDocument(QJsonObject { { "refused", QString::fromLatin1(why) } })
        .toJson(QJsonDocument::Compact);
}

} // namespace

ProcessorServer::ProcessorServer(
    const QString& dataDir, QString signaturePrefix, QString signatureSuffix)
    : m_book(dataDir + QStringLiteral("/CardProcessor.db"))
    , m_prefix(std::move(signaturePrefix))
    , m_suffix(std::move(signatureSuffix))
{
    m_server.setMaxPendingConnections(kMostConnections);
    connect(&m_server, &QTcpServer::newConnection, this, &ProcessorServer::accept);
}

bool ProcessorServer::listen(const QHostAddress& address, quint16 port)
{
    return m_book.open(m_error) && m_server.listen(address, port);
}

void ProcessorServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_received.size() >= kMostConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_received.insert(socket, {});
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kIdleMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
            idle->start(kIdleMs);
            read(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
    }
}

void ProcessorServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_received[socket];
    buffer.append(socket->readAll());
    while (buffer.size() >= 4) {
        const qint64 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > kMostRequestBytes) {
            socket->write(cardprocessor::Frame(Refused("request too large")));
            socket->disconnectFromHost();
            buffer.clear();
            return;
        }
        if (buffer.size() < length + 4)
            return;
        const QByteArray request = buffer.mid(4, length);
        buffer.remove(0, length + 4);
        socket->write(cardprocessor::Frame(answer(request)));
    }
}

QByteArray ProcessorServer::answer(const QByteArray& request)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(request, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return Refused("not a request");
    const QJsonObject call = document.object();
    static const QRegularExpression companyForm(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    const QString company = call.value(u"company").toString();
    if (!companyForm.match(company).hasMatch())
        return Refused("no company");
    const QString expected = RequestSignatureWith(m_prefix, company, m_suffix);
    if (m_prefix.isEmpty() || m_suffix.isEmpty()
        || call.value(u"md5").toString().compare(expected, Qt::CaseInsensitive) != 0)
        return Refused("Invalid MD5");
    const QJsonValue args = call.value(u"args");
    if (!args.isArray() || args.toArray().size() > 64)
        return Refused("not a request");
    QStringList arguments;
    for (const QJsonValue& value : args.toArray())
        arguments.append(value.toString());
    const cardprocessor::Reply reply
        = m_book.handle(company, call.value(u"method").toString(), arguments);
    QJsonObject out { { "values", reply.values } };
    if (!reply.failure.isEmpty())
        out.insert("failure", reply.failure);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}
