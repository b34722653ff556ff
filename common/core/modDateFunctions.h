#pragma once
// Date and time helpers that every window calls to turn dates and times between their
// stored forms, the month-first text of SQL literals and what the user sees and types.
// Each helper comes twice: a pure form that takes the application date format or the
// standard-time switch, and a form that reads them from the live options.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <type_traits>

// The two display settings of the options window.
struct DisplayOptions {
    QString appDateFormat = QStringLiteral("MM/DD/YYYY"); // or "DD/MM/YYYY"
    bool standardTime = false; // 12-hour display and entry with AM/PM
};

// The options window installs its provider when it loads; until then (and when an empty
// function is passed) the defaults above hold.
void SetDisplayOptionsProvider(std::function<DisplayOptions()> provider);
DisplayOptions CurrentDisplayOptions();

// "Today" and "now" come from this clock, so that tests fix them; an empty function
// restores the system clock.
void SetClock(std::function<QDateTime()> clock);
QDate Today();
QDateTime Now();

// The data service's day numbers (what its date columns and Now() answer): days since
// 30 December 1899, so 1 January 1900 is 2; the time of day is the fraction.
int DaySerial(const QDate& day); // 0 for an invalid day
// The day of a serial, its time dropped (a negative serial keeps its day, as the service
// reads it); invalid for a serial that is not a number or is out of range.
QDate DateOfSerial(double serial);

// ---- Dates -------------------------------------------------------------------------------

// YYYYMMDD to "MM/DD/YYYY" by its digits, whatever the application format (0 gives "//0").
QString DateNumberToText(int dateNumber);

// Application date text to YYYYMMDD through ReformatUserDateFormat; 0 when the text holds no
// date. rewritten, when given, receives the month-first text the number was read from.
int DateTextToNumber(
    const QString& text, const QString& appDateFormat, QString* rewritten = nullptr);
int DateTextToNumber(const QString& text, QString* rewritten = nullptr);
// The same, 0 also when the digits name no day of the calendar ("13/45/2026"): for a range
// that would otherwise select nothing, in silence.
int CalendarDateNumber(const QString& text, const QString& appDateFormat, QString* rewritten = nullptr);

// First and last day of the previous month, month-first.
void PreviousMonthRange(const QDate& today, QString& from, QString& to);
void PreviousMonthRange(QString& from, QString& to);

// Today and today + 14 days, month-first.
void TodayAndTwoWeeks(const QDate& today, QString& from, QString& to);
void TodayAndTwoWeeks(QString& from, QString& to);

// Days between two date numbers with 365-day years and 30-day months: an approximation that
// the update check compares with 14, not a calendar difference.
int DayDifference(int fromDateNumber, int toDateNumber);

// Today in "MM/DD/YYYY" or "DD/MM/YYYY"; "" for any other format.
QString TodayInFormat(const QString& format, const QDate& today);
QString TodayInFormat(const QString& format);

// A month-first or day-monthname-year text ("/", "-" or blank separated, two-digit years
// read as 20yy) in the application format; "" for a blank text. rewritten, when given,
// receives the padded month-first text (it is left alone for a blank text).
QString NormalizeDate(
    const QString& text, const QString& appDateFormat, QString* rewritten = nullptr);
QString NormalizeDate(const QString& text, QString* rewritten = nullptr);

// Pads the first two "/" fields of a date text to two digits and keeps its last four
// characters as the year; in "DD/MM/YYYY" mode the first two fields swap, which converts
// both ways. rewritten, when given, receives the padded text before the swap.
QString ReformatUserDateFormat(
    const QString& text, const QString& appDateFormat, QString* rewritten = nullptr);
QString ReformatUserDateFormat(const QString& text, QString* rewritten = nullptr);

// "01" to "12" for a month name (first three letters), the text itself when numeric, else "".
QString MonthNumberFromName(const QString& text);

// Day 1-31, month 1-12 and year 2000-9999 in the application format's order; the length of
// the month is not checked.
bool IsValidAppDate(const QString& text, const QString& appDateFormat);
bool IsValidAppDate(const QString& text);

// What a date box keeps when it loses the focus: eight or six typed digits become
// "MM/DD/YYYY" (20yy); the result is "" when it is not a date.
QString ParseDateInput(const QString& typed);

// ---- Times -------------------------------------------------------------------------------

// 12-hour hour and minute with AM/PM to the 24-hour hour and minute; with the switch off the
// outputs are left as they are.
void StandardTimeToMilitary(const QString& hour, const QString& minute, const QString& amPm,
    QString& hour24, QString& minute24, bool standardTime);
void StandardTimeToMilitary(const QString& hour, const QString& minute, const QString& amPm,
    QString& hour24, QString& minute24);

// Tidies a typed 12-hour hour (01-12) and minute (00-59); nothing with the switch off.
void ValidateStandardTimeFields(QString& hour, QString& minute, bool standardTime);

// A stored HH:MM as shown: unchanged with the switch off, else "hh:mm AM" / "hh:mm PM".
QString ConvertDBTimeToStandard(const QString& storedTime, bool standardTime);
QString ConvertDBTimeToStandard(const QString& storedTime);

