/*
 * Drives the online client against small web servers that run inside the test itself. CannedServer
 * records each request target and sends a prepared reply, and since it shares the client's thread
 * it can answer only while the client's wait processes events. Before each test or data row, init
 * creates a new server and writes its address into the installation settings, where the client
 * finds it. The tests then look at three things: the address sent, the table or text returned, and
 * the state left in LastOnlineStatus, LastOnlineError and the shared gastrQueryResult. Several
 * tests use a zero timer to make a second request while the first one waits.
 */
#include "directwrite.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modTQOnline.h"
#include "officescripts.h"
#include "onlinestatusmeta.h"
#include "programfolder.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// Lets QueryOutcome be a column type in the test data and be read back with QFETCH.
Q_DECLARE_METATYPE(QueryOutcome)

namespace {

// A web server that answers every GET with one canned reply, on this thread: it serves
// while the client waits, which shows that the wait keeps processing events.
class CannedServer : public QObject {
public:
    // Goes straight after "HTTP/1.1 " in the reply, so it holds both the code and the phrase.
    QByteArray status = "200 OK";
    // Each header line put here must end in CR LF, because serve adds just the blank line that
    // closes the header block.
    QByteArray headers;
    QByteArray body;
    bool silent = false; // accept, read, never answer
    // Path and query of each complete request, exactly as they arrived. Silent servers record them
    // too, so tests can count the requests that reached the wire.
    QList<QByteArray> targets;
    QList<QByteArray> userAgents;

