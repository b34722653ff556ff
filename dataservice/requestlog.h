#pragma once
// The request log. Each line is appended whole to one buffer, and the thread that finds
// nobody writing writes the buffer in one call, again while more came meanwhile: eight I/O
// threads each writing their own lines had queued on the log file's lock in the kernel for
// a third of a small request's time. A writer that is still finding lines after a few
// batches (a slow standard error beside many requests) hands the rest to a thread of the
// log's own, so no I/O thread is kept writing for the others.
#include "adaptivemutex.h"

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
    // Batches one adding thread writes before it hands the rest over.
    static constexpr int kBatchesOfAnAdder = 4;

    explicit RequestLog(Writer write);
    // Writes what still waits.
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // The service's own, on standard error.
    static RequestLog& standardError();

    // line: one whole line, its "\n" included.
    void add(std::string_view line);
    // add in two steps: the line takes its place before its reply leaves (so a client that
    // saw a reply and then sees a later request's line knows the reply's line is written),
    // the writing after.
    void queue(std::string_view line);
    void write();

private:
    // Writes what waits, at most `batches` batches; the lock is held on entry and on return.
    void writeWaiting(std::unique_lock<AdaptiveMutex>& lock, int batches);
    void run();

    Writer m_write;
    AdaptiveMutex m_mutex;
    std::condition_variable_any m_handedOver;
    std::string m_waiting;
    std::string m_batch; // the writer's alone
    std::size_t m_dropped = 0; // lines not written, not yet told
    bool m_cut = false; // the last write stopped inside a line
    bool m_writing = false;
    bool m_forLogThread = false; // the writing is the log thread's
    bool m_stopping = false;
    std::thread m_thread;
};
