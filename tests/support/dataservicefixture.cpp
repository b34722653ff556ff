/*
 * Runs the data service as a child process of the test and speaks plain HTTP to it over loopback.
 * start() turns the values set beforehand into a command line and limits for the child, then
 * learns the address and the certificate pin from the child's first two lines of output. The port
 * kept from there is what get() connects to and restart() asks for again. Company creation,
 * statement requests and the log count go through get(), one connection each, with targets signed
 * by signature().
 */
#include "dataservicefixture.h"

#include "ansi.h"
#include "installation.h"
#include "programfolder.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

namespace {

// Shared by the fixtures of this process and raised at each start, a restart too, so each start
// has its own log name.
int gStarts = 0;

} // namespace

DataServiceFixture::~DataServiceFixture()
{
    stop();
}

bool DataServiceFixture::start(const QString& dataDir, quint16 port)
{
    // QProcess does not start again while its process runs, and the old service would still hold
    // the folder and port that a restart asks for.
    stop();
    ++gStarts;
    m_dataDir = dataDir.isEmpty() ? testenv::Dir() + QStringLiteral("/dataservice-%1").arg(gStarts)
                                  : dataDir;
    m_logFile = testenv::Dir() + QStringLiteral("/dataservice-%1.log").arg(gStarts);
    QDir().mkpath(m_dataDir);
    m_process.setStandardErrorFile(m_logFile);
    // Tests take a company per case from one address: a test of the limit sets its own.
    if (!installation::Value(QStringLiteral("DataService"), QStringLiteral("NewIdsPerMinute"))
             .isValid())
        installation::SetValue(
            QStringLiteral("DataService"), QStringLiteral("NewIdsPerMinute"), 100000);
    // Plain copies, because the modifier below runs in the child between fork and exec, where
    // taking a lock or allocating memory, as Qt containers may, can hang.
    const rlim_t limit = static_cast<rlim_t>(m_descriptorLimit);
    const rlim_t space = static_cast<rlim_t>(m_addressSpaceLimit);
    cpu_set_t processors;
    CPU_ZERO(&processors);
    for (int processor : m_processors)
        CPU_SET(processor, &processors);
    // An empty mask would make sched_setaffinity fail; an empty list means the processors
    // inherited from the test.
    const bool pinned = !m_processors.isEmpty();
    m_process.setChildProcessModifier([limit, space, processors, pinned] {
        if (pinned)
            ::sched_setaffinity(0, sizeof processors, &processors);
        // Soft and hard limit are set alike, so an unprivileged service cannot raise its own limit
        // again.
        if (limit > 0) {
            const struct rlimit descriptors {
                limit, limit
            };
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
        }
        if (space > 0) {
            const struct rlimit bytes {
                space, space
            };
            ::setrlimit(RLIMIT_AS, &bytes);
        }
    });
    // Port 0 leaves the choice to the system; the port really taken comes back in the "listening
    // on" line.
    m_process.start(programfolder::Executable(QStringLiteral("dataservice")),
        QStringList { QStringLiteral("--data"), m_dataDir, QStringLiteral("--listen"),
            QStringLiteral("%1:%2")
                .arg(m_listenAddress.isEmpty() ? QStringLiteral("127.0.0.1") : m_listenAddress)
                .arg(port),
            QStringLiteral("--settings"),
            installation::File() }
            + m_extraArguments);
    if (!m_process.waitForStarted(10000)) {
        qWarning("dataservice did not start: %s", qPrintable(m_process.errorString()));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 200 ms, so that a service that exits early ends the loop at once and not
    // after the full 60 seconds. Without a line the prefix test below fails.
    while (!m_process.canReadLine() && timer.elapsed() < 60000
        && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    const QByteArray line = m_process.readLine().trimmed();
    static const QByteArray prefix = "listening on ";
    if (!line.startsWith(prefix)) {
        qWarning("dataservice did not listen (log in %s)", qPrintable(m_logFile));
        // Ends a service that runs but did not report its address; returns at once if it has
        // already exited.
        stop();
        return false;
    }
    m_host = QString::fromLatin1(line.mid(prefix.size()));
    // Its second line, written with the first (none when its certificate could not be read).
    QElapsedTimer sincePin;
    sincePin.start();
    while (!m_process.canReadLine() && sincePin.elapsed() < 10000
        && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    static const QByteArray pinLine = "certificate pin ";
    const QByteArray second = m_process.readLine().trimmed();
    // A missing or different second line only leaves the pin empty; the start still counts as
    // successful.
    m_pin = second.startsWith(pinLine) ? QString::fromLatin1(second.mid(pinLine.size())) : QString();
    m_port = static_cast<quint16>(m_host.section(QLatin1Char(':'), -1).toUInt());
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"), m_host);
    return true;
}

bool DataServiceFixture::restart()
{
    // start() overwrites ServiceHost with the service's own address, so the former value is read
    // first and put back whether or not the start succeeded.
    const QString host = installation::Setting(QStringLiteral("ServiceHost"));
    const bool started = start(m_dataDir, m_port);
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"), host);
    return started;
}

QString DataServiceFixture::createCompany()
{
    const Reply reply = get("/Kp/GtUnqCmpHsh.asp");
    if (reply.status != 200 || reply.body.isEmpty())
        return QString();
    // As the station does: the installation notice, whose signed use makes the file.
    const QString id = QString::fromLatin1(reply.body);
    get("/Kp/t4v3113qu0rv1k0n11n3/InitializeInstall.asp?id=" + reply.body
        + "&md5=" + signature(id).toLatin1());
    return id;
}

void DataServiceFixture::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The service has 15 seconds to end by itself after SIGTERM; SIGKILL follows only then.
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The system's kill is called with :: because this method hides it. The wait lets QProcess notice
// the end, so that isRunning() and a following start() see a stopped process.
void DataServiceFixture::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(5000);
}

// Reads until the service closes the connection, as the request asks it to, for 60 seconds at
// most. A failed connection or an incomplete head leaves status 0.
DataServiceFixture::Reply DataServiceFixture::get(const QByteArray& target) const
{
    Reply reply;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(5000))
        return reply;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: " + m_host.toLatin1()
        + "\r\nConnection: close\r\n\r\n");
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        // A second without data is no end while the connection stands: a slow statement may still
        // be running.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(1000)) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        data += socket.readAll();
    }
    data += socket.readAll();
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (!data.startsWith("HTTP/1.") || end < 0)
        return reply;
    bool chunked = false;
    for (const QByteArray& line : data.left(end).split('\n')) {
        if (line.toLower().startsWith("content-type:"))
            reply.contentType = line.mid(13).trimmed();
        chunked = chunked || line.toLower().trimmed() == "transfer-encoding: chunked";
    }
    if (!chunked) {
        // In "HTTP/1.1 200 OK" the three characters from index 9 are the status.
        reply.status = data.mid(9, 3).toInt();
        reply.body = data.mid(end + 4);
        return reply;
    }
    // A long read's reply in chunks; one cut off before its last chunk is no reply.
    for (qsizetype at = end + 4;;) {
        // Each round reads a size line in hexadecimal. For "5\r\nhello\r\n" at 0, line is 1, the
        // bytes start at 3 and the next size line is at 1 + 2 + 5 + 2 = 10.
        const qsizetype line = data.indexOf("\r\n", at);
        bool ok = false;
        const qsizetype size = line < 0 ? -1 : data.mid(at, line - at).toLongLong(&ok, 16);
        // The chunk's bytes and the line end after them must both have come; status 0 then marks
        // the cut reply.
        if (!ok || size < 0 || data.size() < line + 2 + size + 2)
            return { 0, reply.contentType, {} };
        if (size == 0)
            break;
        reply.body += data.mid(line + 2, size);
        at = line + 2 + size + 2;
    }
    reply.status = data.mid(9, 3).toInt();
    return reply;
}

