// The Jet functions and operators as SQLite functions, with Jet's results.
#include "jetdates.h"
#include "jetformat.h"
#include "jetsql.h"
#include "jettext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace jet {
namespace {

using Args = sqlite3_value**;

// The pointer belongs to SQLite and stays good only while the value is neither changed nor
// converted, so the view must not outlive the call. The text is asked for before its length,
// because that first call may convert the value and the byte count must be that of the converted
// form. A null pointer gives an empty view.
std::string_view TextOf(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A value as Jet turns it into text: numbers without trailing zeros.
std::string StringOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return NumberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return std::string();
    default:
        return std::string(TextOf(v));
    }
}

void ResultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy before returning. Callers pass temporaries
    // and locals that are gone once the function ends, so a static or borrowed result would
    // dangle.
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Whole results go back as integers, so that a reply shows "12", not "12.0".
void ResultNumber(sqlite3_context* ctx, double v)
{
    // The bound lies just under 2^53, about 9.007e15, so each whole double that passes converts to
    // an integer without loss. 12.0 goes back as 12 and 12.5 stays a double, while infinity and
    // NaN end as "Overflow".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, (sqlite3_int64)v);
    else if (std::isfinite(v))
        sqlite3_result_double(ctx, v);
    else
        sqlite3_result_error(ctx, "Overflow", -1);
}

void Mismatch(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
}

// The connection's longest value: nothing longer is built, so no call fills the memory.
std::size_t LongestValue(sqlite3_context* ctx)
{
    // A new limit of -1 only reads the current one and leaves it unchanged.
    return std::size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
}

// True (the call ended as interrupted) once the connection's stop check says so.
bool Stopped(sqlite3_context* ctx)
{
    const auto* stop = static_cast<const StopCheck*>(sqlite3_user_data(ctx));
    // The user data is the pointer handed to RegisterExtensions. A null one means that no stop
    // check was given, and the call then runs to its end.
    if (!stop || !(*stop)())
        return false;
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    return true;
}

// The same for a call whose work follows its values' length: the clock is read only when
// they are long. A short call ends in microseconds, and SQLite's own check between the
// calls reads the clock every thousand steps; read at every call, it took about 5 % of a
// statement that joins and trims a few names a row.
bool StoppedWhenLong(sqlite3_context* ctx, int argc, Args argv)
{
    constexpr std::size_t kLong = 64 * 1024;
    // Only text and blobs count here, since the other types have no length worth a clock reading.
    std::size_t total = 0;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            total += std::size_t(sqlite3_value_bytes(argv[i]));
    }
    return total > kLong && Stopped(ctx);
}

// What the text of each value will take, before any is made: a blob of zeros is not
// expanded to be measured.
bool TooLong(sqlite3_context* ctx, int argc, Args argv, std::size_t extra = 0)
{
    // The extra is room the caller knows its result may need beyond the values themselves. Each
    // number counts as a flat 32 bytes, so a text of 1000 bytes joined to an integer is measured
    // as 1032.
    std::size_t total = extra;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        total += type == SQLITE_INTEGER || type == SQLITE_FLOAT ? 32
            : type == SQLITE_NULL                               ? 0
                                  : std::size_t(sqlite3_value_bytes(argv[i]));
    }
    if (total <= LongestValue(ctx))
        return false;
    // The error is already set when this returns true, so the caller must return without setting a
    // result of its own.
    sqlite3_result_error_toobig(ctx);
    return true;
}

bool AnyNull(int argc, Args argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Text must be a number as a whole to count, so "12 " gives 12 and "12 kg" gives nothing. Null and
// blobs also give nothing, which most callers report as a mismatch.
std::optional<double> NumberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return ParseNumber(TextOf(v));
    default:
        return std::nullopt;
    }
}

// Text is tried as a date first and as a number only after that, so a text that could be read both
// ways is taken as a date. A number is already a serial and passes through as it is.
std::optional<double> DateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (auto d = ParseDate(TextOf(v)))
            return d;
    }
    return NumberOf(v);
}

// Each function body returns early on Null (Null in, Null out) or on a type mismatch.
#define JET_NULL_IN(argc, argv)                                                                    \
    if (AnyNull(argc, argv)) {                                                                     \
        sqlite3_result_null(ctx);                                                                  \
        return;                                                                                    \
    }

