#include "companyfixture.h"
#include "installation.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(OnlineStatus)

namespace {

// Everything a connection brings until the service closes it.
QByteArray ReadToClose(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(1000);
        data += socket.readAll();
    }
    return data + socket.readAll();
}

// Whether the service's end of the connection from clientPort is closed with data still on
// its way (FIN_WAIT1 in the kernel's table, which a client that reads nothing cannot see).
bool ServiceClosedTo(quint16 servicePort, quint16 clientPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = QByteArray::number(servicePort, 16).toUpper().rightJustified(4, '0');
    const QByteArray remote = QByteArray::number(clientPort, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1].endsWith(":" + local) && fields[2].endsWith(":" + remote))
            return fields[3] != "01"; // no longer ESTABLISHED
    }
    return false;
}

QByteArray HeadOf(const QByteArray& reply)
{
    return reply.left(reply.indexOf("\r\n\r\n")).toLower();
}

} // namespace

// A long read's reply leaves in chunks while its rows are still read: the station gets the
// same table as from a reply sent whole, and a reply that fails after its first blocks have
// left (an error, the row limit, the reply's cap) never reads as a shorter table.
class TestServiceReplyStream : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QString m_id;

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "RowLimit", 5000);
        installation::SetValue("DataService", "MaxReplyBytes", 6 * 1024 * 1024);
        QVERIFY(StartCompany(m_service));
        m_id = gstrCompanyID;
        // 8,192 rows of about a kilobyte each, numbered by rowid.
        QCOMPARE(m_service.request(m_id, "EXE",
                     "INSERT INTO AirlineMaster VALUES (printf('%.1000c', 'x'), 'Z')"),
            QByteArray("OK||1"));
        for (int doubling = 0; doubling < 13; ++doubling)
            QVERIFY(m_service
                        .request(m_id, "EXE",
                            "INSERT INTO AirlineMaster SELECT Airline, Code FROM AirlineMaster")
                        .startsWith("OK||"));
    }

    // What the station makes of each: the outcome, and the rows only when it is done.
    void replyAsTheStationReadsIt_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<OnlineStatus>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("whole, in chunks")
            << "SELECT rowid AS N, Airline FROM AirlineMaster WHERE rowid <= 2000 ORDER BY rowid"
            << OnlineStatus::Done << 2000 << QString();
        QTest::newRow("a few rows, in one piece")
            << "SELECT rowid AS N, Airline FROM AirlineMaster WHERE rowid <= 3 ORDER BY rowid"
            << OnlineStatus::Done << 3 << QString();
        QTest::newRow("row limit after blocks left")
            << "SELECT rowid AS N, Airline FROM AirlineMaster WHERE rowid <= 5500 ORDER BY rowid"
            << OnlineStatus::RowLimit << 0 << QString();
        QTest::newRow("reply cap after blocks left")
            << "SELECT rowid AS N, Airline, Airline AS Again FROM AirlineMaster ORDER BY rowid"
            << OnlineStatus::RowLimit << 0 << QString();
        // CInt overflows at row 3,277, some 3 MB into the reply.
        QTest::newRow("error after blocks left")
            << "SELECT Airline, CInt(rowid * 10) AS N FROM AirlineMaster WHERE rowid <= 4000 "
               "ORDER BY rowid"
            << OnlineStatus::Unreachable << 0 << "broke off its reply";
        QTest::newRow("error before any block")
            << "SELECT Airline, CInt(rowid * 10000) AS N FROM AirlineMaster ORDER BY rowid"
            << OnlineStatus::SqlError << 0 << "Overflow";
    }
    void replyAsTheStationReadsIt()
    {
        QFETCH(QString, sql);
        QFETCH(OnlineStatus, status);
        QFETCH(int, rows);
        QFETCH(QString, error);
        QueryResult result;
        GetOnlineRecords(m_id, sql, result);
        QCOMPARE(LastOnlineStatus(), status);
        if (status == OnlineStatus::Done) {
            QCOMPARE(result.Rows(), rows);
            QCOMPARE(result(rows, 1), QString::number(rows));
            QCOMPARE(result(rows, 2), QString(1000, QLatin1Char('x')));
        } else {
            QVERIFY(!result.HasRows());
            QCOMPARE(result.IsRowLimit(), status == OnlineStatus::RowLimit);
            QVERIFY(result.IsNoAnswer());
        }
        if (!error.isEmpty())
            QVERIFY2(LastOnlineError().contains(error), qPrintable(LastOnlineError()));
    }

    // The chunks hold the bytes of the reply a client of HTTP/1.0 gets whole, with its length.
    void chunksHoldTheWholeReply()
    {
        const QByteArray target = DataServiceFixture::statementTarget(m_id, "SEL",
            "SELECT rowid AS N, Airline, Code FROM AirlineMaster WHERE rowid <= 3000 ORDER BY rowid");
        const QByteArray whole = ReadToClose(
            m_service.port(), "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(HeadOf(whole).contains("content-length:"));
        const QByteArray body = whole.mid(whole.indexOf("\r\n\r\n") + 4);
        QVERIFY(body.size() > 3'000'000);
        QVERIFY(body.endsWith("<Rec><N>||3000</N><Airline>||" + QByteArray(1000, 'x')
            + "</Airline><Code>||Z</Code></Rec></xml>"));
        const QByteArray chunked = ReadToClose(m_service.port(),
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(HeadOf(chunked).contains("transfer-encoding: chunked"));
        QVERIFY(!HeadOf(chunked).contains("content-length:"));
        // The client asked to close: the head says the connection ends with the reply.
        QVERIFY(HeadOf(chunked).contains("connection: close"));
        const DataServiceFixture::Reply reply = m_service.get(target);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("text/html; charset=windows-1252"));
        QCOMPARE(reply.body.size(), body.size());
        QVERIFY(reply.body == body);
        // The same for the stations' UTF-8 replies.
        const QByteArray utf8 = target + "&cs=utf-8";
        QCOMPARE(m_service.get(utf8).contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(m_service.get(utf8).body == body);
    }

    // A request that came behind a long reply on the same connection is answered after the
    // reply's last chunk.
    void requestBehindChunkedReply()
    {
        const QByteArray target = DataServiceFixture::statementTarget(m_id, "SEL",
            "SELECT rowid AS N, Airline FROM AirlineMaster WHERE rowid <= 2000 ORDER BY rowid");
        const QByteArray small = DataServiceFixture::statementTarget(
            m_id, "SIN", "SELECT Count(*) FROM AirlineMaster");
        const QByteArray data = ReadToClose(m_service.port(),
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET " + small
                + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(HeadOf(data).contains("transfer-encoding: chunked"));
        const qsizetype end = data.indexOf("</Rec></xml>\r\n0\r\n\r\nHTTP/1.1 200");
        QVERIFY(end > 0);
        QVERIFY(data.endsWith("\r\n\r\n8192"));
    }

    // A client that stops reading a long reply is closed as a quiet connection is, a minute
    // after its request, once the rest of its reply waits only for the client.
    void stalledClientIsClosed()
    {
        const QByteArray request = "GET "
            + DataServiceFixture::statementTarget(
                m_id, "SEL", "SELECT A.Airline, B.Airline AS Again FROM AirlineMaster A, AirlineMaster B")
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        // A socket of the system's: Qt's would read on into its own buffer.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        const int small = 16 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_service.port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        sockaddr_in self {};
        socklen_t selfSize = sizeof self;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfSize);
        QCOMPARE(::send(fd, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));
        const auto closed = [&] { return ServiceClosedTo(m_service.port(), ntohs(self.sin_port)); };
        QElapsedTimer waited;
        waited.start();
        while (!closed() && waited.elapsed() < 90000)
            QTest::qWait(200);
        QVERIFY(closed());
        // What was on its way still comes, and it is no whole reply.
        QByteArray data;
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            data.append(buffer, n);
        ::close(fd);
        QVERIFY(HeadOf(data).contains("transfer-encoding: chunked"));
        QVERIFY(!data.endsWith("\r\n0\r\n\r\n"));
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT Count(*) FROM AirlineMaster"),
            QByteArray("8192"));
    }

    // A reply broken after its first blocks ends without its last chunk: an HTTP client
    // reads no whole reply, and the next request on a new connection is answered.
    void brokenReplyHasNoLastChunk()
    {
        const QByteArray target = DataServiceFixture::statementTarget(m_id, "SEL",
            "SELECT Airline, CInt(rowid * 10) AS N FROM AirlineMaster WHERE rowid <= 4000 ORDER BY "
            "rowid");
        const QByteArray data = ReadToClose(m_service.port(),
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(HeadOf(data).startsWith("http/1.1 200"));
        QVERIFY(HeadOf(data).contains("transfer-encoding: chunked"));
        QVERIFY(data.size() > 256 * 1024);
        QVERIFY(!data.endsWith("\r\n0\r\n\r\n"));
        QCOMPARE(m_service.get(target).status, 0);
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT Count(*) FROM AirlineMaster"),
            QByteArray("8192"));
    }

    // A client that goes away after the first chunks: the service stops writing to it and
    // answers the next clients.
    void clientGoneMidway()
    {
        const QByteArray target = DataServiceFixture::statementTarget(
            m_id, "SEL", "SELECT A.Airline, B.Airline AS Again FROM AirlineMaster A, AirlineMaster B");
        for (int round = 0; round < 3; ++round) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), m_service.port());
            QVERIFY(socket.waitForConnected(5000));
            socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray data;
            while (data.size() < 300 * 1024 && socket.waitForReadyRead(10000))
                data += socket.readAll();
            QVERIFY(HeadOf(data).contains("transfer-encoding: chunked"));
            socket.abort();
        }
        QCOMPARE(m_service.request(m_id, "SIN", "SELECT Count(*) FROM AirlineMaster"),
            QByteArray("8192"));
    }
};

TAVELLE_TEST_MAIN(TestServiceReplyStream)
#include "tst_servicereplystream.moc"
