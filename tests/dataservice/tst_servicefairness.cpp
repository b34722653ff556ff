#include "answerlinks.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "openrequest.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Six Menus joined: runs until the deadline stops it.
const QString kFairLongWrite = QStringLiteral(
    "UPDATE Menus SET MenuLevel2 = MenuLevel2 WHERE MenuID IN (SELECT a.MenuID FROM "
    "Menus a, Menus b, Menus c, Menus d, Menus e, Menus f WHERE a.MenuID + b.MenuID + "
    "c.MenuID + d.MenuID + e.MenuID + f.MenuID < 0)");
const QString kFairLongRead = QStringLiteral(
    "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c, Menus d, Menus e, Menus f "
    "WHERE a.MenuID + b.MenuID + c.MenuID + d.MenuID + e.MenuID + f.MenuID < 0");

// Answered while the long requests still ran: none of them has its reply yet, so the
// reply was not held until theirs (their deadline frees nothing before it comes).
bool BeforeAll(std::vector<std::unique_ptr<OpenRequest>>& longOnes)
{
    return std::none_of(
        longOnes.begin(), longOnes.end(), [](auto& one) { return one->answered(); });
}

} // namespace

// Companies share the service's workers: one company's statements that run to their
// deadline, however many, hold up no other company's, nor the pages that run none.
class TestServiceFairness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        installation::SetValue("DataService", "Threads", 2);
        installation::SetValue("DataService", "StatementDeadlineMs", 2000);
    }

    // Eight companies' writes that run to the deadline hold none of a ninth company's.
    void otherCompaniesWritesHoldNoneOfOne()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        QStringList ids;
        for (int i = 0; i < 9; ++i) {
            ids << service.createCompany();
            QVERIFY(!ids.last().isEmpty());
            QCOMPARE(service.request(ids.last(), "SIN", "SELECT 1"), QByteArray("1"));
        }
        std::vector<std::unique_ptr<OpenRequest>> longOnes;
        for (int i = 0; i < 8; ++i)
            longOnes.push_back(std::make_unique<OpenRequest>(
                service.port(), DataServiceFixture::statementTarget(ids[i], "EXE", kFairLongWrite)));
        const TimedReply write = TimedGet(service,
            DataServiceFixture::statementTarget(
                ids[8], "EXE", "INSERT INTO AirlineMaster VALUES ('N', 'N1')"));
        QCOMPARE(write.body, QByteArray("OK||1"));
        QVERIFY2(
            BeforeAll(longOnes), qPrintable(QStringLiteral("answered after %1 ms").arg(write.ms)));
        for (auto& one : longOnes) {
            const QByteArray reply = one->body();
            QVERIFY2(reply.contains("deadline"), reply.left(200).constData());
        }
    }

    // One company's reads that run to the deadline, more than there are workers, hold none
    // of another company's reads (its first included), the new-id page or the answer fetch.
    void oneCompanysReadsHoldNoOther()
    {
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString busy = service.createCompany();
        const QString other = service.createCompany();
        const QString fresh = service.createCompany();
        QVERIFY(!busy.isEmpty() && !other.isEmpty() && !fresh.isEmpty());
        QCOMPARE(service.request(busy, "SIN", "SELECT 1"), QByteArray("1"));
        QCOMPARE(service.request(other, "SIN", "SELECT 1"), QByteArray("1"));
        std::vector<std::unique_ptr<OpenRequest>> longOnes;
        for (int i = 0; i < 4; ++i) // twice the workers
            longOnes.push_back(std::make_unique<OpenRequest>(
                service.port(), DataServiceFixture::statementTarget(busy, "SEL", kFairLongRead)));
        const struct {
            const char* what;
            QByteArray target;
        } others[] = {
            { "another company's longer read",
                DataServiceFixture::statementTarget(other, "SIN",
                    "SELECT COUNT(*) FROM Menus a, Menus b, Menus c WHERE a.MenuID < 0") },
            { "a company's first read",
                DataServiceFixture::statementTarget(fresh, "SIN", "SELECT 1") },
            { "the new id", "/Kp/GtUnqCmpHsh.asp" },
            { "the answer fetch", answerlinks::FetchTarget(other) },
        };
        for (const auto& each : others) {
            const TimedReply reply = TimedGet(service, each.target);
            QVERIFY2(BeforeAll(longOnes),
                qPrintable(QStringLiteral("%1 answered after %2 ms").arg(each.what).arg(reply.ms)));
        }
        for (auto& one : longOnes) {
            const QByteArray reply = one->body();
            QVERIFY2(reply.contains("deadline"), reply.left(200).constData());
        }
    }

    // Eighty companies' reads that run to the deadline, far more than there are processors
    // and workers, hold none of a small company's one-row reads, nor another's first read.
    void manyCompaniesLongReadsHoldNoShortOne()
    {
        installation::SetValue("DataService", "StatementDeadlineMs", 5000);
        DataServiceFixture service;
        QVERIFY(service.start());
        QStringList busy;
        for (int i = 0; i < 80; ++i) {
            busy << service.createCompany();
            QCOMPARE(service.request(busy.last(), "SIN", "SELECT 1"), QByteArray("1"));
        }
        const QString small = service.createCompany();
        const QString fresh = service.createCompany();
        QVERIFY(!small.isEmpty() && !fresh.isEmpty());
        QCOMPARE(service.request(small, "SIN", "SELECT 1"), QByteArray("1"));
        std::vector<std::unique_ptr<OpenRequest>> longOnes;
        for (const QString& id : busy)
            longOnes.push_back(std::make_unique<OpenRequest>(
                service.port(), DataServiceFixture::statementTarget(id, "SEL", kFairLongRead)));
        const auto answeredSoon = [&](const QString& id, const QByteArray& expected) {
            const TimedReply reply = TimedGet(
                service, DataServiceFixture::statementTarget(id, "SIN", "SELECT 1 + 1"));
            // Speed itself is measured in bench/bench_servicefairness.
            return reply.body == expected && BeforeAll(longOnes);
        };
        QVERIFY(answeredSoon(fresh, "2"));
        for (int i = 0; i < 10; ++i)
            QVERIFY(answeredSoon(small, "2"));
        for (auto& one : longOnes) {
            const QByteArray reply = one->body();
            QVERIFY2(reply.contains("deadline"), reply.left(200).constData());
        }
    }
};

TAVELLE_TEST_MAIN(TestServiceFairness)
#include "tst_servicefairness.moc"