QString DataServiceFixture::signature(const QString& id)
{
    // The digest is taken over the encoded bytes, so prefix, id and suffix are joined as text and
    // encoded once.
    const QByteArray text = ansi::Encode(installation::Setting(QStringLiteral("SignaturePrefix"))
        + id + installation::Setting(QStringLiteral("SignatureSuffix")));
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QByteArray DataServiceFixture::statementTarget(
    const QString& id, const QByteArray& action, const QString& sql)
{
    // The statement is encoded first and escaped after, so the escapes stand for Windows-1252
    // bytes, and an & or = inside the SQL cannot split the query.
    return "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=" + ansi::Encode(id)
        + "&md5=" + signature(id).toLatin1() + "&axn=" + action
        + "&q=" + ansi::Encode(sql).toPercentEncoding();
}

QByteArray DataServiceFixture::validateTarget(const QString& id)
{
    return "/Kp/t4v3113qu0rv1k0n11n3/ValidateInstanceID.asp?id=" + id.toLatin1()
        + "&md5=" + signature(id).toLatin1();
}

QByteArray DataServiceFixture::request(
    const QString& id, const QByteArray& action, const QString& sql) const
{
    return get(statementTarget(id, action, sql)).body;
}

int DataServiceFixture::loggedRequests(const QString& id, const char* action) const
{
    // A request's line is written a moment after its reply, by the log's own thread; but
    // it takes its place in the log before the reply leaves, so a request of the fixture's
    // own, once logged, shows every line of a reply received before it.
    if (isRunning()) {
        // A new mark id for each call, so that the line of an earlier call cannot end the wait.
        static int marks = 0;
        const QString markId = QStringLiteral("logmark%1").arg(++marks);
        const QByteArray logged = " id=" + markId.toLatin1() + ' ';
        // Without a reply to the mark there is nothing to wait for, and the log is counted as it
        // stands.
        if (get(statementTarget(markId, "SIN", "SELECT 1")).status != 0) {
            QElapsedTimer waited;
            waited.start();
            while (!testenv::ReadFile(m_logFile).contains(logged) && waited.elapsed() < 30000)
                QThread::msleep(2);
        }
    }
    QFile log(m_logFile);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    // The spaces bound both values: id 12 does not match a line of id 123.
    const QByteArray mark = " id=" + id.toLatin1() + ' ' + action + ' ';
    return static_cast<int>(log.readAll().count(mark));
}
