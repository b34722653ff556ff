#include "dataservicefixture.h"
#include "installation.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A raw connection: requests go out as they are written, whatever HTTP thinks of them.
class RawConnection {
public:
    // from: the loopback address to send from (any of 127.0.0.0/8), or 0 for the system's
    // choice.
    explicit RawConnection(quint16 port, quint32 from = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && from != 0) {
            sockaddr_in source {};
            source.sin_family = AF_INET;
            source.sin_addr.s_addr = htonl(from);
            if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0
            && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool open() const { return m_fd >= 0; }

    // False when the service closed before it took everything.
    bool send(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + done,
                static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return done == bytes.size();
    }

    // What came until the service closed, or until nothing came for the wait.
    QByteArray receiveAll(int quietMs = 5000)
    {
        QByteArray data;
        pollfd p { m_fd, POLLIN, 0 };
        char buffer[65536];
        while (m_fd >= 0 && ::poll(&p, 1, quietMs) > 0) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, n);
        }
        return data;
    }

    // True when the service closes the connection within the wait (what it sends is
    // dropped).
    bool closedWithin(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        pollfd p { m_fd, POLLIN, 0 };
        char buffer[4096];
        while (m_fd >= 0 && timer.elapsed() < ms) {
            if (::poll(&p, 1, int(std::max<qint64>(1, ms - timer.elapsed()))) <= 0)
                return false;
            if (::recv(m_fd, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
        return false;
    }

    // The next whole replies (head and Content-Length body), at most count, each within
    // the wait; heads of HEAD requests are given no body.
    QList<QByteArray> receiveReplies(int count)
    {
        QList<QByteArray> replies;
        pollfd p { m_fd, POLLIN, 0 };
        char buffer[65536];
        while (replies.size() < count) {
            const qsizetype end = m_pending.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = m_pending.left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype length
                    = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                if (m_pending.size() >= end + 4 + length) {
                    replies.push_back(m_pending.left(end + 4 + length));
                    m_pending.remove(0, end + 4 + length);
                    continue;
                }
            }
            if (::poll(&p, 1, 10000) <= 0)
                break;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_pending.append(buffer, n);
        }
        return replies;
    }

private:
    int m_fd = -1;
    QByteArray m_pending;
};

int StatusOf(const QByteArray& reply)
{
    return reply.startsWith("HTTP/1.") ? reply.mid(9, 3).toInt() : 0;
}

QByteArray BodyOf(const QByteArray& reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

QByteArray Get(const QByteArray& target, const QByteArray& more = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
}

// The service's peak of resident memory so far, in kB.
qint64 PeakKb(qint64 pid)
{
    const QByteArray status = testenv::ReadFile(QStringLiteral("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("VmHWM:");
    if (at < 0)
        return -1;
    return status.mid(at + 6, status.indexOf('\n', at) - at - 6)
        .replace("kB", "")
        .trimmed()
        .toLongLong();
}

// The service's CPU time so far, in clock ticks.
qint64 CpuTicks(qint64 pid)
{
    const QByteArray stat = testenv::ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() < 13 ? -1 : fields[11].toLongLong() + fields[12].toLongLong();
}

// Waits until the service has done what it was given (its CPU time stays the same for
// half a second) or its peak of memory has passed peakLimitKb; the peak.
qint64 PeakWhenSettled(qint64 pid, qint64 peakLimitKb)
{
    QElapsedTimer timer;
    timer.start();
    qint64 last = CpuTicks(pid);
    int steady = 0;
    while (timer.elapsed() < 20000 && PeakKb(pid) < peakLimitKb) {
        QTest::qWait(100);
        const qint64 now = CpuTicks(pid);
        steady = now == last ? steady + 1 : 0;
        last = now;
        if (steady >= 5)
            break;
    }
    return PeakKb(pid);
}

// The GPS map page's costliest query of about size bytes: many distinct names, each a row.
QByteArray AmplifiedMapTarget(qsizetype size)
{
    QByteArray target = "/Kp/gps/?NoC=99999999";
    for (int n = 0; target.size() < size - 12; ++n)
        target += "&n" + QByteArray::number(n);
    return target;
}

QStringList DataFiles(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Requests that no station makes, from a client that need not sign: none ends the service,
// holds its memory, makes a file or puts the replies of a connection out of step.
class TestServiceRequests : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QString m_id;

    bool stillAnswers() const
    {
        return m_service.isRunning() && m_service.request(m_id, "SIN", "SELECT 1 + 1") == "2";
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "NewIdsPerMinute", 10);
        installation::SetValue("DataService", "HeaderTimeoutMs", 15000);
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        QVERIFY(!m_id.isEmpty());
    }

    void requestsPastTheLimitsAnswered_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray field65534(65534, '0');
        QTest::newRow("value of 65,534 bytes") << Get("/", "X: " + field65534 + "\r\n") << 431;
        QTest::newRow("name of 65,534 bytes") << Get("/", field65534 + ": x\r\n") << 431;
        QTest::newRow("value of 70,000 bytes")
            << Get("/Kp/GtUnqCmpHsh.asp", "Cookie: " + QByteArray(70000, 'c') + "\r\n") << 431;
        QTest::newRow("value past 8 KiB") << Get("/", "X: " + QByteArray(9000, 'v') + "\r\n")
                                          << 431;
        QByteArray many;
        for (int i = 0; i < 200; ++i)
            many += "X" + QByteArray::number(i) + ": " + QByteArray(8000, 'm') + "\r\n";
        QTest::newRow("header past the request limit") << Get("/", many) << 431;
        QTest::newRow("long target of a page") << Get(AmplifiedMapTarget(40000)) << 414;
        QTest::newRow("statement past the request limit")
            << Get(DataServiceFixture::statementTarget(
                   m_id, "SIN", "SELECT '" + QString(1100 * 1024, QLatin1Char('x')) + "'"))
            << 200;
        QTest::newRow("not HTTP") << QByteArray("FOO\r\n\r\n") << 400;
        QTest::newRow("bad chunk")
            << Get("/", "Transfer-Encoding: chunked\r\n").append("zz\r\n\r\n") << 400;
    }
    void requestsPastTheLimitsAnswered()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        RawConnection connection(m_service.port());
        QVERIFY(connection.open());
        connection.send(request);
        const QByteArray reply = connection.receiveAll();
        QCOMPARE(StatusOf(reply), status);
        if (status != 400)
            QVERIFY2(BodyOf(reply).startsWith("ERROR||"), reply.left(300).constData());
        QVERIFY(stillAnswers());
    }

    // Where a request's body ends is never guessed: what follows a refused one is not served
    // as the next request, and the connection closes after the refusal.
    void framingAsTheStandardSays_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QList<int>>("statuses"); // the replies until the service closes
        const QByteArray page = DataServiceFixture::validateTarget(m_id);
        const QByteArray next = Get(page, "Connection: close\r\n");
        const auto coded = [&](const QByteArray& fields) {
            return Get(page, fields) + "5\r\nhello\r\n0\r\n\r\n" + next;
        };
        QTest::newRow("gzip") << coded("Transfer-Encoding: gzip\r\n") << QList<int> { 400 };
        QTest::newRow("chunked, gzip")
            << coded("Transfer-Encoding: chunked, gzip\r\n") << QList<int> { 400 };
        QTest::newRow("chunked, identity")
            << coded("Transfer-Encoding: chunked, identity\r\n") << QList<int> { 400 };
        QTest::newRow("xchunked") << coded("Transfer-Encoding: xchunked\r\n") << QList<int> { 400 };
        QTest::newRow("empty coding") << coded("Transfer-Encoding:\r\n") << QList<int> { 400 };
        QTest::newRow("chunked twice")
            << coded("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n")
            << QList<int> { 400 };
        QTest::newRow("chunked with a length")
            << coded("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") << QList<int> { 400 };
        QTest::newRow("chunked") << coded("Transfer-Encoding: chunked\r\n")
                                 << QList<int> { 200, 200 };
        QTest::newRow("Chunked, blanks around")
            << coded("Transfer-Encoding:  Chunked \r\n") << QList<int> { 200, 200 };
        QTest::newRow("a length") << Get(page, "Content-Length: 5\r\n") + "hello" + next
                                  << QList<int> { 200, 200 };
        const QByteArray past = QByteArray::number(1024 * 1024 + 1);
        QTest::newRow("length past the limit")
            << Get(page, "Content-Length: " + past + "\r\n") + next << QList<int> { 413 };
        QTest::newRow("chunk past the limit")
            << Get(page, "Transfer-Encoding: chunked\r\n") + QByteArray::number(2 << 20, 16)
                + "\r\n" + next
            << QList<int> { 413 };
        QTest::newRow("HTTP/1.1 without Host")
            << "GET " + page + " HTTP/1.1\r\n\r\n" + next << QList<int> { 400 };
        QTest::newRow("two Hosts") << Get(page, "Host: other\r\n") + next << QList<int> { 400 };
        QTest::newRow("HTTP/1.0 without Host")
            << "GET " + page + " HTTP/1.0\r\n\r\n" << QList<int> { 200 };
    }
    void framingAsTheStandardSays()
    {
        QFETCH(QByteArray, request);
        QFETCH(QList<int>, statuses);
        RawConnection connection(m_service.port());
        QVERIFY(connection.open());
        connection.send(request);
        const QByteArray all = connection.receiveAll();
        QList<int> seen; // no body here holds a status line
        for (qsizetype at = all.indexOf("HTTP/1."); at >= 0; at = all.indexOf("HTTP/1.", at + 1))
            seen += StatusOf(all.mid(at));
        QCOMPARE(seen, statuses);
        if (statuses.last() != 200)
            QVERIFY2(BodyOf(all).startsWith("ERROR||"), all.left(300).constData());
        QVERIFY(stillAnswers());
    }

    // A HEAD reply is the head alone, so that a kept-alive client reads the next in step.
    void headWithPipelinedGet()
    {
        RawConnection connection(m_service.port());
        QVERIFY(connection.open());
        QVERIFY(connection.send("HEAD " + DataServiceFixture::validateTarget(m_id)
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
            + Get(DataServiceFixture::validateTarget(m_id), "Connection: close\r\n")));
        const QByteArray all = connection.receiveAll();
        const qsizetype firstEnd = all.indexOf("\r\n\r\n");
        QVERIFY(firstEnd > 0);
        QVERIFY2(all.left(firstEnd).toLower().contains("content-length: 4"), all.constData());
        const QByteArray second = all.mid(firstEnd + 4);
        QVERIFY2(second.startsWith("HTTP/1.1 200 "), all.constData());
        QCOMPARE(BodyOf(second), QByteArray("True"));
    }

    // A second link to a file is not served from the served folders: it may be a company's
    // database, or any other file of the service's user.
    void hardLinkRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("page");
        const QString data = m_service.dataDir();
        QTest::newRow("download to a company's database")
            << data + "/" + m_id + ".db" << data + "/Downloads/Copy.db"
            << QByteArray("/Kp/Downloads/Copy.db");
        QTest::newRow("download in a sub-folder")
            << data + "/Translation.db" << data + "/Downloads/SQL_Repository/T.db"
            << QByteArray("/Kp/Downloads/SQL_Repository/T.db");
        QTest::newRow("gps device list")
            << data + "/" + m_id + ".db" << data + "/GpsDevices/" + m_id + ".txt"
            << "/Kp/gps/retrieve_gps_device_keys.asp?i=" + m_id.toLatin1();
    }
    void hardLinkRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, link);
        QFETCH(QByteArray, page);
        QDir().mkpath(QFileInfo(link).absolutePath());
        QFile::remove(link);
        QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
            == 0);
        const auto refused = m_service.get(page);
        QFile::remove(link);
        QCOMPARE(refused.status, 404);
        QVERIFY(!refused.body.contains("SQLite format"));
        // The same name as a file of its own is served.
        QVERIFY(testenv::WriteFile(link, "one link"));
        const auto served = m_service.get(page);
        QFile::remove(link);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, QByteArray("one link"));
    }

    // The new-id page makes no file, and one address gets only so many ids; an id it handed
    // out gets its file at its first signed use, a made-up one of the same form none.
    void newIdsMakeNoFile()
    {
        const QStringList before = DataFiles(m_service.dataDir());
        RawConnection connection(m_service.port());
        QVERIFY(connection.open());
        QByteArray requests;
        for (int i = 0; i < 1000; ++i)
            requests += Get("/Kp/GtUnqCmpHsh.asp");
        QVERIFY(connection.send(requests));
        const QList<QByteArray> replies = connection.receiveReplies(1000);
        QCOMPARE(replies.size(), 1000);
        QStringList issued;
        for (const QByteArray& reply : replies) {
            if (StatusOf(reply) == 200) {
                issued += QString::fromLatin1(BodyOf(reply));
            } else {
                QCOMPARE(StatusOf(reply), 429);
                QCOMPARE(BodyOf(reply), QByteArray()); // no text a station takes for an id
            }
        }
        QCOMPARE(DataFiles(m_service.dataDir()), before);
        QVERIFY2(issued.size() >= 1 && issued.size() <= 10,
            qPrintable(QStringLiteral("%1 ids to one address").arg(issued.size())));

        const QString id = issued.first();
        QString forged = id;
        forged[19] = forged[19] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QCOMPARE(m_service.request(forged, "SIN", "SELECT COUNT(*) FROM NextNumber"),
            QByteArray());
        QCOMPARE(m_service.request(forged, "EXE", "DELETE FROM NextNumber WHERE 0"),
            QByteArray("ERROR||unknown company"));
        QCOMPARE(DataFiles(m_service.dataDir()), before);
        QCOMPARE(m_service.request(id, "SIN", "SELECT COUNT(*) FROM NextNumber"), QByteArray("3"));
        QVERIFY(QFile::exists(m_service.dataDir() + "/" + id + ".db"));
        QCOMPARE(m_service.request(issued.last(), "EXE", "UPDATE NextNumber SET NextNum = 1"),
            QByteArray("OK||3"));
    }

    // However many addresses have taken ids, a new one is served, and what each address took
    // still counts against it alone.
    void newIdsOfManyAddresses()
    {
        const auto take = [this](quint32 from, int count) {
            RawConnection connection(m_service.port(), from);
            QByteArray requests;
            for (int i = 0; i < count; ++i)
                requests += Get("/Kp/GtUnqCmpHsh.asp");
            QList<int> statuses;
            if (connection.send(requests))
                for (const QByteArray& reply : connection.receiveReplies(count))
                    statuses += StatusOf(reply);
            return statuses;
        };
        const quint32 first = 0x7f020000; // 127.2.0.0
        for (quint32 n = 0; n < 5000; ++n)
            QCOMPARE(take(first + n, 1), QList<int> { 200 });
        QList<int> fresh = take(0x7f030001, 11);
        QCOMPARE(fresh.size(), 11);
        QCOMPARE(fresh.count(200), 10);
        QCOMPARE(fresh.last(), 429);
    }

    // The first request of a connection must come whole within the header time.
    void silentAndSlowConnectionsClosed()
    {
        installation::SetValue("DataService", "HeaderTimeoutMs", 300);
        DataServiceFixture service;
        QVERIFY(service.start());
        installation::SetValue("DataService", "HeaderTimeoutMs", 15000);
        RawConnection silent(service.port());
        RawConnection slow(service.port());
        RawConnection quick(service.port());
        QVERIFY(silent.open() && slow.open() && quick.open());
        QVERIFY(quick.send(Get("/Kp/GtUnqCmpHsh.asp")));
        QCOMPARE(quick.receiveReplies(1).size(), 1);
        const QByteArray request = Get("/Kp/GtUnqCmpHsh.asp");
        QElapsedTimer timer;
        timer.start();
        bool slowClosed = false;
        for (qsizetype i = 0; i < request.size() - 1 && timer.elapsed() < 10000; ++i) {
            if (!slow.send(request.mid(i, 1))) {
                slowClosed = true;
                break;
            }
            QTest::qWait(100);
        }
        QVERIFY2(slowClosed || slow.closedWithin(3000), "the slow one was not closed");
        QVERIFY2(silent.closedWithin(3000), "the silent one was not closed");
        QVERIFY(timer.elapsed() < 10000);
        // A connection that has had its reply is kept alive past the header time.
        QVERIFY(quick.send(Get("/Kp/GtUnqCmpHsh.asp")));
        const QList<QByteArray> next = quick.receiveReplies(1);
        QCOMPARE(next.size(), 1);
        QCOMPARE(StatusOf(next.first()), 200);
    }

    // Replies nobody reads: a large request to an unsigned page is refused before it makes
    // its reply, one within the page's limit makes a small one, and a connection whose reply
    // has not left is given no further request. The service's memory stays small.
    void unreadAmplifiedReplies()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        const qint64 pid = service.processId();
        const QByteArray large = Get(AmplifiedMapTarget(1000 * 1000));
        const QByteArray allowed = Get(AmplifiedMapTarget(31 * 1024));
        std::vector<std::unique_ptr<RawConnection>> connections;
        for (int i = 0; i < 150; ++i) {
            connections.push_back(std::make_unique<RawConnection>(service.port()));
            QVERIFY(connections.back()->open());
            connections.back()->send(large);
        }
        for (int i = 0; i < 50; ++i) {
            connections.push_back(std::make_unique<RawConnection>(service.port()));
            QVERIFY(connections.back()->open());
            connections.back()->send(allowed + allowed + allowed + allowed);
        }
        const qint64 peak = PeakWhenSettled(pid, 300 * 1024);
        QVERIFY2(peak > 0 && peak < 300 * 1024,
            qPrintable(QStringLiteral("the service's peak was %1 kB").arg(peak)));
        // One within the limit is answered whole.
        RawConnection reader(service.port());
        QVERIFY(reader.send(allowed));
        const QList<QByteArray> reply = reader.receiveReplies(1);
        QCOMPARE(reply.size(), 1);
        QCOMPARE(StatusOf(reply.first()), 200);
        QVERIFY(BodyOf(reply.first()).contains("</html>"));
        QVERIFY(service.isRunning());
    }

    // Downloads nobody reads share the file's one copy.
    void unreadDownloads()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        QByteArray installer(8 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < installer.size(); i += 4096)
            installer[i] = char(i / 4096);
        QVERIFY(testenv::WriteFile(service.dataDir() + "/Downloads/Setup.exe", installer));
        std::vector<std::unique_ptr<RawConnection>> connections;
        for (int i = 0; i < 50; ++i) {
            connections.push_back(std::make_unique<RawConnection>(service.port()));
            QVERIFY(connections.back()->open());
            connections.back()->send(Get("/Kp/Downloads/Setup.exe"));
        }
        const qint64 peak = PeakWhenSettled(service.processId(), 150 * 1024);
        QVERIFY2(peak > 0 && peak < 150 * 1024,
            qPrintable(QStringLiteral("the service's peak was %1 kB").arg(peak)));
        RawConnection reader(service.port());
        QVERIFY(reader.send(Get("/Kp/Downloads/Setup.exe")));
        const QList<QByteArray> reply = reader.receiveReplies(1);
        QCOMPARE(reply.size(), 1);
        QVERIFY(BodyOf(reply.first()) == installer);
    }
};

TAVELLE_TEST_MAIN(TestServiceRequests)
#include "tst_servicerequests.moc"
