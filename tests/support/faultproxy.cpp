/*
 * Relays requests from loopback clients to the data service and breaks the chosen ones. An
 * acceptor thread gives each connection a thread of its own, where serve() reads the request,
 * decides under the mutex whether it meets a fault, and then forwards it, drops it or withholds
 * the reply. The test's thread arms faults and reads their outcome through the same State, under
 * the same mutex. start() points ServiceHost at the proxy; the destructor points it back, ends the
 * acceptor and then waits for the connections still served.
 */
#include "faultproxy.h"

#include "dataservicefixture.h"
#include "installation.h"

#include <QSet>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A connection's or a reply's wait; far beyond a loaded machine's.
constexpr int kProxyWaitMs = 120000;

// Owns a descriptor, -1 for none, and closes it at the end of its scope. Each return in serve()
// thus closes the client's connection, which is how a dropped request or a lost reply looks to the
// client. Copying is deleted, since two owners would close the same number twice.
class ProxySocket {
public:
    explicit ProxySocket(int fd = -1) : fd(fd) { }
    ~ProxySocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ProxySocket(const ProxySocket&) = delete;
    ProxySocket& operator=(const ProxySocket&) = delete;
    int fd;
};

// Waits for fd to be readable, polling stopping every 50 ms.
bool ProxyWaitReadable(int fd, const std::atomic<bool>& stopping)
{
    // At most 120000 / 50 = 2400 polls. False stands alike for a timeout, an error and a stopping
    // proxy.
    for (int waited = 0; waited < kProxyWaitMs && !stopping; waited += 50) {
        pollfd p { fd, POLLIN, 0 };
        const int n = ::poll(&p, 1, 50);
        // A hangup or error on the descriptor also counts as ready; the recv or accept that
        // follows meets it.
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// Sends all bytes, since one send may take only a part. MSG_NOSIGNAL turns a peer that has gone
// into a false result; otherwise SIGPIPE could end the test process.
bool ProxySend(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
            MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Reads until the head's end and, when it names one, the body's length; or to the close.
QByteArray ProxyRead(int fd, const std::atomic<bool>& stopping, bool untilClose)
{
    QByteArray data;
    qsizetype whole = -1; // known once the head has come, unless it is to the close
    bool headRead = false;
    char buffer[65536];
    // While whole is -1 the loop runs to the close, as for a chunked reply, which names no length.
    while (whole < 0 || data.size() < whole) {
        if (!ProxyWaitReadable(fd, stopping))
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, n);
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (headRead || end < 0)
            continue;
        headRead = true;
        if (!untilClose)
            break; // a request: its head is all (GET)
        // A head ending at 100 with a length of 20 makes whole 100 + 4 + 20 = 124, counted from
        // the first byte of the reply.
        for (const QByteArray& line : data.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                whole = end + 4 + line.mid(15).trimmed().toLongLong();
    }
    // Whatever came before a close, timeout or error is returned too, so a caller that needs a
    // whole head looks for its end.
    return data;
}

// From "/a?id=7&axn=SEL" the name "axn" gives "SEL". A missing name and an empty value both give
// an empty result.
QByteArray ProxyQueryValue(const QByteArray& target, const QByteArray& name)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray& pair : target.mid(mark + 1).split('&'))
        if (pair.startsWith(name + '='))
            return QByteArray::fromPercentEncoding(pair.mid(name.size() + 1));
    return {};
}

// The request's head with "Connection: close" in place of the client's own.
QByteArray ProxyClosingHead(const QByteArray& head)
{
    // Without the close, a reply that names no length would keep ProxyRead waiting until its time
    // is up.
    QByteArray out;
    const qsizetype end = head.indexOf("\r\n\r\n");
    for (const QByteArray& line : head.left(end).split('\n')) {
        if (line.toLower().startsWith("connection:"))
            continue;
        // Splitting at the line feed leaves the carriage return on each line but the last, whose
        // own was cut off with the head's end.
        out += line.endsWith('\r') ? line + '\n' : line + "\r\n";
    }
    return out + "Connection: close\r\n\r\n" + head.mid(end + 4);
}

} // namespace