// Null in any argument, not just the date, makes the result Null: a Null first weekday gives Null
// as well. The callback runs only with a date that was read, and it must set the result itself.
template <typename F> void WithDate(sqlite3_context* ctx, int argc, Args argv, F f)
{
    JET_NULL_IN(argc, argv);
    const auto d = DateOf(argv[0]);
    if (!d)
        return Mismatch(ctx);
    f(*d);
}

// The numeric twin of WithDate: the callback gets the first argument as a double and sets the
// result, which may still be an error such as "Overflow".
template <typename F> void WithNumber(sqlite3_context* ctx, int argc, Args argv, F f)
{
    JET_NULL_IN(argc, argv);
    const auto n = NumberOf(argv[0]);
    if (!n)
        return Mismatch(ctx);
    f(*n);
}

void Concat(sqlite3_context* ctx, int argc, Args argv)
{
    // Both checks come before the first append, so an oversized result is refused before memory is
    // taken for it.
    if (StoppedWhenLong(ctx, argc, argv) || TooLong(ctx, argc, argv))
        return;
    std::string out;
    // Null joins as an empty text as long as one value is not Null: "a" with Null gives "a", and
    // Null with Null gives Null. A call without arguments also ends as Null, because the loop
    // never clears the flag.
    bool allNull = true;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            allNull = false;
        out += StringOf(argv[i]);
    }
    if (allNull)
        return sqlite3_result_null(ctx);
    ResultText(ctx, out);
}

void Add(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    // Two texts join even when both look like numbers: "1" + "2" is "12". With one text and one
    // number, 1 + "2" is 3, but 1 + "x" falls through to the join and gives "1x".
    if (ta == SQLITE_TEXT || tb == SQLITE_TEXT) {
        // Text + text joins; text + number adds when the text reads as a number.
        if (ta != tb) {
            const auto a = NumberOf(argv[0]), b = NumberOf(argv[1]);
            if (a && b)
                return ResultNumber(ctx, *a + *b);
        }
        if (StoppedWhenLong(ctx, argc, argv) || TooLong(ctx, argc, argv))
            return;
        return ResultText(ctx, StringOf(argv[0]) + StringOf(argv[1]));
    }
    // Two integers are added exactly, without a detour through double, which would lose digits
    // above 2^53. If the sum does not fit 64 bits, the code drops to the floating-point sum below,
    // so 9223372036854775807 + 1 gives about 9.22e18.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        sqlite3_int64 r;
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
            return sqlite3_result_int64(ctx, r);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

void LikeFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    // The engine's own bound on a pattern, with its words.
    if (sqlite3_value_bytes(argv[1])
        > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    if (Stopped(ctx))
        return;
    const auto* stop = static_cast<const StopCheck*>(sqlite3_user_data(ctx));
    // A pattern that stays the same from row to row is read once.
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
    // SQLite keeps this data between rows only while the pattern argument is constant in the
    // statement, and it runs the deleter when it drops it.
    if (!pattern) {
        pattern = new LikePattern(StringOf(argv[1]));
        sqlite3_set_auxdata(ctx, 1, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
        // SQLite may discard the data at once, inside the set call, and the pointer would then be
        // already freed. Reading it back gives either the kept pattern or null, and null leads to
        // the one-off Like below.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
    }
    const std::optional<bool> match = pattern
        ? pattern->matches(StringOf(argv[0]), stop ? *stop : StopCheck())
        : Like(StringOf(argv[0]), StringOf(argv[1]), stop ? *stop : StopCheck());
    // An empty result means that the stop check ended the matching, which is not the same as "no
    // match".
    if (!match)
        return sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    sqlite3_result_int(ctx, *match ? 1 : 0);
}

// Only text that reads as a date is changed, into its serial. Numbers, Null and text that is no
// date go back as they came, without a mismatch error.
void CDateText(sqlite3_context* ctx, int, Args argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (auto d = ParseDate(TextOf(argv[0])))
            return ResultNumber(ctx, *d);
    }
    sqlite3_result_value(ctx, argv[0]);
}

void FormatFn(sqlite3_context* ctx, int argc, Args argv)
{
    // Only a Null value makes the result Null. A Null pattern is read as an empty one, the same as
    // a missing pattern.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // A pattern letter writes at most a weekday's or a month's name for two or three.
    if (Stopped(ctx)
        || TooLong(ctx, argc, argv, argc > 1 ? 3 * std::size_t(sqlite3_value_bytes(argv[1])) : 0))
        return;
    const std::string pattern = argc > 1 ? StringOf(argv[1]) : std::string();
    std::optional<double> number;
    std::optional<double> date;
    // A text may read as a number, a date, both or neither. Both readings are handed to
    // FormatValue, which picks by the pattern.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        number = ParseNumber(TextOf(argv[0]));
        date = ParseDate(TextOf(argv[0]));
    } else {
        // A number is its own date serial, so it serves number and date patterns alike.
        number = date = sqlite3_value_double(argv[0]);
        // SQLite's overflow to infinity: Jet has no such number to format.
        if (!std::isfinite(*number))
            return sqlite3_result_error(ctx, "Overflow", -1);
    }
    ResultText(ctx, FormatValue(StringOf(argv[0]), number, date, pattern));
}

