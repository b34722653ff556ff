#include "jettext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jet {
namespace {

enum Class : uint32_t { Blank = 0, Punct = 1, Digit = 2, Letter = 3 };

constexpr uint32_t MakeKey(Class c, uint32_t v)
{
    return (uint32_t(c) << 28) | v;
}

// Latin-1 letters folded to their plain letter; the variant keeps accents apart.
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyts" // U+00C0..U+00DF
                               "aaaaaaaceeeeiiiidnooooo\0ouuuuyty"; // U+00E0..U+00FF

constexpr uint32_t Latin1LetterKey(uint32_t cp)
{
    const uint32_t i = cp - 0xC0;
    const char b = kLatin1Base[i];
    const uint32_t variant = (i % 32) + 1;
    return MakeKey(Letter, (uint32_t(b) << 8) | variant);
}

constexpr uint32_t KeyOf(uint32_t cp)
{
    if (cp < 0x80) {
        if (cp <= ' ' || cp == 0x7F)
            return MakeKey(Blank, cp);
        if (cp >= '0' && cp <= '9')
            return MakeKey(Digit, cp);
        if (cp >= 'a' && cp <= 'z')
            return MakeKey(Letter, cp << 8);
        if (cp >= 'A' && cp <= 'Z')
            return MakeKey(Letter, (cp + 32) << 8);
        return MakeKey(Punct, cp);
    }
    if (cp < 0xA0 || cp == 0xA0)
        return MakeKey(Blank, cp);
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7)
        return MakeKey(Punct, cp);
    if (cp < 0x100)
        return Latin1LetterKey(cp);
    // Beyond Latin-1: after every Latin letter, in code point order.
    return MakeKey(Letter, 0x10000 + cp);
}

// Made by the compiler: a function-static table cost a guard's check on every character.
constexpr std::array<uint32_t, 128> kAsciiKeys = [] {
    std::array<uint32_t, 128> k {};
    for (uint32_t c = 0; c < 128; ++c)
        k[c] = KeyOf(c);
    return k;
}();

// Decodes one UTF-8 character; a malformed byte stands for itself as Latin-1. A byte that is
// no continuation byte (10xxxxxx) always begins a character: a sequence takes only
// continuation bytes after its lead.
uint32_t Next(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return b0;
    }
    uint32_t cp = b0 & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

[[gnu::noinline]] uint32_t WideKey(std::string_view s, size_t& i)
{
    return KeyOf(Next(s, i));
}

inline uint32_t NextKey(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) [[likely]] {
        ++i;
        return kAsciiKeys[b];
    }
    return WideKey(s, i);
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes with A-Z made a-z.
inline uint64_t AsciiLower(uint64_t w)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t pastA = w + kOnes * (0x80 - 'A'); // high bit set from 'A' up
    const uint64_t pastZ = w + kOnes * (0x80 - 'Z' - 1); // high bit set past 'Z'
    const uint64_t upper = pastA & ~pastZ & kHighBits;
    return w | (upper >> 2);
}

inline bool Continuation(std::string_view s, size_t i)
{
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// The place of the first byte that differs between two words of eight loaded from memory.
inline size_t FirstDifference(uint64_t wa, uint64_t wb)
{
    if constexpr (std::endian::native == std::endian::little)
        return size_t(std::countr_zero(wa ^ wb) / 8);
    else
        return size_t(std::countl_zero(wa ^ wb) / 8);
}

inline uint64_t Word(std::string_view s, size_t at)
{
    uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    return w;
}

// Where a and b first differ, counted in bytes, 8 at a time; the last word overlaps the one
// before it rather than a byte at a time (its first bytes are known equal).
inline size_t EqualPrefix(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    if (n < 8) {
        size_t k = 0;
        while (k < n && a[k] == b[k])
            ++k;
        return k;
    }
    for (size_t k = 0;; k += 8) {
        const size_t at = std::min(k, n - 8);
        const uint64_t wa = Word(a, at), wb = Word(b, at);
        if (wa != wb)
            return at + FirstDifference(wa, wb);
        if (at == n - 8)
            return n;
    }
}

void Append(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

template <typename Map> std::string MapText(std::string_view s, Map map)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        Append(out, map(Next(s, i)));
    return out;
}

bool ClassMatches(std::string_view set, uint32_t key)
{
    bool negate = !set.empty() && set[0] == '!';
    size_t i = negate ? 1 : 0;
    bool hit = false;
    while (i < set.size()) {
        const uint32_t lo = NextKey(set, i);
        uint32_t hi = lo;
        if (i + 1 < set.size() && set[i] == '-') {
            ++i;
            hi = NextKey(set, i);
        }
        if (key >= lo && key <= hi)
            hit = true;
    }
    return hit != negate;
}

// The pattern as positions (one character each) and the stars between them: state i
// (i positions matched) stays on any character where a star follows position i. The
// value is read once, the live states moved a word of 64 at a time, so a long pattern
// costs its length over 64 a character instead of a return to each star. Outside the
// file's own namespace: the header's LikePattern::Machine is made of it.
} // namespace

