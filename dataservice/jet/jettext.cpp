#include "jettext.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace jet {
namespace {

enum Class : uint32_t { Blank = 0, Punct = 1, Digit = 2, Letter = 3 };

uint32_t MakeKey(Class c, uint32_t v)
{
    return (uint32_t(c) << 28) | v;
}

// Latin-1 letters folded to their plain letter; the variant keeps accents apart.
uint32_t Latin1LetterKey(uint32_t cp)
{
    static const char base[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyts" // U+00C0..U+00DF
                               "aaaaaaaceeeeiiiidnooooo\0ouuuuyty"; // U+00E0..U+00FF
    const uint32_t i = cp - 0xC0;
    const char b = base[i];
    const uint32_t variant = (i % 32) + 1;
    return MakeKey(Letter, (uint32_t(b) << 8) | variant);
}

uint32_t KeyOf(uint32_t cp)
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

const std::array<uint32_t, 128>& AsciiKeys()
{
    static const std::array<uint32_t, 128> keys = [] {
        std::array<uint32_t, 128> k {};
        for (uint32_t c = 0; c < 128; ++c)
            k[c] = KeyOf(c);
        return k;
    }();
    return keys;
}

// Decodes one UTF-8 character; a malformed byte stands for itself as Latin-1.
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

uint32_t NextKey(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return AsciiKeys()[b];
    }
    return KeyOf(Next(s, i));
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

// Matches one pattern element at p[pi] against v[vi]; advances both on a match.
bool StepMatches(std::string_view v, size_t& vi, std::string_view p, size_t& pi)
{
    const char pc = p[pi];
    if (pc == '?' || pc == '_') {
        Next(v, vi);
        ++pi;
        return true;
    }
    if (pc == '[') {
        const size_t close = p.find(']', pi + 1);
        if (close != std::string_view::npos) {
            if (!ClassMatches(p.substr(pi + 1, close - pi - 1), NextKey(v, vi)))
                return false;
            pi = close + 1;
            return true;
        }
    }
    return NextKey(p, pi) == NextKey(v, vi);
}

// Greedy match with a return to the last star: linear in practice, never exponential.
bool LikeAt(std::string_view v, std::string_view p)
{
    size_t vi = 0, pi = 0;
    size_t starP = std::string_view::npos, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
            starP = ++pi;
            starV = vi;
            continue;
        }
        if (pi < p.size()) {
            size_t v2 = vi, p2 = pi;
            if (StepMatches(v, v2, p, p2)) {
                vi = v2;
                pi = p2;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        Next(v, starV);
        vi = starV;
        pi = starP;
    }
    while (pi < p.size() && (p[pi] == '*' || p[pi] == '%'))
        ++pi;
    return pi == p.size();
}

} // namespace

int CompareText(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t ka = NextKey(a, i), kb = NextKey(b, j);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

bool Like(std::string_view value, std::string_view pattern)
{
    return LikeAt(value, pattern);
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