    // Listening without a port number lets the system pick a free one, so several servers can run
    // side by side. The loop takes every waiting connection, as one signal may stand for more than
    // one.
    CannedServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    // The port is known once the constructor has started listening.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

private:
    // Runs each time bytes arrive, which for a long address can be many times per request. The
    // pieces collect in pending until the blank line that ends the headers is there; a GET has no
    // body to wait for.
    void serve(QTcpSocket* socket)
    {
        QByteArray& request = pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = request.split('\n');
        // For "GET /new HTTP/1.1" the second word is "/new". value() yields an empty entry if the
        // line has no such word.
        targets.append(lines.first().split(' ').value(1));
        for (const QByteArray& line : lines) {
            // Header names are compared in lower case, as HTTP ignores their case; 11 is the
            // length of "user-agent:".
            if (line.toLower().startsWith("user-agent:"))
                userAgents.append(line.mid(11).trimmed());
        }
        // The reference request points into this entry and must not be used after this line; the
        // lines were already split off as separate byte arrays.
        pending.remove(socket);
        // The connection stays open without a reply, so the client's own time-out has to end the
        // wait.
        if (silent)
            return;
        socket->write("HTTP/1.1 " + status
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n"
            + headers + "\r\n" + body);
        // Qt sends what is still buffered before it closes the connection, so a long body is not
        // cut off.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    // Holds the incomplete requests by socket, so that pieces of parallel connections do not mix.
    QHash<QTcpSocket*, QByteArray> pending;
};

const QString kId = QStringLiteral("ACME01");
// A row's error that stands for SignatureRefusedText() of the row's own server.
const QString kRefusedWords = QStringLiteral("<the refusal of this computer's signature>");
// Must equal what OnlineRequestAddress puts after "md5=" for kId under the settings written by
// initTestCase; a change to those values or to kId may call for a new text here.
const QString kSignature = QStringLiteral("957a71a7788cdfda99cc697208ce6754");
// Combines the characters that the three encoders treat differently: brackets, percent, slash,
// ampersand, angle brackets, plus and number sign, along with doubled quotes.
const QString kStatement = QStringLiteral("SELECT [Date], Notes FROM Invoices WHERE Notes LIKE "
                                          "'%50/50 & <VIP> +tip#1%' AND AccountID = 'O''Neil'");

// The probe is destroyed on return, which frees the port the system had just given it. A
// connection to that address is then refused, as long as no other program takes the port in
// between.
QString ClosedPortHost()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

class TestOnlineClient : public QObject {
    Q_OBJECT
    CannedServer* server = nullptr;

private Q_SLOTS:
    // These settings hold for the whole run. The small time-outs keep the tests with silent
    // servers short.
    void initTestCase()
    {
        installation::SetValue("Installation", "SignaturePrefix", "12345678");
        installation::SetValue("Installation", "SignatureSuffix", "AbCdEfGhIjKlMn");
        installation::SetValue("Installation", "ServiceUserAgent", "Tavelle Test/1.0");
        installation::SetValue("Installation", "ServiceTimeout", "1");
        installation::SetValue("Installation", "ServiceConnectTimeout", "1");
    }
    // A new server means an empty target list, which the checks for exactly one request rely on.
    // Its port differs from the last one, so ServiceHost is written each time; this also undoes
    // tests that pointed it at a closed port.
    void init()
    {
        server = new CannedServer;
        installation::SetValue("Installation", "ServiceHost", server->host());
        gstrCompanyID = kId;
    }
    void cleanup()
    {
        delete server;
        // The request log tests switch the log on, and later tests must not write to it.
        SetOnlineRequestLog(false);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("query");
        // The single-value form escapes just "&" and "#" in this statement and leaves "%" as it
        // is.
        QTest::newRow("SIN") << "SIN"
                             << "SELECT [Date], Notes FROM Invoices WHERE Notes LIKE "
                                "'%50/50 %26 <VIP> +tip%231%' AND AccountID = 'O''Neil'";
        // The form for rows escapes the brackets too; the form for actions below leaves them
        // alone.
        QTest::newRow("SEL")
            << "SEL"
            << "SELECT %5BDate%5D, Notes FROM Invoices WHERE Notes LIKE "
               "'%2550%2F50 %26 %3CVIP%3E %2Btip%231%25' AND AccountID = 'O''Neil'";
        QTest::newRow("EXE")
            << "EXE"
            << "SELECT [Date], Notes FROM Invoices WHERE Notes LIKE "
               "'%2550%2F50 %26 %3CVIP%3E %2Btip%231%25' AND AccountID = 'O''Neil'";
    }
    void addresses()
    {
        QFETCH(QString, action);
        QFETCH(QString, query);
        if (action == "SIN")
            GetOnlineValue(kStatement);
        else if (action == "SEL")
            GetOnlineRecords(kId, kStatement, gastrQueryResult);
        else
            ExecuteOnlineSQL(kId, kStatement);
        const QString address = "http://" + server->host()
            + "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=ACME01&md5=" + kSignature
            + "&axn=" + action + "&cs=utf-8&q=" + query;
        // The address built directly must match the expected text as well, each action with its
        // own encoder.
        QCOMPARE(OnlineRequestAddress(kId, action,
                     action == "SIN"       ? EncodeSQLForValue(kStatement)
                         : action == "SEL" ? EncodeSQLForRecords(kStatement)
                                           : EncodeSQLForUrl(kStatement)),
            address);
        // On the wire only what may not stand in an address is escaped further; the
        // escapes already made keep their single "%".
        QCOMPARE(server->targets.size(), 1);
        const QByteArray wire = server->targets.first();
        QVERIFY(!wire.contains(' ') && !wire.contains('[') && !wire.contains('<'));
        // Rows and actions: the service, decoding the escapes, reads the statement as written.
        if (action != "SIN")
            QCOMPARE(QUrl::fromPercentEncoding(wire.mid(wire.indexOf("&q=") + 3)), kStatement);
    }

