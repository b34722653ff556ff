#include "dataservicefixture.h"
#include "installation.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCrowdLimit = 256;

int ConnectNonBlocking(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Clients that hold connections without ever finishing a request, on a thread of their
// own: silent ones send nothing; slow ones send a request a byte at a time, and each one
// the service closes connects again at once.
class Crowd {
public:
    Crowd(quint16 port, int size, QByteArray dribble)
        : m_port(port), m_dribble(std::move(dribble)), m_fds(static_cast<std::size_t>(size), -1),
          m_sent(static_cast<std::size_t>(size), 0)
    {
        for (int& fd : m_fds)
            fd = ConnectNonBlocking(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~Crowd()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    int reconnects() const { return m_reconnects; }

private:
    void run()
    {
        while (!m_stop) {
            for (std::size_t i = 0; i < m_fds.size(); ++i) {
                char buffer[4096];
                const ssize_t got = m_fds[i] < 0 ? 0 : ::recv(m_fds[i], buffer, sizeof buffer, 0);
                const bool closed = got == 0
                    || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN
                        && errno != EINPROGRESS);
                if (closed) {
                    if (m_fds[i] >= 0)
                        ::close(m_fds[i]);
                    m_fds[i] = ConnectNonBlocking(m_port);
                    m_sent[i] = 0;
                    ++m_reconnects;
                    continue;
                }
                if (!m_dribble.isEmpty() && m_sent[i] + 1 < m_dribble.size()
                    && ::send(m_fds[i], m_dribble.constData() + m_sent[i], 1, MSG_NOSIGNAL) == 1)
                    ++m_sent[i];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    const quint16 m_port;
    const QByteArray m_dribble;
    std::vector<int> m_fds;
    std::vector<qsizetype> m_sent;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_reconnects { 0 };
    std::thread m_thread;
};

// How long a station's probe took to be answered whole, in ms; -1 when it was not.
qint64 ProbeMs(quint16 port, const QByteArray& target, const QByteArray& expected)
{
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(10000))
        return -1;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray data;
    while (timer.elapsed() < 10000 && !data.endsWith("\r\n\r\n" + expected)) {
        if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        data += socket.readAll();
    }
    return data.endsWith("\r\n\r\n" + expected) ? timer.elapsed() : -1;
}

} // namespace

// Clients that take the service's descriptors without finishing a request: the stations'
// requests are still answered at once.
class TestServiceCrowd : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QByteArray m_probe;

    // Waits until the crowd holds the service's descriptors up to its reserve.
    bool atTheLimit() const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const int open = int(QDir(QStringLiteral("/proc/%1/fd").arg(m_service.processId()))
                                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                     .size());
            if (open >= kCrowdLimit - kCrowdLimit / 16)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    void probesAnswered(int count)
    {
        for (int i = 0; i < count; ++i) {
            const qint64 ms = ProbeMs(m_service.port(), m_probe, "True");
            QVERIFY2(ms >= 0 && ms < 1000,
                qPrintable(QStringLiteral("probe %1 answered after %2 ms").arg(i).arg(ms)));
            QTest::qWait(100);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "Threads", 2);
        m_service.setDescriptorLimit(kCrowdLimit);
        QVERIFY(m_service.start());
        const QString id = m_service.createCompany();
        QVERIFY(!id.isEmpty());
        m_probe = DataServiceFixture::validateTarget(id);
    }

    void probeBesideSilentConnections()
    {
        Crowd silent(m_service.port(), 2 * kCrowdLimit, {});
        QVERIFY2(atTheLimit(), "the silent ones never reached the limit");
        probesAnswered(5);
    }

    // A slowloris on the drivers' answer page that connects again whenever it is closed.
    void probeBesideReconnectingSlowRequests()
    {
        Crowd slow(m_service.port(), 2 * kCrowdLimit,
            "GET /kp/Confirm_Status.asp?i=X&r=101&a=Accept&st=OK HTTP/1.1\r\nHost: "
            "127.0.0.1\r\nX-Padding: " + QByteArray(200, 'p') + "\r\n\r\n");
        QVERIFY2(atTheLimit(), "the slow ones never reached the limit");
        probesAnswered(15);
        QVERIFY(slow.reconnects() > 0);
        QVERIFY(m_service.isRunning());
    }
};

TAVELLE_TEST_MAIN(TestServiceCrowd)
#include "tst_servicecrowd.moc"
