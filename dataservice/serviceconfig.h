#pragma once
// What the data service is told at start: its data folder, where it listens, the
// signature parts it shares with the programs and its own limits.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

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
    int threads = 0; // 0: one per hardware thread
    int connectionsPerCompany = 8;
    int busyTimeoutMs = 10000;
    std::string tlsCertificate;
    std::string tlsKey;
    // A connection's first request must have come whole within this time.
    int headerTimeoutMs = 15000;
    // New company ids one client address may take a minute (and at once).
    int newIdsPerMinute = 10;

    // The I/O threads, and the readers and the writers of the statements, each.
    int threadCount() const
    {
        return threads > 0 ? threads
                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
};

// Reads [Installation] and [DataService] of the installation settings file in use
// (installation::File()); the listen address and data folder come from the command line.
ServiceConfig LoadServiceConfig();

// "host:port" into the config; false when it does not parse.
bool ParseListen(const std::string& text, ServiceConfig& config);