    void escapingSets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("setS");
        QTest::addColumn<QString>("setA");
        QTest::addColumn<QString>("setB");
        QTest::newRow("kept everywhere") << "a 'b' \"c\" = ? \r\n é"
                                         << "a 'b' \"c\" = ? \r\n é"
                                         << "a 'b' \"c\" = ? \r\n é"
                                         << "a 'b' \"c\" = ? \r\n é";
        // The percent sign must be escaped before the others. In the opposite order the "&" would
        // become "%26" and then "%2526".
        QTest::newRow("percent first, never twice") << "%26&"
                                                    << "%26%26"
                                                    << "%2526%26"
                                                    << "%2526%26";
        QTest::newRow("brackets in rows only") << "[x]"
                                               << "[x]"
                                               << "%5Bx%5D"
                                               << "[x]";
        QTest::newRow("DEL in actions only") << "a\x7f"
                                             << "a\x7f"
                                             << "a\x7f"
                                             << "a%7F";
        QTest::newRow("empty") << "" << "" << "" << "";
        // Covers replacements at the start, at the end and next to each other, where copying the
        // stretches between them is easily off by one.
        QTest::newRow("escapes first, last and side by side")
            << "&#/x+&&" << "%26%23/x+%26%26" << "%26%23%2Fx%2B%26%26" << "%26%23%2Fx%2B%26%26";
        // U+0126 has the low byte 0x26, the code of "&". An encoder that looked at the low byte
        // alone would escape the letter.
        QTest::newRow("a letter whose low byte is an escaped one") << QString(QChar(0x0126)) + "&"
                                                                   << QString(QChar(0x0126)) + "%26"
                                                                   << QString(QChar(0x0126)) + "%26"
                                                                   << QString(QChar(0x0126)) + "%26";
    }
    void escapingSets()
    {
        QFETCH(QString, text);
        QFETCH(QString, setS);
        QFETCH(QString, setA);
        QFETCH(QString, setB);
        QCOMPARE(EncodeSQLForValue(text), setS);
        QCOMPARE(EncodeSQLForRecords(text), setA);
        QCOMPARE(EncodeSQLForUrl(text), setB);
    }

