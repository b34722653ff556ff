#pragma once
// What the data service is told at start: its data folder, where it listens, the
// signature parts it shares with the programs and its own limits.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>

struct ServiceConfig {
    std::string dataDir;
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 8080;
    std::string signaturePrefix;
    std::string signatureSuffix;
    QString responseLinkKey; // the drivers' response links are signed with it
    // The settings held the shipped ResponseLinkKey, which anyone holding the program's files
    // knows: no answer is recorded (responseLinkKey is left empty).
    bool responseLinkKeyShipped = false;
    int rowLimit = 32767; // the client's row counter is 16-bit
    int statementDeadlineMs = 30000;
    std::size_t maxRequestBytes = 1024 * 1024; // whole statements travel in the URL
    std::size_t maxReplyBytes = 64 * 1024 * 1024;
    int threads = 0; // 0: one per processor this process may use (UsableProcessors)
    int connectionsPerCompany = 8;
    int busyTimeoutMs = 10000;
    // HTTPS (ServiceScheme=https, or a TlsCertificate of the operator's): on any address but
    // loopback the service serves nothing else. Without TlsCertificate it serves its own,
    // made at its first start in the data folder (dataservice.crt, dataservice.key).
    bool tls = false;
    std::string tlsCertificate;
    std::string tlsKey;
    // The pin of the certificate served ("sha256//..."), printed at the start for the
    // stations' DataServicePin.
    std::string certificatePin;
    // A connection's first request must have come whole within this time.
    int headerTimeoutMs = 15000;
    // New company ids one client address may take a minute (and at once).
    int newIdsPerMinute = 10;
    // The most one company's file may grow to (SQLite's max_page_count): a write past it is
    // refused in words, and no company fills the disk the others write on.
    int companyFileMegabytes = 4096;
    // --new-id-key: a missing key of issued ids is made again although companies exist.
    bool newIdKey = false;

    // The I/O threads, the readers and the writers of the statements each, and the
    // statements' slots.
    int threadCount() const;
};

// The processors this process may use: those of its affinity, fewer when its control
// group's quota allows less time (rounded up), at least one. The machine's count would
// give eight slots to a process held to two cores, each statement getting a quarter of one.
int UsableProcessors();
// The quota's share of cgroup's "cpu.max" (v2: "200000 100000", "max 100000") or of v1's
// quota and period in microseconds (quota -1: none); 0 when there is none.
int QuotaProcessors(long long quota, long long period);

// Reads [Installation] and [DataService] of the installation settings file in use
// (installation::File()); the listen address and data folder come from the command line.
ServiceConfig LoadServiceConfig();

// "host:port" into the config; false when it does not parse.
bool ParseListen(const std::string& text, ServiceConfig& config);
