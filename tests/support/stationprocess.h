#pragma once
// A second station for tests of two stations at once: this same test started again with
// "--station <host> <company>", talking to the same data service over its own
// connection. The test sends it one command a line and reads one answer a line.
//
//     int RunStation(const QString& host, const QString& company); // reads stdin, answers
//     TAVELLE_TEST_MAIN_WITH_STATION(TestObject, RunStation)
#include "testenv.h"

#include <QByteArrayView>
#include <QProcess>
#include <QString>

class DataServiceFixture;

class StationProcess {
public:
    StationProcess() = default;
    ~StationProcess();
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    // Starts the station on the service's company.
    bool start(const DataServiceFixture& service, const QString& company);
    // The command goes out at once, so that two stations sent one each start together.
    void send(const QString& command);
    // The next line the station answered (a minute at most), or a text that says none came.
    QString answer();

private:
    QProcess m_process;
};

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
