#include "cardprocessor.h"
#include "dataservicefixture.h"
#include "processorfixture.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace officeprocessor {

struct Sale {
    QString result, code, reference, amount;
    bool approved = false;
};

QString EnterAndKeep(CardTransaction& tran, const QString& connection, const QString& number,
    QString& error)
{
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { number, "06", "29", "Visa", "J" });
    QString data, u11, u12, masked, type, month, year, u18, u19, u20, expiry, id;
    bool entered = false;
    tran.CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "J", u18, u19, u20, entered);
    if (!entered)
        return {};
    tran.XCArchiveVaultAdd(1, connection, "Saving", true, false, data, expiry, " ", "USEEXISTING",
        id, error);
    return id;
}

QString QueryError(CardTransaction& tran, const QString& connection, const QString& id)
{
    qint32 window = 1;
    QString prompt = "Reading", ref = id, u8, number, expiry, type, u12, error;
    bool show = false;
    tran.XCArchiveVaultQuery(window, connection, prompt, show, false, ref, " ", u8, number,
        expiry, type, u12, error);
    return error.isEmpty() ? "card " + number : error;
}

Sale Charge(CardTransaction& tran, const QString& connection, const QString& receipt,
    const QString& token, const QString& amount)
{
    Sale s;
    QString u22, u23, u26;
    tran.XCSale(1, connection, "Sale", true, false, "clerk", receipt, token, "2906", QString(),
        amount, {}, {}, {}, "M1", "Visa", 0, false, false, s.result, s.code, u22, u23,
        s.reference, s.amount, u26, s.approved);
    return s;
}

// Takes each call, then ends without a word, as a processor killed inside the call. On a
// thread of its own: the station's call waits without running this thread's events.
class DyingProcessor {
public:
    DyingProcessor()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([fd = m_fd] {
            for (int call; (call = ::accept(fd, nullptr, nullptr)) >= 0;) {
                char request[64];
                [[maybe_unused]] const auto got = ::recv(call, request, sizeof request, 0);
                ::close(call);
            }
        });
    }
    ~DyingProcessor()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

QByteArray Request(const QString& company, const QString& md5, const QString& method,
    const QStringList& args)
{
    return QJsonDocument(QJsonObject { { "company", company }, { "md5", md5 }, { "method", method },
                             { "args", QJsonArray::fromStringList(args) } })
        .toJson(QJsonDocument::Compact);
}