// Part is an index into the array below, whose order must match the numbers used in kFunctions: 0
// for the year up to 5 for the second.
template <int Part> void DatePart(sqlite3_context* ctx, int argc, Args argv)
{
    WithDate(ctx, argc, argv, [&](double d) {
        const CivilTime t = CivilOf(d);
        const int parts[] = { t.year, t.month, t.day, t.hour, t.minute, t.second };
        sqlite3_result_int(ctx, parts[Part]);
    });
}

// Gives 1 to 7, counted from the weekday that first names, where 1 is Sunday. Serial 2 is a
// Monday: sunday1 is 2, and with first = 2 the result is (2 - 2 + 7) % 7 + 1 = 1.
int WeekdayOf(double serial, int first)
{
    const long long day = (long long)std::floor(HeldSerial(serial));
    // The second modulo lifts a negative remainder back into 0 to 6. Day -7 gives -1 at first,
    // then 6, and so 7, a Saturday.
    const int sunday1 = int(((day + 6) % 7 + 7) % 7) + 1;
    return (sunday1 - first + 7) % 7 + 1;
}

void Weekday(sqlite3_context* ctx, int argc, Args argv)
{
    WithDate(ctx, argc, argv, [&](double d) {
        // A first day outside 1 to 7 falls back to Sunday.
        const int first = argc > 1 ? sqlite3_value_int(argv[1]) : 1;
        sqlite3_result_int(ctx, WeekdayOf(d, first < 1 || first > 7 ? 1 : first));
    });
}

// Cutting toward zero is right for negative serials too, because their fraction is still the time
// of day: -1.25 is day -1 at 6:00, and floor would give day -2.
void DateValue(sqlite3_context* ctx, int argc, Args argv)
{
    WithDate(ctx, argc, argv, [&](double d) { ResultNumber(ctx, std::trunc(d)); });
}

void DateSerialFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const auto n = NumberOf(argv[i]);
        // The bound keeps each part well inside int before the cast below. Month and day get no
        // calendar check here, as SerialOfNormalized receives them as given.
        if (!n || std::fabs(*n) > 1e6)
            return Mismatch(ctx);
        v[i] = int(std::nearbyint(*n));
    }
    // Two-digit years: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (v[0] >= 0 && v[0] < 100)
        v[0] += v[0] < 30 ? 2000 : 1900;
    ResultNumber(ctx, SerialOfNormalized(v[0], v[1], v[2]));
}

