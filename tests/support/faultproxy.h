#pragma once
// A loopback proxy in front of the data service that breaks one request on purpose, for
// tests of an action interrupted at each of its requests in turn. It passes every request
// on unchanged (one a connection: it asks the service to close after each reply), counts
// the statement requests, and at the k-th one armed for (counted from failAt) it stops
// there: before the service sees it, after the service ran it with the reply dropped, or
// after the reply went out; with a process id it kills that process (SIGKILL) at that
// point: the service, or a station (StationProcess::processId()). It runs on threads of its
// own, so stations waiting for replies and a test waiting for a station are all served.
//
//     FaultProxy proxy(service);
//     QVERIFY(proxy.start());              // ServiceHost now names the proxy
//     station.start(proxy.host(), id);     // a station through it too
//     proxy.failAt(1, FaultProxy::Point::ReplyLost, service.processId(), id, "UNI");
//     QCOMPARE(unit.commit(), WriteUnit::Outcome::NoAnswer); // applied, its reply lost
//     QVERIFY(proxy.failed());
//     QVERIFY(service.restart());          // same data folder and port: the proxy goes on
//     QCOMPARE(unit.ask(), WriteUnit::Outcome::Done);
//
// EveryRequest (below) runs an action once per request index k.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DataServiceFixture;

class FaultProxy {
public:
    enum class Point {
        BeforeService, // dropped: the service never sees the request
        ReplyLost, // the service runs it; the client's connection closes unanswered
        AfterReply, // the reply was sent (a process killed there may or may not have read it)
    };
    explicit FaultProxy(const DataServiceFixture& service);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // Listens on a free loopback port and sets the installation's ServiceHost to it; the
    // destructor sets it back.
    bool start();
    // "127.0.0.1:<port>" of the proxy.
    QString host() const;
    // Arms the fault: the k-th (from 1) statement request from now of company id and action
    // ("UNI", "SEL", ...), any when empty. killPid: the process to kill there, 0 for none.
    // Disarms the one before.
    void failAt(int k, Point point, qint64 killPid = 0, const QString& id = {},
        const QByteArray& action = {});
    void disarm();
    // Another station first: before the k-th (from 1) statement request from now of id and
    // action reaches the service, other runs, on a thread of the proxy (so no QTest macros:
    // OperatorStatement), then the request goes on (and meets point's fault, killPid killed
    // there, when given); failed() tells that it ran.
    void otherFirstAt(int k, std::function<void()> other, const QString& id = {},
        const QByteArray& action = {}, Point point = Point::AfterReply, qint64 killPid = 0);
    // Loses the replies of the next requests whose decoded address holds texts, one text
    // each in turn ("INSERT INTO Accounts", "COUNT(*) AS Cnt"): the service runs each, its
    // station hears nothing. A unit met so is lost whole: every later send and ask of its id
    // loses its reply too, so its station is left without any answer. Beside failAt's fault.
    void loseReplies(const QStringList& texts);
    // The texts of loseReplies not met yet.
    int repliesLeftToLose() const;
    // Whether the armed request came (and met its fault).
    bool failed() const;
    // The matching requests since failAt.
    int seen() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

Q_DECLARE_METATYPE(FaultProxy::Point)

// Round k (from 1) arms proxy at the k-th request of id and action (failAt's) at point,
// killing the service there, calls run(k), and once the fault was met restarts the
// service on its folder and port and calls check(k). It stops after the first round whose
// run made fewer than k such requests, or at the first failure; it returns the rounds that
// met their fault. Within run and check, QVERIFY and QCOMPARE end the round.
//
//     const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost, id, {},
//         [&](int) { ResetRows(); window.cmdSave_Click(); },
//         [&](int) { QCOMPARE(StoredPayments(), ...); });   // all or nothing, never twice
//     QVERIFY(rounds >= 2);
int EveryRequest(FaultProxy& proxy, DataServiceFixture& service, FaultProxy::Point point,
    const QString& id, const QByteArray& action, const std::function<void(int k)>& run,
    const std::function<void(int k)>& check);
