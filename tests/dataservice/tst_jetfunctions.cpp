/*
 * Checks Jet expressions, date parsing, text collation and LIKE matching against fixed expected
 * results. Expressions go through Value(), which translates one to SQL, runs it on an in-memory
 * SQLite connection and turns the result or the error into text to compare. That connection is
 * opened once for the whole class, and the extensions must be registered on it before the first
 * expression is prepared. The date, collation and LIKE tests call the jet functions directly and
 * leave the connection alone. Qt Test pairs a slot with its _data slot by name, and the rows are
 * fetched by column name.
 */
#include "jetdates.h"
#include "jetsql.h"
#include "jettext.h"
#include "testenv.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

// The connection is shared by the rows of functions(), so they must leave no state behind. Value()
// runs bare SELECTs, which change nothing.
class TestJetFunctions : public QObject {
    Q_OBJECT
    sqlite3* db_ = nullptr;

    // One Jet expression evaluated through the translator; "ERROR: …" when it fails.
    QString Value(const QString& expression)
    {
        // The expression becomes the single column of a SELECT without FROM, so a good statement
        // gives exactly one row and column 0 holds the value.
        const jet::Translated t = jet::Translate(("SELECT " + expression).toStdString());
        // Failures in translation, prepare and step share one prefix, so a row can expect any of
        // them as ordinary text. Mid('abc') ends here, while Format(*) gets past the translator
        // and fails in prepare.
        if (!t.ok())
            return "ERROR: " + QString::fromStdString(t.error);
        sqlite3_stmt* st = nullptr;
        // On failure SQLite leaves st null, so the early return has nothing to finalize.
        if (sqlite3_prepare_v2(db_, t.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "ERROR: " + QString::fromUtf8(sqlite3_errmsg(db_));
        QString v;
        // Errors raised while a function runs, such as Overflow or a type mismatch, show up at
        // this step and not in prepare. Null gets a marker of its own so that it can't be taken
        // for an empty text, and doubles go through NumberText because SQLite would write 3 as
        // 3.0.
        if (sqlite3_step(st) != SQLITE_ROW)
            v = "ERROR: " + QString::fromUtf8(sqlite3_errmsg(db_));
        else if (sqlite3_column_type(st, 0) == SQLITE_NULL)
            v = "<null>";
        else if (sqlite3_column_type(st, 0) == SQLITE_FLOAT)
            v = QString::fromStdString(jet::NumberText(sqlite3_column_double(st, 0)));
        else
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // This has to follow the reads above: the pointer from sqlite3_column_text dies with the
        // statement. A statement left open would also make sqlite3_close refuse to close the
        // connection.
        sqlite3_finalize(st);
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database lives in memory and is gone when the connection closes, so runs can't
        // affect one another.
        QCOMPARE(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // SQLite keeps functions and collations per connection, so they are registered on this
        // very handle before Value() prepares anything.
        jet::RegisterExtensions(db_);
    }
    void cleanupTestCase() { sqlite3_close(db_); }

    // The expected value is the text Value() returns, so a failure is written as a row like any
    // other, with its ERROR prefix.
    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // Formats the Parts use.
        QTest::newRow("Format date") << "Format(#3/5/2024#, 'MM/DD/YYYY')"
                                     << "03/05/2024";
        // A text argument is read as a date, month first: 7/4 is the fourth of July.
        QTest::newRow("Format date text") << "Format('7/4/2026', 'mmm d, yyyy')"
                                          << "Jul 4, 2026";
        // After hh, mm means minutes: the result has 05, where the month would give 01. AM/PM in
        // the pattern turns 14 hours into 02.
        QTest::newRow("Format time") << "Format(#1/2/2024 14:05#, 'hh:mm AM/PM')"
                                     << "02:05 PM";
        QTest::newRow("Format #.00") << "Format(12.345, '#.00')"
                                     << "12.35";
        // A # prints no digit for a zero whole part, so 0.5 gives .50 where 0.00 would give 0.50.
        QTest::newRow("Format #.00 below one") << "Format(0.5, '#.00')"
                                               << ".50";
        // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
        // 1.00. The expected 1.01 needs rounding on the decimal digits.
        QTest::newRow("Format half away from zero") << "Format(1.005, '0.00')"
                                                    << "1.01";
        QTest::newRow("Format thousands") << "Format(1234567.891, '#,##0.00')"
                                          << "1,234,567.89";
        QTest::newRow("Format negative") << "Format(-3.5, '0.0')"
                                         << "-3.5";
        // The value is scaled by 100 before it is rounded: 0.256 becomes 25.6 and then 26.
        QTest::newRow("Format percent") << "Format(0.256, '0%')"
                                        << "26%";
        QTest::newRow("Format Null") << "Format(Null, '#.00')"
                                     << "<null>";
        // Text that is neither number nor date comes back unchanged instead of raising a type
        // mismatch as CDbl does.
        QTest::newRow("Format text not a number") << "Format('abc', '#.00')"
                                                  << "abc";
        // A number far beyond the calendar as a date: the last day Jet knows, not an overflow.
        QTest::newRow("Format huge number as date") << "Format(1e33, 'MM/DD/YYYY')"
                                                    << "12/31/9999";
        // The lower end is clamped as well: the first year of the calendar is 100, printed without
        // a leading zero.
        QTest::newRow("Format huge negative as date") << "Format(-1e33, 'YYYY')"
                                                      << "100";
        // SQLite's overflow to infinity is Jet's overflow, as in the other functions.
        QTest::newRow("Format infinite number") << "Format(-1e999, '0.00')"
                                                << "ERROR: Overflow";
        // A function given fewer arguments than it reads is refused before it runs: by the
        // translator, and by SQLite where a "*" stands for no argument.
        QTest::newRow("Format of no argument")
            << "Format(*)"
            << "ERROR: wrong number of arguments to function jet_format()";
        QTest::newRow("Mid of one argument")
            << "Mid('abc')"
            << "ERROR: Wrong number of arguments used with function in query expression 'Mid'.";
        QTest::newRow("DateDiff of two arguments") << "DateDiff('d', #1/1/2024#)"
                                                   << "ERROR: Wrong number of arguments used with "
                                                      "function in query expression 'DateDiff'.";
        // Dates.
        QTest::newRow("Year of a serial") << "Year(46207)"
                                          << "2026";
        QTest::newRow("Day of date text") << "Day('3/5/2024')"
                                          << "5";
        QTest::newRow("Hour Minute")
            << "Hour(#1/1/2024 3:45 PM#) & ':' & Minute(#1/1/2024 3:45 PM#)"
            << "15:45";
        // The fraction .75 is 6 PM; dropping it leaves the serial of the day, printed as a whole
        // number.
        QTest::newRow("DateValue drops the time") << "DateValue(46208.75)"
                                                  << "46208";
        // Month 14 of 2024 runs on into February 2025. The comparison itself yields SQLite's 1,
        // not the -1 that Jet's True has.
        QTest::newRow("DateSerial carries months") << "DateSerial(2024, 14, 1) = #2/1/2025#"
                                                   << "1";
        // Day 0 is the day before the first, so March 0 is the last day of February, the 29th in a
        // leap year.
        QTest::newRow("DateSerial day 0") << "DateSerial(2024, 3, 0) = #2/29/2024#"
                                          << "1";
        // February has no 31st, so the day is cut to the month's last one instead of spilling into
        // March.
        QTest::newRow("DateAdd month clamps") << "DateAdd('m', 1, #1/31/2024#) = #2/29/2024#"
                                              << "1";
        QTest::newRow("DateAdd days") << "DateAdd('d', -1, #3/1/2024#) = #2/29/2024#"
                                      << "1";
        QTest::newRow("DateDiff days") << "DateDiff('d', #12/31/2023#, #1/2/2024#)"
                                       << "2";
        // Months are counted by the boundaries crossed, not by elapsed time: these two dates are
        // one day apart and still give 1.
        QTest::newRow("DateDiff months") << "DateDiff('m', #1/31/2024#, #2/1/2024#)"
                                         << "1";
        // Years count the same way, so New Year's Eve to New Year's Day is one year.
        QTest::newRow("DateDiff years") << "DateDiff('yyyy', #12/31/2023#, #1/1/2024#)"
                                        << "1";
        // The clock has no fixed value to expect, so two functions that read it are compared
        // within one statement.
        QTest::newRow("Date is today") << "Date() = DateValue(Now())"
                                       << "1";
        QTest::newRow("Year of Null") << "Year(Null)"
                                      << "<null>";
        // The text translates and prepares without trouble; the mismatch is raised when the
        // function runs on it.
        QTest::newRow("Year of a word") << "Year('soon')"
                                        << "ERROR: Data type mismatch in criteria expression.";
        // Text.
        QTest::newRow("Len") << "Len('héllo')"
                             << "5";
        QTest::newRow("Left Right Mid")
            << "Left('abcdef', 2) & Right('abcdef', 2) & Mid('abcdef', 3, 2) & Mid('abc', 2)"
            << "abefcdbc";
        QTest::newRow("Left past the end") << "Left('ab', 5)"
                                           << "ab";
        // Positions count from 1, so 0 is an error and is not moved to the start.
        QTest::newRow("Mid from 0 is refused") << "Mid('ab', 0)"
                                               << "ERROR: Invalid procedure call or argument";
        QTest::newRow("InStr ignores case") << "InStr('Hello World', 'WORLD')"
                                            << "7";
        // The search begins at the third character, but the answer still counts from the start of
        // the text, hence 4 and not 2.
        QTest::newRow("InStr from a start") << "InStr(3, 'abcabc', 'a')"
                                            << "4";
        QTest::newRow("InStr missing") << "InStr('abc', 'z')"
                                       << "0";
        // Case mapping reaches accented letters, while ß has no single capital letter and stays as
        // it is.
        QTest::newRow("UCase LCase") << "UCase('straße é') & LCase('ÀB')"
                                     << "STRAßE Éàb";
        // The brackets and bars make the surviving blanks visible: LTrim keeps the one after a,
        // RTrim the one before it.
        QTest::newRow("Trim family")
            << "'[' & Trim('  a  ') & '|' & LTrim('  a ') & '|' & RTrim(' a  ') & ']'"
            << "[a|a | a]";
        // Numbers.
        QTest::newRow("Val leading number") << "Val(' 12 3abc')"
                                            << "123";
        // A text without a leading number is 0 here, whereas CDbl('x') fails.
        QTest::newRow("Val nothing") << "Val('abc')"
                                     << "0";
        QTest::newRow("Val decimals") << "Val('2.5E1x')"
                                      << "25";
        // Halves go to the even neighbour, so 2.5 falls to 2 and 3.5 rises to 4. The last argument
        // is a text and is converted before it is rounded.
        QTest::newRow("CInt halves to even") << "CInt(2.5) & ' ' & CInt(3.5) & ' ' & CInt('-2.5')"
                                             << "2 4 -2";
        // CInt has the range of a 16-bit integer, which ends at 32767.
        QTest::newRow("CInt overflow") << "CInt(40000)"
                                       << "ERROR: Overflow";
        // The limit applies after rounding: 2147483647.4 is above the largest Long but rounds down
        // onto it.
        QTest::newRow("CLng") << "CLng(2147483647.4)"
                              << "2147483647";
        QTest::newRow("CDbl text") << "CDbl('0.1') + 0"
                                   << "0.1";
        QTest::newRow("CDbl word") << "CDbl('x')"
                                   << "ERROR: Data type mismatch in criteria expression.";
        // The single nearest 0.1 widens to about 0.1000000015 as a double, and the extra digits
        // must not appear in the text.
        QTest::newRow("CSng") << "CSng(0.1)"
                              << "0.1";
        // Two results joined without a separator: 1.5 * 2 is the double 3 and must read 3, not
        // 3.0, followed by 0.1.
        QTest::newRow("CStr of a double") << "CStr(1.5 * 2) & CStr(0.1)"
                                          << "30.1";
        // Int goes down to the next whole number and Fix cuts toward zero, which differ for
        // negative values only.
        QTest::newRow("Int and Fix") << "Int(-2.5) & ' ' & Fix(-2.5)"
                                     << "-3 -2";
        QTest::newRow("Abs") << "Abs(-4.25)"
                             << "4.25";
        // Round sends a half to the even digit, so 0.125 gives 0.12, where Format rounds halves
        // away from zero.
        QTest::newRow("Round halves to even")
            << "Round(2.5) & ' ' & Round(0.125, 2) & ' ' & Round(1.2345, 3)"
            << "2 0.12 1.234";
        // Jet's True is -1 and False is 0, so the joined text reads -1 followed by 0.
        QTest::newRow("IsNull") << "IsNull(Null) & IsNull(0)"
                                << "-10";
        // A single Null counts as empty text in a join, but when both sides are Null the result is
        // Null too.
        QTest::newRow("& of two Nulls is Null") << "Null & Null"
                                                << "<null>";
        // The operand types decide what + does: one number is enough to make it an addition, and
        // two texts are joined, as the next row shows.
        QTest::newRow("text + number adds") << "'5' + 3"
                                            << "8";
        QTest::newRow("text + text joins") << "'5' + '3'"
                                           << "53";
    }
    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        QCOMPARE(Value(expression), value);
    }

    // A serial counts days from 12/30/1899, with the time of day as its fraction. The rendered
    // column is separate because rendering has one fixed form, whatever form was parsed.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("rendered");
        QTest::newRow("epoch") << "12/30/1899" << 0.0 << "12/30/1899";
        QTest::newRow("1 January 1900") << "1/1/1900" << 2.0 << "1/1/1900";
        QTest::newRow("1 January 2010") << "1/1/2010" << 40179.0 << "1/1/2010";
        QTest::newRow("leap day") << "2/29/2024" << 45351.0 << "2/29/2024";
        // 12 PM is noon, half a day, hence .5. A serial with a fraction is rendered with seconds
        // even if the text had none.
        QTest::newRow("noon") << "7/4/2026 12:00 PM" << 46207.5 << "7/4/2026 12:00:00 PM";
        // 12 AM is hour 0, not 12, so the serial is whole, and a whole serial is rendered without
        // a time.
        QTest::newRow("midnight AM") << "7/4/2026 12:00:00 AM" << 46207.0 << "7/4/2026";
        QTest::newRow("two-digit year") << "3/5/24" << 45356.0 << "3/5/2024";
        QTest::newRow("ISO with T") << "2024-03-05T06:00:00" << 45356.25 << "3/5/2024 6:00:00 AM";
        // Before the epoch the fraction still counts forward from midnight although the serial is
        // negative: -1.25 is day -1 plus a quarter of a day, 6 AM on 12/29. Plain addition would
        // give -0.75.
        QTest::newRow("before the epoch")
            << "12/29/1899 6:00 AM" << -1.25 << "12/29/1899 6:00:00 AM";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(double, serial);
        QFETCH(QString, rendered);
        const auto parsed = jet::ParseDate(text.toStdString());
        // The result is optional, so it must be known to hold a date before the next line reads
        // it.
        QVERIFY(parsed);
        QCOMPARE(*parsed, serial);
        // The row's own serial is rendered, not the parsed one, so this direction is tested on an
        // exact value.
        QCOMPARE(QString::fromStdString(jet::RenderDate(serial)), rendered);
    }

