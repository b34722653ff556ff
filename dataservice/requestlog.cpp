#include "requestlog.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

RequestLog& RequestLog::standardError()
{
    static RequestLog log([](std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::write(2, text.data(), text.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    });
    return log;
}

void RequestLog::add(std::string_view line)
{
    std::unique_lock lock(m_mutex);
    if (m_waiting.size() > kMostWaiting) {
        ++m_dropped;
        return;
    }
    m_waiting.append(line);
    if (m_writing)
        return;
    m_writing = true;
    while (!m_waiting.empty()) {
        if (m_dropped > 0) {
            m_waiting += "dataservice: " + std::to_string(m_dropped)
                + " request log lines were dropped\n";
            m_dropped = 0;
        }
        m_batch.swap(m_waiting);
        lock.unlock();
        m_write(m_batch);
        m_batch.clear();
        lock.lock();
    }
    m_writing = false;
}
