#pragma once
// A reply's body as a chain of fixed-size blocks: a reply of many rows grows block by block
// without copying what it already holds, and leaves in one gather write. A body given
// whole (the small pages) is kept as its own first piece, a shared one (a served file) too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ReplyChain {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    ReplyChain() = default;
    ReplyChain(std::string text) : m_text(std::move(text)) { }
    ReplyChain(const char* text) : m_text(text) { }
    // Bytes that several replies share (a served file), kept while any of them is held.
    explicit ReplyChain(std::shared_ptr<const std::string> shared) : m_shared(std::move(shared)) { }
    ReplyChain(ReplyChain&& other) noexcept { *this = std::move(other); }
    ReplyChain& operator=(ReplyChain&& other) noexcept;
    ReplyChain(const ReplyChain&) = delete;
    ReplyChain& operator=(const ReplyChain&) = delete;

    ReplyChain& operator+=(char c)
    {
        if (m_cur == m_end)
            grow();
        *m_cur++ = c;
        return *this;
    }
    ReplyChain& operator+=(std::string_view text)
    {
        append(text.data(), text.size());
        return *this;
    }
    void append(const char* data, std::size_t size)
    {
        if (size <= static_cast<std::size_t>(m_end - m_cur)) {
            if (size <= 32)
                CopyShort(m_cur, data, size);
            else
                std::memcpy(m_cur, data, size);
            m_cur += size;
            return;
        }
        appendLong(data, size);
    }

    // Every byte written, those of the blocks taken out (takeFullBlocks) included.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The bytes of the blocks taken out so far: a reply sent on while it was made.
    std::size_t taken() const { return m_taken; }
    // The blocks that are full, but for the one being written, handed out in order: a long
    // reply goes to its client block by block while its rows are read.
    std::size_t fullBlocks() const { return m_blocks.empty() ? 0 : m_blocks.size() - 1; }
    std::vector<std::unique_ptr<char[]>> takeFullBlocks();
    void clear();
    bool starts_with(std::string_view prefix) const;
    // The body in one string (tests, logs of small replies); as pieces(), what was taken out
    // is not in it.
    std::string str() const;
    // The filled pieces in order, for a gather write; valid until the chain changes.
    std::vector<std::string_view> pieces() const;

private:
    // The tags and most values of a reply are a few bytes: copied in place, as two
    // overlapping words, instead of a call to memcpy each. Up to 32, as the tags between
    // two values ("</Passenger><LocationFrom>||") go in one piece.
    static void CopyShort(char* to, const char* from, std::size_t n)
    {
        if (n >= 16) {
            char head[16], tail[16];
            std::memcpy(head, from, 16);
            std::memcpy(tail, from + n - 16, 16);
            std::memcpy(to, head, 16);
            std::memcpy(to + n - 16, tail, 16);
        } else if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
    }
    void grow();
    void appendLong(const char* data, std::size_t size);
    // Calls f with each piece that holds bytes, in order, while f returns true; false when
    // f stopped it.
    template <class F> bool eachPiece(F f) const;

    std::string m_text;
    std::shared_ptr<const std::string> m_shared; // before m_text when both are there
    std::vector<std::unique_ptr<char[]>> m_blocks; // all full but the last
    char* m_cur = nullptr; // the free room of the last block
    char* m_end = nullptr;
    std::size_t m_taken = 0;
};

// Where a read worker's statement reply may go while it is made: the connection that asked
// (servicehttp), set for one request (ReplySinkScope). The statement page hands it the full
// blocks of a long reply; the rest of the reply comes as its body, which then carries the
// count of the bytes handed out (ReplyChain::taken). A body that does not (an error found
// after the first block, a failure of the worker) cannot follow them: the connection breaks
// the reply so that its client sees no answer, never a shorter one.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    // On the worker, the blocks in order; false once the client is gone (the statement may
    // stop). contentType is the reply's, as its page would set it.
    virtual bool send(std::vector<std::unique_ptr<char[]>> blocks, std::string_view contentType) = 0;
};

// The sink of the request this thread runs, or null.
ReplySink* CurrentReplySink();

class ReplySinkScope {
public:
    explicit ReplySinkScope(ReplySink* sink);
    ~ReplySinkScope();
    ReplySinkScope(const ReplySinkScope&) = delete;
    ReplySinkScope& operator=(const ReplySinkScope&) = delete;

private:
    ReplySink* m_before;
};