class LikeMachine {
public:
    explicit LikeMachine(std::string_view pattern) : m_pattern(pattern)
    {
        const std::string_view p = m_pattern;
        std::vector<bool> stars(1, false);
        for (size_t pi = 0; pi < p.size();) {
            const char pc = p[pi];
            if (pc == '*' || pc == '%') {
                stars.back() = true;
                ++pi;
                continue;
            }
            Element e;
            if (pc == '?' || pc == '_') {
                e.kind = Element::Any;
                ++pi;
            } else if (size_t close; pc == '[' && (close = p.find(']', pi + 1)) != p.npos) {
                e.kind = Element::Set;
                e.set = p.substr(pi + 1, close - pi - 1);
                pi = close + 1;
            } else {
                e.kind = Element::Key;
                e.key = NextKey(p, pi);
            }
            m_elements.push_back(e);
            stars.push_back(false);
        }
        m_words = (m_elements.size() + 1 + 63) / 64;
        m_loops.assign(m_words, 0);
        m_any.assign(m_words, 0);
        for (size_t i = 0; i < stars.size(); ++i)
            if (stars[i])
                Set(m_loops, i);
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (m_elements[i].kind == Element::Any)
                Set(m_any, i + 1);
            else if (m_elements[i].kind == Element::Key)
                m_byKey[m_elements[i].key].push_back(i + 1);
            else
                m_sets.push_back(i);
        }
    }

    std::optional<bool> matches(std::string_view v, const StopCheck& stop)
    {
        std::vector<uint64_t>& live = m_live;
        std::vector<uint64_t>& next = m_next;
        live.assign(m_words, 0);
        next.assign(m_words, 0);
        live[0] = 1;
        size_t top = 0; // no live state above this word
        size_t staleTop = 0; // nor in next above this one
        size_t count = 0;
        for (size_t vi = 0; vi < v.size();) {
            if ((++count & 4095) == 0 && stop())
                return std::nullopt;
            const std::vector<uint64_t>& mask = nextMask(v, vi);
            const size_t last = std::min(top + 1, m_words - 1);
            uint64_t carry = 0;
            bool any = false;
            size_t newTop = 0;
            for (size_t w = 0; w <= last; ++w) {
                const uint64_t word = live[w];
                next[w] = (((word << 1) | carry) & mask[w]) | (word & m_loops[w]);
                carry = word >> 63;
                if (next[w]) {
                    any = true;
                    newTop = w;
                }
            }
            for (size_t w = last + 1; w <= staleTop; ++w)
                next[w] = 0;
            if (!any)
                return false;
            live.swap(next);
            staleTop = top;
            top = newTop;
        }
        const size_t accept = m_elements.size();
        return ((live[accept / 64] >> (accept % 64)) & 1) != 0;
    }

private:
    struct Element {
        enum Kind { Any, Key, Set } kind = Any;
        uint32_t key = 0;
        std::string_view set;
    };
    static void Set(std::vector<uint64_t>& bits, size_t i)
    {
        bits[i / 64] |= uint64_t(1) << (i % 64);
    }

    // The positions a character of this key may take.
    void computeMask(uint32_t key, std::vector<uint64_t>& mask) const
    {
        mask = m_any;
        if (const auto it = m_byKey.find(key); it != m_byKey.end())
            for (size_t i : it->second)
                Set(mask, i);
        for (size_t i : m_sets)
            if (ClassMatches(m_elements[i].set, key))
                Set(mask, i + 1);
    }

    // The mask of the character at v[vi], which it passes; ASCII ones by their byte, the
    // first others met by their key.
    const std::vector<uint64_t>& nextMask(std::string_view v, size_t& vi)
    {
        const auto b = static_cast<unsigned char>(v[vi]);
        if (b < 0x80) {
            ++vi;
            std::vector<uint64_t>& mask = m_ascii[b];
            if (mask.empty())
                computeMask(kAsciiKeys[b], mask);
            return mask;
        }
        const uint32_t key = KeyOf(Next(v, vi));
        if (const auto it = m_masks.find(key); it != m_masks.end())
            return it->second;
        std::vector<uint64_t>& mask = m_masks.size() < kKeptMasks ? m_masks[key] : m_scratch;
        computeMask(key, mask);
        return mask;
    }

    static constexpr size_t kKeptMasks = 512;
    std::string m_pattern;
    std::vector<Element> m_elements;
    size_t m_words = 1;
    std::vector<uint64_t> m_loops;
    std::vector<uint64_t> m_any;
    std::unordered_map<uint32_t, std::vector<size_t>> m_byKey;
    std::vector<size_t> m_sets;
    std::unordered_map<uint32_t, std::vector<uint64_t>> m_masks;
    std::vector<uint64_t> m_scratch;
    std::vector<uint64_t> m_ascii[128];
    std::vector<uint64_t> m_live;
    std::vector<uint64_t> m_next;
};

