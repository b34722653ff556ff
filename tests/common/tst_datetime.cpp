/*
 * Pins down the exact results of the date, time and text conversions, mostly with data tables
 * whose rows feed the test function of the same name. Tests that pass the format or the 12-hour
 * flag as an argument check the conversion itself, while those that leave it out check that it is
 * taken from the current display options. Those options come from one shared member through an
 * installed provider, and the current time comes from an installed clock, so the results do not
 * depend on the machine or the day. The provider and the clock outlive a single test, so a test
 * that replaces one has to put it back. The last tests run the same conversions on real Qt input
 * boxes.
 */
#include "modDateFunctions.h"
#include "testenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {
const QString MDY = QStringLiteral("MM/DD/YYYY");
const QString DMY = QStringLiteral("DD/MM/YYYY");
// Preset into output arguments, so that a check can tell an argument that was left alone from one
// that was set to an empty text.
const QString kUntouched = QStringLiteral("untouched");
} // namespace

// The options member is what the installed provider hands out, so a test changes the application's
// settings by assigning to it.
class TestDateTime : public QObject {
    Q_OBJECT

    DisplayOptions options;

private Q_SLOTS:
    // QtTest runs this once, before the first test. What it installs stays in force for the whole
    // run.
    void initTestCase()
    {
        // The lambda captures this and reads the member at the time of the call, so a later
        // assignment to options takes effect without installing the provider again.
        SetDisplayOptionsProvider([this] { return options; });
        // The fixed day lies in March of a leap year, which is why todayComesFromTheClock expects
        // the previous month to end on 02/29/2024.
        SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
    }
    // QtTest runs this before each test function and before each data row, so a row that switches
    // to day-first or 12-hour time does not affect the next one. The clock is not reset here.
    void init() { options = DisplayOptions {}; }

    void nowFollowsTheClock()
    {
        QCOMPARE(Now(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        SetClock([] { return QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)); });
        QCOMPARE(Now(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(Today(), QDate(2023, 12, 31));
        // An empty function switches back to the system time. Its exact value cannot be known
        // beforehand, so Now() is checked to lie between two direct readings of the system time.
        SetClock({});
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = Now();
        QVERIFY(now >= before && now <= QDateTime::currentDateTime());
        // The fixed clock must be put back, because init() does not do it and
        // todayComesFromTheClock relies on 15 March 2024.
        SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
    }

    // ---- dates ----

    void dateNumberToText_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // A date number is year * 10000 + month * 100 + day, here 20240000 + 300 + 15. Such
        // numbers sort in date order.
        QTest::newRow("15 March 2024") << 20240315 << "03/15/2024";
        QTest::newRow("year end") << 20231231 << "12/31/2023";
        // Zero stands for "no date" but does not give an empty text: the month and day come out
        // empty and the 0 lands in the year's place.
        QTest::newRow("no date") << 0 << "//0";
    }
    void dateNumberToText()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(DateNumberToText(number), text);
        // Always month-first, whatever the application format.
        options.appDateFormat = DMY;
        QCOMPARE(DateNumberToText(number), text);
    }

