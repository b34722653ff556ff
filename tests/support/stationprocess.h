#pragma once
// A second station for tests of two stations at once: this same test started again with
// "--station <host> <company>", talking to the same data service over its own
// connection. The test sends it one command a line and reads one answer a line.
//
//     int RunStation(const QString& host, const QString& company)
//     {
//         ... the station's set-up on host and company ...
//         return ServeStation([](const QString& command) { ...; return answer; });
//     }
//     TAVELLE_TEST_MAIN_WITH_STATION(TestObject, RunStation)
//
// A station killed after each of its writes: FaultProxy::failAt(k, AfterReply,
// station.processId(), ...) with the station started on the proxy's host, then
// station.start(...) again for the next round.
#include "faultproxy.h"
#include "testenv.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <functional>

class DataServiceFixture;

class StationProcess {
public:
    StationProcess() = default;
    ~StationProcess();
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    // Starts the station on the service's company; or on a host of its own (a FaultProxy's).
    // Also again after kill(), as a station started anew.
    bool start(const DataServiceFixture& service, const QString& company);
    bool start(const QString& host, const QString& company);
    // SIGKILL, as a station switched off in the middle of its work; waits for its end.
    void kill();
    qint64 processId() const { return m_process.processId(); }
    // The command goes out at once, so that two stations sent one each start together.
    void send(const QString& command);
    // The next line the station answered (a minute at most), or a text that says none came.
    QString answer();
    // The same while this process's own servers (a mail or SMS gateway the station talks
    // to) go on answering: events are processed as it waits.
    QString answerServing();

private:
    QProcess m_process;
};

// The station's side: answers each command line of its input with one line, until the
// input closes.
inline int ServeStation(const std::function<QString(const QString& command)>& answer)
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
        out << answer(line) << Qt::endl;
    return 0;
}

// A file barrier between a FaultProxy's thread (otherFirstAt, where the StationProcess
// cannot be used) and a station: the test's <dir>/go lets the station write, the station's
// <dir>/done says it did. Whether the file came, within a minute.
inline bool AwaitFile(const QString& file)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(file) && waited.elapsed() < 60000)
        QThread::msleep(2);
    return QFile::exists(file);
}

// The test's side: lets the station waiting on dir write, and waits until it did.
inline void LetStationWrite(const QString& dir)
{
    if (testenv::WriteFile(dir + "/go", "go"))
        AwaitFile(dir + "/done");
}

// A round of another station's write held until the k-th request (from 1) of company id that
// here makes: the station is sent "<command> <dir>", dir a fresh folder for its barrier, and
// writes when the proxy lets it go (the request then meets point's fault, killPid killed
// there, as otherFirstAt's), or after here ran when here made fewer requests. Whether the
// station came first, and what it answered.
struct HeldWrite {
    bool first = false;
    QString answer;
};
HeldWrite StationWriteBeforeRequest(FaultProxy& proxy, StationProcess& station, int k,
    const QString& id, const QString& command, const std::function<void()>& here,
    FaultProxy::Point point = FaultProxy::Point::AfterReply, qint64 killPid = 0);

// The entry of a test that is also its own second station.
#define TAVELLE_TEST_MAIN_WITH_STATION(TestObject, station)                                        \
    TAVELLE_TEST_ENTRY([](int argc, char** argv) {                                                 \
        testenv::Init();                                                                           \
        QApplication app(argc, argv);                                                              \
        if (argc == 4 && QByteArrayView(argv[1]) == "--station")                                   \
            return station(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));      \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    })