// Works on a running count of months, then cuts the day to the length of the target month. January
// 31, 2024 plus one month: 2024 * 12 + 0 + 1 = 24289, which is year 2024 and month 2, and day 31
// becomes 29.
double AddMonths(double serial, long long months)
{
    const CivilTime t = CivilOf(serial);
    long long total = (long long)t.year * 12 + (t.month - 1) + months;
    // Integer division cuts toward zero, so a negative count is shifted by 11 to round down. A
    // total of -1 gives year -1 and month 12, where plain division would give year 0 and month 0.
    const int y = int(total >= 0 ? total / 12 : (total - 11) / 12);
    const int m = int(total - (long long)y * 12) + 1;
    const int d = std::min(t.day, DaysInMonth(y, m));
    // The time of day is held without its sign and put back in the direction of the new day, since
    // below zero the fraction is written as a subtraction: a quarter day on day -1 is -1.25.
    const double fraction = std::fabs(serial - std::trunc(serial));
    const double day = SerialOf(y, m, d);
    return day < 0 ? day - fraction : day + fraction;
}

// Lower case makes "YYYY" and "yyyy" the same interval for DateAddFn and DateDiffFn.
std::string Interval(sqlite3_value* v)
{
    return LowerText(StringOf(v));
}

void DateAddFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    const std::string iv = Interval(argv[0]);
    const auto n = NumberOf(argv[1]);
    const auto d = DateOf(argv[2]);
    if (!n || !d || std::fabs(*n) > 1e7)
        return Mismatch(ctx);
    // A fractional count is cut, not rounded: 1.9 adds 1 and -1.9 adds -1.
    const long long k = (long long)std::trunc(*n);
    double r;
    // Years and quarters go through months, so the day is cut at the month's end: February 29,
    // 2024 plus one year is February 28, 2025. Here "w" adds single days like "d", whereas in
    // DateDiffFn it counts whole weeks.
    if (iv == "yyyy")
        r = AddMonths(*d, k * 12);
    else if (iv == "q")
        r = AddMonths(*d, k * 3);
    else if (iv == "m")
        r = AddMonths(*d, k);
    else if (iv == "d" || iv == "y" || iv == "w")
        r = *d + k;
    else if (iv == "ww")
        r = *d + 7 * k;
    else if (iv == "h")
        r = *d + k / 24.0;
    else if (iv == "n")
        r = *d + k / 1440.0;
    else if (iv == "s")
        r = *d + k / 86400.0;
    else
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    ResultNumber(ctx, r);
}

