#include "servicework.h"

#include <algorithm>
#include <ctime>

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

std::chrono::nanoseconds ThreadCpuTime()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

ServiceWork::ServiceWork(const ServiceConfig& config, CompanyStore& store)
    : m_config(config), m_store(store)
{
    const int count = config.threadCount();
    for (int i = 0; i < count; ++i) {
        m_threads.emplace_back([this] { readLoop(); });
        m_threads.emplace_back([this] { writeLoop(); });
    }
}

ServiceWork::~ServiceWork()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_readReady.notify_all();
    m_writeReady.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void ServiceWork::submit(std::string target, std::string company, Done done)
{
    std::unique_lock lock(m_mutex);
    if (company.empty()) {
        m_reads.push_back({ std::move(target), std::move(done) });
        lock.unlock();
        m_readReady.notify_one();
        return;
    }
    auto it = m_queues.find(company);
    if (it == m_queues.end()) {
        it = m_queues.emplace(company, WriteQueue()).first;
        it->second.company = std::move(company);
    }
    WriteQueue& queue = it->second;
    queue.waiting.push_back({ std::move(target), std::move(done) });
    if (queue.scheduled)
        return;
    queue.scheduled = true;
    m_writable.push_back(&queue);
    lock.unlock();
    m_writeReady.notify_one();
}

void ServiceWork::readLoop()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_readReady.wait(lock, [this] { return m_stopping || !m_reads.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_reads.front());
        m_reads.pop_front();
        lock.unlock();
        const auto cpu = ThreadCpuTime();
        ServiceReply reply = HandleServiceRequest(m_config, m_store, job.target);
        reply.workerCpu = ThreadCpuTime() - cpu;
        job.done(std::move(reply));
    }
}

void ServiceWork::writeLoop()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_writeReady.wait(lock, [this] { return m_stopping || !m_writable.empty(); });
        if (m_stopping)
            return;
        WriteQueue& queue = *m_writable.front();
        m_writable.pop_front();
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
        std::vector<ServiceReply> replies
            = HandleWriteBatch(m_config, m_store, queue.company, targets, kBatchBudget);
        for (std::size_t i = 0; i < replies.size(); ++i)
            batch[i].done(std::move(replies[i]));

        lock.lock();
        // What the budget left goes first in the next batch, in its order.
        for (std::size_t i = batch.size(); i-- > replies.size();) {
            batch[i].target = std::move(targets[i]);
            queue.waiting.push_front(std::move(batch[i]));
        }
        // The company waits its turn behind the others, so one busy company keeps no
        // worker to itself. A queue with nothing waiting is dropped: ids are the clients'.
        if (queue.waiting.empty()) {
            m_queues.erase(m_queues.find(queue.company));
        } else {
            m_writable.push_back(&queue);
            lock.unlock();
            m_writeReady.notify_one();
        }
    }
}
