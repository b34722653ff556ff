#include "confirmpages.h"
#include "dataservicefixture.h"
#include "testenv.h"

namespace {

QByteArray Answer(const QString& id, int reservation, const QByteArray& action,
    const QByteArray& status, const QByteArray& driver = "Jo%20Ann%20Smith")
{
    return "/Kp/Confirm_Status.asp?i=" + id.toLatin1() + "&r=" + QByteArray::number(reservation)
        + "&em=dispatch@example.com&dr=" + driver + "&a=" + action + "&st=" + status;
}

} // namespace

// The confirmation service that the dispatch e-mails' response links and the office
// program's pull talk to.
class TestConfirmPages : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QString id;

    QByteArray fetch() const
    {
        const auto reply = service.get("/kp/Confirm_Status_Get.asp?i=" + id.toLatin1());
        return reply.status == 200 ? reply.body : "HTTP " + QByteArray::number(reply.status);
    }
    void removeHandedOut() const
    {
        QCOMPARE(
            service.get("/kp/Confirm_Status.asp?i=" + id.toLatin1() + "&a=Delete").status, 200);
    }
    void addReservation(int number) const
    {
        QVERIFY(service
                    .request(
                        id, "EXE", QString("INSERT INTO Reservations (ID) VALUES (%1)").arg(number))
                    .startsWith("OK||"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        id = service.createCompany();
        QVERIFY(!id.isEmpty());
        for (int number : { 101, 102, 103 })
            addReservation(number);
    }
    void init()
    {
        fetch();
        removeHandedOut();
    }

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Order Accepted"
                               << "Order Accepted";
        QTest::newRow("separators") << " On route, 5|min "
                                    << "On route 5min";
        QTest::newRow("markup") << "<b>Done</b>"
                                << "bDone/b";
        QTest::newRow("line break") << "Job\r\nCompleted"
                                    << "JobCompleted";
        QTest::newRow("accents") << "Accepté"
                                 << "Accepté";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(QString::fromStdString(CleanAnswerText(text.toStdString())), stored);
    }

    void answersAreRecordedAndHandedOut()
    {
        auto reply = service.get(Answer(id, 101, "Accept", "Order%20Accepted"));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("Order Accepted"));
        QVERIFY(reply.body.contains("#101"));
        // The acknowledgement link carries no e-mail and no driver; names in any case.
        reply = service.get("/kp/confirm_status.asp?I=" + id.toLatin1()
            + "&R=102&A=acknowledgecancellation&ST=Cancel+Seen");
        QCOMPARE(reply.status, 200);
        reply = service.get(Answer(id, 103, "OnRoute", "Driver's,%20on|route"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(fetch(),
            QByteArray("1,101,Order Accepted,Accept|2,102,Cancel Seen,AcknowledgeCancellation|"
                       "3,103,Driver's onroute,OnRoute|"));
        // Fetched again until deleted.
        QVERIFY(fetch().startsWith("1,101,"));
    }

    void deleteKeepsAnswersThatCameAfterTheFetch()
    {
        QCOMPARE(service.get(Answer(id, 101, "Decline", "Declined")).status, 200);
        QCOMPARE(fetch().count('|'), 1);
        QCOMPARE(service.get(Answer(id, 102, "JobCompleted", "Completed")).status, 200);
        removeHandedOut();
        const QByteArray left = fetch();
        QVERIFY2(left.endsWith(",102,Completed,JobCompleted|"), left.constData());
        QCOMPARE(left.count('|'), 1);
        removeHandedOut();
        QCOMPARE(fetch(), QByteArray());
    }

    void companiesAreKeptApart()
    {
        const QString other = service.createCompany();
        QVERIFY(!other.isEmpty());
        QCOMPARE(service.get(Answer(id, 101, "NoShow", "No%20Show")).status, 200);
        QCOMPARE(
            service.get("/kp/Confirm_Status_Get.asp?i=" + other.toLatin1()).body, QByteArray());
        QCOMPARE(
            service.get("/kp/Confirm_Status.asp?i=" + other.toLatin1() + "&a=Delete").status, 200);
        QVERIFY(fetch().contains(",101,No Show,NoShow|"));
    }

    void badLinks_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QByteArray i = "/kp/Confirm_Status.asp?i=";
        QTest::newRow("unknown company") << i + "NoSuchCompany&r=101&a=Accept&st=OK" << 404;
        QTest::newRow("id outside the folder") << i + "..%2F..%2Fx&r=101&a=Accept&st=OK" << 404;
        QTest::newRow("shared translations") << i + "Translation&a=Delete" << 404;
        QTest::newRow("fetch of no company")
            << QByteArray("/kp/Confirm_Status_Get.asp?i=NoSuchCompany") << 404;
        QTest::newRow("no reservation number") << QByteArray("&a=Accept&st=OK") << 400;
        QTest::newRow("number with letters") << QByteArray("&r=12ab&a=Accept&st=OK") << 400;
        QTest::newRow("unknown action") << QByteArray("&r=101&a=Drop&st=OK") << 400;
        QTest::newRow("empty status") << QByteArray("&r=101&a=Accept&st=%20,|") << 400;
        QTest::newRow("no such reservation") << QByteArray("&r=999&a=Accept&st=OK") << 404;
    }
    void badLinks()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        if (target.startsWith('&'))
            target = "/kp/Confirm_Status.asp?i=" + id.toLatin1() + target;
        const auto reply = service.get(target);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.body.contains('<'));
        QCOMPARE(fetch(), QByteArray());
    }
};

TAVELLE_TEST_MAIN(TestConfirmPages)
#include "tst_confirmpages.moc"
