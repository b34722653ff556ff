#include "servicework.h"

#include <algorithm>
#include <exception>
#include <pthread.h>

void LongReads::learn(std::size_t text, std::chrono::nanoseconds workerCpu)
{
    if (workerCpu <= m_budget / 2) {
        m_texts.erase(text);
        return;
    }
    if (m_texts.size() >= kMostTexts)
        m_texts.clear();
    m_texts.insert(text);
}

ServiceWork::ServiceWork(const ServiceConfig& config, CompanyStore& store)
    : m_config(config), m_store(store)
{
    const int count = config.threadCount();
    std::lock_guard lock(m_mutex);
    for (int kind = 0; kind < kKinds; ++kind) {
        m_workers[kind].usual = count;
        for (int i = 0; i < count; ++i)
            startWorker(Kind(kind));
    }
}

ServiceWork::~ServiceWork()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (Workers& workers : m_workers)
        workers.wake.notify_all();
    // No worker starts once stopping is set, so the list stays as it is.
    for (auto& thread : m_threads)
        thread.join();
}

void ServiceWork::startWorker(Kind kind)
{
    if (m_stopping)
        return; // the destructor joins the list as it is
    // The extra workers that went are joined here, where no other thread changes the list.
    for (const std::thread::id id : m_ended) {
        const auto it = std::find_if(m_threads.begin(), m_threads.end(),
            [id](const std::thread& t) { return t.get_id() == id; });
        if (it != m_threads.end()) {
            it->join();
            m_threads.erase(it);
        }
    }
    m_ended.clear();
    ++m_workers[kind].count;
    m_threads.emplace_back([this, kind] { work(kind); });
}

void ServiceWork::submit(
    std::string target, RequestRoute route, Done done, std::shared_ptr<ReplySink> sink)
{
    const bool writes = !route.writeQueue.empty();
    const Kind kind = writes ? Writes : route.companyWork ? Reads : Pages;
    std::string company = std::move(writes ? route.writeQueue : route.company);
    std::unique_lock lock(m_mutex);
    Workers& workers = m_workers[kind];
    if (kind == Pages) {
        workers.pages.push_back({ std::move(target), std::move(done), nullptr });
        lock.unlock();
        workers.wake.notify_one();
        return;
    }
    auto it = workers.queues.find(company);
    if (it == workers.queues.end()) {
        it = workers.queues.emplace(company, CompanyQueue()).first;
        it->second.company = std::move(company);
    }
    CompanyQueue& queue = it->second;
    // Only a read's reply may leave while it is made: a write's waits for its batch's commit.
    queue.waiting.push_back(
        { std::move(target), std::move(done), kind == Reads ? std::move(sink) : nullptr });
    if (kind == Writes && (queue.ready || queue.running > 0))
        return; // taken in its turn, or after the batch that runs
    if (!queue.ready) {
        queue.ready = true;
        workers.ready.push_back(&queue);
    }
    // More companies with nothing running wait than there are idle workers to take them
    // (every worker busy with others'): one more worker, so that none waits behind them.
    if (queue.running == 0 && workers.count < workers.usual + kMostExtra) {
        const auto starving = std::count_if(workers.ready.begin(), workers.ready.end(),
            [](const CompanyQueue* q) { return q->running == 0; });
        if (starving > workers.idle)
            startWorker(kind);
    }
    const bool wake = workers.idle > 0 && queue.running < workers.usual;
    lock.unlock();
    if (wake)
        workers.wake.notify_one();
}

ServiceWork::CompanyQueue* ServiceWork::takeCompany(Workers& workers, Kind kind)
{
    // One company may hold the usual count of read workers at most, so the extra ones
    // are there for the others.
    auto best = workers.ready.end();
    for (auto it = workers.ready.begin(); it != workers.ready.end(); ++it) {
        if (kind == Reads && (*it)->running >= workers.usual)
            continue;
        if (best == workers.ready.end() || (*it)->running < (*best)->running)
            best = it;
        if ((*best)->running == 0)
            break;
    }
    if (best == workers.ready.end())
        return nullptr;
    CompanyQueue* queue = *best;
    workers.ready.erase(best);
    queue->ready = false;
    return queue;
}

