#include "modEmailNormalize.h"

#include "modDateFunctions.h"
#include "modInboxerSettings.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QRegularExpression>

namespace {

QString WithoutLineBreaksAndTabs(QString text)
{
    return text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t'));
}

QString CollapseBlanks(QString text)
{
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// The number of the last month whose first three letters the text contains; the text
// itself when none does (a month written as a number).
QString MonthFromName(const QString& month)
{
    static const char* const kNames[]
        = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
    const QString upper = vb::Trim(month).toUpper();
    QString result = vb::Trim(month);
    for (int m = 0; m < 12; ++m) {
        if (upper.contains(QLatin1String(kNames[m])))
            result = QString::number(m + 1);
    }
    return result;
}

// A real month/day/year date: one- or two-digit month and day, a two- or four-digit year
// (two digits read as the data service reads them: 00-29 are 20xx, else 19xx).
bool IsRealDate(const QString& month, const QString& day, const QString& year)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{1,2}$"));
    static const QRegularExpression yearDigits(QStringLiteral("^([0-9]{2}|[0-9]{4})$"));
    if (!twoDigits.match(month).hasMatch() || !twoDigits.match(day).hasMatch()
        || !yearDigits.match(year).hasMatch())
        return false;
    int y = year.toInt();
    if (year.size() == 2)
        y += y < 30 ? 2000 : 1900;
    return QDate(y, month.toInt(), day.toInt()).isValid();
}

} // namespace

QString NormalizeEmailDate(
    const QString& text, const QString& dateFormat, const QDate& today, bool* unreadable)
{
    QString date = vb::Trim(CollapseBlanks(WithoutLineBreaksAndTabs(text)));
    for (QChar separator : { QLatin1Char(' '), QLatin1Char('\\'), QLatin1Char('-') })
        date.replace(separator, QLatin1Char('/'));

    const qsizetype p1 = date.indexOf(QLatin1Char('/'));
    const qsizetype p2 = p1 < 0 ? -1 : date.indexOf(QLatin1Char('/'), p1 + 1);
    const QString part1 = p1 > 0 ? vb::Trim(date.left(p1)) : QString();
    const QString part2 = p2 > 0 ? date.mid(p1 + 1, p2 - p1 - 1) : QString();
    const QString part3 = p2 > 0 ? vb::Trim(date.mid(p2 + 1)) : QString();

    QString month, day, year;
    if (dateFormat == QLatin1String("MM DD YYYY")) {
        month = part1, day = part2, year = part3;
    } else if (dateFormat == QLatin1String("DD MM YYYY")) {
        day = part1, month = part2, year = part3;
    } else if (dateFormat == QLatin1String("YYYY MM DD")) {
        year = part1, month = part2, day = part3;
    }
    month = MonthFromName(month);

    const bool real
        = !month.isEmpty() && !day.isEmpty() && !year.isEmpty() && IsRealDate(month, day, year);
    if (unreadable)
        *unreadable = !real;
    if (!real)
        return QStringLiteral("12/31/%1").arg(today.year());
    return month + QLatin1Char('/') + day + QLatin1Char('/') + year;
}

QString NormalizeEmailDate(const QString& text, bool* unreadable)
{
    // The normaliser never fails: a setting that cannot be read leaves the fallback.
    QString dateFormat;
    try {
        dateFormat = GetDateFormatSetting();
    } catch (const VbError&) {
    }
    return NormalizeEmailDate(text, dateFormat, Today(), unreadable);
}

QString NormalizeEmailTime(const QString& text, bool* unreadable)
{
    const QStringList words = vb::Trim(text).split(QLatin1Char(' '));
    QString s;
    // The marker is read in any case, also in the three-word form.
    if (words.size() == 3)
        s = (words[0] + QLatin1Char(':') + words[1] + words[2]).toUpper();
    else
        s = WithoutLineBreaksAndTabs(text.toUpper());
    s = CollapseBlanks(s).remove(QLatin1Char(' '));

    QString marker;
    if (s.contains(QLatin1String("AM")))
        marker = QStringLiteral("AM");
    else if (s.contains(QLatin1String("PM")))
        marker = QStringLiteral("PM");

    QString t = s;
    if (!marker.isEmpty())
        t.remove(marker);
    t = vb::Trim(t)
            .replace(QLatin1Char('.'), QLatin1Char(':'))
            .replace(QLatin1Char('-'), QLatin1Char(':'));

    // A part that is no number becomes "00": a guess, which *unreadable reports.
    bool guessed = t.isEmpty();
    const auto twoDigits = [&guessed](const QString& part) {
        if (vb::IsNumeric(part))
            return vb::Right(QLatin1Char('0') + part, 2);
        guessed = true;
        return QStringLiteral("00");
    };
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        guessed = guessed || !vb::IsNumeric(t);
        t = t.isEmpty() ? QStringLiteral("00:00")
                        : vb::Right(QLatin1Char('0') + t, 2) + QStringLiteral(":00");
    } else {
        t = twoDigits(t.left(colon)) + QLatin1Char(':') + twoDigits(t.mid(colon + 1));
    }

    const QString time = marker.isEmpty() ? t : ConvertStandardTimeToDB(t, marker);
    if (unreadable) {
        // Only a time of day counts: "twenty five o clock" made "CK:00", "25" made "25:00".
        static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
        *unreadable = guessed || !clock.match(time).hasMatch();
    }
    return time;
}
