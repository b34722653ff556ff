/*
 * Reproduces VB's conversions, rounding, Format and string functions on Qt types. Numbers are
 * rounded and written from their decimal digits, not by binary arithmetic: DecimalOf takes the
 * digits, FixedOf rounds them, and the Round functions and the numeric Format build on that.
 * Reading goes through RadixLiteral and ReadDecimal, which Val uses leniently and CDbl strictly;
 * CInt, CLng, IsNumeric and Format for text all rest on CDbl. A conversion that fails gives
 * nullopt, and text that Format cannot read comes back unchanged.
 */
#include "vbruntime.h"

#include "ansi.h"

#include <QLocale>
#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vb {
namespace {

bool IsDigit(QChar ch)
{
    // Only ASCII digits count, because callers cast the character to char.
    return ch >= u'0' && ch <= u'9';
}

// The significant digits (15 unless told) of a positive finite value and the power of ten of the first.
struct Decimal {
    QString digits;
    // The point stands after the first digit: digits "12345" with exponent 2 mean 123.45.
    int exponent = 0;
};

Decimal DecimalOf(double positive, int significant = 15)
{
    char buf[40];
    // "%.*e" prints one digit before the point, hence significant - 1 after it. 123.45 gives
    // "1.23450000000000e+02", that is digits "123450000000000" and exponent 2.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, positive);
    const QString text = QString::fromLatin1(buf);
    const qsizetype e = text.indexOf(u'e');
    Decimal d;
    d.digits = text.left(e).remove(u'.');
    d.exponent = text.mid(e + 1).toInt();
    return d;
}

// Adds one to a string of decimal digits.
QString Increment(QString digits)
{
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // The carry ran off the front: "999" became "000" and now "1000", one digit longer. Empty
    // digits give "1", which FixedOf needs when it rounds 0.7 to no decimals.
    if (i < 0)
        digits.prepend(u'1');
    return digits;
}

// |value| as whole digits (no leading zeros, empty for 0) and exactly `decimals` fraction
// digits, rounded on the decimal form.
struct Fixed {
    QString whole;
    QString fraction;
    bool isZero() const
    {
        return whole.isEmpty()
            && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    }
};

// Rounds the 15-digit decimal form so that a value behaves as it reads. 2.675 is stored slightly
// below that, but its digits are 267500000000000, so two decimals see an exact half. The sign is
// left to the caller.
Fixed FixedOf(double value, int decimals, bool halfEven)
{
    Fixed f;
    const double a = std::fabs(value);
    // Zero has no leading digit to place, and infinity and NaN have no digits; all of them come
    // out as zero.
    if (a == 0 || !std::isfinite(a)) {
        f.fraction = QString(decimals, u'0');
        return f;
    }
    Decimal d = DecimalOf(a);
    // point is the number of digits before the decimal point. For 0.00123 the exponent is -3 and
    // point is -2, so two zeros go in front and the fraction reads 00123.
    int point = d.exponent + 1;
    if (point <= 0) {
        d.digits.prepend(QString(-point, u'0'));
        point = 0;
    } else if (point > d.digits.size()) {
        // A large value has more places than digits: 1e20 needs 21, so 6 zeros are added to the
        // 15.
        d.digits.append(QString(point - d.digits.size(), u'0'));
    }
    QString whole = d.digits.left(point);
    const QString rest = d.digits.mid(point);
    QString kept = rest.left(decimals).leftJustified(decimals, u'0');
    if (rest.size() > decimals) {
        const QString dropped = rest.mid(decimals);
        bool up = dropped[0] > u'5';
        if (dropped[0] == u'5') {
            // Half-even applies only to a 5 followed by nothing but zeros. 2.5 stays 2 and 3.5
            // becomes 4, but 2.51 goes up in either mode.
            const bool exactHalf = std::all_of(
                dropped.begin() + 1, dropped.end(), [](QChar c) { return c == u'0'; });
            const QString all = whole + kept;
            // With no digit kept, as for 0.5 to no decimals, the last digit counts as even and the
            // result is 0.
            const bool lastOdd = !all.isEmpty() && (all.back().unicode() - u'0') % 2 == 1;
            up = !halfEven || !exactHalf || lastOdd;
        }
        if (up) {
            const QString bumped = Increment(whole + kept);
            // Cut from the right, because a carry may lengthen the front: 9.996 to two decimals is
            // "999" plus one, "1000", which splits into "10" and "00".
            whole = bumped.left(bumped.size() - decimals);
            kept = bumped.right(decimals);
        }
    }
    while (!whole.isEmpty() && whole[0] == u'0')
        whole.remove(0, 1);
    f.whole = whole;
    f.fraction = kept;
    return f;
}

double Rounded(double value, int decimals, bool halfEven)
{
    if (!std::isfinite(value))
        return value;
    // A negative number of decimals is treated as 0.
    const Fixed f = FixedOf(value, std::max(decimals, 0), halfEven);
    QString text = f.whole.isEmpty() ? QStringLiteral("0") : f.whole;
    if (!f.fraction.isEmpty())
        text += u'.' + f.fraction;
    // Reading the rounded text back gives the double nearest to that decimal, with no error from
    // multiplying and dividing by powers of ten.
    const double r = text.toDouble();
    return value < 0 ? -r : r;
}

// "&H1F", "&O17", "&17": VB reads up to 16 bits as an Integer and up to 32 as a Long,
// so "&HFFFF" is -1.
std::optional<double> RadixLiteral(QStringView s, qsizetype& pos)
{
    if (pos >= s.size() || s[pos] != u'&')
        return std::nullopt;
    qsizetype i = pos + 1;
    // "&" without a letter means octal: "&17" is 15.
    int radix = 8;
    if (i < s.size() && (s[i] == u'H' || s[i] == u'h')) {
        radix = 16;
        ++i;
    } else if (i < s.size() && (s[i] == u'O' || s[i] == u'o')) {
        ++i;
    }
    quint64 v = 0;
    int count = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int dv = -1;
        if (c >= u'0' && c <= u'9')
            dv = c - u'0';
        else if (c >= u'a' && c <= u'f')
            dv = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            dv = c - u'A' + 10;
        if (dv < 0 || dv >= radix)
            break;
        // v * 16 + 15 still fits 64 bits under this limit, so the sum cannot wrap round.
        if (v <= (std::numeric_limits<quint64>::max() >> 4))
            v = v * radix + dv;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    // pos moves only on success, so Val can go on to read a plain number from the same place.
    pos = i;
    // The sign comes from the top bit of the narrower type: &H8000 is -32768, while &H10000 no
    // longer fits 16 bits and is 65536.
    if (v <= 0xFFFF)
        return double(qint16(quint16(v)));
    if (v <= 0xFFFFFFFFu)
        return double(qint32(quint32(v)));
    return double(v);
}

// Sign, digits, point, digits, exponent from pos; appends what it reads as C text.
bool ReadDecimal(QStringView s, qsizetype& pos, std::string& out, bool allowThousands)
{
    qsizetype i = pos;
    int digits = 0;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            out += char(s[i].unicode());
            ++digits;
        } else if (allowThousands && s[i] == u',' && digits > 0) {
            // Commas are skipped without a check of their spacing, so "1,2,3" reads as 123; one
            // before the first digit ends the reading.
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == u'.') {
        out += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            out += char(s[i].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        qsizetype j = i + 1;
        // VB's "D" exponent is written as "e", the form strtod understands.
        std::string exp = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += char(s[j++].unicode());
        const qsizetype first = j;
        for (; j < s.size() && IsDigit(s[j]); ++j)
            exp += char(s[j].unicode());
        // A letter without digits after it is no exponent: "5d" reads as 5 and pos stays at the
        // "d", which CDbl then refuses and Val ignores.
        if (j > first) {
            out += exp;
            i = j;
        }
    }
    pos = i;
    return true;
}

bool IsDatePattern(QStringView pattern)
{
    // One such letter is enough, so Format for text tries "yyyy" as a date pattern and "0.00" as a
    // number pattern.
    for (QChar ch : pattern) {
        if (QStringLiteral("dDmMyYhHnNsS").contains(ch))
            return true;
    }
    return pattern.contains(u"AM/PM", Qt::CaseInsensitive);
}

QDateTime ParseDateText(const QString& text)
{
    // Groups 1 to 3 are month, day and year, 4 to 6 the year-first form, 7 to 10 the time with its
    // AM or PM. Date and time are each optional, so blank text matches too and is refused below.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})|(\d{4})-(\d{1,2})-(\d{1,2}))?)"
                       R"((?:(?:^|[ T]+)(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return {};
    // VB's day zero, kept when the text holds a time only: "14:30" is 14:30 on this day.
    QDate date(1899, 12, 30);
    if (m.capturedLength(1)) {
        int year = m.captured(3).toInt();
        // "29" becomes 2029 and "30" becomes 1930; a four-digit year is taken as written.
        if (m.capturedLength(3) == 2)
            year += year < 30 ? 2000 : 1900; // VB's two-digit year window
        date = QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
    } else if (m.capturedLength(4)) {
        date = QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    } else if (!m.capturedLength(7)) {
        return {};
    }
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (m.capturedLength(7)) {
        int hour = m.captured(7).toInt();
        const QString ampm = m.captured(10).toUpper();
        // 12 PM is noon and stays 12, while 12 AM is midnight and becomes 0.
        if (ampm == u"PM" && hour < 12)
            hour += 12;
        else if (ampm == u"AM" && hour == 12)
            hour = 0;
        // Seconds left out are an empty capture and read as 0. An hour of 24 or a minute of 60
        // makes the time invalid.
        time = QTime(hour, m.captured(8).toInt(), m.captured(9).toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

// VB writes a number with as many digits as its type holds, in fixed notation while the
// point falls inside them.
QString NumberText(double value, int significant)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (value == 0)
        return QStringLiteral("0");
    Decimal d = DecimalOf(std::fabs(value), significant);
    // Trailing zeros only fill up the requested digits: 2.5 arrives as 250000000000000 and leaves
    // as "25".
    while (d.digits.size() > 1 && d.digits.back() == u'0')
        d.digits.chop(1);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    const int e = d.exponent;
    // With 15 digits, 1e14 is still written out and 1e15 becomes "1E+15"; at the small end 0.0001
    // is written out and 0.00001 becomes "1E-05".
    if (e >= significant || e < -4) {
        out += d.digits.left(1);
        if (d.digits.size() > 1)
            out += u'.' + d.digits.mid(1);
        out += (e < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
            + QString::number(std::abs(e)).rightJustified(2, u'0');
    } else if (e < 0) {
        // 0.05 has exponent -2, so one zero stands between the point and the 5.
        out += QStringLiteral("0.") + QString(-e - 1, u'0') + d.digits;
    } else if (d.digits.size() <= e + 1) {
        // The zeros chopped above return where they hold a place: 1200 has digits "12" and
        // exponent 3, so two are added.
        out += d.digits + QString(e + 1 - d.digits.size(), u'0');
    } else {
        out += d.digits.left(e + 1) + u'.' + d.digits.mid(e + 1);
    }
    return out;
}

} // namespace

// Reads as far as the text makes a number and ignores the rest: "12abc" gives 12 and "abc" gives
// 0. Blanks are removed everywhere first, so "1 234" gives 1234.
double Val(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar ch : text) {
        if (ch != u' ' && ch != u'\t' && ch != u'\n')
            s += ch;
    }
    qsizetype pos = 0;
    if (const auto radix = RadixLiteral(s, pos))
        return *radix;
    std::string num;
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-'))
        num += char(s[pos++].unicode());
    if (!ReadDecimal(s, pos, num, false))
        return 0;
    return std::strtod(num.c_str(), nullptr);
}

// Unlike Val, the whole text must be a number. One sign, one currency symbol and one pair of
// parentheses are allowed around it, in several orders.
std::optional<double> CDbl(QStringView text)
{
    const QString s = text.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    if (s[0] == u'&') {
        const auto v = RadixLiteral(s, pos);
        if (v && pos == s.size())
            return v;
        return std::nullopt;
    }
    // "$" is accepted under every locale, the system's own symbol in addition.
    QStringList symbols { QStringLiteral("$") };
    const QString local = QLocale::system().currencySymbol();
    if (!local.isEmpty() && local != u"$")
        symbols << local;
    auto takeSymbol = [&]() {
        for (const QString& sym : symbols) {
            if (s.mid(pos).startsWith(sym)) {
                pos += sym.size();
                return true;
            }
        }
        return false;
    };
    auto skipBlanks = [&]() {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    };
    // paren is true while a parenthesis is open; sign and symbol record that one was already
    // taken, before or after the digits, so a second is refused.
    bool paren = false, sign = false, symbol = false, negative = false;
    for (;;) {
        skipBlanks();
        if (pos >= s.size())
            return std::nullopt;
        if (!paren && s[pos] == u'(') {
            paren = true;
            ++pos;
        } else if (!sign && (s[pos] == u'+' || s[pos] == u'-')) {
            sign = true;
            negative = s[pos] == u'-';
            ++pos;
        } else if (!symbol && takeSymbol()) {
            symbol = true;
        } else {
            break;
        }
    }
    std::string num;
    if (!ReadDecimal(s, pos, num, true))
        return std::nullopt;
    for (;;) {
        skipBlanks();
        if (pos >= s.size())
            break;
        if (!symbol && takeSymbol()) {
            symbol = true;
        } else if (!sign && (s[pos] == u'+' || s[pos] == u'-')) {
            sign = true;
            negative = s[pos] == u'-';
            ++pos;
        } else if (paren && s[pos] == u')') {
            paren = false;
            // Parentheses mean a negative amount. The flag is set, not flipped, so "(5)" and
            // "(-5)" both give -5.
            negative = true;
            ++pos;
            skipBlanks();
            break;
        } else {
            return std::nullopt;
        }
    }
    // Refuses an unclosed "(5" and anything but blanks after the closing parenthesis.
    if (paren || pos != s.size())
        return std::nullopt;
    // An exponent too large for a double gives infinity, which CInt and CLng turn away.
    const double v = std::strtod(num.c_str(), nullptr);
    return negative ? -v : v;
}

bool IsNumeric(QStringView text)
{
    return CDbl(text).has_value();
}

std::optional<int> CInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The default rounding mode rounds halves to even, as VB does.
    const double r = std::nearbyint(value);
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768
    // and fails.
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return int(r);
}

std::optional<int> CInt(QStringView text)
{
    const auto v = CDbl(text);
    return v ? CInt(*v) : std::nullopt;
}

std::optional<qint32> CLng(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    // Must come before the cast, since converting a double outside the range of qint32 is
    // undefined.
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}

std::optional<qint32> CLng(QStringView text)
{
    const auto v = CDbl(text);
    return v ? CLng(*v) : std::nullopt;
}

double RoundHalfEven(double value, int decimals)
{
    return Rounded(value, decimals, true);
}
double RoundHalfAway(double value, int decimals)
{
    // Rounding works on the magnitude and the sign is put back afterwards, so -2.5 becomes -3,
    // where RoundHalfEven gives -2.
    return Rounded(value, decimals, false);
}

QString CStr(double value)
{
    return NumberText(value, 15);
}

QString CStrSingle(float value)
{
    // A float widened to double shows its noise after about 7 digits: 0.1f is 0.100000001490116,
    // and 7 digits bring back "0.1".
    return NumberText(value, 7);
}

QString Format(double value, QStringView pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    const qsizetype dot = pattern.indexOf(u'.');
    const QStringView wholePattern = dot < 0 ? pattern : pattern.left(dot);
    const QStringView fractionPattern = dot < 0 ? QStringView() : pattern.mid(dot + 1);
    auto isPlace = [](QChar c) { return c == u'0' || c == u'#'; };

    // places is the most fraction digits shown, lastZero the fewest. "0.0##" gives 3 and 1, so 2.5
    // stays "2.5" and 2.1264 becomes "2.126".
    int places = 0, lastZero = 0;
    for (QChar c : fractionPattern) {
        if (isPlace(c)) {
            ++places;
            if (c == u'0')
                lastZero = places;
        }
    }
    const Fixed f = FixedOf(value, places, false);

    // Whole part, laid into the placeholders from the right; digits left over stand in
    // front of the first placeholder.
    qsizetype first = -1;
    for (qsizetype i = 0; i < wholePattern.size(); ++i) {
        if (isPlace(wholePattern[i])) {
            first = i;
            break;
        }
    }
    QString whole;
    qsizetype next = f.whole.size() - 1;
    if (first < 0) {
        // A pattern such as ".00" has no place before the point; the whole digits still appear, so
        // 12.5 gives "12.50" and 0.5 gives ".50".
        whole = wholePattern.toString() + f.whole;
    } else {
        for (qsizetype i = wholePattern.size() - 1; i >= 0; --i) {
            const QChar c = wholePattern[i];
            if (!isPlace(c)) {
                whole.prepend(c);
                continue;
            }
            if (next >= 0)
                whole.prepend(f.whole[next--]);
            else if (c == u'0')
                whole.prepend(u'0');
            // With the pattern "0" and 1234, the 4 takes the only place and "123" goes in front of
            // it.
            if (i == first && next >= 0)
                whole.prepend(f.whole.left(next + 1));
        }
    }

    QString fraction = f.fraction;
    while (fraction.size() > lastZero && fraction.endsWith(u'0'))
        fraction.chop(1);
    QString tail;
    if (dot >= 0) {
        // The point belongs to the pattern and stays when the digits after it drop out: 3 with
        // "0.##" gives "3.".
        tail = QStringLiteral(".");
        int k = 0;
        for (QChar c : fractionPattern) {
            if (!isPlace(c))
                tail += c;
            else if (k < fraction.size())
                tail += fraction[k++];
            else
                ++k;
        }
    }
    // Judged after rounding, so -0.001 with "0.00" shows no minus sign. The sign goes before
    // literal text: -5 with "$0.00" gives "-$5.00".
    const bool negative = value < 0 && !f.isZero();
    return (negative ? QStringLiteral("-") : QString()) + whole + tail;
}

QString Format(const QDateTime& when, QStringView pattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDate date = when.date();
    const QTime time = when.time();
    // Found in advance, because the mark usually follows the hour that it changes.
    const bool twelveHour = pattern.contains(u"AM/PM", Qt::CaseInsensitive)
        || pattern.contains(u"A/P", Qt::CaseInsensitive);
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    QString out;
    // Tells minutes from months: "m" or "mm" means minutes when the last field before it was the
    // hour. In "mm/dd/yyyy hh:mm" the first is the month and the second the minutes. Literal text
    // such as ":" leaves the flag alone.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // Must be tested before the single letters, or the "M" would be read as a month.
        if (pattern.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            const bool upper = c.isUpper();
            const QString mark = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? mark : mark.toLower();
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            const QString mark = time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += c.isUpper() ? mark : mark.toLower();
            i += 3;
            continue;
        }
        if (c == u'\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            // A quote that is not closed runs to the end of the pattern.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (!QStringLiteral("dmnyhs").contains(lower)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
            ++run;
        // The length of the run picks the form: "d" gives 5, "dd" 05, "ddd" the short day name and
        // "dddd" the long one.
        i += run;
        switch (lower.unicode()) {
        case u'd':
            out += run == 1 ? QString::number(date.day())
                : run == 2  ? two(date.day())
                : run == 3  ? english.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                            : english.dayName(date.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
            break;
        case u'm':
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            } else {
                out += run == 1 ? QString::number(date.month())
                    : run == 2  ? two(date.month())
                    : run == 3  ? english.monthName(date.month(), QLocale::ShortFormat)
                                : english.monthName(date.month(), QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case u'n':
            out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            afterHour = false;
            break;
        case u'y':
            out += run <= 2 ? two(date.year() % 100) : QString::number(date.year());
            afterHour = false;
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHour) {
                // Midnight and noon both show as 12: hour 0 becomes 12, and 15 becomes 3.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : two(hour);
            afterHour = true;
            break;
        }
        case u's':
            out += run == 1 ? QString::number(time.second()) : two(time.second());
            afterHour = false;
            break;
        }
    }
    return out;
}

QString Format(const QDate& date, QStringView pattern)
{
    return Format(QDateTime(date, QTime(0, 0)), pattern);
}

QString Format(const QString& value, QStringView pattern)
{
    if (pattern.isEmpty())
        return value;
    if (IsDatePattern(pattern)) {
        const QDateTime when = ParseDateText(value);
        // Text that is no date, such as "n/a", is shown as it stands.
        return when.isValid() ? Format(when, pattern) : value;
    }
    const auto number = CDbl(value);
    return number ? Format(*number, pattern) : value;
}

QString Trim(const QString& text)
{
    return RTrim(LTrim(text));
}

QString LTrim(const QString& text)
{
    qsizetype i = 0;
    // Only the blank itself is removed, as in VB; tabs and line ends stay, which QString::trimmed
    // would take.
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString RTrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString UCase(const QString& text)
{
    return text.toUpper();
}
QString LCase(const QString& text)
{
    return text.toLower();
}

QString Left(const QString& text, int length)
{
    // QString::left returns the whole text for a negative length, so that case is caught here;
    // Right does the same.
    return length <= 0 ? QString() : text.left(length);
}

QString Right(const QString& text, int length)
{
    return length <= 0 ? QString() : text.right(length);
}

QString Mid(const QString& text, int start)
{
    // start counts from 1, and anything lower is taken as 1: Mid("Trip", 2) is "rip".
    return start > text.size() ? QString() : text.mid(std::max(start, 1) - 1);
}

QString Mid(const QString& text, int start, int length)
{
    // A negative length would make QString::mid return the whole rest.
    if (length <= 0 || start > text.size())
        return {};
    return text.mid(std::max(start, 1) - 1, length);
}

int Len(const QString& text)
{
    return int(text.size());
}

int InStr(const QString& text, const QString& find, Qt::CaseSensitivity cs)
{
    return InStr(1, text, find, cs);
}

int InStr(int start, const QString& text, const QString& find, Qt::CaseSensitivity cs)
{
    start = std::max(start, 1);
    // Tested before the empty search text, so a search in an empty text gives 0 even for an empty
    // find.
    if (start > text.size())
        return 0;
    if (find.isEmpty())
        return start;
    // indexOf gives -1 when nothing is found, which becomes 0. A hit counts from the start of the
    // text, not from start: InStr(3, "abcabc", "a") is 4.
    return int(text.indexOf(find, start - 1, cs)) + 1;
}

QString Replace(const QString& text, const QString& find, const QString& replacement)
{
    // QString::replace with an empty search text would insert the replacement around every
    // character.
    if (find.isEmpty())
        return text;
    return QString(text).replace(find, replacement);
}

QString Space(int count)
{
    return QString(std::max(count, 0), u' ');
}
QString String(int count, QChar ch)
{
    return QString(std::max(count, 0), ch);
}

QString Chr(int code)
{
    // Only the low 8 bits count, so 256 gives the same character as 0.
    return QString(ansi::CharOf(static_cast<unsigned char>(code & 0xFF)));
}

int Asc(const QString& text)
{
    return text.isEmpty() ? 0 : ansi::ByteOf(text[0]);
}

} // namespace vb
