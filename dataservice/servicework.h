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
#include <memory>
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

// Three kinds of work, each on workers of its own: the pages that run no company statement
// (in arrival order), the reads of each company and the writes of each company. Reads and
// writes are taken company by company, the one with the fewest running first, so no
// company holds the others up by the number of its requests; the writes of one company run
// one batch at a time. A company with nothing running whose work finds every worker busy
// (with the long statements of others) gets a worker started for it, up to kMostExtra
// beyond the usual count, which go again once idle: a company's short request is answered
// while other companies' statements run to their deadline.
class ServiceWork {
public:
    // Called on a worker thread with the request's reply.
    using Done = std::function<void(ServiceReply)>;
    static constexpr std::size_t kLongestBatch = 64;
    // No write of a batch is begun once this has passed (after its first), so that a short
    // write is not answered only after many long ones.
    static constexpr std::chrono::milliseconds kBatchBudget { 100 };
    // Workers started beyond config.threads for companies that find every worker busy, per
    // kind; and how long such a worker stays without work.
    // Many: a long statement past its first moments waits its turn at the store's gate
    // (LongStatementGate), so what bounds the processors' load is the gate, not this.
    static constexpr int kMostExtra = 256;
    static constexpr std::chrono::seconds kExtraIdle { 2 };

    // config.threads workers for pages, reads and writes each (hardware threads for 0).
    ServiceWork(const ServiceConfig& config, CompanyStore& store);
    // Lets the running statements end; what still waits is dropped unanswered.
    ~ServiceWork();
    ServiceWork(const ServiceWork&) = delete;
    ServiceWork& operator=(const ServiceWork&) = delete;

    // route: the target's (RouteOf), which gives the kind of work and its company. sink: where
    // a read's long reply may go while it is made (ReplySink), or null.
    void submit(std::string target, RequestRoute route, Done done,
        std::shared_ptr<ReplySink> sink = nullptr);
    CompanyStore& store() { return m_store; }

private:
    struct Job {
        std::string target;
        Done done;
        std::shared_ptr<ReplySink> sink;
    };
    enum Kind { Pages, Reads, Writes, kKinds };
    struct CompanyQueue {
        std::string company;
        std::deque<Job> waiting;
        int running = 0; // reads taken by workers; for writes 1 while a batch runs
        bool ready = false; // in its kind's ready list
    };
    struct Workers {
        std::condition_variable wake;
        std::deque<Job> pages; // Pages only
        std::map<std::string, CompanyQueue, std::less<>> queues;
        std::deque<CompanyQueue*> ready; // companies with work a worker may take
        int count = 0; // workers running
        int idle = 0; // of them waiting for work
        int usual = 0; // the count kept when idle
    };

    void startWorker(Kind kind); // with m_mutex held
    void work(Kind kind);
    // With m_mutex held: the company with waiting work and the fewest running, taken from
    // the ready list; null when none may take more now.
    CompanyQueue* takeCompany(Workers& workers, Kind kind);
    void runRead(CompanyQueue& queue, std::unique_lock<std::mutex>& lock);
    void runWrites(CompanyQueue& queue, std::unique_lock<std::mutex>& lock);
    void finished(Workers& workers, CompanyQueue& queue);

    const ServiceConfig& m_config;
    CompanyStore& m_store;
    std::mutex m_mutex;
    Workers m_workers[kKinds];
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_ended; // extra workers gone, to be joined
};
