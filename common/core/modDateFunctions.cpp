/*
 * Converts dates and times between typed, shown and stored text mostly by cutting characters at
 * fixed positions, which is why fields are padded before they are swapped, joined or compared.
 * Month-first text is the middle form: date numbers are read from it and written to it, and
 * day-first text is reached by swapping its first two fields. Overloads without a format or switch
 * fetch the live options or today's date and pass them to the pure forms. The options and the
 * clock come from two replaceable functions held for the whole program.
 */
#include "modDateFunctions.h"

#include "vbruntime.h"

#include <QStringList>
#include <cmath>

namespace {

// Formats are compared as exact text. Where a helper tests only for the day-first one, any other
// format is handled as month-first.
const QString kDayFirst = QStringLiteral("DD/MM/YYYY");
const QString kMonthFirst = QStringLiteral("MM/DD/YYYY");

// Built on first use, so that installing or reading it does not depend on the order in which
// global objects are initialized. Empty until a provider is set.
std::function<DisplayOptions()>& Provider()
{
    static std::function<DisplayOptions()> provider;
    return provider;
}

std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// The VB text and number rules these helpers lean on.
QString Right(const QString& s, qsizetype n)
{
    // A text shorter than n comes back whole, so putting "0" in front and taking two characters
    // pads "7" to "07" and leaves "12" alone.
    return n >= s.size() ? s : s.right(n);
}

// Characters counted from 1, as VB's Mid.
QString Mid(const QString& s, qsizetype start, qsizetype length)
{
    // A start past the end gives an empty field, so a date text that is too short yields missing
    // parts instead of an error.
    return start - 1 >= s.size() ? QString() : s.mid(start - 1, length);
}

bool IsNumeric(const QString& s)
{
    const QString t = vb::Trim(s);
    bool ok = false;
    if (!t.isEmpty())
        t.toDouble(&ok);
    return ok;
}

// The leading number of a text, 0 when there is none; blanks inside are skipped.
double Val(const QString& s)
{
    QString digits;
    bool seenDigit = false, seenPoint = false;
    for (const QChar c : s) {
        if (c == u' ' || c == u'\t')
            continue;
        // A sign counts only before everything else: "3-5" stops at the "-" and reads as 3.
        if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // A sign or a point without a digit is 0, not a failed conversion.
    return seenDigit ? digits.toDouble() : 0.0;
}

// CInt of a numeric text: halves go to the even number.
int WholeNumber(const QString& s)
{
    // Text that is no number gives 0 here, so callers test it with IsNumeric first. 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(vb::Trim(s).toDouble()));
}

QString TwoDigits(int n)
{
    // Keeps the last two characters: 7 gives "07", 24 stays "24".
    return Right(QStringLiteral("0") + QString::number(n), 2);
}

QString MonthFirst(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(d.year());
}

// Fields 1-2 and 4-5 of a ten-character date text swap places.
QString SwapDayAndMonth(const QString& s)
{
    // Its own inverse: "03/05/2024" and "05/03/2024" turn into each other. The positions hold only
    // when both leading fields have two characters.
    return Mid(s, 4, 2) + u'/' + Mid(s, 1, 2) + u'/' + Mid(s, 7, 4);
}

bool AllDigits(const QString& s)
{
    // Empty text is refused, so that a date with no digits at all cannot pass for a number.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The system's date parser behind typed dates: three "/" fields with a four-digit year
// that form a real date read month-first or day-first, as the two application formats
// write them.
bool IsDateText(const QString& text)
{
    const QStringList parts = vb::Trim(text).split(u'/');
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return false;
    for (const QString& p : parts)
        if (!AllDigits(p))
            return false;
    const int a = parts[0].toInt(), b = parts[1].toInt(), year = parts[2].toInt();
    // Either order is enough, and the application format is not consulted: "25/12/2024" passes as
    // day-first, "31/31/2024" passes as neither.
    return QDate::isValid(year, a, b) || QDate::isValid(year, b, a);
}

} // namespace

void SetDisplayOptionsProvider(std::function<DisplayOptions()> provider)
{
    Provider() = std::move(provider);
}

DisplayOptions CurrentDisplayOptions()
{
    // The provider is asked on every call and nothing is cached, so a changed option counts from
    // the next conversion.
    return Provider() ? Provider()() : DisplayOptions {};
}

void SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

QDate Today()
{
    // Taken from Now, so that a replaced clock sets the day and the time together.
    return Now().date();
}

QDateTime Now()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

namespace {

QDate SerialEpoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

int DaySerial(const QDate& day)
{
    // QDate::daysTo answers 0 when a date is invalid. The epoch day itself also gives 0.
    return int(SerialEpoch().daysTo(day));
}

QDate DateOfSerial(double serial)
{
    // About 10,000 years either way; further out is no date of this system.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return {};
    // Cut toward zero, not rounded down: -1.25 becomes -1, which is 29 December 1899.
    return SerialEpoch().addDays(qint64(std::trunc(serial)));
}

// ---- Dates -------------------------------------------------------------------------------

QString DateNumberToText(int dateNumber)
{
    // 20240305 is cut into "2024", "03" and "05" by position, with no check that it names a real
    // day.
    const QString digits = QString::number(dateNumber);
    return Mid(digits, 5, 2) + u'/' + Mid(digits, 7, 2) + u'/' + Mid(digits, 1, 4);
}

int DateTextToNumber(const QString& text, const QString& appDateFormat, QString* rewritten)
{
    const QString monthFirst = ReformatUserDateFormat(text, appDateFormat);
    // Handed out after the swap, so it is month-first under both formats, unlike the text
    // ReformatUserDateFormat itself would hand out.
    if (rewritten)
        *rewritten = monthFirst;
    // "03/05/2024" is joined as "2024", "03", "05" and read as 20240305.
    const QString joined = Mid(monthFirst, 7, 4) + Mid(monthFirst, 1, 2) + Mid(monthFirst, 4, 2);
    // A two-digit year ends as 0: the last four characters of "3/5/24" are "5/24", and the slash
    // is no digit.
    return AllDigits(joined) ? joined.toInt() : 0;
}

int DateTextToNumber(const QString& text, QString* rewritten)
{
    return DateTextToNumber(text, CurrentDisplayOptions().appDateFormat, rewritten);
}

int CalendarDateNumber(const QString& text, const QString& appDateFormat, QString* rewritten)
{
    const int number = DateTextToNumber(text, appDateFormat, rewritten);
    // 20240305 splits into 2024, 3 and 5. The rewritten text has already been filled in, even when
    // the answer is 0.
    return QDate(number / 10000, number / 100 % 100, number % 100).isValid() ? number : 0;
}

void PreviousMonthRange(const QDate& today, QString& from, QString& to)
{
    // Only the month and year are used, so it does not matter that addMonths shortens 31 March to
    // the last day of February.
    const QDate monthAgo = today.addMonths(-1);
    from = TwoDigits(monthAgo.month()) + QStringLiteral("/01/") + QString::number(monthAgo.year());
    // Going back by the day of the month lands on the day before the 1st: 15 March 2024 less 15
    // days is 29 February.
    to = MonthFirst(today.addDays(-today.day()));
}

void PreviousMonthRange(QString& from, QString& to)
{
    PreviousMonthRange(Today(), from, to);
}

void TodayAndTwoWeeks(const QDate& today, QString& from, QString& to)
{
    from = MonthFirst(today);
    to = MonthFirst(today.addDays(14));
}

void TodayAndTwoWeeks(QString& from, QString& to)
{
    TodayAndTwoWeeks(Today(), from, to);
}

int DayDifference(int fromDateNumber, int toDateNumber)
{
    const auto value = [](int n) {
        const QString d = QString::number(n);
        return Val(Mid(d, 1, 4)) * 365 + Val(Mid(d, 5, 2)) * 30 + Val(Mid(d, 7, 2));
    };
    // From 20240228 to 20240301 this gives 3, (3 * 30 + 1) - (2 * 30 + 28), where the calendar has
    // 2. An earlier second date gives a negative result.
    return int(value(toDateNumber) - value(fromDateNumber));
}

QString TodayInFormat(const QString& format, const QDate& today)
{
    if (format == kMonthFirst)
        return MonthFirst(today);
    if (format == kDayFirst)
        return SwapDayAndMonth(MonthFirst(today));
    return {};
}

QString TodayInFormat(const QString& format)
{
    return TodayInFormat(format, Today());
}

QString NormalizeDate(const QString& text, const QString& appDateFormat, QString* rewritten)
{
    const QString trimmed = vb::Trim(text);
    if (trimmed.isEmpty())
        return {};
    // One separator is used for the whole text, with "/" preferred over "-" and "-" over a blank.
    const QChar separator = trimmed.contains(u'/') ? u'/' : trimmed.contains(u'-') ? u'-' : u' ';
    const QStringList parts = trimmed.split(separator);
    // No caller hands over such a text; it passes through untouched.
    if (parts.size() < 3)
        return text;
    QString first = parts[0], second = parts[1];
    // A name in the middle means the day came first: "5-Mar-24" gives month "03" and day "5". With
    // a number there, the first field is taken as the month, whatever the application format.
    if (!IsNumeric(parts[1])) {
        first = MonthNumberFromName(parts[1]);
        second = parts[0];
    }
    QString year = parts[2];
    if (year.size() <= 2)
        year = QStringLiteral("20") + year;
    // "2024" becomes "202024" and is cut back to "2024", so a four-digit year passes unchanged.
    year = Right(QStringLiteral("20") + year, 4);
    QString monthFirst = Right(u'0' + first, 2) + u'/' + Right(u'0' + second, 2) + u'/' + year;
    // An unknown month name leaves "0/05/2024". The extra "0" restores the ten-character layout
    // that the swap cuts by, with "00" as the month.
    if (!IsNumeric(monthFirst.left(2)))
        monthFirst.prepend(u'0');
    if (rewritten)
        *rewritten = monthFirst;
    return appDateFormat == kDayFirst ? SwapDayAndMonth(monthFirst) : monthFirst;
}

QString NormalizeDate(const QString& text, QString* rewritten)
{
    return NormalizeDate(text, CurrentDisplayOptions().appDateFormat, rewritten);
}

QString ReformatUserDateFormat(
    const QString& text, const QString& appDateFormat, QString* rewritten)
{
    if (text.isEmpty()) {
        // An empty text is reported through rewritten as well, whereas NormalizeDate leaves it
        // alone.
        if (rewritten)
            *rewritten = text;
        return {};
    }
    // "3/5/2024" is padded to "03/05/2024"; a text already in that form comes out the same.
    QString padded = text;
    const qsizetype i1 = text.indexOf(u'/');
    const qsizetype i2 = i1 < 0 ? -1 : text.indexOf(u'/', i1 + 1);
    // Without two separators the padding is skipped and the swap still runs.
    if (i2 >= 0)
        padded = Right(u'0' + text.left(i1), 2) + u'/'
            + Right(u'0' + text.mid(i1 + 1, i2 - i1 - 1), 2) + u'/' + Right(text, 4);
    if (rewritten)
        *rewritten = padded;
    // The swap comes after the padding because it cuts by position.
    return appDateFormat == kDayFirst ? SwapDayAndMonth(padded) : padded;
}

QString ReformatUserDateFormat(const QString& text, QString* rewritten)
{
    return ReformatUserDateFormat(text, CurrentDisplayOptions().appDateFormat, rewritten);
}

QString MonthNumberFromName(const QString& text)
{
    // A number is returned as it stands, without padding, so the caller pads it.
    if (IsNumeric(text))
        return text;
    static const QStringList names
        = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
    // The three letters must match exactly, in any case: "march" is found at index 2 and gives
    // "03", "Ma" gives "".
    const qsizetype index = names.indexOf(text.left(3).toUpper());
    return index < 0 ? QString() : TwoDigits(int(index) + 1);
}

bool IsValidAppDate(const QString& text, const QString& appDateFormat)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() < 3)
        return false;
    const bool dayFirst = appDateFormat == kDayFirst;
    const QString& day = dayFirst ? parts[0] : parts[1];
    const QString& month = dayFirst ? parts[1] : parts[0];
    const QString& year = parts[2];
    if (!IsNumeric(day) || Val(day) < 1 || Val(day) > 31)
        return false;
    // Val answers 0 for a month that does not start with a number, so a month name fails the lower
    // bound.
    if (Val(month) < 1 || Val(month) > 12)
        return false;
    // Two-digit years are not expanded here: "24" is below 2000 and fails.
    return IsNumeric(year) && Val(year) >= 2000 && Val(year) <= 9999;
}

bool IsValidAppDate(const QString& text)
{
    return IsValidAppDate(text, CurrentDisplayOptions().appDateFormat);
}

QString ParseDateInput(const QString& typed)
{
    const QString trimmed = vb::Trim(typed);
    QString candidate = typed;
    // Only digits are rebuilt: a date typed with its separators ("3/5/2024") is kept as the
    // user wrote it instead of being cut into "3//5//2024" and lost.
    if (AllDigits(trimmed)) {
        // "03052024" becomes "03/05/2024", and so does the six-digit "030524" below. Digits of
        // another length keep no slashes and fail the date test.
        if (trimmed.size() == 8)
            candidate = trimmed.left(2) + u'/' + trimmed.mid(2, 2) + u'/' + trimmed.mid(4, 4);
        else if (trimmed.size() == 6)
            candidate = trimmed.left(2) + u'/' + trimmed.mid(2, 2) + QStringLiteral("/20")
                + trimmed.mid(4, 2);
    }
    return IsDateText(candidate) ? candidate : QString();
}

// ---- Times -------------------------------------------------------------------------------

void StandardTimeToMilitary(const QString& hour, const QString& minute, const QString& amPm,
    QString& hour24, QString& minute24, bool standardTime)
{
    if (!standardTime)
        return;
    // Anything but the exact text "PM" counts as morning. 12 AM becomes "00", 12 PM stays "12",
    // and 1 PM becomes 1 + 12 = "13".
    if (amPm != QLatin1String("PM"))
        hour24 = hour == QLatin1String("12") ? QStringLiteral("00") : hour;
    else
        hour24 = hour == QLatin1String("12") ? hour : Right(QString::number(Val(hour) + 12), 2);
    minute24 = minute;
}

void StandardTimeToMilitary(const QString& hour, const QString& minute, const QString& amPm,
    QString& hour24, QString& minute24)
{
    StandardTimeToMilitary(
        hour, minute, amPm, hour24, minute24, CurrentDisplayOptions().standardTime);
}

void ValidateStandardTimeFields(QString& hour, QString& minute, bool standardTime)
{
    if (!standardTime)
        return;
    if (!IsNumeric(hour))
        hour = QStringLiteral("12");
    if (!IsNumeric(minute))
        minute = QStringLiteral("00");
    // Padding comes before the comparisons because, as text, "7" sorts after "12" while "07" sorts
    // before it.
    hour = Right(u'0' + vb::LTrim(hour), 2);
    minute = Right(u'0' + vb::LTrim(minute), 2);
    // Compared as text, as the boxes hold them.
    if (hour > QLatin1String("12") || hour < QLatin1String("01"))
        hour = QStringLiteral("12");
    // Too large a minute stops at 59 and does not carry into the hour. A "-5" sorts before "00",
    // since "-" precedes the digits, and becomes "00".
    if (minute >= QLatin1String("60"))
        minute = QStringLiteral("59");
    else if (minute < QLatin1String("00"))
        minute = QStringLiteral("00");
}

QString ConvertDBTimeToStandard(const QString& storedTime, bool standardTime)
{
    // A blank time stays blank instead of gaining an AM.
    if (!standardTime || vb::LTrim(storedTime).isEmpty())
        return storedTime;
    QString time = storedTime;
    // A one-digit hour ("1:30") is read as "01:30"; stored times are written with two.
    if (time.size() == 4 && time.at(0).isDigit() && time.at(1) == u':')
        time.prepend(u'0');
    const QString hh = time.left(2);
    // The minutes are whatever the last two characters are, so the stored time must end with them.
    const QString mm = Right(time, 2);
    // "13:05" becomes "01:05 PM". "24" is kept out because it means midnight, which
    // ConvertTimeFields writes for the hour after 23.
    if (hh > QLatin1String("12") && hh != QLatin1String("24"))
        return TwoDigits(int(Val(hh)) - 12) + u':' + mm + QStringLiteral(" PM");
    if (hh == QLatin1String("12"))
        return QStringLiteral("12:") + mm + QStringLiteral(" PM");
    if (hh == QLatin1String("00") || hh == QLatin1String("24"))
        return QStringLiteral("12:") + mm + QStringLiteral(" AM");
    return time + QStringLiteral(" AM");
}

QString ConvertDBTimeToStandard(const QString& storedTime)
{
    return ConvertDBTimeToStandard(storedTime, CurrentDisplayOptions().standardTime);
}

QString ConvertStandardTimeToDB(const QString& time, const QString& amPm)
{
    if (vb::Trim(time).isEmpty())
        return {};
    if (!IsNumeric(time.left(2)))
        return time;
    const int hour = WholeNumber(time.left(2));
    // "01:30" becomes "13:30". An hour of 12 or more is kept, so noon is right and a time already
    // in 24-hour form is not shifted again.
    if (vb::Trim(amPm) == QLatin1String("PM"))
        return hour >= 12 ? time : QString::number(hour + 12) + u':' + Right(time, 2);
    // 12 AM is the hour after midnight, stored as "00"; other morning hours are stored as given.
    return hour == 12 ? QStringLiteral("00:") + Right(time, 2) : time;
}

bool ValidateTimeField(QString& time, bool standardTime)
{
    const QString typed = time;
    if (!IsNumeric(typed.left(2)) || !IsNumeric(Right(typed, 2)) || !typed.contains(u':'))
        return true;
    const int hours = WholeNumber(typed.left(2));
    const int minutes = WholeNumber(Right(typed, 2));
    bool invalid = minutes < 0 || minutes > 59;
    if (!standardTime && (hours < 0 || hours > 23))
        invalid = true;
    const auto twoDigits = [](int n) {
        return n < 0 ? u'-' + QStringLiteral("%1").arg(-n, 2, 10, QChar(u'0'))
                     : QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
    };
    // The text is rewritten before the verdict is returned, so an entry that is out of range is
    // tidied too.
    time = twoDigits(hours) + u':' + twoDigits(minutes);
    // The text as typed, so that "12 :45" or "1.:45" still counts as a bad entry.
    QString withoutColon = typed;
    // Only the first ":" is taken out: "10:20:30" keeps its second one and fails the number test.
    withoutColon.remove(typed.indexOf(u':'), 1);
    return invalid || !IsNumeric(withoutColon);
}

bool ValidateTimeField(QString& time)
{
    return ValidateTimeField(time, CurrentDisplayOptions().standardTime);
}

bool ConvertTimeFields(const QString& source, const QString& sourceAmPm, QString& target,
    QString& targetAmPm, const QString& mode)
{
    if (vb::Trim(source).isEmpty())
        return true;
    if (!IsNumeric(source.left(2)))
        return false;
    const int h = WholeNumber(source.left(2));
    const QString minutes = Right(source, 2);
    // The hour is not wrapped at midnight, and ConvertDBTimeToStandard shows the resulting 24 as
    // 12 AM.
    if (mode == QLatin1String("Military")) {
        target = TwoDigits(h + 1) + u':' + minutes;
        return true;
    }
    const bool pm = sourceAmPm == QLatin1String("PM");
    const QString sameHalf = pm ? QStringLiteral("PM") : QStringLiteral("AM");
    if (h < 11) {
        target = TwoDigits(h + 1) + u':' + minutes;
        targetAmPm = sameHalf;
    } else if (h == 12) {
        // 12 is the first hour of its half, so 12:30 PM moves to 01:30 PM without changing halves.
        target = QStringLiteral("01:") + minutes;
        targetAmPm = sameHalf;
    } else {
        // From 11 the next hour is 12 of the other half of the day.
        target = QStringLiteral("12:") + minutes;
        targetAmPm = pm ? QStringLiteral("AM") : QStringLiteral("PM");
    }
    return true;
}

// ---- Text --------------------------------------------------------------------------------

QString CleanText(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(u'.').remove(u'\'').remove(u',');
    cleaned.replace(u'&', QStringLiteral("and"));
    // Trimmed last, because removing a mark can leave a blank at the end: "A & B ." becomes "A and
    // B".
    return vb::Trim(cleaned);
}
