/*
 * Drivers' answers are recorded here by following links on a data service, and the sync is then
 * expected to write them into UserDefinedRef11 of the reservations. One service and one company,
 * made in initTestCase, serve the whole run, so rows, statuses and waiting answers left by one
 * test are met by the next. Parsing a reply and building addresses and statements are compared
 * with literal text. The other tests run the sync and read back the status, the answers still
 * pending, the requests sent or the mails received.
 */
#include "answerlinks.h"
#include "commandregistry.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modConfirmStatus.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "officescripts.h"
#include "reservationwindows.h"
#include "smtpserverfixture.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A web server that answers every request with one fixed reply and keeps the request lines.
class FixedReplyServer : public QTcpServer {
public:
    FixedReplyServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        // The loop drains the queue of accepted connections, so two that came in together are both
        // served.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // A chunk that does not begin with GET, such as the tail of a request that
                    // came in two parts, is neither answered nor counted, so one request adds one
                    // entry to requests.
                    if (!request.startsWith("GET "))
                        return;
                    requests << request.left(request.indexOf('\r'));
                    socket->write("HTTP/1.1 " + QByteArray::number(m_status)
                        + " Status\r\nContent-Length: " + QByteArray::number(m_body.size())
                        + "\r\nConnection: close\r\n\r\n" + m_body);
                    // Data still waiting to be written is sent before the socket closes, so the
                    // reply is not cut short.
                    socket->disconnectFromHost();
                });
                // The socket is still emitting its signal at this point, so it is deleted later,
                // from the event loop.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QList<QByteArray> requests;

private:
    int m_status;
    QByteArray m_body;
};

// The answer passes through the shared gastrQueryResult, so a call overwrites the result of an
// earlier query. Rows and columns count from 1.
QString StatusOf(int reservation)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT UserDefinedRef11 FROM Reservations WHERE ID = %1").arg(reservation),
        gastrQueryResult);
    return gastrQueryResult.Value(1, 1);
}

} // namespace

