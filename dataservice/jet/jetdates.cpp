/*
 * Turns calendar dates into Jet serials and back, reads date texts and writes serials as text.
 * DaysFromCivil and CivilFromDays are inverse day counts from 1 January 1970, and kEpoch moves
 * between them and the serial. ParseDate walks the text with a Cursor and builds its result from
 * SerialOf and a day fraction; rendering goes back through CivilOf, which first holds the serial
 * to Jet's years. Below zero the fraction counts away from zero, a rule that ParseDate and CivilOf
 * must keep alike.
 */
#include "jetdates.h"

#include "jetsql.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace jet {
namespace {

// Days since 1 March of year 0 style civil arithmetic, valid for every Gregorian year.
long long DaysFromCivil(long long y, int m, int d)
{
    // The year is taken to begin in March, so January and February belong to the year before and
    // the leap day falls at its end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days; the -399 makes the division round down for years below
    // zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The month term is the number of days before the month, counted from March: 0 for March, 31
    // for April, 61 for May.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The divisions take the leap days out again, so that the last day of a 4, 100 or 400 year
    // span stays in its own year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Comes to -25569, the day count of serial 0.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

// A reading position in a text it does not own. A failed Eat or Number leaves the position where
// it was.
struct Cursor {
    std::string_view s;
    size_t i = 0;
    void Blanks()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    }
    bool End() const { return i >= s.size(); }
    bool Eat(char c)
    {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Up to maxDigits digits; -1 when none.
    int Number(int maxDigits, int* count = nullptr)
    {
        int v = 0, n = 0;
        while (i < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (count)
            *count = n;
        return n ? v : -1;
    }
};

// Leaves what follows the time for the caller to judge, and sets fraction only on success. "1:30
// PM" is 48600 seconds, so 0.5625.
bool ParseTime(Cursor& c, double& fraction)
{
    const int h = c.Number(2);
    if (h < 0 || !c.Eat(':'))
        return false;
    const int mi = c.Number(2);
    if (mi < 0 || mi > 59)
        return false;
    int se = 0;
    if (c.Eat(':')) {
        se = c.Number(2);
        if (se < 0 || se > 59)
            return false;
    }
    c.Blanks();
    int hour = h;
    if (c.i + 1 < c.s.size() && (std::toupper(c.s[c.i + 1]) == 'M')
        && (std::toupper(c.s[c.i]) == 'A' || std::toupper(c.s[c.i]) == 'P')) {
        const bool pm = std::toupper(c.s[c.i]) == 'P';
        if (h < 1 || h > 12)
            return false;
        // The remainder turns 12 into 0 first: 12 AM is hour 0 and 12 PM is hour 12.
        hour = h % 12 + (pm ? 12 : 0);
        c.i += 2;
    } else if (h > 23) {
        return false;
    }
    fraction = (hour * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

} // namespace

// month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1) % 12];
}

double SerialOf(int year, int month, int day)
{
    return double(DaysFromCivil(year, month, day) - kEpoch);
}

double SerialOfNormalized(int year, int month, int day)
{
    // Counting in whole months carries the month into the year; the day is then added to the first
    // of that month. Year 2024, month 14, day 0 is 1 February 2025 less one day, 31 January 2025.
    long long months = (long long)year * 12 + (month - 1);
    const long long y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int m = int(months - y * 12) + 1;
    return double(DaysFromCivil(y, m, 1) - kEpoch + (day - 1));
}

// The upper end stops short of midnight, so that CivilOf's rounding to seconds gives 23:59:59 and
// not a day in year 10000.
double HeldSerial(double serial)
{
    constexpr double kFirstSerial = -657434; // 1 January 100
    constexpr double kLastSerial = 2958465.99999; // 31 December 9999, 23:59:59
    return std::isnan(serial) ? 0 : std::clamp(serial, kFirstSerial, kLastSerial);
}

CivilTime CivilOf(double serial)
{
    serial = HeldSerial(serial);
    // Jet keeps the day in the whole part (towards zero) and the time as the absolute fraction.
    double whole = std::trunc(serial);
    long long seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    // The fraction of 1.999999 rounds to 86400 seconds, which is no time of day; it becomes
    // midnight of day 2.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    CivilTime t;
    CivilFromDays((long long)whole + kEpoch, t.year, t.month, t.day);
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return t;
}

std::optional<double> ParseDate(std::string_view text)
{
    Cursor c { text };
    c.Blanks();
    const size_t start = c.i;
    int n1 = 0;
    const int a = c.Number(4, &n1);
    if (a < 0)
        return std::nullopt;
    double fraction = 0;
    // Digits followed by a colon or by nothing may be a time alone, so the cursor goes back for
    // ParseTime to read the hour itself. A bare "5" fails there for want of a colon.
    if (c.End() || c.s[c.i] == ':') {
        c.i = start;
        if (!ParseTime(c, fraction))
            return std::nullopt;
        c.Blanks();
        return c.End() ? std::optional<double>(fraction) : std::nullopt;
    }
    const char sep = c.s[c.i];
    if (sep != '/' && sep != '-')
        return std::nullopt;
    ++c.i;
    int year, month, day, n3 = 0;
    if (n1 == 4) {
        year = a;
        month = c.Number(2);
        // The second separator must equal the first: "2026-7/4" is refused.
        if (!c.Eat(sep))
            return std::nullopt;
        day = c.Number(2);
    } else {
        if (n1 > 2)
            return std::nullopt;
        month = a;
        day = c.Number(2);
        if (!c.Eat(sep))
            return std::nullopt;
        year = c.Number(4, &n3);
        // The number of digits selects the window, not the value: 29 gives 2029 and 30 gives 1930,
        // but a written-out 0029 fails the year test below.
        if (n3 == 2)
            year += year < 30 ? 2000 : 1900; // Jet's two-digit year window
        else if (n3 != 4)
            return std::nullopt;
    }
    // A missing number is -1 and fails here. The month is tested before DaysInMonth uses it as an
    // index.
    if (month < 1 || month > 12 || day < 1 || year < 100 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (!c.End() && (c.s[c.i] == 'T' || c.s[c.i] == ' ' || c.s[c.i] == '\t')) {
        ++c.i;
        c.Blanks();
        if (!c.End() && !ParseTime(c, fraction))
            return std::nullopt;
    }
    c.Blanks();
    if (!c.End())
        return std::nullopt;
    const double day0 = SerialOf(year, month, day);
    // Before 30 December 1899 the time is subtracted, as CivilOf reads it: "12/29/1899 6:00" is
    // -1.25.
    return day0 < 0 ? day0 - fraction : day0 + fraction;
}

std::size_t RenderDateInto(double serial, char (&out)[kRenderedDateBytes])
{
    // Zero bytes mean the number is no date. No terminating null is written, so the returned count
    // is the text's length.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return 0;
    const CivilTime t = CivilOf(serial);
    // "%d/%d/%d" and " %d:%02d:%02d AM" written digit by digit: every date of a reply
    // passes here, and printf was most of its cost. The longest is 22 bytes (the serial is
    // held to the years 100 to 9999).
    char* p = out;
    const auto number = [&](int v) { p = std::to_chars(p, out + sizeof out, v).ptr; };
    const auto twoDigits = [&](int v) {
        if (v >= 0 && v < 10)
            *p++ = '0';
        number(v);
    };
    number(t.month);
    *p++ = '/';
    number(t.day);
    *p++ = '/';
    number(t.year);
    // Midnight shows as the date alone: 46207 gives "7/4/2026", 46207.5 gives "7/4/2026 12:00:00
    // PM".
    if (t.hour || t.minute || t.second) {
        *p++ = ' ';
        number(t.hour % 12 == 0 ? 12 : t.hour % 12);
        *p++ = ':';
        twoDigits(t.minute);
        *p++ = ':';
        twoDigits(t.second);
        *p++ = ' ';
        *p++ = t.hour < 12 ? 'A' : 'P';
        *p++ = 'M';
    }
    return static_cast<std::size_t>(p - out);
}

std::string RenderDate(double serial)
{
    char out[kRenderedDateBytes];
    return std::string(out, RenderDateInto(serial, out));
}

} // namespace jet
