#include "stationprocess.h"

#include "dataservicefixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

StationProcess::~StationProcess()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

bool StationProcess::start(const DataServiceFixture& service, const QString& company)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(),
        testenv::SelfArguments() << "--station" << service.host() << company);
    return m_process.waitForStarted(10000);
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
    while (!m_process.canReadLine() && waited.elapsed() < 60000
        && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed()
                                   : QStringLiteral("no answer from the station");
}