// The office's one card processor as a service of its own: what one company's stations keep
// there, what it refuses, and a station's calls when it stops.
class TestOfficeProcessor : public QObject {
    Q_OBJECT
    ProcessorFixture processor;
    std::shared_ptr<CardTransaction> tran;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(processor.start());
        tran = CreateCardTransaction(kXChargeProgId);
        QVERIFY(tran);
    }
    void init()
    {
        UseOfficeProcessor("OFFICEA");
        cardprocessor::ClearCalls();
    }
    void cleanupTestCase()
    {
        cardprocessor::UseLocalBook(cardprocessor::VaultFile());
    }

    // Kept masked in the service's file only; another company never reaches it.
    void aCardIsTheCompanysOnly()
    {
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        QCOMPARE(QueryError(*tran, processor.connection(), id), QString("card XXXX XXXX XXXX 1111"));
        QVERIFY(!QFile::exists(cardprocessor::VaultFile()));
        QVERIFY(QFile::exists(processor.file()));
        QCOMPARE(QFile::permissions(processor.file())
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        QVERIFY(!testenv::ReadFile(processor.file()).contains("4111111111111111"));
        const Sale sale = Charge(*tran, processor.connection(), "9001", id, "12.50");
        QVERIFY2(sale.approved, qPrintable(sale.result));

        UseOfficeProcessor("OFFICEB");
        QCOMPARE(QueryError(*tran, processor.connection(), id), "No card in the vault under " + id);
        QCOMPARE(Charge(*tran, processor.connection(), "9001", id, "1.00").result,
            "No card under " + id);
        const auto other = tran->XCLookup(processor.connection(), "9001");
        QVERIFY(other.answered);
        QVERIFY(!other.seen);
        UseOfficeProcessor("OFFICEA");
        const auto own = tran->XCLookup(processor.connection(), "9001");
        QCOMPARE(own.chargedCents, 1250);
        QCOMPARE(own.saleToken, id);
    }

    // Requests the service must refuse or survive; after each it still answers a station.
    void hostileRequests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply"); // what the reply must contain
        const QString md5 = DataServiceFixture::signature("OFFICEA");
        QTest::newRow("not JSON") << QByteArray("\xff\xfe{{") << QByteArray("not a request");
        QTest::newRow("a wrong signature")
            << Request("OFFICEA", "0123456789abcdef0123456789abcdef", "XCLookup", { "c", "9001" })
            << QByteArray("Invalid MD5");
        QTest::newRow("another company's signature")
            << Request("OFFICEB", md5, "XCLookup", { "c", "9001" }) << QByteArray("Invalid MD5");
        QTest::newRow("no company") << Request("", md5, "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a company of SQL")
            << Request("A' OR '1'='1", md5, "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a call without its arguments")
            << Request("OFFICEA", md5, "XCSale", { "1" }) << QByteArray("incomplete call");
        QTest::newRow("an unknown call")
            << Request("OFFICEA", md5, "DropVault", {}) << QByteArray("knows no call");
        QTest::newRow("a full card number as card data")
            << Request("OFFICEA", md5, "StoreCardData",
                   { "4111111111111111", "2906", "Visa", "J", "0", "CD123456789012345" })
            << QByteArray("not a masked card");
        QTest::newRow("rows to adopt that are no rows")
            << Request("OFFICEA", md5, "Adopt", { "[1, \"x\", {\"t\": \"sale\"}]" })
            << QByteArray("\"adopted\":0");
    }
    void hostileRequests()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        const QByteArray answer = processor.exchange(body);
        QVERIFY2(answer.contains(reply), answer.constData());
        QVERIFY(processor.isRunning());
        QVERIFY(tran->XCLookup(processor.connection(), "1").answered);
    }

    // A frame longer than any request, and one that never ends: closed, the service goes on.
    void oversizedAndUnfinishedFrames()
    {
        QTcpSocket endless;
        endless.connectToHost("127.0.0.1", processor.port());
        QVERIFY(endless.waitForConnected(10000));
        endless.write(QByteArray("\x00\x00\x10\x00", 4) + "{\"company\":");
        QVERIFY(endless.waitForBytesWritten(10000));
        processor.exchange(QByteArray(9 << 20, 'x'));
        QVERIFY(tran->XCLookup(processor.connection(), "1").answered);
        QVERIFY(processor.isRunning());
    }

    // Nothing at the address: the error out argument says so at once; a processor that took
    // the call and stopped before its answer: a sale raises the processor's failure (it may
    // have charged), a vault call tells it, and none waits past the time-out.
    void aStoppedProcessorIsTold()
    {
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        QVERIFY(!id.isEmpty());
        processor.stop();
        QVERIFY(QueryError(*tran, processor.connection(), id)
                    .startsWith("Cannot reach the card processor at " + processor.connection()));
        const Sale refused = Charge(*tran, processor.connection(), "9002", id, "5.00");
        QVERIFY(!refused.approved);
        QVERIFY2(refused.result.contains("Start the office's card processor"),
            qPrintable(refused.result));
        const auto lookup = tran->XCLookup(processor.connection(), "9002");
        QVERIFY(!lookup.answered);
        QVERIFY(lookup.result.startsWith("Cannot reach the card processor"));

        DyingProcessor dying;
        const QString dead = QString("IP|127.0.0.1|%1").arg(dying.port());
        QElapsedTimer took;
        took.start();
        QString failure;
        try {
            Charge(*tran, dead, "9003", id, "5.00");
        } catch (const cardprocessor::ProcessorError& e) {
            failure = e.what();
        }
        QVERIFY2(failure.contains("stopped before it answered"), qPrintable(failure));
        QVERIFY(QueryError(*tran, dead, id).contains("stopped before it answered"));
        QVERIFY(took.elapsed() < 20000);
        QVERIFY(processor.start());
        QCOMPARE(QueryError(*tran, processor.connection(), id), QString("card XXXX XXXX XXXX 1111"));
    }

    // A station's vault of before goes to the office's processor at its first call, once:
    // its cards on file and its sales stay, and the file is gone.
    void aStationsOldVaultIsTakenIn()
    {
        {
            SqliteDb old;
            QVERIFY(old.open(cardprocessor::VaultFile()));
            QVERIFY(old.exec(
                "CREATE TABLE Vault (VaultID TEXT PRIMARY KEY, MaskedNumber TEXT, ExpiryYYMM "
                "TEXT, CardType TEXT, CardName TEXT);"
                "CREATE TABLE CardData (Code TEXT PRIMARY KEY, MaskedNumber TEXT, ExpiryYYMM "
                "TEXT, CardType TEXT, CardName TEXT, Declined INTEGER);"
                "CREATE TABLE Sales (Ref INTEGER PRIMARY KEY, ReceiptNum TEXT, Token TEXT, "
                "Cents INTEGER, Reversed INTEGER, ApprovalCode TEXT);"
                "CREATE TABLE GivenBack (Ref INTEGER PRIMARY KEY, ReceiptNum TEXT, Cents "
                "INTEGER, ApprovalCode TEXT, Kind TEXT);"
                "INSERT INTO Vault VALUES ('V111111111111111', 'XXXX XXXX XXXX 4444', '2907', "
                "'Visa', 'Old');"
                "INSERT INTO Sales VALUES (1, '8001', 'V111111111111111', 4000, 0, 'A000007');"
                "INSERT INTO Sales VALUES (2, '8002', 'V111111111111111', 900, 1, 'A000008');"
                "INSERT INTO GivenBack VALUES (1, '8002', 900, 'A000009', 'VOID');"));
        }
        UseOfficeProcessor("OFFICEOLD");
        QCOMPARE(QueryError(*tran, processor.connection(), "V111111111111111"),
            QString("card XXXX XXXX XXXX 4444"));
        QVERIFY(!QFile::exists(cardprocessor::VaultFile()));
        const auto standing = tran->XCLookup(processor.connection(), "8001");
        QCOMPARE(standing.chargedCents, 4000);
        QCOMPARE(standing.saleCode, QString("A000007"));
        const auto voided = tran->XCLookup(processor.connection(), "8002");
        QCOMPARE(voided.chargedCents, 0);
        QCOMPARE(voided.givenBackCents, 900);
        const Sale sale = Charge(*tran, processor.connection(), "8003", "V111111111111111", "3.00");
        QVERIFY2(sale.approved, qPrintable(sale.result));
    }
};

} // namespace officeprocessor

TAVELLE_TEST_MAIN(officeprocessor::TestOfficeProcessor)
#include "tst_officeprocessor.moc"