int CompareText(std::string_view a, std::string_view b)
{
    // The bytes both share order alike; the comparison begins at the character the first
    // difference falls in.
    size_t at = EqualPrefix(a, b);
    const size_t n = std::min(a.size(), b.size());
    if (at < n) {
        // Most often two ASCII characters that are not the same letter: their keys decide.
        const auto ca = static_cast<unsigned char>(a[at]), cb = static_cast<unsigned char>(b[at]);
        if ((ca | cb) < 0x80 && kAsciiKeys[ca] != kAsciiKeys[cb])
            return kAsciiKeys[ca] < kAsciiKeys[cb] ? -1 : 1;
    } else if (a.size() == b.size()) {
        return 0;
    }
    // Back from the difference to a byte that begins a character in both (the start of both,
    // at worst): before it the bytes are the same, so both have read the same characters up
    // to it.
    if (at > 0 && (Continuation(a, at) || Continuation(b, at))) {
        do
            --at;
        while (at > 0 && Continuation(a, at));
    }
    // Eight ASCII characters at a time, the last eight of the shorter text overlapping the
    // ones before: two ASCII keys are equal exactly when the characters are, A-Z read as a-z,
    // so the first byte that differs so read decides.
    size_t i = at;
    while (i < n && n >= 8) {
        const size_t w = std::min(i, n - 8);
        const uint64_t wa = Word(a, w), wb = Word(b, w);
        if (((wa | wb) & kHighBits) != 0)
            break;
        if (const uint64_t la = AsciiLower(wa), lb = AsciiLower(wb); la != lb) {
            const size_t k = w + FirstDifference(la, lb);
            const uint32_t ka = kAsciiKeys[static_cast<unsigned char>(a[k])];
            const uint32_t kb = kAsciiKeys[static_cast<unsigned char>(b[k])];
            return ka < kb ? -1 : 1;
        }
        i = w + 8;
    }
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) < 0x80) {
            if (ca != cb) {
                const uint32_t ka = kAsciiKeys[ca], kb = kAsciiKeys[cb];
                if (ka != kb)
                    return ka < kb ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const uint32_t ka = NextKey(a, i), kb = NextKey(b, j);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

int CompareTextCollation(void*, int la, const void* a, int lb, const void* b)
{
    return CompareText(std::string_view(static_cast<const char*>(a), size_t(la)),
        std::string_view(static_cast<const char*>(b), size_t(lb)));
}

bool Like(std::string_view value, std::string_view pattern)
{
    return *Like(value, pattern, StopCheck());
}

std::optional<bool> Like(std::string_view value, std::string_view pattern, const StopCheck& stop)
{
    return LikeMachine(pattern).matches(value, stop);
}

struct LikePattern::Machine : LikeMachine {
    using LikeMachine::LikeMachine;
};

LikePattern::LikePattern(std::string_view pattern) : m_machine(std::make_unique<Machine>(pattern))
{
}
LikePattern::~LikePattern() = default;

std::optional<bool> LikePattern::matches(std::string_view value, const StopCheck& stop)
{
    return m_machine->matches(value, stop);
}

std::string NumberText(double v)
{
    if (v == 0)
        return "0";
    if (std::isnan(v))
        return "NaN";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

std::string UpperText(std::string_view s)
{
    return MapText(s, [](uint32_t c) -> uint32_t {
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return c - 32;
        return c;
    });
}

std::string LowerText(std::string_view s)
{
    return MapText(s, [](uint32_t c) -> uint32_t {
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            return c + 32;
        return c;
    });
}

size_t CharCount(std::string_view s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
        Next(s, i);
    return n;
}

size_t CharOffset(std::string_view s, size_t index)
{
    size_t i = 0;
    for (size_t n = 0; n < index && i < s.size(); ++n)
        Next(s, i);
    return i;
}

} // namespace jet
