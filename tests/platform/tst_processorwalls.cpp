#include "cardprocessor.h"
#include "cardprocessorbook.h"
#include "installation.h"
#include "processorfixture.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace processorwalls {

// The processor's bounds (processorserver.h): connections of one address, and in all.
constexpr int kShareOfAnAddress = 8;
constexpr int kAllConnections = 256;

// A blocking connection from the loopback address 127.0.0.n; -1 when refused.
int ConnectFrom(int n, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + quint32(n - 1));
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait { 10, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

bool SendAll(int fd, const QByteArray& bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t wrote = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        sent += wrote;
    }
    return true;
}

// The next reply frame's body on a blocking connection; empty when none came whole.
QByteArray ReadFrame(int fd)
{
    QByteArray got;
    char chunk[4096];
    while (got.size() < 4 || got.size() < 4 + qint64(qFromBigEndian<quint32>(got.constData()))) {
        const ssize_t n = ::recv(fd, chunk, got.size() < 4 ? size_t(4 - got.size()) : std::min<size_t>(sizeof chunk, size_t(4 + qFromBigEndian<quint32>(got.constData()) - got.size())), 0);
        if (n <= 0)
            return {};
        got.append(chunk, int(n));
    }
    return got.mid(4);
}

// One signed call on a connection of its own from 127.0.0.n: its reply's body.
QByteArray CallFrom(int n, quint16 port, const QByteArray& body)
{
    const int fd = ConnectFrom(n, port);
    if (fd < 0)
        return {};
    const QByteArray reply = SendAll(fd, cardprocessor::Frame(body)) ? ReadFrame(fd) : QByteArray();
    ::close(fd);
    return reply;
}

// The text with every digit in ASCII and every blank and punctuation mark left out: a card
// number in any spelling reads as its digits.
QString DigitsSpelledOut(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(QChar(u'0' + c.digitValue()));
        else if (!c.isSpace() && !c.isPunct())
            out.append(c);
    }
    return out;
}

QStringList SaleArguments(const QString& receipt, const QString& token, const QString& clerk = "clerk")
{
    return { "1", "c", "Sale", "True", "False", clerk, receipt, token, "2906", "", "1.00", "", "",
        "", "M", "RETAIL", "0", "True", "True" };
}

// The processor's walls against one client: what it must survive, what it must not let one
// client hold, what it must never keep or answer. Loopback only: 127.0.0.0/8 gives the other
// addresses of one computer.
class TestProcessorWalls : public QObject {
    Q_OBJECT
    ProcessorFixture processor;
    std::shared_ptr<CardTransaction> tran;
    QString card; // a card on file of WALLS