// Division that rounds down for a positive divisor. FloorDiv(-1, 7) is -1, where the plain
// operator gives 0; without it, the periods on either side of zero would merge into one.
long long FloorDiv(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void DateDiffFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    const std::string iv = Interval(argv[0]);
    const auto d1 = DateOf(argv[1]), d2 = DateOf(argv[2]);
    if (!d1 || !d2)
        return Mismatch(ctx);
    const CivilTime a = CivilOf(*d1), b = CivilOf(*d2);
    // The whole days come from cutting the serial and the time from CivilOf, so the seconds run
    // forward in time for negative serials too.
    const long long day1 = (long long)std::trunc(*d1), day2 = (long long)std::trunc(*d2);
    const long long s1 = day1 * 86400 + a.hour * 3600 + a.minute * 60 + a.second;
    const long long s2 = day2 * 86400 + b.hour * 3600 + b.minute * 60 + b.second;
    long long r;
    // Apart from "w", the result counts the boundaries crossed, not the time elapsed: December 31
    // to January 1 is 1 for "yyyy", and 10:59 to 11:01 is 1 for "h". For "w" it is whole sevens of
    // days, so 13 days give 1. For "ww", day 7 to day 8 gives 1 - 0 = 1.
    if (iv == "yyyy")
        r = b.year - a.year;
    else if (iv == "q")
        r = (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
    else if (iv == "m")
        r = (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
    else if (iv == "d" || iv == "y")
        r = day2 - day1;
    else if (iv == "w")
        r = (day2 - day1) / 7;
    else if (iv == "ww") // Sundays crossed; serial 1 is a Sunday
        r = FloorDiv(day2 - 1, 7) - FloorDiv(day1 - 1, 7);
    else if (iv == "h")
        r = FloorDiv(s2, 3600) - FloorDiv(s1, 3600);
    else if (iv == "n")
        r = FloorDiv(s2, 60) - FloorDiv(s1, 60);
    else if (iv == "s")
        r = s2 - s1;
    else
        return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    sqlite3_result_int64(ctx, r);
}

// Local time as a serial, to the whole second: 6:00 is 21600 / 86400 = 0.25 of a day. The struct
// counts years from 1900 and months from 0, hence the two corrections.
double NowSerial()
{
    const std::time_t now = std::time(nullptr);
    std::tm t {};
    localtime_r(&now, &t);
    return SerialOf(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)
        + (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

void Now(sqlite3_context* ctx, int, Args)
{
    sqlite3_result_double(ctx, NowSerial());
}
void Today(sqlite3_context* ctx, int, Args)
{
    ResultNumber(ctx, std::floor(NowSerial()));
}

void Len(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    if (StoppedWhenLong(ctx, argc, argv))
        return;
    sqlite3_result_int64(ctx, (sqlite3_int64)CharCount(StringOf(argv[0])));
}

// Length and start arguments: a negative count is Jet's "Invalid procedure call".
bool Count(sqlite3_context* ctx, sqlite3_value* v, long long min, long long& out)
{
    // The lower bound is tested before rounding, so 0.6 is refused where at least 1 is asked for.
    // Halves then round to even: 2.5 counts as 2. On false the error is already set and out is
    // untouched, so callers just return.
    const auto n = NumberOf(v);
    if (!n || *n < double(min) || *n > 1e9) {
        sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
        return false;
    }
    out = (long long)std::nearbyint(*n);
    return true;
}

void LeftFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    long long n;
    if (!Count(ctx, argv[1], 0, n))
        return;
    const std::string s = StringOf(argv[0]);
    // Counts from SQL are in characters but substr works in bytes; CharOffset converts, so that a
    // multi-byte character is not split.
    ResultText(ctx, s.substr(0, CharOffset(s, size_t(n))));
}

void RightFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    long long n;
    if (!Count(ctx, argv[1], 0, n))
        return;
    const std::string s = StringOf(argv[0]);
    const size_t chars = CharCount(s);
    // The comparison comes first because the unsigned subtraction would wrap when n exceeds the
    // length. For "hello" and 2, the cut is at character 5 - 2 = 3, which leaves "lo".
    ResultText(ctx, size_t(n) >= chars ? s : s.substr(CharOffset(s, chars - size_t(n))));
}

void MidFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    // A length of -1 stands for "to the end". It cannot come from the caller, since Count refuses
    // a negative length.
    long long start, len = -1;
    if (!Count(ctx, argv[1], 1, start) || (argc > 2 && !Count(ctx, argv[2], 0, len)))
        return;
    const std::string s = StringOf(argv[0]);
    const size_t from = CharOffset(s, size_t(start - 1));
    // The end is measured from the start of the piece. For "abcdef", 2, 3: from is 1, to is 1 + 3
    // = 4, and the result is "bcd".
    const size_t to
        = len < 0 ? s.size() : from + CharOffset(std::string_view(s).substr(from), size_t(len));
    ResultText(ctx, s.substr(from, to - from));
}

void InStrFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    // With three or four arguments the first is the start position and the two texts move up by
    // one; i is the index of the text searched.
    int i = 0;
    long long start = 1;
    if (argc >= 3) {
        if (!Count(ctx, argv[0], 1, start))
            return;
        i = 1;
    }
    if (Stopped(ctx))
        return;
    // The comparison mode is read only when all four arguments are present; 0 compares exactly,
    // and everything else ignores case.
    const bool binary = argc == 4 && sqlite3_value_int(argv[3]) == 0;
    std::string hay = StringOf(argv[i]), needle = StringOf(argv[i + 1]);
    if (!binary) {
        hay = LowerText(hay);
        needle = LowerText(needle);
    }
    // Taken after lowering, so the offset belongs to the very text that is searched.
    const size_t from = CharOffset(hay, size_t(start - 1));
    // A start past the end finds nothing, except that an empty needle still matches right behind
    // the last character: in "abc" with start 4 the result is 4, with start 5 it is 0.
    if (from >= hay.size() && !(needle.empty() && size_t(start - 1) <= CharCount(hay)))
        return sqlite3_result_int(ctx, 0);
    // The library's two-way search: linear, where find() compares the needle anew at every
    // place its first byte occurs.
    const void* found = needle.empty()
        ? hay.data() + from
        : memmem(hay.data() + from, hay.size() - std::min(from, hay.size()), needle.data(),
            needle.size());
    if (!found)
        return sqlite3_result_int(ctx, 0);
    // The byte offset is turned back into a character position that starts at 1 and counts from
    // the beginning of the text, not from the start argument: "c" in "abcabc" from 4 is 6.
    const size_t at = size_t(static_cast<const char*>(found) - hay.data());
    sqlite3_result_int64(ctx, (sqlite3_int64)CharCount(std::string_view(hay).substr(0, at)) + 1);
}

