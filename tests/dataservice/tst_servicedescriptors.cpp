#include "dataservicefixture.h"
#include "installation.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDescriptorLimit = 64;

// The service's CPU time so far (user and system), in seconds.
double CpuSeconds(qint64 pid)
{
    const QByteArray stat = testenv::ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The fields after the program's name, which may hold blanks, in parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// The descriptors the service holds open.
int OpenDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// Waits until the service has closed the connections its clients closed: its count of
// open descriptors stays the same for half a second.
bool DescriptorsSettled(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    int last = OpenDescriptors(pid);
    int steady = 0;
    while (timer.elapsed() < 15000) {
        QTest::qWait(100);
        const int now = OpenDescriptors(pid);
        steady = now == last ? steady + 1 : 0;
        last = now;
        if (steady >= 5)
            return true;
    }
    return false;
}

// One request on a connection that stays open afterwards; true when the whole reply came
// within the time a loaded machine needs.
bool AnsweredKeptAlive(QTcpSocket& socket, quint16 port, const QByteArray& target, QByteArray* body)
{
    if (socket.state() != QAbstractSocket::ConnectedState) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(10000))
            return false;
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            const qsizetype at = data.toLower().indexOf("content-length:");
            const int length = at < 0
                ? -1
                : data.mid(at + 15, data.indexOf('\r', at) - at - 15).trimmed().toInt();
            if (length >= 0 && data.size() >= end + 4 + length) {
                *body = data.mid(end + 4, length);
                return data.startsWith("HTTP/1.1 200");
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(100);
    }
    return false;
}

} // namespace

// The service at its descriptor limit: it keeps answering by closing the connections kept
// alive for nothing, and waits for descriptors without spinning a core.
class TestServiceDescriptors : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QByteArray m_target;

    int exhaustedLines() const
    {
        return int(
            testenv::ReadFile(m_service.logFile()).count("connections waiting for a request"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "Threads", 2);
        m_service.setDescriptorLimit(kDescriptorLimit);
        QVERIFY(m_service.start());
        const QString id = m_service.createCompany();
        QVERIFY(!id.isEmpty());
        m_target = DataServiceFixture::validateTarget(id);
    }

    // Far more kept-alive clients than descriptors: each new one is answered, because the
    // idle ones give theirs back.
    void idleKeptAliveConnectionsGiveWay()
    {
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < 3 * kDescriptorLimit; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            QByteArray body;
            QVERIFY2(AnsweredKeptAlive(*clients.back(), m_service.port(), m_target, &body),
                qPrintable(QStringLiteral("client %1 was not answered").arg(i)));
            QCOMPARE(body, QByteArray("True"));
        }
        QVERIFY(exhaustedLines() >= 1);
    }

    // Connections that hold their descriptors without a request: the service logs it once,
    // gives the silent ones' descriptors to the waiting request at once, and spends almost
    // no CPU time on it.
    void exhaustedAndFreedAgain()
    {
        // The clients of the case before must be gone first: a descriptor the service
        // frees while this case waits would let the waiting request in.
        QVERIFY(DescriptorsSettled(m_service.processId()));
        const int linesBefore = exhaustedLines();
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        QElapsedTimer timer;
        timer.start();
        while (exhaustedLines() == linesBefore && timer.elapsed() < 15000) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QStringLiteral("127.0.0.1"), m_service.port());
            QVERIFY(silent.back()->waitForConnected(10000));
            if (silent.size() > 2 * kDescriptorLimit)
                QTest::qWait(50); // the service is still accepting the ones before
        }
        QVERIFY2(exhaustedLines() > linesBefore, "the service never ran out of descriptors");
        const int linesAtTheLimit = exhaustedLines();

        QTcpSocket waiting;
        const double before = CpuSeconds(m_service.processId());
        timer.restart();
        QByteArray body;
        QVERIFY2(AnsweredKeptAlive(waiting, m_service.port(), m_target, &body),
            "the waiting request was not answered");
        QCOMPARE(body, QByteArray("True"));
        QVERIFY2(timer.elapsed() < 1000,
            qPrintable(QStringLiteral("answered after %1 ms").arg(timer.elapsed())));
        // The CPU time is measured over one second with the silent ones still there.
        while (timer.elapsed() < 1000)
            QTest::qWait(50);
        const double spent = CpuSeconds(m_service.processId()) - before;
        QVERIFY2(before >= 0 && spent < 0.25,
            qPrintable(QStringLiteral("%1 s of CPU time in one second of waiting").arg(spent)));
        QCOMPARE(exhaustedLines(), linesAtTheLimit); // once, not at every retry
        silent.clear();
    }
};

TAVELLE_TEST_MAIN(TestServiceDescriptors)
#include "tst_servicedescriptors.moc"