    // Hours, minutes and seconds of every width.
    void renderedTimes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("rendered");
        QTest::newRow("one second past midnight") << 1 << "7/4/2026 12:00:01 AM";
        QTest::newRow("morning") << 9 * 3600 + 5 * 60 + 7 << "7/4/2026 9:05:07 AM";
        // One second short of midnight must stay on the same day and not be rounded up into 7/5.
        QTest::newRow("last second") << 86399 << "7/4/2026 11:59:59 PM";
        QTest::newRow("afternoon") << 13 * 3600 + 30 * 60 << "7/4/2026 1:30:00 PM";
    }
    void renderedTimes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, rendered);
        // 46207 is 7/4/2026. Dividing by 86400.0 keeps the fraction, where an integer division
        // would give 0 for each row. Most such fractions aren't exact in binary, so the renderer
        // has to round to the nearest second; cutting off could show one second too few.
        QCOMPARE(QString::fromStdString(jet::RenderDate(46207 + seconds / 86400.0)), rendered);
    }

    void notDates_data()
    {
        QTest::addColumn<QString>("text");
        // A month of 13 is not reread as a day, a date needs its year, and anything left over
        // after the date spoils the whole text. The number 12345 is no date as text, although a
        // numeric serial is accepted by functions such as Year.
        for (const char* t :
            { "", "13/1/2024", "2/30/2024", "1/2", "1/2/2024 25:00", "1/2/2024 x", "abc", "12345" })
            QTest::newRow(t) << t;
    }
    void notDates()
    {
        QFETCH(QString, text);
        QVERIFY(!jet::ParseDate(text.toStdString()));
    }

    // The collation must order consistently for indexes and sorts.
    void collationIsAConsistentOrder()
    {
        // The list mixes blanks, punctuation, digits, both cases, accents and a byte that isn't
        // valid UTF-8, so that the triples below cross the borders between these classes.
        std::vector<std::string> words
            = { "", " ", "  b", "!", "-", "'", "_", "~", "0", "1", "10", "9", "A", "a", "ab", "Ab",
                  "é", "e", "f", "Z", "ß", "żółw", "O'Neil", "ONeil", "o'neil", "\xff" };
        for (const auto& a : words)
            for (const auto& b : words) {
                // The two results must be exact negatives, not merely opposite in sign. With a and
                // b the same word, this also forces 0.
                QCOMPARE(jet::CompareText(a, b), -jet::CompareText(b, a));
                // Transitivity over all triples of the list. SQLite's B-trees and sorter rely on
                // it: with a broken order, an index lookup can miss rows that are there.
                for (const auto& c : words)
                    if (jet::CompareText(a, b) <= 0 && jet::CompareText(b, c) <= 0)
                        QVERIFY(jet::CompareText(a, c) <= 0);
            }
        QCOMPARE(jet::CompareText("O'Neil", "o'neil"), 0);
        // An accented letter has its place after its plain letter and before the next one.
        QVERIFY(jet::CompareText("e", "é") < 0 && jet::CompareText("é", "f") < 0);
        // The classes rank blanks, punctuation, digits, letters. By byte value the tilde would
        // come after the digits.
        QVERIFY(jet::CompareText("~", "0") < 0 && jet::CompareText("9", "a") < 0
            && jet::CompareText(" ", "!") < 0);
    }

    // The order of pairs where a shortcut could go wrong: a shared prefix that ends inside a
    // character, case, blanks, punctuation, digits, accents, Windows-1252 bytes (malformed
    // UTF-8, each standing for itself) and whole UTF-8 characters.
    void collationOfTrickyPairs_data()
    {
        // Byte arrays, not QString, because several rows hold malformed UTF-8 that a conversion to
        // QString would replace.
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("order"); // the sign of CompareText(a, b)
        // The parameter types turn the literals into QByteArray. Streaming a bare literal into a
        // row would store a QString, which doesn't match the column.
        const auto row = [](const char* name, const QByteArray& a, const QByteArray& b, int order) {
            QTest::newRow(name) << a << b << order;
        };
        row("equal", "Airline 05000", "Airline 05000", 0);
        row("case only", "airline 05000", "AIRLINE 05000", 0);
        row("case after a long prefix", "Airline 05000 of the North x", "Airline 05000 of the North X", 0);
        row("digit after the prefix", "Airline 05000", "Airline 04999", 1);
        row("prefix of the other", "Airline", "Airline 0", -1);
        row("empty", "", "a", -1);
        row("blank before punctuation", "a b", "a-b", -1);
        row("punctuation before digits", "a~", "a0", -1);
        row("digits before letters", "a9", "aa", -1);
        row("tab is a blank", "a\tb", "a!b", -1);
        // DEL has a higher byte value than the exclamation mark but sorts before it, as a blank.
        row("del is a blank", "a\x7F", "a!", -1);
        row("case, then a later difference", "ABC d", "abc c", 1);
        row("e before e acute", "e", "\xC3\xA9", -1);
        row("e acute before f", "\xC3\xA9", "f", -1);
        row("E acute is e acute", "\xC3\x89lise", "\xC3\xA9LISE", 0);
        row("e grave before e acute", "Lef\xC3\xA8vre", "Lef\xC3\xA9vre", -1);
        row("shared lead, other second byte", "x\xC3\xA8", "x\xC3\xA9", -1);
        // The bytes agree through C3, but on the left C3 begins é while on the right it stands
        // alone, as the letter à with a tilde in Windows-1252. That one sorts under a, so the left
        // text is greater. Going on from the first differing byte would compare the wrong units.
        row("a whole character against its lead alone", "x\xC3\xA9", "x\xC3!", 1);
        row("a lead alone against a whole character", "x\xC3!", "x\xC3\xA9z", -1);
        row("cut at the end", "x\xC3", "x\xC3\xA9", -1);
        row("three bytes against its first two", "x\xE2\x82\xAC", "x\xE2\x82", 1);
        row("three bytes, the last differs", "x\xE2\x82\xAC", "x\xE2\x82\xAD", -1);
        row("a stray continuation byte", "x\x80", "x\xC3\xA9", -1);
        row("two stray continuation bytes", "\x80\x81", "\x80\x82", -1);
        row("windows-1252 e acute after letters", "caf\xE9", "cafe", 1);
        // Both sides are é, once as the single byte E9 and once as two bytes, so texts of
        // different lengths compare equal.
        row("windows-1252 byte against UTF-8 of it", "caf\xE9", "caf\xC3\xA9", 0);
        row("windows-1252 a diaeresis is a letter", "\xE4", "z", -1);
        row("beyond Latin-1 after every Latin letter", "\xC5\xBC", "\xC3\xBF", 1);
        // The literal is split because b is a hex digit and would otherwise be taken into the
        // escape before it.
        row("nbsp is a blank", "a\xC2\xA0" "b", "a!b", -1);
        row("multiplication sign is punctuation", "\xC3\x97", "0", -1);
        row("sharp s", "\xC3\x9F", "t", -1);
        row("long equal prefix, then case", QByteArray(100, 'q') + "A", QByteArray(100, 'q') + "a", 0);
        row("long equal prefix, then digits", QByteArray(100, 'q') + "1", QByteArray(100, 'q') + "2", -1);
        row("case over sixteen bytes, then a digit", "ABCDEFGHIJKLmnop1", "abcdefghijklMNOP2", -1);
        row("case over eight bytes, then equal", "ZZZZZZZZaaaa", "zzzzzzzzAAAA", 0);
        // The at sign (0x40) and the grave accent (0x60) differ in the same bit as a capital and
        // its small letter. Eight of them fill a word, so case folding by the word must check that
        // the bytes are letters.
        row("at signs are not grave accents", "@@@@@@@@x", "````````x", -1);
        row("brackets are not braces", "[[[[[[[[x", "{{{{{{{{x", -1);
        row("eight ASCII, then a letter past ASCII", "ABCDEFGH\xC3\xA9", "abcdefgh\xC3\x89", 0);
        // The ninth byte, C3, is equal on both sides and the tenth differs, so the comparison must
        // step back to the start of the character.
        row("eight bytes equal, the ninth inside a character",
            "12345678\xC3\xA8", "12345678\xC3\xA9", -1);
        row("nine bytes, the last word overlapping", "Airline 0", "Airline 1", -1);
        // In thirteen bytes, a last word of eight starts at byte 5 and covers three bytes already
        // compared.
        row("thirteen bytes, case in the overlap", "AIRLINE 05000", "airline 05000", 0);
        row("case in the overlap, then a digit", "AIRLINE 05000", "airline 05001", -1);
        row("case first, a digit in the overlap", "Smith, Jo Ann 123", "smith, jo ann 5000", -1);
        row("the shorter text's last word", "smith, jo ann", "SMITH, JO ANNE", -1);
        row("an accent before the overlapping word", "\xC3\xA9" "abcdefgH1", "\xC3\xA9" "abcdefgh2", -1);
        row("an accent inside the overlapping word", "abcdefgh\xC3\xA9Z", "ABCDEFGH\xC3\x89z", 0);
        row("seven bytes, case then a digit", "ABCDEF1", "abcdef2", -1);
        row("a letter against a digit past case", "AbCdEfGhIj", "aBcDeFgH1j", 1);
        // The first eight bytes and the ninth are equal; the leftover byte alone makes the second
        // text greater.
        row("a stray continuation byte past eight", "12345678x", "12345678x\x80", -1);
    }
    void collationOfTrickyPairs()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, order);
        // Just the sign of the result is part of the contract checked here: 5 becomes 1 and -3
        // becomes -1.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        QCOMPARE(sign(jet::CompareText(a.toStdString(), b.toStdString())), order);
        // The swapped call matters as well, since a shortcut may depend on which of the two texts
        // is the shorter.
        QCOMPARE(sign(jet::CompareText(b.toStdString(), a.toStdString())), -order);
    }

    // Texts of random tricky bytes that share random prefixes order as their characters do,
    // each character compared alone (a byte that is no continuation byte begins one; a lead
    // takes its continuation bytes when they are all there).
    void collationIsCharacterByCharacter()
    {
        // Pieces can combine when joined: C3 followed by A9 forms é, while C3 followed by a letter
        // stays a lone byte. This puts whole and broken characters at many offsets.
        static const char* const kPieces[] = { "a", "A", "b", " ", "!", "~", "0", "9", "\xC3\xA9",
            "\xC3\x89", "\xC3\xA8", "\xC3", "\xA9", "\x80", "\xE2\x82\xAC", "\xE2\x82", "\xFF",
            "\xE9", "\xC5\xBC", "\xF0\x9F\x98\x80", "\t", "\x7F", "Smith, Jo", "SMITH, JO", "@[`{",
            "Z" };
        // The reference split, kept simple so that it can be checked by reading. E2 82 followed by
        // a gives three characters, because the lead lacks its third byte and each byte then
        // stands alone.
        const auto characters = [](const std::string& s) {
            std::vector<std::string> out;
            for (size_t i = 0; i < s.size();) {
                const auto b0 = static_cast<unsigned char>(s[i]);
                size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
                // Checked before the loop below reads ahead, which would otherwise run past the
                // end of the text.
                if (i + len > s.size())
                    len = 1;
                // Setting len to 1 also ends the loop.
                for (size_t k = 1; k < len; ++k)
                    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                        len = 1;
                out.push_back(s.substr(i, len));
                i += len;
            }
            return out;
        };
        // The first unequal character decides. Its result is returned as it is and later compared
        // with a sign, so CompareText must give exactly -1, 0 or 1 for single characters.
        const auto byCharacters = [&](const std::string& a, const std::string& b) {
            const auto ca = characters(a), cb = characters(b);
            for (size_t k = 0; k < ca.size() && k < cb.size(); ++k)
                if (const int c = jet::CompareText(ca[k], cb[k]); c != 0)
                    return c;
            // Counts characters, not bytes: é takes one byte in Windows-1252 and two in UTF-8 but
            // is one character in both.
            return (ca.size() > cb.size()) - (ca.size() < cb.size());
        };
        // A fixed seed and plain remainders give the same texts on any platform, so a failure can
        // be repeated.
        std::mt19937 random(20261217);
        // Joins 0 to most - 1 pieces, so text(4) adds at most three and may add nothing.
        const auto text = [&](int most) {
            std::string s;
            for (int n = int(random() % unsigned(most)); n > 0; --n)
                s += kPieces[random() % std::size(kPieces)];
            return s;
        };
        // Then the same with letters of both in random case: the prefix no longer the same
        // bytes, the case read eight bytes at a time.
        const auto recased = [&](std::string s) {
            // Flipping bit 0x20 swaps the case of an ASCII letter: A is 0x41 and a is 0x61. The
            // cast is needed because isalpha is undefined for negative char values.
            for (char& c : s)
                if (std::isalpha(static_cast<unsigned char>(c)) && random() % 2)
                    c = char(c ^ 0x20);
            return s;
        };
        for (int round = 0; round < 40000; ++round) {
            const std::string prefix = text(12);
            std::string a = prefix + text(4), b = prefix + text(4);
            // The first half keeps the shared prefix identical byte for byte. In the second half
            // each text is recased on its own, so the prefixes agree up to case.
            if (round >= 20000)
                a = recased(a), b = recased(b);
            const int got = jet::CompareText(a, b), want = byCharacters(a, b);
            // The texts are reported in hex because many of their bytes can't be printed.
            if ((got > 0) - (got < 0) != want)
                QFAIL(qPrintable(QString("%1 against %2: %3, characters %4")
                                     .arg(QString::fromLatin1(QByteArray::fromStdString(a).toHex()),
                                         QString::fromLatin1(QByteArray::fromStdString(b).toHex()))
                                     .arg(got)
                                     .arg(want)));
        }
    }

    void like_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("star") << "abcdef"
                              << "ab*" << true;
        QTest::newRow("percent inside") << "Suite 5, Main St"
                                        << "%main%" << true;
        // Both signs stand for exactly one character, so the pattern needs three and the next row,
        // with two, fails.
        QTest::newRow("question and underscore") << "abc"
                                                 << "a?_" << true;
        QTest::newRow("too short") << "ab"
                                   << "a?_" << false;
        // The exclamation mark negates a class: 1 is not within a-z and so matches.
        QTest::newRow("class") << "b1"
                               << "[a-c][!a-z]" << true;
        QTest::newRow("class refuses") << "d1"
                                       << "[a-c]1" << false;
        QTest::newRow("bracketed star is literal") << "a*"
                                                   << "a[*]" << true;
        // In this matcher # stands for itself and not for any digit.
        QTest::newRow("hash is literal") << "#5"
                                         << "#5" << true;
        // No b is in the value, so a matcher that tries each way to place the stars would take
        // practically forever to say no.
        QTest::newRow("many stars stay fast")
            << std::string(2000, 'a').c_str() << "*a*a*a*a*a*a*a*a*b" << false;
        QTest::newRow("empty against empty") << ""
                                             << "" << true;
        QTest::newRow("star alone, empty value") << ""
                                                 << "*" << true;
        QTest::newRow("nothing left for the pattern") << ""
                                                      << "?" << false;
        QTest::newRow("value left over") << "ab"
                                         << "a" << false;
        QTest::newRow("star after the last") << "abc"
                                             << "a**" << true;
        // The question mark takes the whole é, not one of its two UTF-8 bytes.
        QTest::newRow("accent is its own letter") << "café"
                                                  << "caf?" << true;
        // Matching ignores case but not accents.
        QTest::newRow("accent against plain") << "café"
                                              << "cafe" << false;
        QTest::newRow("unclosed bracket is literal") << "a[b"
                                                     << "a[b" << true;
        // Past one word of 64 pattern positions, and across its edge.
        const QString seventy = QString(70, QLatin1Char('x'));
        QTest::newRow("long pattern") << seventy + "y"
                                      << "*" + seventy + "[w-z]" << true;
        // The pattern needs 72 characters and the value has 71.
        QTest::newRow("long pattern refuses") << seventy + "y" << seventy + "?y" << false;
        // The star is the 64th element of the pattern, the last one in the first word, and the
        // letters after it fall in the next word.
        QTest::newRow("star across the word edge")
            << QString(63, QLatin1Char('a')) + "bbb" + QString(10, QLatin1Char('c'))
            << QString(63, QLatin1Char('a')) + "*" + QString(10, QLatin1Char('c')) << true;
        QTest::newRow("long pattern against long text stays fast")
            << QString(200000, QLatin1Char('a')) << "*" + QString(3000, QLatin1Char('a')) + "b*"
            << false;
    }
    void like()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(jet::Like(value.toStdString(), pattern.toStdString()), match);
        // The same pattern object is matched twice to show that a match leaves nothing behind in
        // it.
        jet::LikePattern once(pattern.toStdString());
        for (int i = 0; i < 2; ++i) // a pattern read once matches again the same
            QCOMPARE(once.matches(value.toStdString()), std::optional<bool>(match));
    }

    // A long match stops when asked to.
    void likeStops()
    {
        // The value is this long so that the match is still running when the stop is asked for the
        // fourth time.
        const std::string value(1000000, 'a');
        int asked = 0;
        // The count is raised before it is compared, so the answers are no three times and then
        // yes.
        const jet::StopCheck stop { [](void* n) { return ++*static_cast<int*>(n) > 3; }, &asked };
        // A stopped match has no result, which is different from false, a value that doesn't
        // match.
        QCOMPARE(jet::Like(value, "*" + std::string(100, 'a') + "b", stop), std::nullopt);
        // Exactly four questions: the match gives up at the first yes and doesn't ask again.
        QCOMPARE(asked, 4);
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
TAVELLE_TEST_MAIN(TestJetFunctions)
#include "tst_jetfunctions.moc"