    bool stationServed()
    {
        return tran->XCLookup(processor.connection(), "1").answered;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(processor.start());
        UseOfficeProcessor("WALLS");
        tran = CreateCardTransaction(kXChargeProgId);
        QVERIFY(tran);
        cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { "4111111111111111", "06", "29", "Visa", "W" });
        QString data, u11, u12, masked, type, month, year, u18, u19, u20, expiry, error;
        bool entered = false;
        tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked,
            type, month, year, "W", u18, u19, u20, entered);
        QVERIFY(entered);
        tran->XCArchiveVaultAdd(1, processor.connection(), "Saving", true, false, data, expiry, " ",
            "USEEXISTING", card, error);
        QVERIFY2(!card.isEmpty(), qPrintable(error));
    }
    void init()
    {
        QVERIFY(processor.isRunning());
    }
    void cleanupTestCase()
    {
        cardprocessor::UseLocalBook(cardprocessor::VaultFile());
    }

    // Two empty frames in one write, then a close, again and again: each is answered or
    // dropped, and the processor goes on.
    void emptyFramesThenAClose_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("connections");
        QTest::newRow("plain") << false << 400;
        QTest::newRow("TLS") << true << 60;
    }
    void emptyFramesThenAClose()
    {
        QFETCH(bool, tls);
        QFETCH(int, connections);
        const QByteArray twoEmpty(8, '\0');
        for (int i = 0; i < connections && processor.isRunning(); ++i) {
            if (!tls) {
                const int fd = ConnectFrom(2 + i % 30, processor.port());
                QVERIFY(fd >= 0);
                SendAll(fd, twoEmpty);
                ::close(fd);
                continue;
            }
            QSslSocket socket;
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            socket.connectToHostEncrypted("127.0.0.1", processor.port());
            QVERIFY2(socket.waitForEncrypted(10000), qPrintable(socket.errorString()));
            socket.write(twoEmpty);
            socket.waitForBytesWritten(10000);
            socket.abort();
        }
        QVERIFY(stationServed());
        QVERIFY(processor.isRunning());
    }

    // 32 addresses of one computer open every connection the processor takes, silent or
    // sending an unsigned frame: none of them keeps its place, a station is served.
    void unsignedConnectionsHoldNothing_data()
    {
        QTest::addColumn<bool>("emptyFrame");
        QTest::newRow("silent") << false;
        QTest::newRow("an unsigned empty frame") << true;
    }
    void unsignedConnectionsHoldNothing()
    {
        QFETCH(bool, emptyFrame);
        std::vector<int> held;
        for (int address = 2; address < 2 + 32; ++address) {
            for (int k = 0; k < kShareOfAnAddress; ++k) {
                const int fd = ConnectFrom(address, processor.port());
                if (fd < 0)
                    continue;
                held.push_back(fd);
                if (emptyFrame)
                    SendAll(fd, QByteArray(4, '\0'));
            }
        }
        QCOMPARE(held.size(), size_t(kAllConnections));
        // A silent one gives its place once it had its second to speak; a refused one is
        // closed at once. Well inside the frame's 10 s that held them before.
        QTRY_VERIFY_WITH_TIMEOUT(stationServed(), 5000);
        for (const int fd : held)
            ::close(fd);
    }

    // Eight stations of one computer, each calling one after another on a connection a
    // call: the share counts the connections open now, so none is refused.
    void eightStationsOfOneComputer()
    {
        constexpr int kStations = 8;
        constexpr int kCalls = 40;
        std::vector<std::vector<QByteArray>> bodies(kStations);
        for (auto& calls : bodies)
            for (int i = 0; i < kCalls; ++i)
                calls.push_back(SignedRequest("WALLS", "XCLookup", { "c", "1" }));
        std::atomic<int> refused { 0 };
        std::atomic<int> answered { 0 };
        std::vector<std::thread> stations;
        const quint16 port = processor.port();
        for (int s = 0; s < kStations; ++s)
            stations.emplace_back([&, s] {
                for (const QByteArray& body : bodies[size_t(s)]) {
                    const QByteArray reply = CallFrom(1, port, body);
                    (reply.contains("\"answered\":true") ? answered : refused) += 1;
                }
            });
        for (std::thread& t : stations)
            t.join();
        QCOMPARE(refused.load(), 0);
        QCOMPARE(answered.load(), kStations * kCalls);
    }

    // A flood of signed sales on one connection, written at once: another station's sale is
    // answered between its frames, not after all of them.
    void aFloodTakesItsTurns()
    {
        constexpr int kFlood = 300;
        QByteArray flood;
        for (int i = 0; i < kFlood; ++i)
            flood += cardprocessor::Frame(SignedRequest("WALLS", "XCSale", SaleArguments(QString("F%1").arg(i), card)));
        const int fd = ConnectFrom(2, processor.port());
        QVERIFY(fd >= 0);
        QVERIFY(SendAll(fd, flood));
        const QByteArray first = ReadFrame(fd);
        QVERIFY2(first.contains("APPROVED"), first.constData());
        QString result, code, u22, u23, reference, amount, u26;
        bool approved = false;
        tran->XCSale(1, processor.connection(), "Sale", true, false, "clerk", "9901", card, "2906",
            QString(), "2.00", {}, {}, {}, "M1", "Visa", 0, false, false, result, code, u22, u23,
            reference, amount, u26, approved);
        QVERIFY2(approved, qPrintable(result));
        int before = 0;
        const auto codeOf = [](const QByteArray& reply) {
            return QJsonDocument::fromJson(reply).object().value("values").toObject().value("approvalCode").toString();
        };
        before += codeOf(first) < code ? 1 : 0;
        for (int i = 1; i < kFlood; ++i) {
            const QByteArray reply = ReadFrame(fd);
            QVERIFY2(!reply.isEmpty(), qPrintable(QString::number(i)));
            before += codeOf(reply) < code ? 1 : 0;
        }
        ::close(fd);
        QVERIFY2(before < 64, qPrintable(QString("%1 of the flood's sales went first").arg(before)));
    }

    // An operator's write transaction on the file: a call is told at once that the record
    // is busy and nothing was done; the processor does not wait out its time on it.
    void anOperatorsWriteIsTold()
    {
        SqliteDb holder;
        QVERIFY(holder.open(processor.file()));
        QVERIFY(holder.exec("BEGIN IMMEDIATE"));
        const auto record = tran->XCLookup(processor.connection(), "1");
        const bool notSent = cardprocessor::LastCallNotSent();
        QVERIFY(holder.exec("ROLLBACK"));
        QVERIFY(!record.answered);
        QVERIFY2(record.result.contains("busy") && record.result.contains("nothing was done"),
            qPrintable(record.result));
        QVERIFY(notSent);
        QVERIFY(stationServed());
    }

    // Card digits in any spelling, in any field but a token's place (a token's form
    // included): kept and answered masked only.
    void cardDigitsInAnySpelling_data()
    {
        QTest::addColumn<QString>("spelled");
        QTest::addColumn<QString>("digits");
        const QString visa = "4111111111111111";
        QTest::newRow("dots") << "4111.1111.1111.1111" << visa;
        QTest::newRow("two spaces") << "4111  1111  1111  1111" << visa;
        QTest::newRow("tabs") << "4111\t1111\t1111\t1111" << visa;
        QTest::newRow("slashes") << "4111/1111/1111/1111" << visa;
        QTest::newRow("full-width digits") << QString::fromUtf8("４１１１１１１１１１１１１１１１") << visa;
        QTest::newRow("after V") << "V4111111111111111" << visa;
        QTest::newRow("a token's form") << "CD378282246310005" << "378282246310005";
    }
    void cardDigitsInAnySpelling()
    {
        QFETCH(QString, spelled);
        QFETCH(QString, digits);
        const QByteArray sale = processor.exchange(SignedRequest("WALLS", "XCSale", SaleArguments(spelled, card, spelled)));
        QVERIFY2(sale.contains("APPROVED"), sale.constData());
        QStringList back = SaleArguments(spelled, card);
        back.resize(11);
        back[2] = "Return";
        back[6] = spelled + " again";
        const QByteArray refused = processor.exchange(SignedRequest("WALLS", "XCReturn", back));
        QVERIFY2(refused.contains("stands under receipt"), refused.constData());
        const QByteArray echoed = processor.exchange(SignedRequest("WALLS", spelled, {}));
        for (const QByteArray& reply : { sale, refused, echoed })
            QVERIFY2(!DigitsSpelledOut(QString::fromUtf8(reply)).contains(digits), reply.constData());
        for (const char* suffix : { "", "-wal" }) {
            const QString file = QString::fromUtf8(testenv::ReadFile(processor.file() + suffix));
            QVERIFY2(!DigitsSpelledOut(file).contains(digits), suffix);
        }
    }

    // Connections opened and closed without a byte leave nothing in the processor's log.
    void silentConnectionsAreNotLogged()
    {
        QTemporaryDir dir;
        QProcess service;
        service.setStandardErrorFile(dir.filePath("cardservice.log"));
        service.start(programfolder::Executable("cardservice"),
            { "--data", dir.filePath("data"), "--listen", "127.0.0.1:0", "--settings", installation::File() });
        QVERIFY(service.waitForStarted(10000));
        QByteArray line;
        while (!line.contains('\n') && service.waitForReadyRead(20000))
            line += service.readAllStandardOutput();
        QVERIFY2(line.startsWith("listening on "), line.constData());
        const QByteArray first = line.left(line.indexOf('\n'));
        const quint16 port = quint16(first.mid(first.lastIndexOf(':') + 1).toUInt());
        for (int i = 0; i < 50; ++i) {
            const int fd = ConnectFrom(2, port);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // A call after them: the processor has handled their closes.
        QVERIFY(CallFrom(3, port, SignedRequest("WALLS", "XCLookup", { "c", "1" })).contains("\"answered\":true"));
        service.terminate();
        QVERIFY(service.waitForFinished(10000));
        const QByteArray log = testenv::ReadFile(dir.filePath("cardservice.log"));
        QVERIFY2(!log.contains("QSocketNotifier"), log.left(400).constData());
    }

    // A nonce is kept as long as a request of its time could be taken: a request whose
    // nonce may have been forgotten is refused, whatever the clock did meanwhile.
    void aNonceOutlivesAClockStep()
    {
        using cardprocessor::NonceVerdict;
        QTemporaryDir dir;
        cardprocessor::Book book(dir.filePath("CardProcessor.db"));
        const qint64 t = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(book.takeNonce("A", "seen-at-t", t, 300), NonceVerdict::New);
        // Requests of a clock 650 s ahead, then of the right time again.
        for (int i = 0; i < 300; ++i)
            QCOMPARE(book.takeNonce("A", QString("ahead%1").arg(i), t + 650, 300), NonceVerdict::New);
        QCOMPARE(book.takeNonce("A", "seen-at-t", t, 300), NonceVerdict::TooOld);
    }

    // Nonces past their time are forgotten a few at a time, by their index: no call pays
    // for all of them at once.
    void oldNoncesAreForgottenALittleAtATime()
    {
        using cardprocessor::NonceVerdict;
        QTemporaryDir dir;
        const QString file = dir.filePath("CardProcessor.db");
        cardprocessor::Book book(file);
        const qint64 t = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(book.takeNonce("A", "first", t, 300), NonceVerdict::New);
        constexpr int kOld = 20000;
        {
            SqliteDb db;
            QVERIFY(db.open(file));
            QVERIFY(db.exec("BEGIN"));
            for (int i = 0; i < kOld; ++i) {
                SqliteStatement add(db.handle(), "INSERT INTO Nonces (Company, Nonce, At) VALUES ('A', ?1, ?2)");
                add.bind(1, QString("old%1").arg(i));
                add.bind(2, t - 5000 - i);
                QCOMPARE(add.step(), SQLITE_DONE);
            }
            QVERIFY(db.exec("COMMIT"));
        }
        const auto left = [&file] {
            SqliteDb db;
            db.open(file, SQLITE_OPEN_READONLY);
            SqliteStatement count(db.handle(), "SELECT COUNT(*) FROM Nonces WHERE At < ?1");
            count.bind(1, QDateTime::currentSecsSinceEpoch() - 4000);
            return count.step() == SQLITE_ROW ? count.integer(0) : -1;
        };
        QCOMPARE(book.takeNonce("A", "second", t, 300), NonceVerdict::New);
        const qint64 afterOne = left();
        QVERIFY2(afterOne > 0 && afterOne < kOld, qPrintable(QString::number(afterOne)));
        for (int i = 0; i < kOld && left() > 0; i += 64)
            QCOMPARE(book.takeNonce("A", QString("n%1").arg(i), t, 300), NonceVerdict::New);
        QCOMPARE(left(), 0);
        SqliteDb db;
        QVERIFY(db.open(file, SQLITE_OPEN_READONLY));
        SqliteStatement plan(db.handle(), "EXPLAIN QUERY PLAN SELECT rowid FROM Nonces WHERE At < 5 LIMIT 64");
        QCOMPARE(plan.step(), SQLITE_ROW);
        QVERIFY2(plan.text(3).contains("NoncesByAt"), qPrintable(plan.text(3)));
    }
};

} // namespace processorwalls

TAVELLE_TEST_MAIN(processorwalls::TestProcessorWalls)
#include "tst_processorwalls.moc"