    // The last column is the text handed back through the pointer argument. For a full date it is
    // padded and month-first, whichever format the input was read in.
    void dateTextToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("one-digit fields") << "3/5/2024" << MDY << 20240305 << "03/05/2024";
        QTest::newRow("day first") << "15/03/2024" << DMY << 20240315 << "03/15/2024";
        // The fields are not range-checked here: read month-first, 15 becomes the month, so the
        // number is 20240000 + 1500 + 3 = 20241503. Refusing such a date is left to
        // IsValidAppDate.
        QTest::newRow("day first read month first")
            << "15/03/2024" << MDY << 20241503 << "15/03/2024";
        QTest::newRow("lowest") << "01/01/1900" << MDY << 19000101 << "01/01/1900";
        QTest::newRow("highest") << "12/31/9999" << MDY << 99991231 << "12/31/9999";
        QTest::newRow("empty") << "" << MDY << 0 << "";
        QTest::newRow("no date") << "0" << MDY << 0 << "0";
        // The day-first swap works by character position and also runs on text without separators.
        // Characters 4 and 5 are missing, the first two give "0" and there is nothing from the
        // seventh on, which leaves "/0/".
        QTest::newRow("no date, day first") << "0" << DMY << 0 << "/0/";
        QTest::newRow("letters") << "ab/cd/efgh" << MDY << 0 << "ab/cd/efgh";
    }
    void dateTextToNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, number);
        QFETCH(QString, rewritten);
        // No row expects this value, so the second check also proves that the function wrote to
        // the argument, even for empty input.
        QString padded = kUntouched;
        QCOMPARE(DateTextToNumber(text, format, &padded), number);
        QCOMPARE(padded, rewritten);
    }

    void dayDifference_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("days");
        // The rows fit a count of 365 days a year and 30 days a month, not calendar days. Within
        // the year, 31 January is 30 + 31 = 61 and 1 February is 60 + 1 = 61, so the difference is
        // 0.
        QTest::newRow("month end counts 0") << 20240131 << 20240201 << 0;
        QTest::newRow("two weeks") << 20240101 << 20240115 << 14;
        // By the same count 31 December is 360 + 31 = 391 and 5 January of the next year is 365 +
        // 30 + 5 = 400, which gives 9 where the calendar gives 5.
        QTest::newRow("over the year end") << 20231231 << 20240105 << 9;
        // The result is signed, second date minus first, so swapped arguments give a negative
        // count rather than an absolute one.
        QTest::newRow("backwards") << 20240115 << 20240101 << -14;
        QTest::newRow("equal") << 20240315 << 20240315 << 0;
    }
    void dayDifference()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, days);
        QCOMPARE(DayDifference(from, to), days);
    }

    // The month columns cover the whole calendar month before today's, and weeksTo is today plus
    // 14 days.
    void ranges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("monthFrom");
        QTest::addColumn<QString>("monthTo");
        QTest::addColumn<QString>("weeksTo");
        QTest::newRow("March of a leap year") << QDate(2024, 3, 15) << "02/01/2024"
                                              << "02/29/2024"
                                              << "03/29/2024";
        // Today is the 31st and February has no such day, so the range must come from the month
        // itself, not from moving today's date back. 31 March plus 14 days is 14 April.
        QTest::newRow("March 31st, common year") << QDate(2023, 3, 31) << "02/01/2023"
                                                 << "02/28/2023"
                                                 << "04/14/2023";
        // The month before January is December of the previous year, so the year has to change
        // along with the month.
        QTest::newRow("January") << QDate(2024, 1, 10) << "12/01/2023"
                                 << "12/31/2023"
                                 << "01/24/2024";
        QTest::newRow("Christmas") << QDate(2023, 12, 25) << "11/01/2023"
                                   << "11/30/2023"
                                   << "01/08/2024";
    }
    void ranges()
    {
        QFETCH(QDate, today);
        QFETCH(QString, monthFrom);
        QFETCH(QString, monthTo);
        QFETCH(QString, weeksTo);
        QString from, to;
        PreviousMonthRange(today, from, to);
        QCOMPARE(from, monthFrom);
        QCOMPARE(to, monthTo);
        // The same two strings are reused, so this call has to overwrite both results of the
        // previous one.
        TodayAndTwoWeeks(today, from, to);
        // QDate needs its own pattern, with small d and y. The MDY constant is the application's
        // spelling and would not work here.
        QCOMPARE(from, today.toString(QStringLiteral("MM/dd/yyyy")));
        QCOMPARE(to, weeksTo);
    }

    void todayInFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("month first") << MDY << "03/05/2024";
        QTest::newRow("day first") << DMY << "05/03/2024";
        // The format is compared exactly, including its case. Anything but the two known spellings
        // gives an empty text rather than a fallback format.
        QTest::newRow("lower case") << "mm/dd/yyyy"
                                    << "";
        QTest::newRow("other") << "YYYY-MM-DD"
                               << "";
    }
    void todayInFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        // 5 March is a useful date here: both numbers are valid months, so swapped fields show up
        // only in the order of the text.
        QCOMPARE(TodayInFormat(format, QDate(2024, 3, 5)), text);
    }

    // Input is read month-first when the month is a number and day-first when it is a name. The
    // two result columns differ only in the order of the output.
    void normalizeDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("monthFirst");
        QTest::addColumn<QString>("dayFirst");
        QTest::newRow("one-digit fields") << "3/5/2024"
                                          << "03/05/2024"
                                          << "05/03/2024";
        QTest::newRow("dashes, two-digit year") << "03-15-24"
                                                << "03/15/2024"
                                                << "15/03/2024";
        QTest::newRow("month name") << "15 March 2024"
                                    << "03/15/2024"
                                    << "15/03/2024";
        QTest::newRow("short month name") << "15-mar-24"
                                          << "03/15/2024"
                                          << "15/03/2024";
        // The month is given by name, so 7 is the day. The two-digit year gets 20 in front, and
        // the day is padded to two digits.
        QTest::newRow("7-Jan-25") << "7-Jan-25"
                                  << "01/07/2025"
                                  << "07/01/2025";
        QTest::newRow("1/2/24") << "1/2/24"
                                << "01/02/2024"
                                << "02/01/2024";
        // The result fits putting 20 in front of the short year and then padding to four digits: 5
        // becomes 205 and then 0205, not 2005.
        QTest::newRow("one-digit year") << "1/2/5"
                                        << "01/02/0205"
                                        << "02/01/0205";
        // An empty field is padded to 00 instead of being refused, so a normalized text is not
        // necessarily a valid date.
        QTest::newRow("empty month") << "/5/2024"
                                     << "00/05/2024"
                                     << "05/00/2024";
        QTest::newRow("surrounding blanks") << " 15 March 2024 "
                                            << "03/15/2024"
                                            << "15/03/2024";
    }
    void normalizeDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, monthFirst);
        QFETCH(QString, dayFirst);
        QString rewritten;
        QCOMPARE(NormalizeDate(text, MDY, &rewritten), monthFirst);
        QCOMPARE(rewritten, monthFirst);
        QCOMPARE(NormalizeDate(text, DMY, &rewritten), dayFirst);
        // The rewritten argument stays month-first even when the return value is day-first.
        // Callers that need the application's order must use the return value.
        QCOMPARE(rewritten, monthFirst);
    }

    // Text with fewer than three fields is not treated as a date: it is returned as it stands, or
    // as an empty text if blank, and the argument is not written. DateTextToNumber differs, since
    // it also writes its argument for empty input.
    void normalizeDate_oddText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("blank") << "   "
                               << "" << kUntouched;
        QTest::newRow("empty") << ""
                               << "" << kUntouched;
        // Digits without separators count as a single field, so this function does not split them.
        // ParseDateInput is the one that does.
        QTest::newRow("one field") << "20240315"
                                   << "20240315" << kUntouched;
        QTest::newRow("two fields") << "3/5"
                                    << "3/5" << kUntouched;
    }
    void normalizeDate_oddText()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QString, rewritten);
        QString argument = kUntouched;
        QCOMPARE(NormalizeDate(text, DMY, &argument), result);
        QCOMPARE(argument, rewritten);
    }

    // The result column has the first two fields swapped when the format is day-first. The
    // rewritten column holds the padded text before that swap.
    void reformatUserDateFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("month first") << "5/7/2024" << MDY << "05/07/2024"
                                     << "05/07/2024";
        QTest::newRow("day first") << "5/7/2024" << DMY << "07/05/2024"
                                   << "05/07/2024";
        // The swap has no direction of its own: it turns month-first into day-first and, as here,
        // day-first into month-first.
        QTest::newRow("to month first") << "15/03/2024" << DMY << "03/15/2024"
                                        << "15/03/2024";
        QTest::newRow("empty") << "" << DMY << ""
                               << "";
        // A missing "/" skips the padding; the swap still runs.
        QTest::newRow("one separator") << "3/5" << MDY << "3/5"
                                       << "3/5";
        // The swap goes by character position: characters 4 and 5 ("20"), then the first two
        // ("12"), then everything from the seventh on ("4"), joined by slashes.
        QTest::newRow("one separator, day first") << "12/2024" << DMY << "20/12/4"
                                                  << "12/2024";
    }
    void reformatUserDateFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, result);
        QFETCH(QString, rewritten);
        QString argument;
        QCOMPARE(ReformatUserDateFormat(text, format, &argument), result);
        QCOMPARE(argument, rewritten);
    }
    // Because the swap is its own inverse, a second pass restores the original order: 5/7/2024
    // becomes 07/05/2024 and then 05/07/2024. Only the padding remains.
    void reformatUserDateFormat_twiceGivesBack()
    {
        const QString once = ReformatUserDateFormat("5/7/2024", DMY);
        QCOMPARE(ReformatUserDateFormat(once, DMY), QStringLiteral("05/07/2024"));
    }

    void monthNumberFromName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("month");
        QTest::newRow("full name") << "March"
                                   << "03";
        QTest::newRow("lower case") << "dec"
                                    << "12";
        QTest::newRow("longer") << "September"
                                << "09";
        // A month that is already a number is handed back unpadded, while a name gives two digits,
        // so a caller that needs a fixed width must pad the result.
        QTest::newRow("numeric") << "7"
                                 << "7";
        // An unknown name is reported by an empty text, the same result as for empty input.
        QTest::newRow("unknown") << "Foo"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void monthNumberFromName()
    {
        QFETCH(QString, text);
        QFETCH(QString, month);
        QCOMPARE(MonthNumberFromName(text), month);
    }

    void isValidAppDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "12/31/2024" << MDY << true;
        // Dates before 2000 are refused here, although DateTextToNumber converts years from 1900
        // on.
        QTest::newRow("before 2000") << "12/31/1999" << MDY << false;
        // The day is checked against 31 whatever the month is. ParseDateInput does check the
        // calendar and refuses 30 February, so the two functions are not interchangeable.
        QTest::newRow("month length not checked") << "2/30/2024" << MDY << true;
        QTest::newRow("day first, 31 February") << "31/02/2024" << DMY << true;
        // The same text is valid day-first and invalid month-first, because 31 is then taken as
        // the month.
        QTest::newRow("day first read month first") << "31/02/2024" << MDY << false;
        QTest::newRow("month 13") << "13/01/2024" << MDY << false;
        QTest::newRow("day 0") << "01/00/2024" << MDY << false;
        QTest::newRow("day 32, day first") << "32/01/2024" << DMY << false;
        QTest::newRow("year too long") << "12/31/10000" << MDY << false;
        QTest::newRow("two fields") << "12/31" << MDY << false;
        QTest::newRow("letters") << "ab/cd/2024" << MDY << false;
        QTest::newRow("empty") << "" << MDY << false;
    }
    void isValidAppDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(bool, valid);
        QCOMPARE(IsValidAppDate(text, format), valid);
    }

    void parseDateInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("eight digits") << "03152024"
                                      << "03/15/2024";
        // Six digits are read as two each for month, day and year, and the year gets 20 in front:
        // 03, 15, 24 becomes 03/15/2024.
        QTest::newRow("six digits") << "031524"
                                    << "03/15/2024";
        QTest::newRow("digits between blanks") << " 031524 "
                                               << "03/15/2024";
        // Read month-first this would be month 15, so the digits are read day-first instead. The
        // result keeps the order in which they were typed.
        QTest::newRow("day first digits") << "15032024"
                                          << "15/03/2024";
        QTest::newRow("with separators") << "03/15/2024"
                                         << "03/15/2024";
        // This text is as long as an eight-digit date, so length alone must not decide that it is
        // split by position. It is accepted as typed, without padding.
        QTest::newRow("eight characters with separators") << "3/5/2024"
                                                          << "3/5/2024";
        // Both readings fail: 13 is no month, and neither is 15 when the text is read day-first.
        QTest::newRow("no month 13 either way") << "13152024"
                                                << "";
        // Month-first fails on the calendar, since February has no 30th, and day-first fails
        // because 30 is no month.
        QTest::newRow("30 February") << "02302024"
                                     << "";
        QTest::newRow("doubled separators") << "3//5//2024"
                                            << "";
        // A two-digit year is accepted only in the form without separators, as in the 031524 row.
        QTest::newRow("two-digit year") << "3/5/24"
                                        << "";
        QTest::newRow("dashes") << "03-15-2024"
                                << "";
        QTest::newRow("word") << "hello"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void parseDateInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(ParseDateInput(typed), result);
    }

    // ---- times ----

    void standardTimeToMilitary_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("amPm");
        QTest::addColumn<QString>("hour24");
        QTest::newRow("12 AM") << "12"
                               << "AM"
                               << "00";
        QTest::newRow("09 AM") << "09"
                               << "AM"
                               << "09";
        // Morning hours other than 12 are passed through as they are, so a one-digit hour is not
        // padded.
        QTest::newRow("9 AM stays one digit") << "9"
                                              << "AM"
                                              << "9";
        // Without a marker the hour is treated as AM, so 12 becomes 00.
        QTest::newRow("12 without marker") << "12"
                                           << ""
                                           << "00";
        QTest::newRow("12 PM") << "12"
                               << "PM"
                               << "12";
        QTest::newRow("01 PM") << "01"
                               << "PM"
                               << "13";
        QTest::newRow("11 PM") << "11"
                               << "PM"
                               << "23";
        // An empty hour counts as 0, and PM adds 12 to it.
        QTest::newRow("empty PM") << ""
                                  << "PM"
                                  << "12";
        // The marker is compared with its case, and anything other than "PM" is handled as AM.
        QTest::newRow("lower-case pm is not PM") << "01"
                                                 << "pm"
                                                 << "01";
    }
    void standardTimeToMilitary()
    {
        QFETCH(QString, hour);
        QFETCH(QString, amPm);
        QFETCH(QString, hour24);
        QString h = kUntouched, m = kUntouched;
        StandardTimeToMilitary(hour, "07", amPm, h, m, true);
        QCOMPARE(h, hour24);
        QCOMPARE(m, QStringLiteral("07"));
        // The first call has filled both strings, so they are preset again. With the flag off the
        // function must not write to them at all.
        h = m = kUntouched;
        StandardTimeToMilitary(hour, "07", amPm, h, m, false);
        QCOMPARE(h, kUntouched);
        QCOMPARE(m, kUntouched);
    }

    void validateStandardTimeFields_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("hourAfter");
        QTest::addColumn<QString>("minuteAfter");
        // An hour outside 1 to 12 is set to 12, not converted: 13 becomes 12 rather than 01.
        // Minutes above 59 likewise become 59.
        QTest::newRow("13 becomes 12") << "13"
                                       << "30"
                                       << "12"
                                       << "30";
        QTest::newRow("00 becomes 12") << "00"
                                       << "05"
                                       << "12"
                                       << "05";
        QTest::newRow("0 and empty") << "0"
                                     << ""
                                     << "12"
                                     << "00";
        QTest::newRow("padded") << "7"
                                << "5"
                                << "07"
                                << "05";
        QTest::newRow("leading blank") << " 3"
                                       << "00"
                                       << "03"
                                       << "00";
        // A field that is not a number is handled like 0, which for the hour means 12.
        QTest::newRow("letters, 75 minutes") << "x"
                                             << "75"
                                             << "12"
                                             << "59";
        QTest::newRow("60 minutes") << "11"
                                    << "60"
                                    << "11"
                                    << "59";
        QTest::newRow("valid") << "12"
                               << "59"
                               << "12"
                               << "59";
    }
    void validateStandardTimeFields()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, hourAfter);
        QFETCH(QString, minuteAfter);
        // The function changes its arguments in place, so it works on copies and the originals
        // stay available for the second call.
        QString h = hour, m = minute;
        ValidateStandardTimeFields(h, m, true);
        QCOMPARE(h, hourAfter);
        QCOMPARE(m, minuteAfter);
        h = hour, m = minute;
        ValidateStandardTimeFields(h, m, false);
        QCOMPARE(h, hour);
        QCOMPARE(m, minute);
    }

    void convertDBTimeToStandard_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("13:05") << "13:05"
                               << "01:05 PM";
        QTest::newRow("23:59") << "23:59"
                               << "11:59 PM";
        QTest::newRow("noon") << "12:30"
                              << "12:30 PM";
        QTest::newRow("00:15") << "00:15"
                               << "12:15 AM";
        QTest::newRow("0:15") << "0:15"
                              << "12:15 AM";
        // 24:00 is accepted as midnight. Taking off 12 leaves 12, but the marker must be AM,
        // unlike the other hours above 12.
        QTest::newRow("24:00") << "24:00"
                               << "12:00 AM";
        QTest::newRow("12:00") << "12:00"
                               << "12:00 PM";
        QTest::newRow("morning") << "09:15"
                                 << "09:15 AM";
        QTest::newRow("one-digit hour") << "1:30"
                                        << "01:30 AM";
        // Compared as text, "9" sorts after "12" and would come out as PM, so the hour has to be
        // compared as a number.
        QTest::newRow("one-digit afternoon hour is not read as PM") << "9:30"
                                                                    << "09:30 AM";
        QTest::newRow("empty") << ""
                               << "";
        // Blank input comes back as it is, blanks included. In the other direction,
        // ConvertStandardTimeToDB turns blanks into an empty text.
        QTest::newRow("blanks") << "  "
                                << "  ";
    }
    void convertDBTimeToStandard()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ConvertDBTimeToStandard(stored, true), shown);
        // With 12-hour display off, the stored text passes through unchanged, without padding.
        QCOMPARE(ConvertDBTimeToStandard(stored, false), stored);
    }

    void convertStandardTimeToDB_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("amPm");
        QTest::addColumn<QString>("stored");
        QTest::newRow("01:30 PM") << "01:30"
                                  << "PM"
                                  << "13:30";
        // Blanks around the marker are ignored, so the 12 hours are still added: 11 + 12 = 23.
        QTest::newRow("11:59 PM, marker with blanks") << "11:59"
                                                      << " PM "
                                                      << "23:59";
        QTest::newRow("12:10 PM") << "12:10"
                                  << "PM"
                                  << "12:10";
        QTest::newRow("12:45 AM") << "12:45"
                                  << "AM"
                                  << "00:45";
        QTest::newRow("12:00 AM") << "12:00"
                                  << "AM"
                                  << "00:00";
        QTest::newRow("09:15 AM") << "09:15"
                                  << "AM"
                                  << "09:15";
        QTest::newRow("empty") << ""
                               << "PM"
                               << "";
        QTest::newRow("blanks") << "   "
                                << "AM"
                                << "";
        // The hour is expected to have two digits. A one-digit hour is returned as it is, without
        // the 12 hours being added for PM.
        QTest::newRow("one-digit hour") << "9:30"
                                        << "PM"
                                        << "9:30";
    }
    void convertStandardTimeToDB()
    {
        QFETCH(QString, time);
        QFETCH(QString, amPm);
        QFETCH(QString, stored);
        QCOMPARE(ConvertStandardTimeToDB(time, amPm), stored);
    }

    // The function returns true when the time is invalid. It may also rewrite the text, which is
    // what the last column checks.
    void validateTimeField_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("standardTime");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("after");
        QTest::newRow("valid") << "09:30" << false << false << "09:30";
        QTest::newRow("midnight") << "00:00" << false << false << "00:00";
        QTest::newRow("one-digit hour") << "9:30" << false << true << "9:30";
        QTest::newRow("no colon") << "0930" << false << true << "0930";
        QTest::newRow("letters") << "ab:cd" << false << true << "ab:cd";
        // The surplus third hour digit is dropped and the shortened time counts as valid, so the
        // caller has to go on with the rewritten text.
        QTest::newRow("three-digit hour") << "123:45" << false << false << "12:45";
        QTest::newRow("75 minutes") << "09:75" << false << true << "09:75";
        QTest::newRow("hour 24") << "24:00" << false << true << "24:00";
        // Hour 24 is let through only when the flag for 12-hour entry is set. The row above has
        // the same text without it.
        QTest::newRow("hour 24, 12-hour entry") << "24:00" << true << false << "24:00";
        // The blank is removed from the text, yet the time is still reported as invalid. An
        // invalid result therefore does not mean that the text was left alone.
        QTest::newRow("blank inside") << "12 :45" << false << true << "12:45";
    }
    void validateTimeField()
    {
        QFETCH(QString, time);
        QFETCH(bool, standardTime);
        QFETCH(bool, invalid);
        QFETCH(QString, after);
        QCOMPARE(ValidateTimeField(time, standardTime), invalid);
        QCOMPARE(time, after);
    }

    void convertTimeFields_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sourceAmPm");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("targetAmPm");
        // The target is the source plus one hour. In this mode the marker plays no part: the PM is
        // ignored and the target's marker is not written.
        QTest::newRow("military") << "09:30"
                                  << "PM"
                                  << "Military"
                                  << "10:30" << kUntouched;
        // The hour does not wrap at midnight: 23 + 1 is written as 24, not 00.
        QTest::newRow("military 23 gives 24") << "23:15"
                                              << ""
                                              << "Military"
                                              << "24:15" << kUntouched;
        QTest::newRow("10 PM") << "10:15"
                               << "PM"
                               << "Standard"
                               << "11:15"
                               << "PM";
        // Going from 11 to 12 crosses noon or midnight, so the marker flips.
        QTest::newRow("11 PM") << "11:30"
                               << "PM"
                               << "Standard"
                               << "12:30"
                               << "AM";
        // Going from 12 to 01 starts the hours again but stays in the same half of the day, so the
        // marker is kept.
        QTest::newRow("12 PM") << "12:05"
                               << "PM"
                               << "Standard"
                               << "01:05"
                               << "PM";
        QTest::newRow("09 AM") << "09:00"
                               << "AM"
                               << "Standard"
                               << "10:00"
                               << "AM";
        QTest::newRow("11 AM") << "11:45"
                               << "AM"
                               << "Standard"
                               << "12:45"
                               << "PM";
        QTest::newRow("12 AM") << "12:20"
                               << "AM"
                               << "Standard"
                               << "01:20"
                               << "AM";
        // A blank source counts as success, since there is nothing to convert, and both targets
        // keep what they held.
        QTest::newRow("blank source") << "  "
                                      << "AM"
                                      << "Standard" << kUntouched << kUntouched;
    }
    void convertTimeFields()
    {
        QFETCH(QString, source);
        QFETCH(QString, sourceAmPm);
        QFETCH(QString, mode);
        QFETCH(QString, target);
        QFETCH(QString, targetAmPm);
        QString time = kUntouched, amPm = kUntouched;
        QVERIFY(ConvertTimeFields(source, sourceAmPm, time, amPm, mode));
        QCOMPARE(time, target);
        QCOMPARE(amPm, targetAmPm);
    }
    // The hour is taken from the first two characters, and "9:" is not a number. The call then
    // reports false in both modes and must not have written to either target.
    void convertTimeFields_hourNotANumber()
    {
        QString time = kUntouched, amPm = kUntouched;
        QVERIFY(!ConvertTimeFields("9:30", "AM", time, amPm, "Standard"));
        QVERIFY(!ConvertTimeFields("9:30", "AM", time, amPm, "Military"));
        QCOMPARE(time, kUntouched);
        QCOMPARE(amPm, kUntouched);
    }

    // ---- text ----

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        // Commas and periods are dropped without a blank in their place, so only blanks already in
        // the text separate the words.
        QTest::newRow("company name") << "Smith & Sons, Ltd."
                                      << "Smith and Sons Ltd";
        QTest::newRow("all marks") << "  A.B,C's & D  "
                                   << "ABCs and D";
        // An ampersand is replaced by the bare word, with no blanks added around it.
        QTest::newRow("ampersand without blanks") << "A&B"
                                                  << "AandB";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanText(text), cleaned);
    }

    // ---- the live options and the clock ----

    void wrappersReadTheLiveOptions()
    {
        QCOMPARE(NormalizeDate("3/15/2024"), QStringLiteral("03/15/2024"));
        // The options start out with 24-hour time, so the stored text is returned as it is. After
        // the switch below, the same call gives 01:05 PM.
        QCOMPARE(ConvertDBTimeToStandard("13:05"), QStringLiteral("13:05"));
        options = { DMY, true };
        QCOMPARE(NormalizeDate("3/15/2024"), QStringLiteral("15/03/2024"));
        // With day-first options the input is taken as day-first and turned into month-first,
        // after the month has been padded.
        QCOMPARE(ReformatUserDateFormat("15/3/2024"), QStringLiteral("03/15/2024"));
        QCOMPARE(DateTextToNumber("15/03/2024"), 20240315);
        QVERIFY(IsValidAppDate("31/12/2024"));
        QCOMPARE(ConvertDBTimeToStandard("13:05"), QStringLiteral("01:05 PM"));
        QString time = "24:00";
        // The call succeeds only because 12-hour time is on: with it off, hour 24 is invalid.
        QVERIFY(!ValidateTimeField(time));
    }
    void defaultsWithoutProvider()
    {
        // These values differ from the defaults on purpose, so the checks would fail if the old
        // provider were still being asked.
        options = { DMY, true };
        SetDisplayOptionsProvider({});
        const DisplayOptions current = CurrentDisplayOptions();
        // The provider is put back before the checks, because a failing QCOMPARE leaves the
        // function at once and later tests would run without it.
        SetDisplayOptionsProvider([this] { return options; });
        QCOMPARE(current.appDateFormat, MDY);
        QVERIFY(!current.standardTime);
    }
    void todayComesFromTheClock()
    {
        QCOMPARE(Today(), QDate(2024, 3, 15));
        QCOMPARE(TodayInFormat(DMY), QStringLiteral("15/03/2024"));
        QString from, to;
        PreviousMonthRange(from, to);
        QCOMPARE(from + ' ' + to, QStringLiteral("02/01/2024 02/29/2024"));
        TodayAndTwoWeeks(from, to);
        QCOMPARE(from + ' ' + to, QStringLiteral("03/15/2024 03/29/2024"));
    }

    // ---- the boxes of a time-editing window ----

    void arrangeStandardTimeFields()
    {
        QWidget window;
        // The order of creation sets the initial focus chain: the 24-hour boxes sit between before
        // and after, and the 12-hour boxes come last. The window owns all of them and deletes
        // them.
        auto* before = new QLineEdit(&window);
        auto* hour24 = new QLineEdit(&window);
        auto* minute24 = new QLineEdit(&window);
        auto* after = new QLineEdit(&window);
        auto* hour12 = new QLineEdit(&window);
        auto* minute12 = new QLineEdit(&window);
        auto* amPm = new QComboBox(&window);
        hour24->setGeometry(100, 40, 30, 20);
        minute24->setGeometry(140, 40, 30, 20);
        minute12->resize(30, 20);

        // With the flag off nothing may move, so the 12-hour boxes are still at their initial
        // position.
        ArrangeStandardTimeFields(hour24, minute24, hour12, minute12, amPm, false);
        QCOMPARE(hour24->pos(), QPoint(100, 40));
        QCOMPARE(hour12->pos(), QPoint(0, 0));

        options.standardTime = true;
        // Without the flag argument the setting is read from the live options, which were switched
        // just before.
        ArrangeStandardTimeFields(hour24, minute24, hour12, minute12, amPm);
        QCOMPARE(hour12->pos(), QPoint(100, 40));
        QCOMPARE(minute12->pos(), QPoint(140, 40));
        // 100 and 25 twips at 15 twips a pixel.
        QCOMPARE(amPm->pos(), QPoint(140 + 30 + 7, 40 + 2));
        // The 24-hour boxes are not checked for being hidden but for lying wholly left of the
        // window: even their right edge must be negative.
        QVERIFY(hour24->x() + hour24->width() < 0);
        QVERIFY(minute24->x() + minute24->width() < 0);
        QCOMPARE(amPm->font().family(), QStringLiteral("Arial"));
        QCOMPARE(amPm->font().pointSize(), 9);

        QList<QWidget*> chain;
        // The focus chain is a ring, so the walk ends when it is back at its start. Widgets that
        // the Tab key cannot reach are skipped, and the 24-hour boxes must be among those.
        for (QWidget* w = before->nextInFocusChain(); w != before; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        QCOMPARE(chain, (QList<QWidget*> { hour12, minute12, amPm, after }));
    }

    void timeBoxes()
    {
        options.standardTime = true;
        QLineEdit hour12("1"), minute12("5"), hour24("08"), minute24("00");
        QComboBox amPm;
        amPm.addItems({ "AM", "PM" });
        amPm.setCurrentText("PM");

        // The versions that take boxes read the live options and write the corrected text back
        // into the boxes: 1 and 5 become 01 and 05.
        ValidateStandardTimeFields(&hour12, &minute12);
        QCOMPARE(hour12.text() + ':' + minute12.text(), QStringLiteral("01:05"));

        QSignalSpy minuteChanged(&minute24, &QLineEdit::textChanged);
        minute24.setText("05");
        // Drops the signal from setting up the box, so that only changes made by the conversion
        // are counted.
        minuteChanged.clear();
        // 01 with PM gives 13, while the minute box gets the 05 that it already shows.
        StandardTimeToMilitaryFields(&hour12, &minute12, &amPm, &hour24, &minute24);
        QCOMPARE(hour24.text(), QStringLiteral("13"));
        QCOMPARE(minute24.text(), QStringLiteral("05"));
        // The minute box already held 05: its change handler must not run.
        QCOMPARE(minuteChanged.count(), 0);

        QLineEdit time("123:45");
        QVERIFY(!ValidateTimeField(&time));
        QCOMPARE(time.text(), QStringLiteral("12:45"));

        QLineEdit start("11:30"), end;
        QComboBox endAmPm;
        endAmPm.addItems({ "AM", "PM" });
        // The marker box still shows PM from above, so 11:30 PM plus one hour crosses midnight and
        // gives 12:30 AM.
        QVERIFY(ConvertTimeFields(&start, &amPm, &end, &endAmPm, "Standard"));
        QCOMPARE(end.text() + ' ' + endAmPm.currentText(), QStringLiteral("12:30 AM"));
    }
};

// The moc output has to be included in this source, because the class with Q_OBJECT is defined
// here and not in a header.
TAVELLE_TEST_MAIN(TestDateTime)
#include "tst_datetime.moc"
