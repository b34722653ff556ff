#include "cardprocessor.h"
#include "cardprocessorbook.h"
#include "dataservicefixture.h"
#include "processorfixture.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QProcess>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include "installation.h"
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

// A signed request with one of its fields changed after signing.
QByteArray Tampered(const QByteArray& signedRequest, const char* key, const QJsonValue& value)
{
    QJsonObject call = QJsonDocument::fromJson(signedRequest).object();
    call.insert(QLatin1String(key), value);
    return QJsonDocument(call).toJson(QJsonDocument::Compact);
}

QString FieldOf(const QByteArray& reply, const char* key)
{
    return QJsonDocument::fromJson(reply).object().value(u"values").toObject().value(QLatin1String(key)).toString();
}

Sale GiveBack(CardTransaction& tran, const QString& connection, bool isVoid,
    const QString& receipt, const QString& token, const QString& amount)
{
    Sale s;
    if (isVoid)
        tran.XCVoid(1, connection, "Void", true, false, "clerk", receipt, token, "2906", {}, amount,
            s.result, s.code, s.approved);
    else
        tran.XCReturn(1, connection, "Return", true, false, "clerk", receipt, token, "2906", {},
            amount, s.result, s.code, s.approved);
    return s;
}

Sale Reverse(CardTransaction& tran, const QString& connection, const QString& receipt,
    const QString& reference, const QString& amount)
{
    Sale s;
    QString u17;
    tran.XCReversal(1, connection, "Reversal", true, false, "clerk", receipt, {}, {}, {}, reference,
        amount, {}, "RETAIL", s.result, s.code, u17, s.approved);
    return s;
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
        const QByteArray lookup = SignedRequest("OFFICEA", "XCLookup", { "c", "9001" });
        QTest::newRow("not JSON") << QByteArray("\xff\xfe{{") << QByteArray("not a request");
        QTest::newRow("a wrong sign")
            << Tampered(lookup, "sign", "0123456789abcdef0123456789abcdef") << QByteArray("Invalid MD5");
        QTest::newRow("the old fixed digest")
            << Tampered(lookup, "md5", DataServiceFixture::signature("OFFICEA")).replace("\"sign\"", "\"x\"")
            << QByteArray("Invalid MD5");
        QTest::newRow("another company's signed request")
            << Tampered(lookup, "company", "OFFICEB") << QByteArray("Invalid MD5");
        QTest::newRow("its arguments changed")
            << Tampered(lookup, "args", QJsonArray { "c", "9002" }) << QByteArray("Invalid MD5");
        QTest::newRow("signed an hour ago")
            << SignedRequest("OFFICEA", "XCLookup", { "c" }, QDateTime::currentSecsSinceEpoch() - 3600)
            << QByteArray("clock is -360"); // -3600 s, or a second more by the time it is sent
        QTest::newRow("no company") << SignedRequest("", "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a company of SQL")
            << SignedRequest("A' OR '1'='1", "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a company of card digits")
            << SignedRequest("4111-1111-1111-1111", "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a company and a line end")
            << SignedRequest("OFFICEA\n", "XCLookup", { "c" }) << QByteArray("no company");
        QTest::newRow("a call without its arguments")
            << SignedRequest("OFFICEA", "XCSale", { "1" }) << QByteArray("incomplete call");
        QTest::newRow("an unknown call")
            << SignedRequest("OFFICEA", "DropVault", {}) << QByteArray("knows no call");
        QTest::newRow("a full card number as card data")
            << SignedRequest("OFFICEA", "StoreCardData",
                   { "4111111111111111", "2906", "Visa", "J", "0", "CD123456789012345" })
            << QByteArray("not a masked card");
        QTest::newRow("a station's rows to adopt")
            << SignedRequest("OFFICEA", "Adopt",
                   { "[{\"t\": \"sale\", \"receipt\": \"77\", \"cents\": 123456}]" })
            << QByteArray("from its operator only");
        QTest::newRow("a sale of a tenth of a cent")
            << SignedRequest("OFFICEA", "XCSale",
                   { "1", "c", "t", "True", "False", "clerk", "9100", "V000000000000000", "2906", "",
                       "0.001", "", "", "", "M", "RETAIL", "0", "True", "True" })
            << QByteArray("Invalid amount");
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

    // A station's vault of before is taken in by the operator's command, once: its cards on
    // file and its sales stay; the station itself hands nothing over.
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
        // A station hands nothing over: the file stays for the operator.
        QCOMPARE(QueryError(*tran, processor.connection(), "V111111111111111"),
            QString("No card in the vault under V111111111111111"));
        QVERIFY(QFile::exists(cardprocessor::VaultFile()));
        QByteArray output;
        QCOMPARE(processor.runOnFolder({ "--adopt", cardprocessor::VaultFile(), "--company", "OFFICEOLD" }, output), 0);
        QVERIFY2(output.contains("4 rows taken, 0 held already, 0 left out"), output.constData());
        QVERIFY2(output.contains("taken: card on file V111111111111111 XXXX XXXX XXXX 4444"), output.constData());
        QCOMPARE(processor.runOnFolder({ "--adopt", cardprocessor::VaultFile(), "--company", "OFFICEOLD" }, output), 0);
        QVERIFY2(output.contains("nothing was taken again"), output.constData());
        QCOMPARE(QueryError(*tran, processor.connection(), "V111111111111111"),
            QString("card XXXX XXXX XXXX 4444"));
        const auto standing = tran->XCLookup(processor.connection(), "8001");
        QCOMPARE(standing.chargedCents, 4000);
        QCOMPARE(standing.saleCode, QString("A000007"));
        const auto voided = tran->XCLookup(processor.connection(), "8002");
        QCOMPARE(voided.chargedCents, 0);
        QCOMPARE(voided.givenBackCents, 900);
        const Sale sale = Charge(*tran, processor.connection(), "8003", "V111111111111111", "3.00");
        QVERIFY2(sale.approved, qPrintable(sale.result));
    }

    // A frame seen on the wire and sent again is refused: its nonce was taken.
    void aRequestSentAgainIsRefused()
    {
        const QByteArray request = SignedRequest("OFFICEA", "XCLookup", { "c", "9001" });
        QVERIFY(processor.exchange(request).contains("\"answered\":true"));
        const QByteArray again = processor.exchange(request);
        QVERIFY2(again.contains("a request sent again"), again.constData());
    }

    // A nonce is new once, seen after; one that cannot be recorded (another process holds
    // the file's write) is neither, so the station is not told it sent the request twice.
    void aNonceNotRecordedIsNeitherNewNorSeen()
    {
        using cardprocessor::NonceVerdict;
        QTemporaryDir dir;
        const QString file = dir.filePath("CardProcessor.db");
        cardprocessor::Book book(file);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(book.takeNonce("OFFICEA", "n1", now, 300), NonceVerdict::New);
        QCOMPARE(book.takeNonce("OFFICEA", "n1", now, 300), NonceVerdict::Seen);
        QCOMPARE(book.takeNonce("OFFICEB", "n1", now, 300), NonceVerdict::New);
        SqliteDb holder;
        QVERIFY(holder.open(file));
        QVERIFY(holder.exec("BEGIN IMMEDIATE"));
        QCOMPARE(book.takeNonce("OFFICEA", "n2", now, 300), NonceVerdict::NotRecorded);
        QVERIFY(holder.exec("ROLLBACK"));
        QCOMPARE(book.takeNonce("OFFICEA", "n2", now, 300), NonceVerdict::New);
    }

    // Each money call is applied once under its receipt: the same call again answers its
    // first outcome and moves nothing; another under the same receipt is refused.
    void moneyCallsAreAppliedOnce()
    {
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        const QString c = processor.connection();
        const Sale first = Charge(*tran, c, "9201", id, "40.00");
        QVERIFY2(first.approved, qPrintable(first.result));
        const Sale repeat = Charge(*tran, c, "9201", id, "40.00");
        QVERIFY(repeat.approved);
        QCOMPARE(repeat.code, first.code);
        QCOMPARE(repeat.reference, first.reference);
        const Sale other = Charge(*tran, c, "9201", id, "41.00");
        QVERIFY(!other.approved);
        QVERIFY2(other.result.contains("holds another sale"), qPrintable(other.result));
        QCOMPARE(tran->XCLookup(c, "9201").chargedCents, 4000);

        // A return is known by its request: sent again, its first outcome; another of the
        // same amount is a return of its own, while something stands.
        const QStringList returned { "1", "c", "Return", "True", "False", "clerk", "9201", id,
            "2906", "", "10.00", "returnkeyonefromthestation" };
        const QByteArray back = processor.exchange(SignedRequest("OFFICEA", "XCReturn", returned));
        QVERIFY2(back.contains("RETURNED"), back.constData());
        QCOMPARE(FieldOf(processor.exchange(SignedRequest("OFFICEA", "XCReturn", returned)), "approvalCode"),
            FieldOf(back, "approvalCode"));
        QStringList otherAmount = returned;
        otherAmount[10] = "11.00";
        QVERIFY(processor.exchange(SignedRequest("OFFICEA", "XCReturn", otherAmount))
                    .contains("sent for another one"));
        const Sale second = GiveBack(*tran, c, false, "9201", id, "10.00");
        QVERIFY2(second.approved, qPrintable(second.result));
        QVERIFY(second.code != FieldOf(back, "approvalCode"));
        const Sale third = GiveBack(*tran, c, false, "9201", id, "5.00");
        QVERIFY2(third.approved, qPrintable(third.result));
        const Sale beyond = GiveBack(*tran, c, false, "9201", id, "15.01");
        QVERIFY(!beyond.approved);
        QVERIFY2(beyond.result.contains("At most 15.00"), qPrintable(beyond.result));
        QCOMPARE(tran->XCLookup(c, "9201").givenBackCents, 2500);

        QVERIFY(Charge(*tran, c, "9202", id, "25.00").approved);
        const Sale voided = GiveBack(*tran, c, true, "9202", id, "25.00");
        QVERIFY2(voided.approved, qPrintable(voided.result));
        QCOMPARE(GiveBack(*tran, c, true, "9202", id, "25.00").code, voided.code);
        const auto afterVoid = tran->XCLookup(c, "9202");
        QCOMPARE(afterVoid.chargedCents, 0);
        QCOMPARE(afterVoid.givenBackCents, 2500);

        const Sale toReverse = Charge(*tran, c, "9203", id, "12.00");
        const Sale reversed = Reverse(*tran, c, "9203", toReverse.reference, "12.00");
        QVERIFY2(reversed.approved, qPrintable(reversed.result));
        QCOMPARE(Reverse(*tran, c, "9203", toReverse.reference, "12.00").code, reversed.code);
        QCOMPARE(tran->XCLookup(c, "9203").chargedCents, 0);
    }

    // A void takes back exactly the sale it names; part of a sale goes back as a return, at
    // most what stands; no sale, nothing to return.
    void aVoidOfPartOfASale()
    {
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        const QString c = processor.connection();
        const Sale sale = Charge(*tran, c, "9301", id, "100.00");
        QVERIFY(sale.approved);
        const Sale part = GiveBack(*tran, c, true, "9301", id, "0.01");
        QVERIFY(!part.approved);
        QCOMPARE(part.result, QString("No sale to void"));
        QCOMPARE(tran->XCLookup(c, "9301").chargedCents, 10000);
        QVERIFY(GiveBack(*tran, c, false, "9301", id, "0.01").approved);
        const auto record = tran->XCLookup(c, "9301");
        QCOMPARE(record.chargedCents, 10000);
        QCOMPARE(record.givenBackCents, 1);
        QVERIFY(!Reverse(*tran, c, "9301", sale.reference, "0.01").approved);

        QVERIFY(Charge(*tran, c, "9302", id, "50.00").approved);
        const Sale above = GiveBack(*tran, c, false, "9302", id, "50.01");
        QVERIFY(!above.approved);
        QVERIFY2(above.result.contains("At most 50.00"), qPrintable(above.result));
        const Sale never = GiveBack(*tran, c, false, "9399", id, "999999.00");
        QVERIFY(!never.approved);
        QVERIFY2(never.result.contains("No sale on this card"), qPrintable(never.result));
        QVERIFY(!tran->XCLookup(c, "9399").seen);
    }

    // Voids, reversals and returns together never give back more than was charged and not
    // yet given back; a receipt whose sale was taken back takes no sale again. Each step:
    // the call and its amount, "+" approved or "-" refused.
    void givenBackIsBoundedByWhatStands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<qint64>("givenBack"); // the record's, at the end
        QTest::newRow("a void after a return")
            << QStringList { "return 30.00 +", "void 100.00 -", "return 70.00 +", "return 0.01 -" } << qint64(10000);
        QTest::newRow("a reversal after a return")
            << QStringList { "return 30.00 +", "reverse 100.00 -" } << qint64(3000);
        QTest::newRow("a return after a void")
            << QStringList { "void 100.00 +", "return 30.00 -" } << qint64(10000);
        QTest::newRow("a return after a reversal")
            << QStringList { "reverse 100.00 +", "return 30.00 -" } << qint64(0);
        QTest::newRow("returns of one amount, one after another")
            << QStringList { "return 30.00 +", "return 30.00 +", "return 30.00 +", "return 30.00 -",
                   "return 10.00 +" }
            << qint64(10000);
        QTest::newRow("a sale again after its void")
            << QStringList { "void 100.00 +", "sale 100.00 -", "sale 5.00 -" } << qint64(10000);
        QTest::newRow("a sale again after its reversal")
            << QStringList { "reverse 100.00 +", "sale 100.00 -" } << qint64(0);
    }
    void givenBackIsBoundedByWhatStands()
    {
        QFETCH(QStringList, steps);
        QFETCH(qint64, givenBack);
        static int receiptNumber = 9700;
        const QString receipt = QString::number(++receiptNumber);
        QString error;
        const QString c = processor.connection();
        const QString id = EnterAndKeep(*tran, c, "4111111111111111", error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        const Sale sale = Charge(*tran, c, receipt, id, "100.00");
        QVERIFY2(sale.approved, qPrintable(sale.result));
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            const QString& call = parts.at(0);
            const Sale s = call == "sale" ? Charge(*tran, c, receipt, id, parts.at(1))
                : call == "reverse"       ? Reverse(*tran, c, receipt, sale.reference, parts.at(1))
                                          : GiveBack(*tran, c, call == "void", receipt, id, parts.at(1));
            QVERIFY2(s.approved == (parts.at(2) == "+"), qPrintable(step + ": " + s.result));
            if (!s.approved)
                QVERIFY2(!s.result.isEmpty(), qPrintable(step));
            if (call == "sale" && !s.approved)
                QVERIFY2(s.result.contains("was voided"), qPrintable(s.result));
        }
        const auto record = tran->XCLookup(c, receipt);
        QCOMPARE(record.givenBackCents, givenBack);
    }

    // A void (or a reversal) and a return of one sale sent at once from two connections: one
    // of them goes through, never both.
    void aWholeTakeBackAndAReturnAtOnce_data()
    {
        QTest::addColumn<QString>("whole");
        QTest::newRow("a void") << "XCVoid";
        QTest::newRow("a reversal") << "XCReversal";
    }
    void aWholeTakeBackAndAReturnAtOnce()
    {
        QFETCH(QString, whole);
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        for (int round = 0; round < 10; ++round) {
            const QString receipt = QString::number((whole == "XCVoid" ? 9800 : 9850) + round);
            const Sale sale = Charge(*tran, processor.connection(), receipt, id, "100.00");
            QVERIFY(sale.approved);
            const QStringList returned { "1", "c", "Return", "True", "False", "clerk", receipt, id,
                "2906", "", "30.00", QString("racekey%1").arg(QChar('a' + round)) };
            const QStringList takenBack = whole == "XCVoid"
                ? QStringList { "1", "c", "Void", "True", "False", "clerk", receipt, id, "2906", "", "100.00" }
                : QStringList { "1", "c", "Reversal", "True", "False", "clerk", receipt, "", "", "",
                      sale.reference, "100.00", "", "RETAIL" };
            QTcpSocket first, second;
            for (QTcpSocket* s : { &first, &second })
                s->connectToHost("127.0.0.1", processor.port());
            QVERIFY(first.waitForConnected(10000) && second.waitForConnected(10000));
            const bool returnFirst = round % 2 == 0;
            (returnFirst ? first : second).write(cardprocessor::Frame(SignedRequest("OFFICEA", "XCReturn", returned)));
            (returnFirst ? second : first).write(cardprocessor::Frame(SignedRequest("OFFICEA", whole, takenBack)));
            int approved = 0;
            for (QTcpSocket* s : { &first, &second }) {
                QByteArray reply;
                while ((reply.size() < 4 || reply.size() < 4 + qFromBigEndian<quint32>(reply.constData()))
                    && (s->bytesAvailable() > 0 || s->waitForReadyRead(10000)))
                    reply += s->readAll();
                approved += reply.contains("\"approved\":true") ? 1 : 0;
            }
            QCOMPARE(approved, 1);
            const auto record = tran->XCLookup(processor.connection(), receipt);
            QVERIFY(record.chargedCents == 0 || record.givenBackCents == 3000);
        }
    }

    // A card number put in any other field is kept and answered masked only.
    void cardDigitsInEveryField()
    {
        const QString number = "4111 1111 1111 1111";
        const QByteArray stored = processor.exchange(SignedRequest("OFFICEA", "StoreCardData",
            { "XXXX XXXX XXXX 1111", "2906", "4111111111111111", "J " + number, "0", "CD000000000009301" }));
        QVERIFY2(stored.contains("CD000000000009301"), stored.constData());
        QString error, id, expiry;
        tran->XCArchiveVaultAdd(1, processor.connection(), "Saving", true, false, "CD000000000009301",
            expiry, " ", "USEEXISTING", id, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList sale { "1", "c", "t", "True", "False", "4111-1111-1111-1111",
            "4111111111111111", "4111111111111111", "2906", "", "5.00", "", "", "", "M",
            "RETAIL", "0", "True", "True" };
        const QByteArray unknown = processor.exchange(SignedRequest("OFFICEA", "XCSale", sale));
        const QByteArray lookup = processor.exchange(
            SignedRequest("OFFICEA", "XCLookup", { "c", "4111111111111111" }));
        const QByteArray method = processor.exchange(SignedRequest("OFFICEA", "4111111111111111", {}));
        for (const QByteArray& reply : { stored, unknown, lookup, method })
            QVERIFY2(!reply.contains("4111111111111111") && !reply.contains("1111 1111"), reply.constData());
        QVERIFY2(unknown.contains("XXXX XXXX XXXX 1111"), unknown.constData());
        for (const char* suffix : { "", "-wal" }) {
            const QByteArray file = testenv::ReadFile(processor.file() + suffix);
            QVERIFY(!file.contains("4111111111111111"));
            QVERIFY(!file.contains("4111 1111 1111 1111"));
            QVERIFY(!file.contains("4111-1111"));
        }
    }

    // Storing a card code another company holds is answered as a fresh one: the answer tells
    // no one whose codes exist, and the other company's card stays its own.
    void aCardCodeOfAnotherCompany()
    {
        const QStringList card { "XXXX XXXX XXXX 4444", "2906", "Visa", "B", "0", "CD000000000009302" };
        const QByteArray first = processor.exchange(SignedRequest("OFFICEA", "StoreCardData", card));
        const QByteArray fresh = processor.exchange(SignedRequest("OFFICEB", "StoreCardData",
            { "XXXX XXXX XXXX 4444", "2906", "Visa", "B", "0", "CD000000000009303" }));
        const QByteArray taken = processor.exchange(SignedRequest("OFFICEB", "StoreCardData", card));
        QCOMPARE(FieldOf(taken, "cardData"), QString("CD000000000009302"));
        QCOMPARE(taken, QByteArray(fresh).replace("9303", "9302"));
        QCOMPARE(first, taken);
        UseOfficeProcessor("OFFICEB");
        QString error, id, expiry;
        tran->XCArchiveVaultAdd(1, processor.connection(), "Saving", true, false,
            "CD000000000009302", expiry, " ", "USEEXISTING", id, error);
        QCOMPARE(error, QString("No card data: enter the card first"));
    }

    // The operator's read (the README's sqlite3 backup) beside a sale holds neither up.
    void theOperatorsReadBesideASale()
    {
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        SqliteDb reader;
        QVERIFY(reader.open(processor.file(), SQLITE_OPEN_READONLY));
        QVERIFY(reader.exec("BEGIN"));
        SqliteStatement count(reader.handle(), "SELECT COUNT(*) FROM Sales");
        QCOMPARE(count.step(), SQLITE_ROW);
        QElapsedTimer took;
        took.start();
        const Sale sale = Charge(*tran, processor.connection(), "9401", id, "7.00");
        QVERIFY2(sale.approved, qPrintable(sale.result));
        QVERIFY2(took.elapsed() < 3000, qPrintable(QString::number(took.elapsed())));
        // A backup taken while the read is open holds the sales made before it.
        SqliteDb copy;
        QVERIFY(copy.open(testenv::Dir() + "/processor-backup.db"));
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", reader.handle(), "main");
        QVERIFY(backup);
        QCOMPARE(sqlite3_backup_step(backup, -1), SQLITE_DONE);
        sqlite3_backup_finish(backup);
        reader.exec("COMMIT");
        const Sale after = Charge(*tran, processor.connection(), "9402", id, "8.00");
        QVERIFY2(after.approved, qPrintable(after.result));
    }

    // A second processor on the folder of a running one says so and stops; the first goes on.
    void twoProcessorsOnOneFolder()
    {
        QByteArray output;
        QCOMPARE(processor.runOnFolder({ "--listen", "127.0.0.1:0" }, output), 1);
        QVERIFY2(output.contains("another card processor uses"), output.constData());
        // The holder's number on the message's line, as "(process N):".
        QVERIFY2(output.contains("(process " + QByteArray::number(processor.processId()) + "):"),
            output.constData());
        QVERIFY(processor.isRunning());
        QVERIFY(tran->XCLookup(processor.connection(), "1").answered);
    }

    // A request whose client half-closes after it still gets its answer.
    void aRequestThenAHalfClose()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(processor.port());
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const QByteArray frame = cardprocessor::Frame(SignedRequest("OFFICEA", "XCLookup", { "c", "9501" }));
        QCOMPARE(::send(fd, frame.constData(), size_t(frame.size()), 0), ssize_t(frame.size()));
        ::shutdown(fd, SHUT_WR);
        timeval wait { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        QByteArray reply;
        char chunk[4096];
        for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
            reply.append(chunk, int(got));
        ::close(fd);
        QVERIFY2(reply.contains("\"answered\":true"), reply.constData());
    }

    // Modes are tightened at every start; the certificate pinned is spoken to over TLS, and
    // another is refused before anything is sent.
    void modesAndThePinnedCertificate()
    {
        processor.stop();
        QFile::setPermissions(processor.file(), QFile::Permissions(0x6644));
        QVERIFY(processor.start());
        QCOMPARE(QFile::permissions(processor.file())
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        const QString pin = processor.fingerprint();
        QCOMPARE(pin.size(), 95);
        installation::SetValue("Installation", "CardProcessorFingerprint", pin);
        QString error;
        const QString id = EnterAndKeep(*tran, processor.connection(), "4111111111111111", error);
        QVERIFY2(!id.isEmpty(), qPrintable(error));
        QCOMPARE(QueryError(*tran, processor.connection(), id), QString("card XXXX XXXX XXXX 1111"));
        QString wrong = pin;
        wrong[0] = wrong[0] == u'0' ? u'1' : u'0';
        installation::SetValue("Installation", "CardProcessorFingerprint", wrong);
        const Sale refused = Charge(*tran, processor.connection(), "9601", id, "3.00");
        QVERIFY(!refused.approved);
        QVERIFY2(refused.result.contains("is not the office's"), qPrintable(refused.result));
        QVERIFY(cardprocessor::LastCallNotSent());
        installation::SetValue("Installation", "CardProcessorFingerprint", QVariant());
        QVERIFY(!tran->XCLookup(processor.connection(), "9601").seen);
    }
};

} // namespace officeprocessor

TAVELLE_TEST_MAIN(officeprocessor::TestOfficeProcessor)
#include "tst_officeprocessor.moc"