struct FaultProxy::State {
    // Held by reference: the fixture must outlive the proxy, and its port is asked for at each
    // request.
    const DataServiceFixture& service;
    quint16 port = 0;
    ProxySocket listener;
    std::atomic<bool> stopping { false };
    std::thread acceptor;
    std::mutex mutex;
    std::condition_variable ended;
    int connections = 0; // serving, under mutex
    // The armed fault, under mutex.
    int k = 0;
    Point point = Point::AfterReply;
    qint64 killPid = 0;
    QByteArray id;
    QByteArray action;
    // Goes on counting after the k-th request, until the next failAt() or disarm() sets it to 0.
    int seen = 0;
    bool failed = false;
    std::function<void()> other;
    QStringList losing; // loseReplies' texts not met yet, under mutex
    QSet<QByteArray> lostUnits; // the ids of the units lost whole, under mutex
    QString formerHost; // ServiceHost before start

    explicit State(const DataServiceFixture& service) : service(service) { }
    bool LosesReply(const QByteArray& target); // under mutex
    void accept();
    void serve(int fd);
};

void FaultProxy::State::accept()
{
    while (!stopping) {
        if (!ProxyWaitReadable(listener.fd, stopping))
            continue;
        const int fd = ::accept(listener.fd, nullptr, nullptr);
        if (fd < 0)
            continue;
        {
            // Counted before the thread exists. Counted inside it, the destructor could find 0
            // while a connection was about to begin.
            std::lock_guard lock(mutex);
            ++connections;
        }
        std::thread([this, fd] {
            serve(fd);
            // The notice is given under the lock, so the destructor cannot wake and free State
            // before notify_all has returned.
            std::lock_guard lock(mutex);
            if (--connections == 0)
                ended.notify_all();
        }).detach();
    }
}

bool FaultProxy::State::LosesReply(const QByteArray& target)
{
    // A unit already lost is recognised first, and uses up no text.
    const QByteArray unit = ProxyQueryValue(target, "uid");
    if (!unit.isEmpty() && lostUnits.contains(unit))
        return true;
    // Only the first text left is compared: with "A" and "B" waiting, a request that holds just
    // "B" passes and uses up nothing.
    if (losing.isEmpty() || !QString::fromUtf8(QByteArray::fromPercentEncoding(target)).contains(losing.first()))
        return false;
    losing.removeFirst();
    if (!unit.isEmpty())
        lostUnits.insert(unit);
    return true;
}