void ServiceWork::work(Kind kind)
{
    // Named by kind, for top, perf and the benches, which read each worker's own time.
    static const char* const kNames[kKinds] = { "ds-pages", "ds-reads", "ds-writes" };
    pthread_setname_np(pthread_self(), kNames[kind]);
    Workers& workers = m_workers[kind];
    std::unique_lock lock(m_mutex);
    bool idleOut = false;
    for (;;) {
        if (m_stopping)
            break;
        if (kind == Pages && !workers.pages.empty()) {
            idleOut = false;
            Job job = std::move(workers.pages.front());
            workers.pages.pop_front();
            lock.unlock();
            ServiceReply reply;
            try {
                reply = HandleServiceRequest(m_config, m_store, job.target);
            } catch (const std::exception&) {
                reply = ServiceReply();
                reply.status = 500;
                reply.outcome = "failed: out of memory";
            }
            job.done(std::move(reply));
            lock.lock();
            continue;
        }
        if (CompanyQueue* queue = kind == Pages ? nullptr : takeCompany(workers, kind)) {
            idleOut = false;
            if (kind == Reads)
                runRead(*queue, lock);
            else
                runWrites(*queue, lock);
            continue;
        }
        // An extra worker idle for a while goes, but only once it has looked for work
        // again: it was still counted idle when its wait ran out, so a request that came
        // meanwhile may have counted on it instead of starting another worker.
        if (idleOut && workers.count > workers.usual) {
            --workers.count;
            m_ended.push_back(std::this_thread::get_id());
            return;
        }
        ++workers.idle;
        if (workers.count > workers.usual)
            idleOut = workers.wake.wait_for(lock, kExtraIdle) == std::cv_status::timeout;
        else
            workers.wake.wait(lock);
        --workers.idle;
    }
}

void ServiceWork::runRead(CompanyQueue& queue, std::unique_lock<std::mutex>& lock)
{
    Workers& workers = m_workers[Reads];
    Job job = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    ++queue.running;
    // The company's next read waits its turn behind the others'.
    if (!queue.waiting.empty()) {
        queue.ready = true;
        workers.ready.push_back(&queue);
        lock.unlock();
        workers.wake.notify_one();
    } else {
        lock.unlock();
    }
    const auto cpu = ThreadCpuTime();
    ServiceReply reply;
    try {
        const ReplySinkScope sink(job.sink.get());
        reply = HandleServiceRequest(m_config, m_store, job.target);
    } catch (const std::exception&) {
        // Memory the engine's own checks did not catch: this request fails, not the service.
        reply = ServiceReply();
        reply.body = "ERROR||out of memory";
        reply.outcome = "failed: out of memory";
    }
    reply.workerCpu = ThreadCpuTime() - cpu;
    job.done(std::move(reply));
    lock.lock();
    --queue.running;
    finished(workers, queue);
}

void ServiceWork::runWrites(CompanyQueue& queue, std::unique_lock<std::mutex>& lock)
{
    Workers& workers = m_workers[Writes];
    queue.running = 1;
    // Whatever waits now goes in one batch; what comes meanwhile waits for the next.
    std::vector<Job> batch;
    const std::size_t n = std::min(queue.waiting.size(), kLongestBatch);
    for (std::size_t i = 0; i < n; ++i) {
        batch.push_back(std::move(queue.waiting.front()));
        queue.waiting.pop_front();
    }
    lock.unlock();

    std::vector<std::string> targets;
    targets.reserve(batch.size());
    for (Job& job : batch)
        targets.push_back(std::move(job.target));
    std::vector<ServiceReply> replies;
    try {
        replies = HandleWriteBatch(m_config, m_store, queue.company, targets, kBatchBudget);
    } catch (const std::exception&) {
        replies.clear();
        replies.resize(targets.size());
        for (ServiceReply& reply : replies) {
            // Where the batch stopped is not known: no answer for a unit's station.
            reply.status = kUnitUnknownStatus;
            reply.body = "ERROR||out of memory";
            reply.outcome = "failed: out of memory";
        }
    }
    for (std::size_t i = 0; i < replies.size(); ++i)
        batch[i].done(std::move(replies[i]));

    lock.lock();
    // What the budget left goes first in the next batch, in its order.
    for (std::size_t i = batch.size(); i-- > replies.size();) {
        batch[i].target = std::move(targets[i]);
        queue.waiting.push_front(std::move(batch[i]));
    }
    queue.running = 0;
    // The company waits its turn behind the others, so one busy company keeps no
    // worker to itself.
    if (!queue.waiting.empty()) {
        queue.ready = true;
        workers.ready.push_back(&queue);
        workers.wake.notify_one();
    }
    finished(workers, queue);
}

// A queue with nothing waiting or running is dropped: ids are the clients'.
void ServiceWork::finished(Workers& workers, CompanyQueue& queue)
{
    if (queue.running == 0 && queue.waiting.empty() && !queue.ready)
        workers.queues.erase(workers.queues.find(queue.company));
    else if (queue.ready && queue.running < workers.usual)
        workers.wake.notify_one();
}
