#pragma once
// The office's card processor (the cardservice program) for tests of stations that share
// it: a fresh data folder, a free port, the installation's signature parts.
//
//     ProcessorFixture processor;
//     QVERIFY(processor.start());
//     UseOfficeProcessor(company);            // this process's card calls go there
//     ... tran->XCSale(1, processor.connection(), ...) ...
#include <QByteArray>
#include <QProcess>
#include <QString>

class ProcessorFixture {
public:
    ProcessorFixture() = default;
    ~ProcessorFixture();
    ProcessorFixture(const ProcessorFixture&) = delete;
    ProcessorFixture& operator=(const ProcessorFixture&) = delete;

    // On a fresh data folder and a free port; again after stop() or kill(), on the same
    // folder and port. False, with a qWarning, when it does not come up.
    bool start();
    // SIGTERM, or SIGKILL, and wait.
    void stop();
    void kill();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    // "IP|127.0.0.1|<port>", as the Options name the processor (the listen address when set).
    QString connection() const;
    // From the next start it listens on this address of this computer (an OtherComputer's
    // officeAddress()) instead of 127.0.0.1, where only TLS is taken; exchange() then does not
    // reach it.
    void setListenAddress(const QString& address) { m_listenAddress = address; }
    // The processor's one file, which holds the cards and sales of every company.
    QString file() const { return m_dataDir + QStringLiteral("/CardProcessor.db"); }
    // One raw request frame's body sent on a connection of its own; the reply's body, empty
    // when none came.
    QByteArray exchange(const QByteArray& body) const;
    QString dataDir() const { return m_dataDir; }
    // The fingerprint of the certificate the processor made in its folder, as the stations'
    // CardProcessorFingerprint names it.
    QString fingerprint() const;
    // cardservice run once more on the same folder with these arguments (--data given): its
    // exit code, and its standard output and error together.
    int runOnFolder(const QStringList& arguments, QByteArray& output) const;

private:
    QString Host() const;
    QProcess m_process;
    QString m_dataDir;
    quint16 m_port = 0;
    QString m_listenAddress;
};

// This process's card calls go to the office's processor for company, signed under its card
// key (CompanyCardKey of this installation's signature parts); UseLocalBook(VaultFile()) goes back to the test's own.
void UseOfficeProcessor(const QString& company);

// A request frame's JSON as a station signs it for company (its card key under this
// installation), at a time and nonce of its own unless given.
QByteArray SignedRequest(const QString& company, const QString& method, const QStringList& args,
    qint64 time = 0, const QString& nonce = {});
