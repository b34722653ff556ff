#include "cardprocessor.h"
#include "processorfixture.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace processorload {

constexpr char kBegun[] = "\0\0\0\x40{\"company\"";

// A connection from another loopback address (127.0.0.N), as a second client on the LAN
// would make one; non-blocking. -1 when refused.
int ConnectFrom(int n, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + quint32(n - 1));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd p { fd, POLLOUT, 0 };
    ::poll(&p, 1, 2000);
    return fd;
}

// The processor's resident memory, in MiB.
qint64 ResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// True when the peer closed the connection (or reset it) within ms.
bool ClosedWithin(int fd, int ms)
{
    QElapsedTimer waited;
    waited.start();
    char chunk[4096];
    while (waited.elapsed() < ms) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 200) > 0) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN))
                return true;
        }
    }
    return false;
}

// True when the processor sent something or closed: a held connection sends nothing, so
// only a refusal is answered. Waits up to ms.
bool Refused(int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll(&p, 1, ms) > 0;
}

// Fills held with the address 127.0.0.1's whole share of live connections. A probe past them
// is refused once every held one is taken; a held one refused meanwhile is made again.
bool HoldShare(std::vector<int>& held, quint16 port)
{
    constexpr int kShare = 8; // the processor's share of one address
    for (int round = 0; round < 10; ++round) {
        while (held.size() < size_t(kShare))
            held.push_back(ConnectFrom(1, port));
        const int probe = ConnectFrom(1, port);
        const bool full = probe >= 0 && Refused(probe, 5000);
        ::close(probe);
        const auto gone = std::remove_if(held.begin(), held.end(), [](int fd) {
            if (fd >= 0 && !Refused(fd, 0))
                return false;
            ::close(fd);
            return true;
        });
        const bool allLive = gone == held.end();
        held.erase(gone, held.end());
        if (full && allLive)
            return true;
    }
    return false;
}

// The office's processor under one careless or hostile client on loopback, beside a station
// that must still be served. Every loop is bounded in count and time.
class TestProcessorLoad : public QObject {
    Q_OBJECT
    ProcessorFixture processor;
    std::shared_ptr<CardTransaction> tran;

    bool stationServed()
    {
        return tran->XCLookup(processor.connection(), "1").answered;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(processor.start());
        UseOfficeProcessor("LOADOFFICE");
        tran = CreateCardTransaction(kXChargeProgId);
        QVERIFY(tran);
    }
    void cleanupTestCase()
    {
        cardprocessor::UseLocalBook(cardprocessor::VaultFile());
    }

    // Frames of length 0 sent without reading a reply: the processor stops reading that
    // client once its answers wait unread, and its memory stays bounded.
    void unreadAnswersAreBounded()
    {
        const qint64 before = ResidentMiB(processor.processId());
        const int fd = ConnectFrom(2, processor.port());
        QVERIFY(fd >= 0);
        const QByteArray frames(64 * 1024, '\0');
        qint64 sent = 0;
        QElapsedTimer took;
        took.start();
        while (sent < (20 << 20) && took.elapsed() < 15000) {
            const ssize_t wrote = ::send(fd, frames.constData(), size_t(frames.size()), MSG_NOSIGNAL);
            if (wrote > 0) {
                sent += wrote;
                continue;
            }
            if (wrote < 0 && errno != EAGAIN)
                break;
            pollfd p { fd, POLLOUT, 0 };
            ::poll(&p, 1, 100);
        }
        const qint64 during = ResidentMiB(processor.processId());
        QVERIFY(stationServed());
        qInfo("sent %lld bytes of empty frames in %lld ms; resident %lld MiB before, %lld MiB after",
            sent, took.elapsed(), before, during);
        // Its reading stopped: far less than the 20 MB offered were taken.
        QVERIFY2(sent < (20 << 20), qPrintable(QString::number(sent)));
        QVERIFY2(during - before < 64, qPrintable(QString::number(during)));
        ::close(fd);
        QVERIFY(stationServed());
    }

    // Many connections of one client, and of ten, idle, half a length or a frame begun: a
    // station's calls are all answered beside them.
    void manyConnectionsBesideAStation()
    {
        std::vector<int> held;
        for (int n = 2; n <= 11; ++n) {
            for (int i = 0; i < 10; ++i) {
                const int fd = ConnectFrom(n, processor.port());
                if (fd < 0)
                    continue;
                held.push_back(fd);
                if (i % 3 == 1)
                    ::send(fd, "\0\0", 2, MSG_NOSIGNAL); // half a length
                else if (i % 3 == 2)
                    ::send(fd, kBegun, sizeof kBegun - 1, MSG_NOSIGNAL); // a frame begun
            }
        }
        QVERIFY(held.size() >= 64);
        int answered = 0;
        for (int call = 0; call < 30; ++call)
            answered += stationServed() ? 1 : 0;
        for (const int fd : held)
            ::close(fd);
        QCOMPARE(answered, 30);
    }

    // A station past its address's share is told that nothing was done, not that the call
    // stopped before its answer.
    void aStationPastItsShareIsToldNothingWasDone()
    {
        // The station's last connection may still count while the processor has not yet
        // seen it close, and then one held connection is refused in its place.
        std::vector<int> held;
        QVERIFY(HoldShare(held, processor.port()));
        const auto record = tran->XCLookup(processor.connection(), "1");
        for (const int fd : held)
            ::close(fd);
        QVERIFY(!record.answered);
        QVERIFY2(record.result.contains("too many connections from this address: nothing was done"),
            qPrintable(record.result));
        QVERIFY(cardprocessor::LastCallNotSent());
        QTRY_VERIFY_WITH_TIMEOUT(stationServed(), 10000);
    }

    // A frame trickled a byte at a time is closed once its whole time is past.
    void aTrickledFrameIsClosed()
    {
        const int fd = ConnectFrom(12, processor.port());
        QVERIFY(fd >= 0);
        QElapsedTimer took;
        took.start();
        bool closed = false;
        const QByteArray frame = cardprocessor::Frame(QByteArray(200, ' '));
        for (int i = 0; i < frame.size() && took.elapsed() < 20000 && !closed; ++i) {
            if (::send(fd, frame.constData() + i, 1, MSG_NOSIGNAL) != 1)
                closed = true;
            else
                closed = ClosedWithin(fd, 500);
        }
        ::close(fd);
        QVERIFY(closed);
        QVERIFY2(took.elapsed() < kTrickleBoundMs, qPrintable(QString::number(took.elapsed())));
        QVERIFY(stationServed());
    }

private:
    // The frame's whole time (10 s) and a margin.
    static constexpr qint64 kTrickleBoundMs = 14000;
};

} // namespace processorload

TAVELLE_TEST_MAIN(processorload::TestProcessorLoad)
#include "tst_processorload.moc"
