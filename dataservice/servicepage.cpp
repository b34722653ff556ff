/*
 * Converts text between UTF-8 and the Windows-1252 or UTF-8 of the wire, escapes the values of a
 * reply and checks the signature of a request. On the way in, PercentDecode yields raw bytes and
 * RequestText makes UTF-8 of them. On the way out, AppendReplyText reads an encoding held per
 * thread, so a ReplyTextScope must be alive on the thread that writes the reply, or Windows-1252
 * applies. Both directions share one pair of tables, built at first use and only read afterwards.
 */
#include "servicepage.h"

#include "ansi.h"
#include "modMD5.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Both directions of the single-byte code page. In toAnsi a zero means that no byte stands for
// that UTF-16 unit; AnsiByte tells this apart from a real NUL.
struct Codec {
    std::array<std::string, 256> toUtf8;
    std::array<unsigned char, 65536> toAnsi {};
    Codec()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar ch = ansi::CharOf(static_cast<unsigned char>(b));
            toUtf8[b] = QString(ch).toStdString();
            toAnsi[ch.unicode()] = static_cast<unsigned char>(b);
        }
    }
};

// Built by the first caller; C++ makes other threads wait until a function's static is complete,
// so no lock is needed.
const Codec& TheCodec()
{
    static const Codec codec;
    return codec;
}

// The bytes a reply value carries as they are: ASCII other than TAB, CR, "|" and, where
// brackets are escaped, "<" and ">".
// In a UTF-8 reply every byte past ASCII is kept too.
struct PlainBytes {
    std::array<bool, 256> bracketsKept {};
    std::array<bool, 256> bracketsEscaped {};
    std::array<bool, 256> utf8BracketsKept {};
    std::array<bool, 256> utf8BracketsEscaped {};
    PlainBytes()
    {
        for (int b = 0; b < 0x80; ++b)
            bracketsKept[b] = bracketsEscaped[b] = b != '\t' && b != '\r' && b != '|';
        // The UTF-8 tables are copied from these two, so the brackets have to be cleared before
        // the copies are made.
        bracketsEscaped['<'] = bracketsEscaped['>'] = false;
        utf8BracketsKept = bracketsKept;
        utf8BracketsEscaped = bracketsEscaped;
        for (int b = 0x80; b < 0x100; ++b)
            utf8BracketsKept[b] = utf8BracketsEscaped[b] = true;
    }
};
const PlainBytes kPlain;

// Every thread starts with Windows-1252; ReplyTextScope changes it for its own thread alone.
thread_local WireText tReplyText = WireText::Windows1252;

template <class Out> void AppendEscapedByte(Out& out, unsigned char b, bool brackets)
{
    switch (b) {
    case '\t':
        out += "&#9;";
        return;
    case '\r':
        out += "&#13;";
        return;
    case '|':
        out += "&#124;";
        return;
    // With brackets false, "<" and ">" leave the switch and are written as they are.
    case '<':
        if (brackets) {
            out += "&lt;";
            return;
        }
        break;
    case '>':
        if (brackets) {
            out += "&gt;";
            return;
        }
        break;
    }
    out += static_cast<char>(b);
}

// Decodes one UTF-8 sequence; returns the code point, or 0xFFFD for a broken one.
char32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    // Length 1 here means ASCII or a stray continuation byte (0x80 to 0xBF). Callers deal with
    // ASCII beforehand, so only broken input gets this far. A sequence cut off by the end of the
    // text is refused before its missing bytes are read.
    if (len == 1 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. E2 82 AC has length 3 and mask 0x0F,
    // giving 2, then 0x82, then 0x20AC.
    char32_t cp = b0 & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again:
            // after C3 41 the "A" survives.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

unsigned char AnsiByte(char32_t cp)
{
    // The table ends at 0xFFFF, so this test also keeps the index below in range.
    if (cp > 0xFFFF)
        return '?';
    const unsigned char b = TheCodec().toAnsi[cp];
    return b == 0 && cp != 0 ? '?' : b;
}

template <class Out> void AppendText(Out& out, std::string_view utf8, bool brackets)
{
    const bool keepUtf8 = tReplyText == WireText::Utf8;
    const std::array<bool, 256>& plain = keepUtf8
        ? (brackets ? kPlain.utf8BracketsEscaped : kPlain.utf8BracketsKept)
        : (brackets ? kPlain.bracketsEscaped : kPlain.bracketsKept);
    for (std::size_t i = 0; i < utf8.size();) {
        // Values are mostly plain ASCII: runs of it are copied whole.
        std::size_t end = i;
        while (end < utf8.size() && plain[static_cast<unsigned char>(utf8[end])])
            ++end;
        out.append(utf8.data() + i, end - i);
        if (end == utf8.size())
            return;
        i = end;
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            ++i;
            AppendEscapedByte(out, b, brackets);
            continue;
        }
        // Reached only for Windows-1252: the UTF-8 tables count every byte past ASCII as plain, so
        // the run above has already copied it.
        out += static_cast<char>(AnsiByte(NextCodePoint(utf8, i)));
    }
}

} // namespace