// A 12-hour "hh:mm" with "AM"/"PM" as stored 24-hour text; "" for a blank time, the time
// unchanged when its hour is not a number.
QString ConvertStandardTimeToDB(const QString& time, const QString& amPm);

// True when the time is NOT valid; the text is rewritten as two-digit hours and minutes
// once both ends are digits around a ":". With the switch on the hours are not bounded.
bool ValidateTimeField(QString& time, bool standardTime);
bool ValidateTimeField(QString& time);

// The target becomes the source plus one hour. mode "Military" counts 24-hour text (23
// gives 24) and leaves the AM/PM texts alone; any other mode counts on the 12-hour clock.
// Returns false, changing nothing, when the source's hour is not a number; true otherwise
// (also when a blank source leaves the target alone).
bool ConvertTimeFields(const QString& source, const QString& sourceAmPm, QString& target,
    QString& targetAmPm, const QString& mode);

// ---- Text --------------------------------------------------------------------------------

// Without ".", "'" and ",", "&" written as "and", trimmed (the auto-updater's company name).
QString CleanText(const QString& text);

// ---- The same on the boxes of a time-editing window ---------------------------------------
// Templates, so that this library needs no widgets: a box is anything with text()/setText()
// (a line edit) or currentText()/setCurrentText() (the AM/PM list).

namespace timeboxes {

template <class Box> QString TextOf(const Box* box)
{
    if constexpr (requires { box->currentText(); })
        return box->currentText();
    else
        return box->text();
}

// Writes only a different text, so a box's change handler runs only on a real change.
template <class Box> void SetTextOf(Box* box, const QString& text)
{
    if (TextOf(box) == text)
        return;
    if constexpr (requires { box->setCurrentText(text); })
        box->setCurrentText(text);
    else
        box->setText(text);
}

constexpr int TwipsToPixels(int twips)
{
    return (twips * 2 + (twips < 0 ? -15 : 15)) / 30;
}

} // namespace timeboxes

// Puts the 12-hour boxes where the 24-hour ones were (in place and in the tab order) and
// moves the 24-hour boxes out of sight, where they keep the value that is saved. Only with
// the switch on.
template <class Box, class List>
void ArrangeStandardTimeFields(
    Box* hour24, Box* minute24, Box* hour12, Box* minute12, List* amPm, bool standardTime)
{
    using namespace timeboxes;
    if (!standardTime)
        return;
    hour12->move(hour24->pos());
    minute12->move(minute24->pos());
    amPm->move(
        minute12->x() + minute12->width() + TwipsToPixels(100), minute12->y() + TwipsToPixels(25));
    hour24->move(TwipsToPixels(-20000), hour24->y());
    minute24->move(TwipsToPixels(-20000), minute24->y());
    // The 12-hour group takes the 24-hour boxes' place in the tab chain; the hidden boxes
    // leave it, so the Tab key never lands on a box the user cannot see.
    using Widget = std::remove_pointer_t<decltype(hour24->parentWidget())>;
    Widget::setTabOrder(hour24, hour12);
    Widget::setTabOrder(hour12, minute12);
    Widget::setTabOrder(minute12, amPm);
    hour24->setFocusPolicy(decltype(hour24->focusPolicy())::NoFocus);
    minute24->setFocusPolicy(decltype(minute24->focusPolicy())::NoFocus);
    auto font = amPm->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(9);
    amPm->setFont(font);
}
template <class Box, class List>
void ArrangeStandardTimeFields(Box* hour24, Box* minute24, Box* hour12, Box* minute12, List* amPm)
{
    ArrangeStandardTimeFields(
        hour24, minute24, hour12, minute12, amPm, CurrentDisplayOptions().standardTime);
}

template <class Box, class List>
void StandardTimeToMilitaryFields(
    Box* hour12, Box* minute12, List* amPm, Box* hour24, Box* minute24)
{
    using namespace timeboxes;
    QString hour = TextOf(hour24);
    QString minute = TextOf(minute24);
    StandardTimeToMilitary(TextOf(hour12), TextOf(minute12), TextOf(amPm), hour, minute);
    SetTextOf(hour24, hour);
    SetTextOf(minute24, minute);
}

template <class Box> void ValidateStandardTimeFields(Box* hour12, Box* minute12)
{
    using namespace timeboxes;
    QString hour = TextOf(hour12);
    QString minute = TextOf(minute12);
    ValidateStandardTimeFields(hour, minute, CurrentDisplayOptions().standardTime);
    SetTextOf(hour12, hour);
    SetTextOf(minute12, minute);
}

template <class Box> bool ValidateTimeField(Box* timeBox)
{
    using namespace timeboxes;
    QString time = TextOf(timeBox);
    const bool invalid = ValidateTimeField(time);
    SetTextOf(timeBox, time);
    return invalid;
}

template <class Box, class List>
bool ConvertTimeFields(
    Box* source, List* sourceAmPm, Box* target, List* targetAmPm, const QString& mode)
{
    using namespace timeboxes;
    QString time = TextOf(target);
    QString amPm = TextOf(targetAmPm);
    if (!ConvertTimeFields(TextOf(source), TextOf(sourceAmPm), time, amPm, mode))
        return false;
    SetTextOf(target, time);
    SetTextOf(targetAmPm, amPm);
    return true;
}
