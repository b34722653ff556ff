#pragma once
// The statements, off the I/O threads: reads on a pool of workers at once, beside any write
// (WAL); the writes of each company through one queue in arrival order, a worker taking
// what has queued up as one batch with one commit (HandleWriteBatch), so a writer never
// waits in SQLite's busy loop and no read waits behind a writer.
#include "companystore.h"
#include "serviceconfig.h"
#include "serviceprotocol.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

// The statement texts (by hash) that one I/O thread sends to a worker at once, because
// they cost more than half its inline budget and so would overrun it at the first
// preemption. Judged by the CPU time of their run on the worker, not by the clock: a short
// read that overran inline only because its thread was preempted is tried inline again,
// instead of taking the worker's round trip for ever after.
class LongReads {
public:
    explicit LongReads(std::chrono::nanoseconds budget) : m_budget(budget) { }
    bool contains(std::size_t text) const { return m_texts.contains(text); }
    // What a run on a worker cost: remembered past half the budget, forgotten below.
    void learn(std::size_t text, std::chrono::nanoseconds workerCpu);
    static constexpr std::size_t kMostTexts = 4096; // forgotten wholesale past this

private:
    std::chrono::nanoseconds m_budget;
    std::unordered_set<std::size_t> m_texts;
};

// The CPU time the calling thread has used.
std::chrono::nanoseconds ThreadCpuTime();

class ServiceWork {
public:
    // Called on a worker thread with the request's reply.
    using Done = std::function<void(ServiceReply)>;
    static constexpr std::size_t kLongestBatch = 64;
    // No write of a batch is begun once this has passed (after its first), so that a short
    // write is not answered only after many long ones.
    static constexpr std::chrono::milliseconds kBatchBudget { 100 };

    // config.threads workers for reads and as many for writes (hardware threads for 0).
    ServiceWork(const ServiceConfig& config, CompanyStore& store);
    // Lets the running statements end; what still waits is dropped unanswered.
    ~ServiceWork();
    ServiceWork(const ServiceWork&) = delete;
    ServiceWork& operator=(const ServiceWork&) = delete;

    // writeQueue: the company of a write (RouteOf), empty for a read.
    void submit(std::string target, std::string writeQueue, Done done);
    CompanyStore& store() { return m_store; }

private:
    struct Job {
        std::string target;
        Done done;
    };
    struct WriteQueue {
        std::string company;
        std::deque<Job> waiting;
        bool scheduled = false; // in m_writable or taken by a worker; dropped when neither
    };

    void readLoop();
    void writeLoop();

    const ServiceConfig& m_config;
    CompanyStore& m_store;
    std::mutex m_mutex;
    std::condition_variable m_readReady;
    std::condition_variable m_writeReady;
    std::deque<Job> m_reads;
    std::map<std::string, WriteQueue, std::less<>> m_queues;
    std::deque<WriteQueue*> m_writable; // companies with waiting writes, in turn
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
