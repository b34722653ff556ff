/*
 * Runs a second copy of the test program as a child and talks to it over its standard input and
 * output, one line each way. A command is sent, then its answer is read before the next, since
 * answers carry no mark of the command they belong to. The held write adds a file barrier on top,
 * so that the child's write falls at a chosen request of this process.
 */
#include "stationprocess.h"

#include "dataservicefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <signal.h>

StationProcess::~StationProcess()
{
    // The end of its input makes ServeStation return, so the station normally exits by itself; the
    // kill is for one that hangs.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

bool StationProcess::start(const DataServiceFixture& service, const QString& company)
{
    return start(service.host(), company);
}

bool StationProcess::start(const QString& host, const QString& company)
{
    // Does nothing on a first start; later it ends the running station, as a QProcess cannot start
    // while it runs.
    kill();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(),
        testenv::SelfArguments() << "--station" << host << company);
    return m_process.waitForStarted(10000);
}

void StationProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(10000);
    // What it answered before it died is no answer to the next one's commands.
    m_process.readAll();
}

void StationProcess::send(const QString& command)
{
    // QProcess would otherwise hold the bytes until its next wait.
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten(10000);
}

QString StationProcess::answer()
{
    QElapsedTimer waited;
    waited.start();
    // Waits in short slices, so a station that dies ends the wait early instead of using up the
    // minute.
    while (!m_process.canReadLine() && waited.elapsed() < 60000
        && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed()
                                   : QStringLiteral("no answer from the station");
}

QString StationProcess::answerServing()
{
    QElapsedTimer waited;
    waited.start();
    while (!m_process.canReadLine() && waited.elapsed() < 60000
        && m_process.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_process.waitForReadyRead(20);
    }
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed()
                                   : QStringLiteral("no answer from the station");
}

HeldWrite StationWriteBeforeRequest(FaultProxy& proxy, StationProcess& station, int k,
    const QString& id, const QString& command, const std::function<void()>& here,
    FaultProxy::Point point, qint64 killPid)
{
    // A new folder each round, as a go or done file left from an earlier one would open the
    // barrier at once.
    static int held = 0;
    const QString dir = testenv::Dir() + QStringLiteral("/held-%1").arg(++held);
    QDir().mkpath(dir);
    station.send(command + QLatin1Char(' ') + dir);
    proxy.otherFirstAt(k, [dir] { LetStationWrite(dir); }, id, {}, point, killPid);
    here();
    HeldWrite write;
    write.first = proxy.failed();
    proxy.disarm();
    // With k = 3 and only two requests from here, the station still waits for its go file, and
    // answer() would wait with it.
    if (!write.first)
        LetStationWrite(dir);
    write.answer = station.answer();
    return write;
}