    void transportAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("blank, quote, bracket, bar")
            << "http://h/p?q=a b\"[|]{}" << QByteArray("http://h/p?q=a%20b%22%5B%7C%5D%7B%7D");
        // An escape already present, such as "%41", passes through unchanged; its percent sign is
        // not escaped again.
        QTest::newRow("kept") << "http://h/p?a=1&b='x'(2)*,;:@/?%41"
                              << QByteArray("http://h/p?a=1&b='x'(2)*,;:@/?%41");
        // By default the text is turned into Windows-1252 bytes, one per character here: E9 for é
        // and 80 for the euro sign. addressWholeOnTheWire asks for UTF-8 instead.
        QTest::newRow("Windows-1252 bytes") << "http://h/p?q=é€\n"
                                            << QByteArray("http://h/p?q=%E9%80%0A");
        QTest::newRow("nothing to escape") << "http://h/p?q=SELECT%20'a'" << QByteArray("http://h/p?q=SELECT%20'a'");
        QTest::newRow("escaped at the end") << "http://h/p?q=a\"" << QByteArray("http://h/p?q=a%22");
        // Brackets around an IPv6 host belong to the address syntax and must stay, while the same
        // characters in the query are escaped.
        QTest::newRow("IPv6 host")
            << "http://[::1]:8080/p?q=[1]" << QByteArray("http://[::1]:8080/p?q=%5B1%5D");
    }
    void transportAddress()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, wire);
        QCOMPARE(httpclient::TransportAddress(address), wire);
    }

    void getUrlText()
    {
        // The reply names no character set, so its bytes are read as Windows-1252, where 0x80 is
        // the euro sign; Latin-1 has a control character there.
        server->body = QByteArray("caf\xE9 \x80 5");
        int status = 0;
        QCOMPARE(GetUrlText("http://" + server->host() + "/page", &status), QString("café € 5"));
        QCOMPARE(status, 200);
        QCOMPARE(server->userAgents, QList<QByteArray>({ "Tavelle Test/1.0" }));
    }

    void errorPageIsABody()
    {
        server->status = "404 Not Found";
        server->body = "<html>gone</html>";
        int status = 0;
        // An HTTP error still returns the page's text; the caller learns of it through the status
        // alone.
        QCOMPARE(
            GetUrlText("http://" + server->host() + "/x", &status), QString("<html>gone</html>"));
        QCOMPARE(status, 404);
    }

    // A long request (a unit of a batch) goes whole, byte for byte the address's own, as a
    // short one does.
    void addressWholeOnTheWire_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 100;
        // Far longer than one network read usually delivers, so the request reaches the server in
        // pieces.
        QTest::newRow("some hundred kilobytes") << 300000;
    }
    void addressWholeOnTheWire()
    {
        QFETCH(int, length);
        const QString statement = "UPDATE T SET a = 'x" + QString(length, QLatin1Char('y')) + " é&'";
        ExecuteOnlineSQL(kId, statement);
        QCOMPARE(server->targets.size(), 1);
        const QByteArray address = httpclient::TransportAddress(
            OnlineRequestAddress(kId, "EXE", EncodeSQLForUrl(statement)), httpclient::AddressText::Utf8);
        // The server records the part from the path on, so the scheme and host are cut off: the
        // search for "/" starts after the three characters of "://".
        QCOMPARE(server->targets.first(), address.mid(address.indexOf('/', address.indexOf("://") + 3)));
    }

    void redirectFollowed()
    {
        // A second server stands for the new place; its own target list proves that the client
        // really went there.
        CannedServer target;
        target.body = "moved here";
        server->status = "302 Found";
        server->headers = "Location: http://" + target.host().toLatin1() + "/new\r\n";
        QCOMPARE(GetUrlText("http://" + server->host() + "/old"), QString("moved here"));
        QCOMPARE(target.targets, QList<QByteArray>({ "/new" }));
    }

    void transportFailures()
    {
        QCOMPARE(GetUrlText("http://" + ClosedPortHost() + "/x"), QString());
        // Names under .invalid are reserved and never resolve, so this covers a failed name
        // look-up, while the line above covers a refused connection.
        QCOMPARE(GetUrlText("http://no-such-host.invalid/x"), QString());
        // A server that never answers: the total time-out ends the wait.
        server->silent = true;
        QElapsedTimer clock;
        clock.start();
        GetOnlineRecords(kId, "SELECT 1", gastrQueryResult);
        // A generous upper bound in milliseconds: it shows that the wait ends, not how exact the
        // time-out is.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(gastrQueryResult.IsNoRows());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
    }

    void connectionCheck()
    {
        QVERIFY(httpclient::CheckConnection("http://" + server->host()));
        QVERIFY(!httpclient::CheckConnection("http://" + ClosedPortHost()));
    }

    void rows_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<OnlineStatus>("online");
        QTest::addColumn<QString>("error");
        QTest::newRow("rows") << QByteArray("200 OK")
                              << QByteArray("<xml><Rec><A>||x</A></Rec></xml>") << "x"
                              << OnlineStatus::Done << "";
        QTest::newRow("no rows") << QByteArray("200 OK") << QByteArray("<xml>\r\n</xml>") << ""
                                 << OnlineStatus::Done << "";
        // The limit mark counts wherever it stands in the reply, and the row read before it gives
        // way to the word EXCEEDED.
        QTest::newRow("LIMIT inside other text")
            << QByteArray("200 OK") << QByteArray("<Rec><A>||1</A></Rec>xx<LIMIT>yy") << "EXCEEDED"
            << OnlineStatus::RowLimit << "too many rows";
        QTest::newRow("signature refused") << QByteArray("200 OK") << QByteArray("Invalid MD5")
                                           << "" << OnlineStatus::SignatureRefused << kRefusedWords;
        // The refusal words inside a cell are ordinary data and must not be taken for a refusal of
        // the request.
        QTest::newRow("note holding Invalid MD5")
            << QByteArray("200 OK") << QByteArray("<Rec><A>||Invalid MD5</A></Rec>")
            << "Invalid MD5" << OnlineStatus::Done << "";
        // The error text follows the two bars, and its entities are decoded.
        QTest::newRow("SQL error")
            << QByteArray("200 OK") << QByteArray("ERROR||no such table: &lt;X&gt;") << ""
            << OnlineStatus::SqlError << "no such table: <X>";
        // The service could not tell what it did (a unit's resend before its look-up).
        QTest::newRow("service's error under a failure status")
            << QByteArray("503 Service Unavailable") << QByteArray("ERROR||database is locked")
            << "" << OnlineStatus::Unreachable << "HTTP 503";
        QTest::newRow("web server's error page")
            << QByteArray("500 Internal Server Error") << QByteArray("<html>oops</html>") << ""
            << OnlineStatus::Unreachable << "HTTP 500";
    }
    // Also called by utf8Rows. QFETCH reads from whichever data row is running, so both data
    // functions need the same column names and types.
    void rows()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, cell);
        QFETCH(OnlineStatus, online);
        QFETCH(QString, error);
        server->status = status;
        server->body = body;
        GetOnlineRecords(kId, "SELECT A FROM T", gastrQueryResult);
        QCOMPARE(gastrQueryResult(1, 1), cell);
        QCOMPARE(LastOnlineStatus(), online);
        // The refusal's words name the server of this row, known only once it runs.
        QCOMPARE(LastOnlineError(), error == kRefusedWords ? SignatureRefusedText() : error);
    }

    // A reply that says UTF-8 is read from its bytes: the same outcomes, its own script kept,
    // a broken sequence read as the whole reply's decoding reads it.
    void utf8Rows_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<OnlineStatus>("online");
        QTest::addColumn<QString>("error");
        const QByteArray ok = "200 OK";
        QTest::newRow("rows in any script")
            << ok << QByteArray("<xml><Rec><A>||Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac &lt;1&gt;</A></Rec></xml>")
            << QString::fromUtf16(u"Zo\u00eb \u6771\u4eac <1>") << OnlineStatus::Done << "";
        // C3 and A9 would form one é if they touched, but here "</Rec>" stands between them.
        // Decoding has to come before that stray tag is dropped, so each byte becomes its own
        // replacement character.
        QTest::newRow("a broken sequence")
            << ok << QByteArray("<Rec><A>||\xc3</Rec>\xa9</A></Rec>")
            << QString::fromUtf16(u"\ufffd\ufffd") << OnlineStatus::Done << "";
        // The UTF-8 byte order mark at the start must not turn an empty result into a different
        // outcome.
        QTest::newRow("no rows") << ok << QByteArray("\xef\xbb\xbf<xml>\r\n</xml>") << ""
                                 << OnlineStatus::Done << "";
        QTest::newRow("row limit") << ok << QByteArray("<Rec><A>||1</A></Rec><LIMIT>") << "EXCEEDED"
                                   << OnlineStatus::RowLimit << "too many rows";
        QTest::newRow("SQL error in any script")
            << ok << QByteArray("ERROR||no such column: Pr\xc3\xa9nom") << ""
            << OnlineStatus::SqlError << QString::fromUtf16(u"no such column: Pr\u00e9nom");
        QTest::newRow("signature refused") << ok << QByteArray("Invalid MD5") << ""
                                           << OnlineStatus::SignatureRefused << kRefusedWords;
    }
    void utf8Rows()
    {
        // This header is what sets these rows apart from the rows test; it must be in place before
        // the request goes out.
        server->headers = "Content-Type: text/html; charset=utf-8\r\n";
        rows();
    }

    void ownTableEmptiesTheSharedOne()
    {
        // A recognisable old value, so that the last comparison proves the shared table was
        // cleared even though the caller passed its own.
        gastrQueryResult = QueryResult::RowLimit();
        server->body = "<Rec><A>||mine</A></Rec>";
        QueryResult mine;
        GetOnlineRecords(kId, "SELECT A FROM T", mine);
        QCOMPARE(mine(1, 1), QString("mine"));
        QCOMPARE(gastrQueryResult, QueryResult());
    }

    void requestWhileWaitingIsRefused()
    {
        server->body = "<Rec><A>||outer</A></Rec>";
        // Starts as a row limit, so the later check for no rows proves that the refused request
        // wrote to its table.
        QueryResult inner = QueryResult::RowLimit();
        OnlineStatus innerStatus = OnlineStatus::Done;
        bool innerRan = false;
        // Fires during the outer wait: timers run, but a second request is turned away.
        QTimer::singleShot(0, this, [&] {
            innerRan = true;
            GetOnlineRecords(kId, "SELECT B FROM T", inner);
            // Has to be read here: the outer request sets the status again when it finishes.
            innerStatus = LastOnlineStatus();
            QCOMPARE(ExecuteOnlineSQL(kId, "DELETE FROM T"), QString());
        });
        GetOnlineRecords(kId, "SELECT A FROM T", gastrQueryResult);
        // The server answers at once, so the reply can arrive before the timer; in that case
        // nothing was tested, and the test is skipped rather than passed.
        if (!innerRan)
            QSKIP("the reply came before the timer fired");
        QCOMPARE(innerStatus, OnlineStatus::Busy);
        QVERIFY(inner.IsNoRows());
        QCOMPARE(gastrQueryResult(1, 1), QString("outer"));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        // The refused requests never reached the server.
        QCOMPARE(server->targets.size(), 1);
    }

    // What a caller can tell from the table alone, for every way a row request ends.
    void outcomes_data()
    {
        QTest::addColumn<QString>("how"); // "reply", "closed port" or "busy"
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QueryOutcome>("outcome");
        QTest::addColumn<bool>("noRows");
        QTest::addColumn<bool>("rowLimit");
        const QByteArray ok("200 OK");
        // An empty first cell must not be mistaken for a result without rows.
        QTest::newRow("rows with an empty first cell")
            << "reply" << ok << QByteArray("<xml><Rec><A>||</A><B>||x</B></Rec></xml>")
            << QueryOutcome::Rows << false << false;
        QTest::newRow("no rows") << "reply" << ok << QByteArray("<xml>\r\n</xml>")
                                 << QueryOutcome::NoRows << true << false;
        QTest::newRow("busy") << "busy" << ok << QByteArray() << QueryOutcome::NoAnswer << true
                              << false;
        QTest::newRow("signature refused") << "reply" << ok << QByteArray("Invalid MD5")
                                           << QueryOutcome::NoAnswer << true << false;
        QTest::newRow("statement refused") << "reply" << ok << QByteArray("ERROR||no such table: T")
                                           << QueryOutcome::NoAnswer << true << false;
        QTest::newRow("unreachable")
            << "closed port" << ok << QByteArray() << QueryOutcome::NoAnswer << true << false;
        QTest::newRow("web server's error page")
            << "reply" << QByteArray("502 Bad Gateway") << QByteArray("<html>down</html>")
            << QueryOutcome::NoAnswer << true << false;
        // A page from something in between can arrive with status 200, so the status alone does
        // not make a reply an answer.
        QTest::newRow("a page that is not the service's")
            << "reply" << ok << QByteArray("<html>Sign in to the network</html>")
            << QueryOutcome::NoAnswer << true << false;
        // Differs from the "no rows" row, where an empty xml element is a real answer from the
        // service.
        QTest::newRow("empty reply")
            << "reply" << ok << QByteArray() << QueryOutcome::NoAnswer << true << false;
        // The one row that is neither rows nor "no rows": the table reports the limit, while its
        // outcome still counts as no answer.
        QTest::newRow("row limit")
            << "reply" << ok
            << QByteArray("<xml><Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec></xml>")
            << QueryOutcome::NoAnswer << false << true;
    }
    void outcomes()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QueryOutcome, outcome);
        QFETCH(bool, noRows);
        QFETCH(bool, rowLimit);
        server->status = status;
        server->body = body;
        if (how == "closed port")
            installation::SetValue("Installation", "ServiceHost", ClosedPortHost());
        QueryResult table;
        if (how == "busy") {
            // The outer request waits for a server that never answers; the inner one is
            // made meanwhile, as an activation or a timer makes it.
            server->silent = true;
            bool innerRan = false;
            QTimer::singleShot(0, this, [&] {
                innerRan = true;
                GetOnlineRecords(kId, "SELECT B FROM T", table);
            });
            QueryResult outer;
            GetOnlineRecords(kId, "SELECT A FROM T", outer);
            // With a silent server the outer wait lasts until its time-out, so a timer that did
            // not fire is a failure here, not a reason to skip.
            QVERIFY2(innerRan, "the inner request was not made while the outer one waited");
        } else {
            GetOnlineRecords(kId, "SELECT A FROM T", table);
        }
        QCOMPARE(table.Outcome(), outcome);
        QCOMPARE(table.HasRows(), outcome == QueryOutcome::Rows);
        QCOMPARE(table.IsNoAnswer(), outcome == QueryOutcome::NoAnswer);
        // IsNoRows is true both for an answer without rows and for no answer at all; telling the
        // two apart takes Outcome or IsNoAnswer.
        QCOMPARE(table.IsNoRows(), noRows);
        QCOMPARE(table.IsRowLimit(), rowLimit);
    }

    // A row request refused while an action waits keeps the rows that the action's caller
    // is still reading, and tells its own caller that it got no answer.
    void refusedRequestKeepsTheSharedRows()
    {
        server->body = "<xml><Rec><A>||first</A></Rec><Rec><A>||second</A></Rec></xml>";
        GetOnlineRecords(kId, "SELECT A FROM T", gastrQueryResult);
        QVERIFY(gastrQueryResult.HasRows());
        // Set after the first request has its rows, so that the action below waits long enough for
        // the timer.
        server->silent = true;
        bool innerRan = false;
        QTimer::singleShot(0, this, [&] {
            innerRan = true;
            GetOnlineRecords(kId, "SELECT B FROM T", gastrQueryResult);
        });
        QCOMPARE(ExecuteOnlineSQL(kId, "UPDATE T SET A = 1"), QString());
        QVERIFY2(innerRan, "the inner request was not made while the action waited");
        QCOMPARE(gastrQueryResult.Rows(), 2);
        QCOMPARE(gastrQueryResult(2, 1), QString("second"));
        // Both hold at once: the two old rows can still be read, and the table says that the last
        // request got no answer.
        QVERIFY(gastrQueryResult.IsNoAnswer());
    }

    void action_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OnlineStatus>("online");
        QTest::newRow("done") << QByteArray("OK||3") << OnlineStatus::Done;
        QTest::newRow("failed") << QByteArray("ERROR||constraint failed") << OnlineStatus::SqlError;
        QTest::newRow("refused") << QByteArray("Invalid MD5") << OnlineStatus::SignatureRefused;
        QTest::newRow("not the service")
            << QByteArray("<html>hello</html>") << OnlineStatus::Unreachable;
    }
    void action()
    {
        QFETCH(QByteArray, body);
        QFETCH(OnlineStatus, online);
        server->body = body;
        // The caller receives the reply as it came, even when it reports a failure; the status
        // alone says how it was understood.
        QCOMPARE(ExecuteOnlineSQL(kId, "DELETE FROM T"), QString::fromLatin1(body));
        QCOMPARE(LastOnlineStatus(), online);
    }

    void singleValue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("value") << QByteArray("<xml>Smith</xml>\r\n") << QStringList { "Smith" };
        // Raw TAB and line ends are dropped while the escaped ones survive, so the entities are
        // decoded afterwards. The text is split at "||", and the one after "second" leaves an
        // empty third part.
        QTest::newRow("parts, escapes, TAB and CR LF dropped")
            << QByteArray("<xml>a&#9;b&#124;c&#13;||\tsecond\r\n||</xml>")
            << QStringList { "a\tb|c\r", "second", "" };
        // An empty element gives an empty list, not a list with one empty text.
        QTest::newRow("empty") << QByteArray("<xml></xml>") << QStringList {};
        // A refusal comes back as if it were the value, so the list alone does not reveal it.
        QTest::newRow("refused") << QByteArray("Invalid MD5") << QStringList { "Invalid MD5" };
    }
    void singleValue()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, parts);
        server->body = body;
        QCOMPARE(GetOnlineValue("SELECT x FROM T"), parts);
    }

    void unreachable()
    {
        const QString host = ClosedPortHost();
        installation::SetValue("Installation", "ServiceHost", host);
        // Unlike a refusal, a failed connection gives an empty list.
        QCOMPARE(GetOnlineValue("SELECT 1"), QStringList());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        QCOMPARE(ExecuteOnlineSQL(kId, "DELETE FROM T"), QString());
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Unreachable);
        // A sentence for the user; the client's own text goes to the log only.
        QCOMPARE(LastOnlineError(), "The data service at http://" + host + " cannot be reached.");
        QVERIFY(NoOnlineAnswer());
    }

    void settingsBatchesSent()
    {
        server->body = "OK||25";
        QList<OnlineSetting> boxes;
        // Forty settings are more than one batch of 25 holds, so they go out as 25 and 15. The
        // two-digit names make it easy to see where a batch starts.
        for (int i = 1; i <= 40; ++i)
            boxes.append(
                { "RegistryText", QString("t%1").arg(i, 2, 10, QChar('0')), QString(50, 'v') });
        SaveOnlineSettings(boxes, kId);
        QCOMPARE(server->targets.size(), 2);
        const QByteArray start
            = "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=ACME01&md5="
            + kSignature.toLatin1() + "&axn=OPT&cs=utf-8&q=NOQUERY&";
        QVERIFY(server->targets[0].startsWith(start + "1a=t01&1b=vvv"));
        QVERIFY(server->targets[0].endsWith("&CNT=25"));
        // Numbering starts again at 1 in each batch: the 26th setting is sent as "1a".
        QVERIFY(server->targets[1].startsWith(start + "1a=t26&1b=vvv"));
        QVERIFY(server->targets[1].endsWith("&CNT=15"));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);

        server->body = "ERROR||disk full";
        // An empty list still sends one request, with a count of 0.
        SaveOnlineSettings({}, kId);
        QVERIFY(server->targets.last().endsWith("&q=NOQUERY&CNT=0"));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::SqlError);
        QCOMPARE(LastOnlineError(), QString("disk full"));
    }

    void debugCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("debug");
        // The switch is recognised only as the sole argument and in capitals.
        QTest::newRow("DEBUG") << QStringList { "DEBUG" } << true;
        QTest::newRow("lower case") << QStringList { "debug" } << false;
        QTest::newRow("further argument") << QStringList { "DEBUG", "x" } << false;
        QTest::newRow("none") << QStringList {} << false;
    }
    void debugCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, debug);
        QCOMPARE(IsDebugCommandLine(arguments), debug);
    }

    void requestLog()
    {
        const QString path = programfolder::Path("SMSURL.txt");
        // A file left from an earlier run would spoil both the check that none is written and the
        // comparison of its whole content.
        QFile::remove(path);
        server->body = "OK||1";
        GetOnlineRecords(kId, "SELECT a/b", gastrQueryResult);
        QVERIFY(!QFile::exists(path));

        SetOnlineRequestLog(true);
        GetOnlineRecords(kId, "SELECT a/b", gastrQueryResult);
        // The action and the single value leave no line in the log; of the four requests made with
        // the log on, the two for rows appear.
        ExecuteOnlineSQL(kId, "DELETE FROM T");
        GetOnlineValue("SELECT 1");
        GetOnlineRecords(kId, "SELECT 2", gastrQueryResult);
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log shows 32 asterisks in place of the signature. It holds the address before the
        // transport step, so blanks stay blanks while "/" is already "%2F".
        const QString base = "\"http://" + server->host()
            + "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=ACME01&md5="
            + QString(32, '*') + "&axn=SEL&cs=utf-8&q=";
        QCOMPARE(QString::fromLatin1(log.readAll()),
            base + "SELECT a%2Fb\"\r\n" + base + "SELECT 2\"\r\n");
    }

    // A statement's text in any script is logged as it was sent, the file read back in UTF-8.
    void requestLogKeepsEveryScript_data() { AddOfficeScriptRows(); }
    void requestLogKeepsEveryScript()
    {
        // The column comes from AddOfficeScriptRows. The expected line holds the text unescaped,
        // so its rows must avoid the characters that EncodeSQLForRecords replaces.
        QFETCH(QString, text);
        const QString path = programfolder::Path("SMSURL.txt");
        QFile::remove(path);
        server->body = "OK||1";
        SetOnlineRequestLog(true);
        GetOnlineRecords(kId, "SELECT Code FROM T WHERE Name = " + text, gastrQueryResult);
        const QString log = QString::fromUtf8(testenv::ReadFile(path));
        // The log closes each address with a quote and CR LF, so this also shows that the line was
        // written to its end.
        QVERIFY2(log.endsWith("&q=SELECT Code FROM T WHERE Name = " + text + "\"\r\n"),
            qPrintable(log));
    }
};

TAVELLE_TEST_MAIN(TestOnlineClient)
#include "tst_onlineclient.moc"