// The pull of the drivers' answers into the reservations' status.
class TestConfirmStatus : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // The ServiceHost setting as it stands once the service has started. cleanup() writes it back
    // after each test.
    QString serviceHost;

    // Sends a plain GET to the link. The answer then waits on the service until a sync fetches it.
    // A failed check returns only from this helper, so the calling test runs on.
    void answer(int reservation, const QString& action, const QString& status)
    {
        // Each answer a link of its own: a link followed again records nothing.
        static int links = 0;
        const QString address = QStringLiteral("dispatch%1@example.com").arg(++links);
        const auto reply = service.get(answerlinks::AnswerTarget(
            { gstrCompanyID, reservation, address, "Jo Smith", action, status }));
        QCOMPARE(reply.status, 200);
    }
    // Fetching deletes nothing, so a test can look at the waiting answers and still have a later
    // sync apply them. An empty body means that none wait.
    QByteArray pending() const
    {
        return service.get(answerlinks::FetchTarget(gstrCompanyID)).body;
    }
    // There is no WHERE, so all reservations of the company get this status. The text goes between
    // the quotes as it is and must not hold an apostrophe.
    void setStatuses(const QString& status)
    {
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            QStringLiteral("UPDATE Reservations SET UserDefinedRef11 = '%1'").arg(status))
                    .startsWith("OK||"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        // Read after the start, because the tests that point the host elsewhere need the address
        // of the running service back.
        serviceHost = installation::Setting("ServiceHost");
        gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        // Reservations 101 to 103 receive answers in answersEndToEnd. Number 12 gets none there
        // and has to keep 'Order Created'; its answer comes later, in instanceFromStoredSetting.
        for (int number : { 101, 102, 103, 12 })
            QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
                QStringLiteral("INSERT INTO Reservations (ID, UserDefinedRef11) VALUES (%1, "
                               "'Order Created')")
                    .arg(number))
                        .startsWith("OK||"));
        installation::SetValue("Installation", "ServiceConnectTimeout", "2");
    }
    // Runs after each data row and after a failed test too, so a host set by one test does not
    // reach the next.
    void cleanup() { installation::SetValue("Installation", "ServiceHost", serviceHost); }

    void parse_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("answers"); // "id=status;..."
        // True in just those rows whose reply holds a bar, even when no answer could be read from
        // it.
        QTest::addColumn<bool>("deleteAfter");
        QTest::newRow("two records closed by bars") << "1,101,Accepted|2,102,Declined|"
                                                    << "101=Accepted;102=Declined" << true;
        QTest::newRow("one record without a bar") << "1,101,Accepted"
                                                  << "101=Accepted" << false;
        // Two fields are too few for an answer, so the list stays empty, yet the bar still asks
        // for the delete.
        QTest::newRow("short record closed by a bar") << "1,101|"
                                                      << "" << true;
        // Blanks around a field are dropped but those within it stay: ' 103 ' gives 103 and '  On
        // Route  ' gives 'On Route'. The fifth field, 2-ab, becomes the dispatch mark, and the
        // sixth is ignored.
        QTest::newRow("blanks and more fields") << "7, 103 ,  On Route  ,OnRoute, 2-ab ,x|"
                                                << "103=On Route@2-ab" << true;
        // The number is read from the leading digits: 12ab gives 12, and ab, which has none, gives
        // 0.
        QTest::newRow("leading digits") << "1,12ab,Done|2,ab,Lost|"
                                        << "12=Done;0=Lost" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
        // 99999999999 is above 2147483647, the largest 32-bit int, and has to come out as 0, not
        // as a wrapped number.
        QTest::newRow("too large a number") << "1,99999999999,X|"
                                            << "0=X" << true;
    }
    void parse()
    {
        QFETCH(QString, reply);
        QFETCH(QString, answers);
        QFETCH(bool, deleteAfter);
        const ConfirmationReply parsed = ParseConfirmationReply(reply);
        QStringList got;
        // Each answer becomes one text, such as 103=On Route@2-ab, so a single compare covers the
        // order, the numbers, the statuses and the marks.
        for (const ConfirmationAnswer& a : parsed.answers)
            got << QString::number(a.reservationId) + "=" + a.status
                    + (a.dispatchMark.isEmpty() ? QString() : "@" + a.dispatchMark);
        QCOMPARE(got.join(';'), answers);
        QCOMPARE(parsed.deleteAfter, deleteAfter);
    }

    void addresses()
    {
        // A fixed host keeps the expected addresses independent of the port the service got. The
        // ID is percent-encoded in the address, with the blank as %20, & as %26 and = as %3D,
        // while the signature is taken over the plain ID.
        installation::SetValue("Installation", "ServiceHost", "maker.example:8080");
        // Signed as statements are: the digest of the prefix, the ID and the suffix.
        QCOMPARE(ConfirmationFetchAddress("Ab c&d=1"),
            QString("http://maker.example:8080/kp/Confirm_Status_Get.asp?i=Ab%20c%26d%3D1&md5="
                + DataServiceFixture::signature("Ab c&d=1") + "&cs=utf-8"));
        QCOMPARE(ConfirmationDeleteAddress("Ab12"),
            QString("http://maker.example:8080/kp/Confirm_Status.asp?i=Ab12&md5="
                + DataServiceFixture::signature("Ab12") + "&a=Delete"));
        // The apostrophe is doubled for SQL. The conditions let the update reach a reservation
        // only while its dispatch mark equals the answer's, here empty on both sides, and while no
        // related order number is set.
        QCOMPARE(ConfirmationStatusStatement({ 5, "Driver's OK", {}, {}, {} }),
            QString("UPDATE Reservations SET UserDefinedRef11 = 'Driver''s OK' WHERE ID = 5 AND "
                    "Nz(DispatchMark) = '' AND (RelatedOrderNum IS NULL OR RelatedOrderNum = 0)"));
        QCOMPARE(ConfirmationStatusStatement({ 5, "OK", "2-abc", {}, {} }),
            QString("UPDATE Reservations SET UserDefinedRef11 = 'OK' WHERE ID = 5 AND "
                    "Nz(DispatchMark) = '2-abc' AND (RelatedOrderNum IS NULL OR RelatedOrderNum "
                    "= 0)"));
    }

    void answersEndToEnd()
    {
        answer(101, "Accept", "Order Accepted");
        answer(102, "Decline", "Driver's regrets");
        answer(103, "OnRoute", "On Route");
        // Two answers for 103 now wait together. The one given last has to win, so the status ends
        // as Job Completed.
        answer(103, "JobCompleted", "Job Completed");
        // A late answer on a job settled meanwhile leaves the settled status.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, RelatedOrderNum, UserDefinedRef11) VALUES (104, 9, "
            "'Converted to Trip')")
                    .startsWith("OK||"));
        // The related order number 9 fails the condition of the status statement, so this answer
        // changes nothing. It is still deleted with the others, which the empty pending() shows.
        answer(104, "JobCompleted", "Job Completed");
        RegisterReservationWindows();
        // The sync is run by its command name, which proves the registration as well as the sync
        // itself.
        QVERIFY(HasCommand("SyncConfirmationStatuses"));
        RunCommand("SyncConfirmationStatuses", { gstrCompanyID });
        QCOMPARE(StatusOf(101), QString("Order Accepted"));
        QCOMPARE(StatusOf(102), QString("Driver's regrets"));
        QCOMPARE(StatusOf(103), QString("Job Completed"));
        QCOMPARE(StatusOf(12), QString("Order Created"));
        QCOMPARE(StatusOf(104), QString("Converted to Trip"));
        QCOMPARE(pending(), QByteArray());
    }

    // A driver's answer in the dispatch's language reaches the job as the link carried it.
    void answerInEveryScriptReachesTheJob_data() { AddOfficeScriptRows(); }
    void answerInEveryScriptReachesTheJob()
    {
        QFETCH(QString, text);
        const QString status = QString(text).remove(','); // the fetch's field separator
        answer(101, "Accept", status);
        SyncConfirmationStatuses(gstrCompanyID);
        QCOMPARE(StatusOf(101), status);
        QCOMPARE(pending(), QByteArray());
    }

    // With the txtCompanyHashID row stored, ConfirmationInstanceID() has to return the company,
    // and a sync called without an argument has to fetch that company's answers.
    void instanceFromStoredSetting()
    {
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            QStringLiteral("INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', "
                           "'%1', 'RegistryText')")
                .arg(gstrCompanyID))
                    .startsWith("OK||"));
        QCOMPARE(ConfirmationInstanceID(), gstrCompanyID);
        answer(12, "NoShow", "No Show");
        SyncConfirmationStatuses();
        QCOMPARE(StatusOf(12), QString("No Show"));
    }

    // The fetch goes by the argument and the status updates by gstrCompanyID. Changing only the
    // global therefore lets the fetch succeed and the updates fail, and the answers must then stay
    // for the next sync.
    void failedUpdateKeepsTheAnswers()
    {
        setStatuses("Order Created");
        answer(101, "Accept", "Accepted");
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany1"; // every status update fails
        SyncConfirmationStatuses(company);
        // Put back before StatusOf(), which queries by the same global.
        gstrCompanyID = company;
        QCOMPARE(StatusOf(101), QString("Order Created"));
        // The text begins at the comma after the record's own number, which the test does not
        // know. The empty field before the bar is the dispatch mark.
        QVERIFY(pending().contains(",101,Accepted,Accept,|"));
        SyncConfirmationStatuses(company);
        QCOMPARE(StatusOf(101), QString("Accepted"));
        QCOMPARE(pending(), QByteArray());
    }

    void unknownInstanceChangesNothing()
    {
        setStatuses("Order Created");
        answer(101, "Accept", "Accepted");
        // The service answers an error page, which holds "<".
        SyncConfirmationStatuses("NoSuchCompany1");
        QCOMPARE(StatusOf(101), QString("Order Created"));
        QVERIFY(!pending().isEmpty());
        // Takes up the answer left waiting, so that later tests start with none.
        SyncConfirmationStatuses(gstrCompanyID);
    }

    void foreignReplyIsNotApplied_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // This reply has status 200, so only the markup in its body can give it away. The two rows
        // below carry a well-formed record and differ from a proper reply by their HTTP status.
        QTest::newRow("error page") << 200 << QByteArray("<html>1,101,Hacked|</html>");
        QTest::newRow("server error") << 500 << QByteArray("1,101,Hacked|");
        QTest::newRow("not found") << 404 << QByteArray("1,101,Hacked|");
    }
    void foreignReplyIsNotApplied()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FixedReplyServer web(status, body);
        // Without a port given, listen() takes a free one, which serverPort() then tells.
        QVERIFY(web.listen(QHostAddress::LocalHost));
        installation::SetValue(
            "Installation", "ServiceHost", QString("127.0.0.1:%1").arg(web.serverPort()));
        SyncConfirmationStatuses(gstrCompanyID);
        // Only the fetch was sent: no status update, no delete.
        QCOMPARE(web.requests.size(), 1);
        QVERIFY(web.requests[0].startsWith("GET /kp/Confirm_Status_Get.asp?i="));
    }

    // "Receive Emails for Each Driver Dispatch Response": one mail per answer to the
    // dispatcher its link names, also for an answer passed over.
    void dispatcherHearsOfEachAnswer_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("driver"); // a link of its own for each row
        QTest::addColumn<bool>("mailed");
        QTest::newRow("ticked") << "1" << "Jo Ann Smith" << true;
        QTest::newRow("unticked since the dispatch") << "0" << "Ann Lee" << false;
    }
    void dispatcherHearsOfEachAnswer()
    {
        QFETCH(QString, option);
        QFETCH(QString, driver);
        QFETCH(bool, mailed);
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", option });
        setStatuses("Order Created");
        // With an order number of 7 the answer for 103 is passed over. Its mail has to go out all
        // the same and say that the status was not changed.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE Reservations SET RelatedOrderNum = 7 WHERE ID = 103").startsWith("OK||"));
        // Unlike answer(), the address stays the same, so that the recipient can be checked. The
        // driver's name keeps the links of the two data rows apart.
        const auto link = [&](int reservation, const QString& action, const QString& status) {
            const auto reply = service.get(answerlinks::AnswerTarget({ gstrCompanyID,
                reservation, "dispatch@example.com", driver, action, status }));
            QCOMPARE(reply.status, 200);
        };
        link(101, "Accept", "Order Accepted");
        link(102, "Decline", "Declined");
        link(103, "JobCompleted", "Job Completed"); // settled meanwhile: passed over
        SyncConfirmationStatuses(gstrCompanyID);
        // A second sync finds the answers deleted and must send no further mail: three answers
        // give three mails, not six.
        SyncConfirmationStatuses(gstrCompanyID);
        QCOMPARE(StatusOf(101), QString("Order Accepted"));
        QCOMPARE(StatusOf(103), QString("Order Created"));
        // Reset ahead of the mail checks, because the unticked row returns early from them.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE Reservations SET RelatedOrderNum = 0 WHERE ID = 103").startsWith("OK||"));
        const auto mails = smtp.messages();
        if (!mailed) {
            QCOMPARE(mails.size(), 0);
            return;
        }
        QCOMPARE(mails.size(), 3);
        QCOMPARE(mails[0].to, QStringList({ "dispatch@example.com" }));
        QCOMPARE(mails[0].subject, QString("Reservation #101: Order Accepted (Jo Ann Smith)"));
        QVERIFY2(mails[0].text.contains("Jo Ann Smith answered reservation #101: Order Accepted."),
            qPrintable(mails[0].text));
        QCOMPARE(mails[1].subject, QString("Reservation #102: Declined (Jo Ann Smith)"));
        QVERIFY2(mails[2].text.contains("was not changed"), qPrintable(mails[2].text));
    }

    void unreachableServiceReturnsAtOnce()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // Listening and closing again yields a port number on which nothing answers.
        closed.close();
        installation::SetValue("Installation", "ServiceHost", QString("127.0.0.1:%1").arg(port));
        // Time-outs far above what a loaded machine takes to be refused at once.
        installation::SetValue("Installation", "ServiceConnectTimeout", "30");
        installation::SetValue("Installation", "ServiceTimeout", "60");
        QElapsedTimer timer;
        timer.start();
        SyncConfirmationStatuses(gstrCompanyID);
        const qint64 took = timer.elapsed();
        // Both settings are put back before the check, since a failed check leaves the test at
        // once and cleanup() restores only the host.
        installation::SetValue("Installation", "ServiceConnectTimeout", "2");
        installation::SetValue("Installation", "ServiceTimeout", "");
        // Well below the time-outs of a fetch: only the connection check ran.
        QVERIFY2(took < 15000, qPrintable(QString("took %1 ms").arg(took)));
    }
};

TAVELLE_TEST_MAIN(TestConfirmStatus)
#include "tst_confirmstatus.moc"
