/*
 * Renders a value by a Format pattern, reads numbers out of text and rounds them. FormatValue
 * resolves the named formats, then sends a date pattern to FormatDate and a numeric one, split
 * into sections, to FormatNumber, which gets its digits from FixedDigits. The caller supplies the
 * value as text and, where it has them, as number and date; when the form a pattern needs is
 * absent, the text comes back unchanged. Decimal rounding works on 15 significant digits, not on
 * the binary value, so that halves fall where the written number has them.
 */
#include "jetformat.h"

#include "jetdates.h"
#include "jetsql.h"
#include "jettext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jet {
namespace {

const char* const kMonths[] = { "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };
const char* const kDays[]
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

bool IEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// at must not exceed s.size(), or the unsigned difference wraps.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix)
{
    return s.size() - at >= prefix.size() && IEquals(s.substr(at, prefix.size()), prefix);
}

// Case is ignored, so "Mmmm" counts four. i must lie inside p.
size_t RunOf(std::string_view p, size_t i)
{
    const char c = char(std::tolower(static_cast<unsigned char>(p[i])));
    size_t n = 0;
    while (i + n < p.size() && std::tolower(static_cast<unsigned char>(p[i + n])) == c)
        ++n;
    return n;
}

std::string Two(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// A digit placeholder makes the pattern numeric whatever letters it has; without one, a single
// date letter is enough. "d mmm" is a date, "0 items" a number.
bool IsDatePattern(std::string_view p)
{
    bool letters = false;
    for (char c : p) {
        const char l = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '0' || c == '#')
            return false;
        if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 'n' || l == 's')
            letters = true;
    }
    return letters;
}

std::string FormatDate(double serial, std::string_view p)
{
    const CivilTime t = CivilOf(serial);
    // An hour can stand before its AM/PM marker, so the whole pattern is searched before anything
    // is written.
    const bool twelve = [&] {
        for (size_t i = 0; i < p.size(); ++i)
            if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p"))
                return true;
        return false;
    }();
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < p.size();) {
        const char c = p[i];
        const char l = char(std::tolower(static_cast<unsigned char>(c)));
        // An unclosed quote takes the rest of the pattern; end + 1 then lies past the end and
        // stops the loop.
        if (c == '"') {
            const size_t close = p.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? p.size() : close;
            out.append(p.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // A backslash at the very end has nothing to escape; it falls through and is copied as it
        // is.
        if (c == '\\' && i + 1 < p.size()) {
            out += p[i + 1];
            i += 2;
            continue;
        }
        // The marker is consumed whole, as its m's would otherwise be read as month or minutes.
        // Its first letter decides the case of the output.
        if (StartsWithNoCase(p, i, "am/pm")) {
            out += t.hour < 12 ? (c == 'a' ? "am" : "AM") : (c == 'a' ? "pm" : "PM");
            i += 5;
            continue;
        }
        if (StartsWithNoCase(p, i, "a/p")) {
            out += t.hour < 12 ? (c == 'a' ? "a" : "A") : (c == 'a' ? "p" : "P");
            i += 3;
            continue;
        }
        const size_t n = (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 'n' || l == 's')
            ? RunOf(p, i)
            : 1;
        // On the twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
        const int hour = twelve ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
        if (l == 'd') {
            // Serial 0 was a Saturday, so adding 6 lines the remainder up with kDays: 46207 gives
            // 6, Saturday. The second + 7 and % 7 keep the index within 0 to 6 when the serial is
            // below zero.
            const int wd = int((((long long)std::floor(HeldSerial(serial)) + 6) % 7 + 7) % 7);
            out += n == 1 ? std::to_string(t.day)
                : n == 2  ? Two(t.day)
                : n == 3  ? std::string(kDays[wd], 3)
                          : kDays[wd];
        } else if (l == 'm' && afterHour && n <= 2) {
            // This test must come before the month's. In "h:mm m/d" the mm is minutes and the
            // later m the month; three or more letters give the month's name even after an hour.
            out += n == 1 ? std::to_string(t.minute) : Two(t.minute);
        } else if (l == 'm') {
            out += n == 1 ? std::to_string(t.month)
                : n == 2  ? Two(t.month)
                : n == 3  ? std::string(kMonths[t.month - 1], 3)
                          : kMonths[t.month - 1];
        } else if (l == 'y') {
            out += n <= 2 ? Two(t.year % 100) : std::to_string(t.year);
        } else if (l == 'h') {
            out += n == 1 ? std::to_string(hour) : Two(hour);
        } else if (l == 'n') {
            out += n == 1 ? std::to_string(t.minute) : Two(t.minute);
        } else if (l == 's') {
            out += n == 1 ? std::to_string(t.second) : Two(t.second);
        } else {
            out += c;
        }
        // A colon or blank between the hour and the m keeps the mark, and so do quoted text,
        // escapes and AM/PM, which continue above. Other characters clear it.
        if (l != ':' && l != ' ')
            afterHour = l == 'h';
        i += n;
    }
    return out;
}

// Decimal digits of |v| rounded half away from zero at `places` decimals, read from its
// 15-significant-digit form as Jet does (1.005 -> "1.01").
std::string FixedDigits(double v, int places)
{
    char buf[400];
    // One digit, a point and 14 more digits; mant takes the 15 without the point. 1.005 gives
    // 100500000000000 with exp 0, so two places keep three digits, and the next one, 5, rounds 100
    // up to 101.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 14);
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    // The number is 0.mant * 10^(exp+1); keep exp+1+places digits.
    long keep = exp + 1 + places;
    if (keep < 0)
        return std::string(size_t(places) + 1, '0');
    std::string digits = mant;
    // A large number needs more digits than the 15, and digits[keep] must exist for the rounding
    // test.
    if (long(digits.size()) < keep + 1)
        digits.append(size_t(keep + 1 - long(digits.size())), '0');
    const bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
        // The carry runs through the nines: 9.996 at two places goes from 999 to 000 and, with a 1
        // put in front, to 1000, which reads 10.00.
        long k = keep - 1;
        for (; k >= 0 && digits[size_t(k)] == '9'; --k)
            digits[size_t(k)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(k)];
    }
    const long intLen = long(digits.size()) - places;
    std::string out;
    if (intLen <= 0)
        out = "0";
    else
        out = digits.substr(0, size_t(intLen));
    if (places > 0) {
        out += '.';
        // Fills the gap between the point and the first kept digit: 0.006 at two places keeps only
        // "1" and needs one zero to become 0.01.
        if (intLen < 0)
            out.append(size_t(-intLen), '0');
        out += digits.substr(size_t(std::max(0L, intLen)));
    }
    return out;
}

std::string FormatNumber(double v, std::string_view section)
{
    // Literal text before and after the digit placeholders stays where it is.
    const size_t first = section.find_first_of("0#.,");
    // A section without placeholders shows its own text, and the number does not appear.
    if (first == std::string_view::npos)
        return std::string(section);
    const size_t last = section.find_last_of("0#.,");
    const std::string_view body = section.substr(first, last - first + 1);
    std::string prefix(section.substr(0, first)), suffix(section.substr(last + 1));
    // Drops the quotes and lets a backslash keep the character after it, even a quote.
    auto unquote = [](std::string& s) {
        std::string r;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == '\\' && i + 1 < s.size())
                r += s[++i];
            else if (s[i] != '"')
                r += s[i];
        s = r;
    };
    unquote(prefix);
    unquote(suffix);
    // The sign itself stays in the text around the digits; only the value is scaled. 0.125 with
    // "0.00%" gives "12.50%".
    if (section.find('%') != std::string_view::npos)
        v *= 100;
    const size_t dot = body.find('.');
    const std::string_view intPart = body.substr(0, dot);
    const std::string_view fracPart
        = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
    // Both placeholders count towards the rounding, but only "0" forces a digit to show: "0.0#"
    // rounds to two places and writes 2.5 as "2.5", not "2.50".
    const int places = int(std::count(fracPart.begin(), fracPart.end(), '0')
        + std::count(fracPart.begin(), fracPart.end(), '#'));
    const int minFrac = int(std::count(fracPart.begin(), fracPart.end(), '0'));
    const int minInt = int(std::count(intPart.begin(), intPart.end(), '0'));
    const bool thousands = intPart.find(',') != std::string_view::npos;