void FaultProxy::State::serve(int fd)
{
    ProxySocket client(fd);
    const QByteArray head = ProxyRead(client.fd, stopping, false);
    if (head.indexOf("\r\n\r\n") < 0)
        return;
    // The second word of the request line: "GET /a?id=7 HTTP/1.1" gives "/a?id=7". value() gives
    // an empty target where there is no second word.
    const QByteArray target = head.left(head.indexOf('\r')).split(' ').value(1);
    bool fault = false;
    Point at = Point::AfterReply;
    qint64 pid = 0;
    std::function<void()> other;
    {
        // The fault is copied out under the lock and carried out without it, since the other
        // station's action and the wait for the service may take long and send requests through
        // this proxy themselves.
        std::lock_guard lock(mutex);
        const bool statement = target.contains("_5q1.asp?");
        // The count stands last in the condition, so only matching statement requests raise it.
        // With k = 3 the first two pass, the third meets the fault, and the fourth passes again.
        if (k > 0 && statement && (id.isEmpty() || ProxyQueryValue(target, "id") == id)
            && (action.isEmpty() || ProxyQueryValue(target, "axn") == action) && ++seen == k) {
            fault = true;
            failed = true;
            at = point;
            pid = killPid;
            other = this->other;
        }
        // Asked even when the armed fault was met. If both apply, the reply is lost and the armed
        // process is still killed.
        if (statement && LosesReply(target)) {
            fault = true;
            at = Point::ReplyLost;
        }
    }
    // The request goes on after the other station: to its fault, if one was armed with it.
    if (other)
        other();
    // A pid of 0 must not reach kill, which would signal the test's own process group.
    const auto killThere = [pid] {
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    };
    if (fault && at == Point::BeforeService) {
        killThere();
        return;
    }
    ProxySocket upstream(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(service.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With the service down the client's connection closes without a byte, as for a lost reply.
    if (::connect(upstream.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || !ProxySend(upstream.fd, ProxyClosingHead(head)))
        return;
    // The reply is read before the fault acts, so a service killed at ReplyLost has normally
    // answered by then.
    const QByteArray reply = ProxyRead(upstream.fd, stopping, true);
    if (fault && at == Point::ReplyLost) {
        killThere();
        return;
    }
    ProxySend(client.fd, reply);
    if (fault)
        killThere();
}

FaultProxy::FaultProxy(const DataServiceFixture& service) : m_state(std::make_unique<State>(service))
{
}

FaultProxy::~FaultProxy()
{
    // The acceptor is joinable only after a successful start(), and only then was ServiceHost
    // changed.
    if (m_state->acceptor.joinable())
        installation::SetValue(
            QStringLiteral("Installation"), QStringLiteral("ServiceHost"), m_state->formerHost);
    m_state->stopping = true;
    if (m_state->acceptor.joinable())
        m_state->acceptor.join();
    // No connection starts once the acceptor has gone; the others see stopping.
    std::unique_lock lock(m_state->mutex);
    // The connection threads are detached and use State, which is freed after this body, so the
    // count must reach 0 first. An other-station action still running holds the destructor up.
    m_state->ended.wait(lock, [this] { return m_state->connections == 0; });
}

bool FaultProxy::start()
{
    State& s = *m_state;
    s.listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind takes a free one, and getsockname writes the number into the same
    // structure.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s.listener.fd < 0
        || ::bind(s.listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(s.listener.fd, 64) != 0
        || ::getsockname(s.listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        qWarning("the fault proxy cannot listen: %s", strerror(errno));
        return false;
    }
    s.port = ntohs(address.sin_port);
    s.acceptor = std::thread([&s] { s.accept(); });
    // Read before the next line replaces it, for the destructor to put back.
    s.formerHost = installation::Setting(QStringLiteral("ServiceHost"));
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"), host());
    return true;
}

QString FaultProxy::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_state->port);
}

void FaultProxy::failAt(int k, Point point, qint64 killPid, const QString& id, const QByteArray& action)
{
    // The whole fault changes under one lock, so a request sees either the old one or the new one.
    std::lock_guard lock(m_state->mutex);
    m_state->k = k;
    m_state->point = point;
    m_state->killPid = killPid;
    m_state->id = id.toLatin1();
    m_state->action = action;
    m_state->seen = 0;
    m_state->failed = false;
    m_state->other = nullptr;
}

void FaultProxy::otherFirstAt(int k, std::function<void()> other, const QString& id,
    const QByteArray& action, Point point, qint64 killPid)
{
    // failAt() comes first because it clears the other-station action, and before the lock because
    // it takes the same mutex, which cannot be locked twice by one thread.
    failAt(k, point, killPid, id, action);
    std::lock_guard lock(m_state->mutex);
    m_state->other = std::move(other);
}

void FaultProxy::disarm()
{
    // k = 0 matches no request. This also clears failed() and seen(), so they must be read before.
    failAt(0, Point::AfterReply);
}

void FaultProxy::loseReplies(const QStringList& texts)
{
    std::lock_guard lock(m_state->mutex);
    m_state->losing = texts;
    // Units lost under the former texts get their replies again.
    m_state->lostUnits.clear();
}

int FaultProxy::repliesLeftToLose() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->losing.size());
}

bool FaultProxy::failed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->failed;
}

int FaultProxy::seen() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->seen;
}

int EveryRequest(FaultProxy& proxy, DataServiceFixture& service, FaultProxy::Point point,
    const QString& id, const QByteArray& action, const std::function<void(int k)>& run,
    const std::function<void(int k)>& check)
{
    int met = 0;
    for (int k = 1;; ++k) {
        // The process id is asked for in each round, since each restart makes a new process.
        proxy.failAt(k, point, service.processId(), id, action);
        run(k);
        // Read before disarm() resets it.
        const bool failed = proxy.failed();
        proxy.disarm();
        // An action of 4 requests meets its fault in rounds 1 to 4; round 5 meets none, so the
        // service was not killed and the result is 4.
        if (QTest::currentTestFailed() || !failed)
            break;
        ++met;
        if (!service.restart()) {
            QTest::qFail("the data service did not start again", __FILE__, __LINE__);
            break;
        }
        check(k);
        if (QTest::currentTestFailed())
            break;
    }
    return met;
}
