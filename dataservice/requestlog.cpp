/*
 * Gathers log text from any thread in one string and lets one background thread hand it to the
 * writer in batches. add() touches shared state only briefly under the lock; run() decides when to
 * write, and writeWaiting() moves the text into a batch so that the writer runs with the lock
 * released. What the writer does not take becomes a count of dropped lines for a later batch. The
 * destructor's join waits for a last pass over the text, so nobody may still call add() by then.
 */
#include "requestlog.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <utility>

// m_thread is declared last, so the lock, the strings and the flags that run() uses exist before
// the thread starts.
RequestLog::RequestLog(Writer write) : m_write(std::move(write)), m_thread([this] { run(); }) { }

RequestLog::~RequestLog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

RequestLog& RequestLog::standardError()
{
    // Built on first use; at a normal exit its destructor writes what still waits.
    static RequestLog log([](std::string_view text) {
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(2, text.data() + written, text.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // A non-blocking standard error that is full: wait for room, not for ever.
            pollfd out { 2, POLLOUT, 0 };
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&out, 1, 1000) > 0)
                continue;
            break;
        }
        return written;
    });
    return log;
}

void RequestLog::add(std::string_view line)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // Tested before the append, so the buffer may pass the limit by one line: at exactly
        // 1048576 bytes a line is still taken, and the next is counted.
        if (m_waiting.size() > kMostWaiting)
            ++m_dropped;
        else
            m_waiting.append(line);
        // Only the first line after a sleep pays for a notify; later ones find the flag already
        // false.
        wake = std::exchange(m_asleep, false);
    }
    if (wake)
        m_wake.notify_one();
}

void RequestLog::writeWaiting(std::unique_lock<AdaptiveMutex>& lock)
{
    while (!m_waiting.empty() || m_dropped > 0) {
        m_batch.clear();
        // The line break closes the piece left by the last write, so the next line does not run on
        // from it.
        if (std::exchange(m_cut, false))
            m_batch += '\n';
        m_batch += m_waiting;
        m_waiting.clear();
        if (m_dropped > 0) {
            m_batch += "dataservice: " + std::to_string(m_dropped)
                + " request log lines were dropped\n";
            m_dropped = 0;
        }
        lock.unlock();
        const std::size_t written = std::min(m_write(m_batch), m_batch.size());
        lock.lock();
        if (written < m_batch.size()) {
            const std::string_view rest = std::string_view(m_batch).substr(written);
            // A line cut in two counts as dropped, since its line break lies in the rest. Of
            // "ab\ncd\nef\n" with 4 bytes written, "d\nef\n" remains: two dropped, and m_cut is
            // set because the last byte out was "c".
            m_dropped += static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'));
            m_cut = written > 0 && m_batch[written - 1] != '\n';
            // Told with the next batch, not tried again at once on a log that refuses.
            if (m_waiting.empty())
                break;
        }
    }
}

void RequestLog::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Set under the lock that the wait releases: a line added earlier is seen by the wait's
        // condition, one added later finds the flag and notifies.
        m_asleep = true;
        m_wake.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
        m_asleep = false;
        // While lines come, one write a period; stopping is only asked once nobody adds.
        do {
            writeWaiting(lock);
            if (m_stopping)
                return;
            // add() does not notify during this pause, so lines arriving 1 ms and 3 ms into it
            // leave in one write. Only stopping cuts it short.
            m_wake.wait_for(lock, kPeriod, [this] { return m_stopping; });
        } while (!m_waiting.empty() || m_stopping);
    }
}