std::string PercentDecode(std::string_view text)
{
    // Written through a pointer, the digits read from a table: a statement comes escaped
    // wherever it is not a letter or digit, a few bytes apart.
    static constexpr auto kHex = [] {
        std::array<signed char, 256> hex {};
        hex.fill(-1);
        for (int c = '0'; c <= '9'; ++c)
            hex[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c)
            hex[c] = hex[c - 'a' + 'A'] = static_cast<signed char>(c - 'a' + 10);
        return hex;
    }();
    // Decoding never lengthens the text, so a buffer of the input's size is enough; it is cut to
    // the written length at the end.
    std::string out(text.size(), '\0');
    char* o = out.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // A "%" without two hex digits after it is copied as it stands, and "+" is not turned into
        // a space.
        if (*p == '%' && end - p > 2) {
            const int hi = kHex[static_cast<unsigned char>(p[1])];
            const int lo = kHex[static_cast<unsigned char>(p[2])];
            // A non-digit is -1, with all bits set, so the OR is negative if either one is bad.
            // "%4a" gives 4 and 10, hence 74, "J".
            if ((hi | lo) >= 0) {
                *o++ = static_cast<char>(hi * 16 + lo);
                p += 3;
                continue;
            }
        }
        *o++ = *p++;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string AnsiToUtf8(std::string_view bytes)
{
    const Codec& codec = TheCodec();
    std::string out;
    out.reserve(bytes.size());
    // Statements are mostly ASCII: runs of it are copied whole.
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
            ++end;
        out.append(bytes.data() + i, end - i);
        if (end < bytes.size())
            out += codec.toUtf8[static_cast<unsigned char>(bytes[end])];
        // Steps over the byte just converted; after a final ASCII run it passes the size by one,
        // which also ends the loop.
        i = end + 1;
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += utf8[i++];
            continue;
        }
        out += static_cast<char>(AnsiByte(NextCodePoint(utf8, i)));
    }
    return out;
}

// A null mark, or any other than "utf-8" in whatever case, means Windows-1252.
WireText WireTextOf(const std::string* mark)
{
    return mark && SameNoCase(*mark, "utf-8") ? WireText::Utf8 : WireText::Windows1252;
}

std::string RequestText(std::string_view bytes, WireText wire)
{
    return wire == WireText::Utf8 ? std::string(bytes) : AnsiToUtf8(bytes);
}

// Takes over the caller's buffer when nothing needs converting, so a long statement is not copied.
std::string RequestText(std::string&& bytes, WireText wire)
{
    // Windows-1252 without a byte past ASCII is UTF-8 as it is.
    if (wire == WireText::Utf8
        || std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::move(bytes);
    return AnsiToUtf8(bytes);
}

WireText CurrentReplyText()
{
    return tReplyText;
}

ReplyTextScope::ReplyTextScope(WireText wire) : m_before(tReplyText)
{
    tReplyText = wire;
}

// Puts back the value found at construction, so scopes may nest; it must run on the thread that
// made the scope.
ReplyTextScope::~ReplyTextScope()
{
    tReplyText = m_before;
}

void AppendReplyText(std::string& out, std::string_view utf8, bool brackets)
{
    AppendText(out, utf8, brackets);
}

void AppendReplyText(ReplyChain& out, std::string_view utf8, bool brackets)
{
    AppendText(out, utf8, brackets);
}

// Escapes without converting and ignores the thread's encoding: the caller passes bytes already in
// the form the reply needs.
void AppendReplyBytes(std::string& out, std::string_view bytes, bool brackets)
{
    for (const char b : bytes)
        AppendEscapedByte(out, static_cast<unsigned char>(b), brackets);
}

void AppendReplyBytes(ReplyChain& out, std::string_view bytes, bool brackets)
{
    for (const char b : bytes)
        AppendEscapedByte(out, static_cast<unsigned char>(b), brackets);
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    // ASCII only: the names compared are ASCII, and the locale's tolower costs a call a byte.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first, so a text shorter than the prefix is refused; an empty prefix
    // matches everything.
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// A station sends the same company id all day, and its signature depends on nothing else:
// the last one that matched is kept per thread, and a repeated request skips the digest.
bool RequestSignatureOk(const ServiceConfig& config, std::string_view id, std::string_view md5)
{
    struct Matched {
        std::string prefix;
        std::string id;
        std::string suffix;
        std::string md5;
    };
    thread_local Matched last;
    // An empty md5 marks a record not yet filled. Prefix and suffix are compared too, so a changed
    // configuration is never answered from the old match.
    if (!last.md5.empty() && md5 == last.md5 && id == last.id
        && config.signaturePrefix == last.prefix && config.signatureSuffix == last.suffix)
        return true;
    std::string text;
    text.reserve(config.signaturePrefix.size() + id.size() + config.signatureSuffix.size());
    text.append(config.signaturePrefix).append(id).append(config.signatureSuffix);
    const QString expected
        = Md5HexOfBytes(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // The comparison is exact, letter case included. A mismatch returns before the record is
    // written, so the last good match stays.
    if (expected != QLatin1StringView(md5.data(), static_cast<qsizetype>(md5.size())))
        return false;
    last = { config.signaturePrefix, std::string(id), config.signatureSuffix, std::string(md5) };
    return true;
}

