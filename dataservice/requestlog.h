#pragma once
// The request log. Each line is appended whole to one buffer under a short lock, and the
// log's own thread writes the buffer in one call every kPeriod while lines come (it sleeps
// without a timer once none came for a period; the first line after that wakes it). So no
// request pays for a system call of the log: one write per request had been one of the six
// system calls of a one-row read, and eight I/O threads writing their own lines had queued on
// the log file's lock in the kernel for a third of a small request's time.
#include "adaptivemutex.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class RequestLog {
public:
    // Writes what it can of text and returns how many bytes it wrote; fewer than all is a
    // failure (the rest is not tried again).
    using Writer = std::function<std::size_t(std::string_view)>;
    // Past this much waiting (a full disk, a reader that stopped), lines are counted
    // instead, and the count is logged once the log moves again.
    static constexpr std::size_t kMostWaiting = 1 << 20;
    // How long a line waits at most before its write begins, while lines come.
    static constexpr std::chrono::milliseconds kPeriod { 5 };

    explicit RequestLog(Writer write);
    // Writes what still waits.
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // The service's own, on standard error.
    static RequestLog& standardError();

    // line: one whole line, its "\n" included. Added before its reply leaves, a line is
    // written before any line of a later request: a client that saw a reply and then sees
    // a later request's line knows the reply's line is written.
    void add(std::string_view line);

private:
    // Writes what waits; the lock is held on entry and on return.
    void writeWaiting(std::unique_lock<AdaptiveMutex>& lock);
    void run();

    Writer m_write;
    AdaptiveMutex m_mutex;
    std::condition_variable_any m_wake;
    std::string m_waiting;
    std::string m_batch; // the log thread's alone
    std::size_t m_dropped = 0; // lines not written, not yet told
    bool m_cut = false; // the last write stopped inside a line
    bool m_asleep = false; // the log thread waits for a line, without a timer
    bool m_stopping = false;
    std::thread m_thread;
};