template <std::string (*Map)(std::string_view)>
void MapFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    if (StoppedWhenLong(ctx, argc, argv))
        return;
    ResultText(ctx, Map(StringOf(argv[0])));
}

// Only the space character is trimmed; tabs and line breaks stay. A text of nothing but blanks
// needs its own case, because substr throws for a position past the end.
std::string TrimBoth(std::string_view s)
{
    const size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string()
                                       : std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}
std::string TrimLeft(std::string_view s)
{
    const size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}
std::string TrimRight(std::string_view s)
{
    const size_t b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}
std::string Upper(std::string_view s)
{
    return UpperText(s);
}
std::string Lower(std::string_view s)
{
    return LowerText(s);
}

// Text without a leading number gives 0 instead of a mismatch, unlike the conversions built on
// WithNumber.
void ValFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    ResultNumber(ctx, Val(StringOf(argv[0])));
}

// CInt and CLng round halves to even and refuse what does not fit.
template <long long Min, long long Max> void CIntegral(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) {
        const double r = std::nearbyint(n);
        // The range is tested after rounding: for CInt, 32767.4 becomes 32767 and fits, while
        // 32767.5 becomes 32768 and is refused. Testing before the cast also matters because
        // converting a double that does not fit is undefined.
        if (r < double(Min) || r > double(Max))
            return sqlite3_result_error(ctx, "Overflow", -1);
        sqlite3_result_int64(ctx, (sqlite3_int64)r);
    });
}

void CDbl(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) { ResultNumber(ctx, n); });
}

void CSng(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) {
        // Single precision shows seven significant digits: CSng(0.1) reads back as 0.1.
        char buf[32];
        // The cast drops to single precision, where 0.1 is about 0.1000000015; seven digits print
        // it as "0.1", and reading that back gives the nearest double to 0.1.
        std::snprintf(buf, sizeof buf, "%.7g", double(float(n)));
        ResultNumber(ctx, std::strtod(buf, nullptr));
    });
}

void CStr(sqlite3_context* ctx, int argc, Args argv)
{
    // Without this check Null would come back as an empty text, which is what StringOf makes of
    // it.
    JET_NULL_IN(argc, argv);
    ResultText(ctx, StringOf(argv[0]));
}

// Rounds down, so -2.5 gives -3; FixFn cuts toward zero and gives -2.
void IntFn(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) { ResultNumber(ctx, std::floor(n)); });
}
void FixFn(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) { ResultNumber(ctx, std::trunc(n)); });
}
void AbsFn(sqlite3_context* ctx, int argc, Args argv)
{
    WithNumber(ctx, argc, argv, [&](double n) { ResultNumber(ctx, std::fabs(n)); });
}

void RoundFn(sqlite3_context* ctx, int argc, Args argv)
{
    JET_NULL_IN(argc, argv);
    const auto n = NumberOf(argv[0]);
    // A missing second argument means no decimals. A fractional one is cut by the cast below, so
    // 2.9 rounds to 2 places.
    const auto places = argc > 1 ? NumberOf(argv[1]) : std::optional<double>(0);
    if (!n || !places || *places < 0 || *places > 15)
        return Mismatch(ctx);
    ResultNumber(ctx, RoundHalfEven(*n, int(*places)));
}

// Collations belong to one connection, so each connection needs this before it prepares a
// statement that names kCollation.
void Collation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, CompareTextCollation, nullptr);
}

// A call that cannot have its memory ends in an error of the statement, never of the service.
template <void (*F)(sqlite3_context*, int, Args)>
void Safe(sqlite3_context* ctx, int argc, Args argv)
{
    // SQLite calls through C code, which a C++ exception must not unwind, so these two are turned
    // into SQLite errors here.
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::length_error&) {
        sqlite3_result_error_toobig(ctx);
    }
}

