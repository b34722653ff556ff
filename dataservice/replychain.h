#pragma once
// A reply's body as a chain of fixed-size blocks: a reply of many rows grows block by block
// without copying what it already holds, and leaves in one gather write. A body given
// whole (the small pages) is kept as its own first piece.
#include <algorithm>
#include <cstddef>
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
            m_cur = std::copy(data, data + size, m_cur);
            return;
        }
        appendLong(data, size);
    }

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    void clear();
    bool starts_with(std::string_view prefix) const;
    // The body in one string (tests, logs of small replies).
    std::string str() const;
    // The filled pieces in order, for a gather write; valid until the chain changes.
    std::vector<std::string_view> pieces() const;

private:
    void grow();
    void appendLong(const char* data, std::size_t size);

    std::string m_text;
    std::vector<std::unique_ptr<char[]>> m_blocks; // all full but the last
    char* m_cur = nullptr; // the free room of the last block
    char* m_end = nullptr;
};
