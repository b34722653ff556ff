/*
 * Collects a reply's bytes in fixed-size blocks behind an optional shared or whole text, and lets
 * full blocks leave while later ones are still being written. Appending moves m_cur towards m_end
 * and calls grow() when they meet; the readers all walk the chain through eachPiece. A
 * thread-local pointer, set and restored by ReplySinkScope, names the sink of the current request.
 */
#include "replychain.h"

#include <algorithm>
#include <cstring>

// The blocks stay where they are in memory, so the copied cursors remain valid here; the source
// must lose its own, or it would write into blocks it no longer owns.
ReplyChain& ReplyChain::operator=(ReplyChain&& other) noexcept
{
    m_text = std::move(other.m_text);
    m_shared = std::move(other.m_shared);
    m_blocks = std::move(other.m_blocks);
    m_cur = other.m_cur;
    m_end = other.m_end;
    m_taken = other.m_taken;
    other.m_taken = 0;
    other.m_text.clear();
    other.m_blocks.clear();
    other.m_cur = other.m_end = nullptr;
    return *this;
}

// Call it only when the last block is full: size() and eachPiece count each earlier block as
// kBlockBytes.
void ReplyChain::grow()
{
    // Not zeroed: every byte handed out is written before it is read.
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    m_cur = m_blocks.back().get();
    m_end = m_cur + kBlockBytes;
}

// With 40 bytes free, 100 bytes go in as 40, then 60 in a new block.
void ReplyChain::appendLong(const char* data, std::size_t size)
{
    while (size > 0) {
        if (m_cur == m_end)
            grow();
        const std::size_t n = std::min(size, static_cast<std::size_t>(m_end - m_cur));
        std::memcpy(m_cur, data, n);
        m_cur += n;
        data += n;
        size -= n;
    }
}

// Three blocks with 10 bytes in the last give 2 * 65536 + 10 = 131082, plus the texts and what was
// taken.
std::size_t ReplyChain::size() const
{
    const std::size_t whole = m_taken + m_text.size() + (m_shared ? m_shared->size() : 0);
    if (m_blocks.empty())
        return whole;
    return whole + (m_blocks.size() - 1) * kBlockBytes
        + static_cast<std::size_t>(m_cur - m_blocks.back().get());
}

void ReplyChain::clear()
{
    m_text.clear();
    m_shared.reset();
    m_blocks.clear();
    m_cur = m_end = nullptr;
    m_taken = 0;
}

// The last block stays, so the cursors remain valid, and m_taken grows by what leaves, so size()
// does not change.
std::vector<std::unique_ptr<char[]>> ReplyChain::takeFullBlocks()
{
    std::vector<std::unique_ptr<char[]>> out;
    const std::size_t n = fullBlocks();
    if (n == 0)
        return out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(std::move(m_blocks[i]));
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + static_cast<std::ptrdiff_t>(n));
    m_taken += n * kBlockBytes;
    return out;
}

namespace {
thread_local ReplySink* tReplySink = nullptr;
}

ReplySink* CurrentReplySink()
{
    return tReplySink;
}

ReplySinkScope::ReplySinkScope(ReplySink* sink) : m_before(tReplySink)
{
    tReplySink = sink;
}

// Restoring the earlier sink lets scopes nest; each must end on the thread that began it.
ReplySinkScope::~ReplySinkScope()
{
    tReplySink = m_before;
}

template <class F> bool ReplyChain::eachPiece(F f) const
{
    if (m_shared && !m_shared->empty() && !f(std::string_view(*m_shared)))
        return false;
    if (!m_text.empty() && !f(std::string_view(m_text)))
        return false;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const char* begin = m_blocks[i].get();
        const std::size_t n
            = i + 1 < m_blocks.size() ? kBlockBytes : static_cast<std::size_t>(m_cur - begin);
        if (n && !f(std::string_view(begin, n)))
            return false;
    }
    return true;
}

std::vector<std::string_view> ReplyChain::pieces() const
{
    std::vector<std::string_view> out;
    out.reserve(m_blocks.size() + 2);
    eachPiece([&out](std::string_view piece) {
        out.push_back(piece);
        return true;
    });
    return out;
}

std::string ReplyChain::str() const
{
    std::string out;
    out.reserve(size());
    eachPiece([&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// The prefix is used up piece by piece, so it may span two pieces; a body shorter than it gives
// false.
bool ReplyChain::starts_with(std::string_view prefix) const
{
    // Without making the pieces' list: every statement reply is checked so, and the list
    // was an allocation of each.
    bool differs = false;
    eachPiece([&](std::string_view piece) {
        const std::size_t n = std::min(piece.size(), prefix.size());
        differs = piece.substr(0, n) != prefix.substr(0, n);
        prefix.remove_prefix(n);
        return !differs && !prefix.empty();
    });
    return !differs && prefix.empty();
}
