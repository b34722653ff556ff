/*
 * Runs the cardservice program and talks to it over a socket or through its data folder. The
 * folder and port found at the first start are kept in the members, so a later start() resumes on
 * the same data and address. The free functions at the end sign requests with a company's card key
 * and direct this process's own card calls to the office.
 */
#include "processorfixture.h"

#include "cardprocessor.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "signature.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QUuid>
#include <QTcpSocket>
#include <QtEndian>

#include <signal.h>

namespace {
// Numbers the data folders, so that several fixtures in one test process don't share one.
int gStarts = 0;
}

ProcessorFixture::~ProcessorFixture()
{
    stop();
}

QString ProcessorFixture::Host() const
{
    return m_listenAddress.isEmpty() ? QStringLiteral("127.0.0.1") : m_listenAddress;
}

bool ProcessorFixture::start()
{
    // A running server is ended first, as the new one takes over its folder and port.
    stop();
    if (m_dataDir.isEmpty())
        m_dataDir = testenv::Dir() + QStringLiteral("/cardservice-%1").arg(++gStarts);
    const QByteArray line = StartServerProcess(m_process,
        programfolder::Executable(QStringLiteral("cardservice")),
        { QStringLiteral("--data"), m_dataDir, QStringLiteral("--listen"),
            QStringLiteral("%1:%2").arg(Host()).arg(m_port), QStringLiteral("--settings"),
            installation::File() },
        "cardservice");
    static const QByteArray prefix = "listening on ";
    if (!line.startsWith(prefix)) {
        stop();
        return false;
    }
    m_port = static_cast<quint16>(line.mid(line.lastIndexOf(':') + 1).toUInt());
    return true;
}

void ProcessorFixture::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        kill();
}

void ProcessorFixture::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(10000);
}

QString ProcessorFixture::connection() const
{
    return QStringLiteral("IP|%1|%2").arg(Host()).arg(m_port);
}

QByteArray ProcessorFixture::exchange(const QByteArray& body) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(cardprocessor::Frame(body));
    QByteArray reply;
    // The second condition picks up bytes that are already buffered when the wait itself fails,
    // for instance because the peer closed.
    while (socket.waitForReadyRead(10000) || socket.bytesAvailable() > 0) {
        reply += socket.readAll();
        // A reply starts with its body's length in four big-endian bytes: 00 00 00 05 means
        // waiting for nine bytes and returning the last five.
        if (reply.size() >= 4 && reply.size() >= 4 + qFromBigEndian<quint32>(reply.constData()))
            return reply.mid(4);
    }
    return {};
}

QString ProcessorFixture::fingerprint() const
{
    QFile file(m_dataDir + QStringLiteral("/processor.crt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(
        QSslCertificate(file.readAll()).digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

int ProcessorFixture::runOnFolder(const QStringList& arguments, QByteArray& output) const
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(programfolder::Executable(QStringLiteral("cardservice")),
        QStringList { QStringLiteral("--data"), m_dataDir } + arguments);
    // -1 stands for a timeout as well as a crash; after a timeout output is left as the caller
    // passed it.
    if (!run.waitForFinished(20000)) {
        run.kill();
        run.waitForFinished();
        return -1;
    }
    output = run.readAll();
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

QByteArray SignedRequest(const QString& company, const QString& method, const QStringList& args,
    qint64 time, const QString& nonce)
{
    const qint64 at = time != 0 ? time : QDateTime::currentSecsSinceEpoch();
    // A UUID's 16 bytes give a nonce of 32 hex digits. The signature below must cover the same
    // nonce and time that the JSON carries.
    const QString once = !nonce.isEmpty() ? nonce
                                          : QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    return QJsonDocument(QJsonObject { { "company", company }, { "time", double(at) },
                             { "nonce", once },
                             { "sign",
                                 cardprocessor::RequestSign(CompanyCardKey(company),
                                     company, method, at, once, args) },
                             { "method", method }, { "args", QJsonArray::fromStringList(args) } })
        .toJson(QJsonDocument::Compact);
}

void UseOfficeProcessor(const QString& company)
{
    cardprocessor::UseLocalBook({});
    // The company is captured by value because the source is called after this function has
    // returned; the key is worked out at each call.
    cardprocessor::SetOfficeSource([company] {
        return cardprocessor::Office { company, CompanyCardKey(company) };
    });
}
