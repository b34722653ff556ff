#pragma once
// Starts the real data service for a test, on a free loopback port and a fresh data
// folder, with the test's own installation.ini (installation::File()) as its settings.
//
//     DataServiceFixture service;
//     QVERIFY(service.start());            // also sets installation ServiceHost
//     const QString id = service.createCompany();
//     gstrCompanyID = id;                  // the client now talks to this company
//     ... QCOMPARE(service.request(id, "SEL", "SELECT ..."), QByteArray("<xml>...</xml>"));
//
// Settings of the service ([DataService] RowLimit, StatementDeadlineMs, MaxRequestBytes,
// ...) are read at start: write them with installation::SetValue before start().
// NewIdsPerMinute is all but unbounded unless the test set it.
// The service's log goes to logFile(). The destructor stops the service.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class DataServiceFixture {
public:
    DataServiceFixture() = default;
    ~DataServiceFixture();
    DataServiceFixture(const DataServiceFixture&) = delete;
    DataServiceFixture& operator=(const DataServiceFixture&) = delete;

    // Starts the service on a fresh data folder, or on dataDir when given (a restart
    // over the same companies), on a free port or the given one. False, with a qWarning,
    // when it does not come up.
    bool start(const QString& dataDir = {}, quint16 port = 0);
    // After stop() or kill() (or a kill from outside): the service again on the same data
    // folder and port, so stations and proxies that hold the address go on; ServiceHost
    // stays as it is (a FaultProxy's).
    bool restart();
    // "127.0.0.1:<port>", the value given to ServiceHost.
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // A new company database through the new-id page and the installation notice; its id,
    // empty on failure.
    QString createCompany();
    // From the next start the service may hold at most limit descriptors (RLIMIT_NOFILE);
    // 0 leaves it the test's own limit.
    void setDescriptorLimit(int limit) { m_descriptorLimit = limit; }
    // From the next start the service's address space is at most bytes (RLIMIT_AS); 0: none.
    void setAddressSpaceLimit(qint64 bytes) { m_addressSpaceLimit = bytes; }
    // From the next start the service may run on these processors only (as under
    // `taskset -c 0,1`); empty: the test's own.
    void setProcessors(const QList<int>& processors) { m_processors = processors; }
    // From the next start these arguments follow the usual ones ("--new-id-key").
    void setExtraArguments(const QStringList& arguments) { m_extraArguments = arguments; }
    // From the next start the service listens on this address of this computer (an
    // OtherComputer's officeAddress()) instead of 127.0.0.1; empty: loopback again. Off
    // loopback it serves only HTTPS (ServiceScheme=https), so get() and createCompany(),
    // which speak plain HTTP to loopback, do not reach it.
    void setListenAddress(const QString& address) { m_listenAddress = address; }
    // The pin of the certificate it serves (its "certificate pin" line), the stations'
    // DataServicePin.
    QString pin() const { return m_pin; }
    qint64 processId() const { return m_process.processId(); }
    // SIGTERM and wait; kill() is SIGKILL (for durability tests).
    void stop();
    void kill();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString dataDir() const { return m_dataDir; }
    QString logFile() const { return m_logFile; }
    // The requests of one action ("SEL", "EXE", ...) logged for company id so far, once the
    // log has caught up with every reply received before the call.
    int loggedRequests(const QString& id, const char* action) const;

    struct Reply {
        int status = 0; // 0: no HTTP reply at all
        QByteArray contentType;
        QByteArray body;
    };
    // One HTTP GET of a raw target ("/Kp/...?..."), on its own connection; a body in chunks
    // is given decoded, and one cut off before its last chunk is no reply (status 0).
    Reply get(const QByteArray& target) const;
    // The statement page's target for id and action, the statement percent-escaped as
    // Windows-1252 bytes, signed with the installation's signature parts.
    static QByteArray statementTarget(
        const QString& id, const QByteArray& action, const QString& sql);
    static QString signature(const QString& id);
    // The signed page that tells whether id is a company of the service ("True"/"False").
    static QByteArray validateTarget(const QString& id);
    // The body of a signed statement request.
    QByteArray request(const QString& id, const QByteArray& action, const QString& sql) const;

private:
    QProcess m_process;
    QString m_host;
    quint16 m_port = 0;
    QString m_dataDir;
    QString m_logFile;
    int m_descriptorLimit = 0;
    qint64 m_addressSpaceLimit = 0;
    QList<int> m_processors;
    QStringList m_extraArguments;
    QString m_listenAddress;
    QString m_pin;
};