    std::string digits = FixedDigits(v, places);
    std::string ip = digits.substr(0, digits.find('.'));
    std::string fp = places > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (int(fp.size()) > minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // Without a "0" before the point a lone zero disappears, so 0.5 with "#.##" is ".5".
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (int(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');
    // Runs after the padding, so that added zeros are grouped too, and from the right, so that an
    // inserted comma does not shift the places still to come: 1234567, 1234,567, 1,234,567.
    if (thousands)
        for (int k = int(ip.size()) - 3; k > 0; k -= 3)
            ip.insert(size_t(k), ",");
    // Judged on the rounded digits, so that -0.001 with "0.00" gives "0.00" without a minus.
    const bool zero = ip.find_first_not_of("0,") == std::string::npos
        && fp.find_first_not_of('0') == std::string::npos;
    // The minus goes before the literal text: -5 with "$0.00" is "-$5.00".
    std::string out = (v < 0 && !zero ? "-" : "") + prefix + ip;
    if (dot != std::string_view::npos)
        out += "." + fp; // Jet keeps the point: Format(5, "#.##") is "5."
    return out + suffix;
}

} // namespace

std::optional<double> ParseNumber(std::string_view text)
{
    size_t a = text.find_first_not_of(" \t");
    if (a == std::string_view::npos)
        return std::nullopt;
    const size_t b = text.find_last_not_of(" \t");
    const std::string s(text.substr(a, b - a + 1));
    // strtod would also take hexadecimal, "inf" and "nan"; this set of characters keeps them out,
    // and refuses a thousands comma as well.
    if (s.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole text must be one number: "1-2" stops early and is refused, and "1e999" overflows
    // to infinity and is refused too.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double Val(std::string_view text)
{
    // Val skips blanks, tabs and line feeds anywhere and stops at the first other character.
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    // "&HFF" is 255 and "&O17" is 15; strtoll stops at the first character that is no digit of the
    // base.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        const long long v = std::strtoll(s.c_str() + 2, nullptr, base);
        return double(v);
    }
    // The length of the number is found by hand, so that strtod does not see a form such as
    // "0x10", which gives 0 here. Text without a number leaves nothing to convert and gives 0.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // An exponent counts only when a digit follows, so "5 days" is 5 while "1d3" is 1000. strtod
    // does not know the "d", hence the "e" written in its place.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            s[i] = 'e';
            i = j;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
        }
    }
    const double v = std::strtod(s.substr(0, i).c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Passing through 15 digits first
// removes the binary error of the product, so 1.015 at two places is taken as 101.5 and gives
// 1.02.
double RoundHalfEven(double v, int places)
{
    const double scale = std::pow(10.0, places);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v * scale);
    const double scaled = std::strtod(buf, nullptr);
    // Near this size a double has hardly any fraction left to round, so the value is returned
    // untouched, as it is when the product overflows.
    if (std::fabs(scaled) > 9e15)
        return v;
    return std::nearbyint(scaled) / scale;
}

std::string FormatValue(const std::string& text, std::optional<double> number,
    std::optional<double> date, std::string_view pattern)
{
    if (pattern.empty() || IEquals(pattern, "General Number"))
        return number ? NumberText(*number) : text;
    if (IEquals(pattern, "Short Date"))
        return date ? FormatDate(*date, "m/d/yyyy") : text;
    if (IEquals(pattern, "General Date"))
        return date ? RenderDate(*date) : text;
    if (IEquals(pattern, "Long Date"))
        return date ? FormatDate(*date, "dddd, mmmm d, yyyy") : text;
    if (IEquals(pattern, "Short Time"))
        return date ? FormatDate(*date, "hh:nn") : text;
    if (IEquals(pattern, "Long Time") || IEquals(pattern, "Medium Time"))
        return date
            ? FormatDate(*date, IEquals(pattern, "Long Time") ? "h:nn:ss AM/PM" : "hh:nn AM/PM")
            : text;
    // The names must be replaced before IsDatePattern looks at the pattern: "Fixed" and "Standard"
    // contain a d, and "Yes/No" a y, and would pass for dates.
    if (IEquals(pattern, "Fixed"))
        pattern = "0.00";
    else if (IEquals(pattern, "Standard"))
        pattern = "#,##0.00";
    else if (IEquals(pattern, "Currency"))
        pattern = "$#,##0.00";
    else if (IEquals(pattern, "Percent"))
        pattern = "0.00%";
    else if (IEquals(pattern, "Yes/No") || IEquals(pattern, "True/False")
        || IEquals(pattern, "On/Off")) {
        if (!number)
            return text;
        const bool on = *number != 0;
        // The words are cut from the pattern itself, so they keep the caller's case: "yes/no"
        // gives "yes" or "no".
        const size_t slash = pattern.find('/');
        return std::string(on ? pattern.substr(0, slash) : pattern.substr(slash + 1));
    }
    if (IsDatePattern(pattern))
        return date ? FormatDate(*date, pattern) : text;
    if (!number)
        return text;
    // Sections: positive;negative;zero. A negative section shows the number without its sign.
    std::string_view sections[3];
    size_t count = 0, start = 0;
    // Runs one step past the end so that the last section is closed without a semicolon; sections
    // after the third are ignored.
    for (size_t i = 0; i <= pattern.size() && count < 3; ++i)
        if (i == pattern.size() || pattern[i] == ';') {
            sections[count++] = pattern.substr(start, i - start);
            start = i + 1;
        }
    // With "0.00;(0.00)" -5 gives "(5.00)". An absent or empty section falls back to the first,
    // where FormatNumber writes the minus.
    if (*number < 0 && count > 1 && !sections[1].empty())
        return FormatNumber(-*number, sections[1]);
    if (*number == 0 && count > 2 && !sections[2].empty())
        return FormatNumber(0, sections[2]);
    return FormatNumber(*number, sections[0]);
}

} // namespace jet