// Registered once for each number of arguments it takes, so that SQLite refuses any other
// number when it prepares the statement (-1 for any number).
struct Function {
    const char* name;
    // With -1 in both fields the loop in RegisterExtensions runs exactly once and passes -1 on to
    // SQLite.
    int fewestArgs;
    int mostArgs;
    void (*fn)(sqlite3_context*, int, Args);
    // Lets SQLite compute a call with constant arguments once and reuse the result. It must be
    // false for functions that read the clock.
    bool deterministic = true;
};

// Each body goes in through Safe, and a new one should too. The numbers given to DatePart are
// indexes into its array, and those given to CIntegral are the 16-bit and 32-bit integer ranges.
const Function kFunctions[] = {
    { "jet_concat", -1, -1, Safe<Concat> },
    { "jet_add", 2, 2, Safe<Add> },
    { "jet_like", 2, 2, Safe<LikeFn> },
    { "jet_cdate", 1, 1, Safe<CDateText> },
    { "jet_format", 1, 2, Safe<FormatFn> },
    { "jet_year", 1, 1, Safe<DatePart<0>> },
    { "jet_month", 1, 1, Safe<DatePart<1>> },
    { "jet_day", 1, 1, Safe<DatePart<2>> },
    { "jet_hour", 1, 1, Safe<DatePart<3>> },
    { "jet_minute", 1, 1, Safe<DatePart<4>> },
    { "jet_second", 1, 1, Safe<DatePart<5>> },
    { "jet_weekday", 1, 2, Safe<Weekday> },
    { "jet_datevalue", 1, 1, Safe<DateValue> },
    { "jet_dateserial", 3, 3, Safe<DateSerialFn> },
    { "jet_dateadd", 3, 3, Safe<DateAddFn> },
    { "jet_datediff", 3, 5, Safe<DateDiffFn> },
    { "jet_now", 0, 0, Safe<Now>, false },
    { "jet_date", 0, 0, Safe<Today>, false },
    { "jet_len", 1, 1, Safe<Len> },
    { "jet_left", 2, 2, Safe<LeftFn> },
    { "jet_right", 2, 2, Safe<RightFn> },
    { "jet_mid", 2, 3, Safe<MidFn> },
    { "jet_instr", 2, 4, Safe<InStrFn> },
    { "jet_ucase", 1, 1, Safe<MapFn<Upper>> },
    { "jet_lcase", 1, 1, Safe<MapFn<Lower>> },
    { "jet_trim", 1, 1, Safe<MapFn<TrimBoth>> },
    { "jet_ltrim", 1, 1, Safe<MapFn<TrimLeft>> },
    { "jet_rtrim", 1, 1, Safe<MapFn<TrimRight>> },
    { "jet_val", 1, 1, Safe<ValFn> },
    { "jet_cint", 1, 1, Safe<CIntegral<-32768, 32767>> },
    { "jet_clng", 1, 1, Safe<CIntegral<-2147483648LL, 2147483647LL>> },
    { "jet_cdbl", 1, 1, Safe<CDbl> },
    { "jet_csng", 1, 1, Safe<CSng> },
    { "jet_cstr", 1, 1, Safe<CStr> },
    { "jet_int", 1, 1, Safe<IntFn> },
    { "jet_fix", 1, 1, Safe<FixFn> },
    { "jet_abs", 1, 1, Safe<AbsFn> },
    { "jet_round", 1, 2, Safe<RoundFn> },
};

} // namespace

// To be called for each connection, since SQLite keeps functions per connection. The stop pointer
// itself is stored and read during later calls, so the StopCheck must live as long as statements
// can run; null means no check. The const_cast only satisfies SQLite's void pointer, and the
// functions read it back as const.
void RegisterExtensions(sqlite3* db, const StopCheck* stop)
{
    Collation(db);
    for (const Function& f : kFunctions)
        for (int args = f.fewestArgs; args <= f.mostArgs; ++args)
            sqlite3_create_function_v2(db, f.name, args,
                SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                const_cast<StopCheck*>(stop), f.fn, nullptr, nullptr, nullptr);
}

} // namespace jet
