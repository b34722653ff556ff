#pragma once
// The request log. Each line is appended whole to a buffer, and the thread that finds
// nobody writing writes the buffer in one call, again while more came meanwhile: eight I/O
// threads each writing their own lines had queued on the log file's lock in the kernel for
// a third of a small request's time. A lone request's line is still written before its
// reply leaves, and when every add has returned every line has been written.
#include "adaptivemutex.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class RequestLog {
public:
    using Writer = std::function<void(std::string_view)>;
    // A log that cannot be written (a full disk, a reader that stopped) holds up only the
    // thread writing it: past this much waiting, lines are counted instead, and the count
    // is logged once the log moves again.
    static constexpr std::size_t kMostWaiting = 1 << 20;

    explicit RequestLog(Writer write) : m_write(std::move(write)) { }
    // The service's own, on standard error.
    static RequestLog& standardError();

    void add(std::string_view line);

private:
    Writer m_write;
    AdaptiveMutex m_mutex;
    std::string m_waiting;
    std::string m_batch; // the writer's alone
    bool m_writing = false;
    std::size_t m_dropped = 0;
};
