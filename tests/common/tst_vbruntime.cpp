/*
 * Checks the number, text, rounding, format and string functions of the vb namespace against
 * tables of inputs and expected results. Qt Test pairs each slot with the slot of the same name
 * ending in _data: the second fills the rows, and the first then runs once per row and fetches its
 * columns by name. Column names and types in the two must therefore agree. The slots share no
 * state, so a row can be added or removed without touching the others. Doubles are compared with
 * QCOMPARE, which allows a tiny relative difference, while texts must match exactly.
 */
#include "testenv.h"
#include "vbruntime.h"

#include <cmath>

using OptInt = std::optional<int>;
// Test columns are stored through Qt's metatype system, so the optional int is declared to it for
// addColumn and QFETCH in the cint test.
Q_DECLARE_METATYPE(OptInt)

class TestVbRuntime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Val reads as much of the front of the text as forms a number and drops the rest, so no row
    // here is an error. That is the difference from IsNumeric, which judges the whole text.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading blank, trailing letters") << " 7.5x" << 7.5;
        // The comma ends the number here, giving 1, while IsNumeric and CDbl take it as a
        // thousands separator.
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        // Four hex digits are read as a signed 16-bit value: FFFF is 65535, and 65535 - 65536 =
        // -1. The next row needs a fifth digit and stays positive at 65536.
        QTest::newRow("hex 16-bit is signed") << "&HFFFF" << -1.0;
        QTest::newRow("hex beyond 16 bits") << "&H10000" << 65536.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // Blank, tab and line feed are passed over, so the digits on either side join to 1234. A
        // carriage return is not among them and ends the number, as the last row shows.
        QTest::newRow("blanks inside skipped") << "1 2\t3\n4" << 1234.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("negative fraction") << "-.5" << -0.5;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("D exponent") << "2D2" << 200.0;
        // The letter counts as an exponent when digits follow it; here it is dropped and the 4
        // before it is kept.
        QTest::newRow("exponent without digits") << "4e" << 4.0;
        QTest::newRow("carriage return stops") << "5\r6" << 5.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(vb::Val(text), value);
    }

    // The whole text must be one number, blanks around it aside. The value column is checked
    // through CDbl, so the two functions have to accept the same spellings.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << true << 12.5;
        QTest::newRow("blanks around") << "  12 " << true << 12.0;
        QTest::newRow("thousands") << "1,000" << true << 1000.0;
        QTest::newRow("currency") << "$5.25" << true << 5.25;
        QTest::newRow("leading sign") << "-3" << true << -3.0;
        QTest::newRow("trailing sign") << "3-" << true << -3.0;
        // Parentheses mean a negative amount, as in bookkeeping: (4) is -4. Both must be there,
        // see the open parenthesis below.
        QTest::newRow("parentheses") << "(4)" << true << -4.0;
        QTest::newRow("exponent") << "1E3" << true << 1000.0;
        QTest::newRow("hex") << "&H10" << true << 16.0;
        QTest::newRow("point only fraction") << ".5" << true << 0.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << " " << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("trailing letters") << "12a" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("open parenthesis") << "(4" << false << 0.0;
        // A minus may stand before or after the digits but not between them. The formatText row
        // with this same text depends on that refusal to get it back unchanged.
        QTest::newRow("phone with hyphens") << "555-123-4567" << false << 0.0;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        QCOMPARE(vb::IsNumeric(text), numeric);
        // CDbl returns an optional, which may be dereferenced when it holds a value. For refused
        // texts the 0.0 in the table is a filler that is never compared.
        if (numeric)
            QCOMPARE(*vb::CDbl(text), value);
    }

    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A result outside -32768 to
    // 32767 is an empty optional, not a clipped or wrapped number.
    void cint_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<OptInt>("result");
        QTest::newRow("2.5 to even") << 2.5 << OptInt(2);
        QTest::newRow("3.5 to even") << 3.5 << OptInt(4);
        QTest::newRow("-2.5 to even") << -2.5 << OptInt(-2);
        QTest::newRow("above half") << 2.51 << OptInt(3);
        QTest::newRow("upper bound") << 32767.0 << OptInt(32767);
        QTest::newRow("lower bound") << -32768.0 << OptInt(-32768);
        // The input is less than one above the bound, but it rounds to 32768. The range has to be
        // judged on the rounded value.
        QTest::newRow("overflow") << 32767.5 << OptInt();
        QTest::newRow("underflow") << -32769.0 << OptInt();
        // Comparisons with NaN are false, so a range check that looks for too small or too large
        // would let it through.
        QTest::newRow("nan") << std::nan("") << OptInt();
    }
    void cint()
    {
        QFETCH(double, value);
        QFETCH(OptInt, result);
        QCOMPARE(vb::CInt(value), result);
    }

    // CLng has the 32-bit range: 2147483647 fits and one more gives an empty optional.
    void clng()
    {
        QCOMPARE(vb::CLng(2147483647.0), std::optional<qint32>(2147483647));
        QCOMPARE(vb::CLng(2147483648.0), std::optional<qint32>());
        // The comma is dropped as a separator, then 1234.5 goes to the even 1234; rounding halves
        // away from zero would give 1235.
        QCOMPARE(vb::CLng(QStringLiteral("1,234.5")), std::optional<qint32>(1234));
        // Text that is no number gives an empty optional, where Val would give 0.
        QCOMPARE(vb::CInt(QStringLiteral("abc")), OptInt());
    }

    // The two columns differ when the value is a half as written and the digit before it is even:
    // 0.125 gives 0.12 to even and 0.13 away from zero. With an odd digit both go the same way.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("even");
        QTest::addColumn<double>("away");
        QTest::newRow("half, whole") << 2.5 << 0 << 2.0 << 3.0;
        QTest::newRow("negative half") << -2.5 << 0 << -2.0 << -3.0;
        QTest::newRow("cents half") << 0.125 << 2 << 0.12 << 0.13;
        // 2.675 is 2.67499999... in binary; money rounds the written value.
        QTest::newRow("binary neighbour") << 2.675 << 2 << 2.68 << 2.68;
        // In binary this is slightly below 1.005, so rounding the stored value would give 1.00 in
        // both columns. Treated as the written half, it gives 1.01 away from zero.
        QTest::newRow("1.005") << 1.005 << 2 << 1.0 << 1.01;
        // Guards against rounding in steps: 1.2349 to 1.235 and then to 1.24 would be wrong.
        QTest::newRow("not a half") << 1.2349 << 2 << 1.23 << 1.23;
        // The half lies between 9.99 and 10.00. The 9 is odd, so even rounding goes up too, and
        // the carry runs through to the whole part.
        QTest::newRow("carry") << 9.995 << 2 << 10.0 << 10.0;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, even);
        QFETCH(double, away);
        QCOMPARE(vb::RoundHalfEven(value, decimals), even);
        QCOMPARE(vb::RoundHalfAway(value, decimals), away);
    }

    // A double is written with at most 15 significant digits. The sum 0.1 + 0.2 is
    // 0.30000000000000004 in binary, and the cut at 15 digits brings back 0.3.
    void cstr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("binary sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative half") << -0.5 << "-0.5";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero equals zero but keeps its sign bit, which must not show up as a minus.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // This whole number would need 17 digits, so it switches to the exponent form, with a sign
        // and at least two exponent digits.
        QTest::newRow("large") << 1e16 << "1E+16";
        QTest::newRow("large with digits") << 1.25e20 << "1.25E+20";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("very small") << 1.5e-7 << "1.5E-07";
    }
    void cstr()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(vb::CStr(value), text);
    }

    // A Single keeps 7 digits: its widened binary tail never reaches the text.
    void cstrSingle_data()
    {
        // The column is float, not double, so the value reaches CStrSingle with the precision of a
        // Single.
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1f << "0.1";
        QTest::newRow("third") << 1.0f / 3 << "0.3333333";
        QTest::newRow("hours") << 210.0f / 60 << "3.5";
        // 100 / 60 has no exact binary form, so the product may be off in its last bits. Seven
        // digits hide that and leave 142.5.
        QTest::newRow("rate times hours") << 85.5f * (100.0f / 60) << "142.5";
        QTest::newRow("7 digits") << 1234567.0f << "1234567";
        // Eight digits are one too many: 12345678 is rounded to 1.234568 and moves to the exponent
        // form, while the seven digits above stay plain.
        QTest::newRow("8 digits") << 12345678.0f << "1.234568E+07";
        QTest::newRow("negative") << -22.0f << "-22";
        QTest::newRow("small") << 0.00001f << "1E-05";
    }
    void cstrSingle()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(vb::CStrSingle(value), text);
    }

    // In a pattern 0 prints a digit in any case and # prints one when the number has it. That is
    // why zero is .00 with #.00 but 0.00 with #0.00.
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("half below one") << 0.5 << "#.00"
                                        << ".50";
        QTest::newRow("zero, optional whole") << 0.0 << "#.00"
                                              << ".00";
        QTest::newRow("zero, required whole") << 0.0 << "#0.00"
                                              << "0.00";
        // The pattern sets the fewest whole digits, not the most; digits to the left of it are
        // kept.
        QTest::newRow("whole digits beyond pattern") << 1234.5 << "#.00"
                                                     << "1234.50";
        QTest::newRow("halves away") << 0.125 << "#.00"
                                     << ".13";
        QTest::newRow("negative halves away") << -2.345 << "0.00"
                                              << "-2.35";
        // The sign is decided after rounding: -0.001 becomes 0.00, and a minus before it would be
        // wrong.
        QTest::newRow("tiny negative is zero") << -0.001 << "0.00"
                                               << "0.00";
        QTest::newRow("0.00") << 12.5 << "0.00"
                              << "12.50";
        QTest::newRow("optional decimals") << 2.5 << "#.##"
                                           << "2.5";
        // The point is a fixed part of the pattern and stays even when no decimal follows it.
        QTest::newRow("optional decimals, whole") << 5.0 << "#.##"
                                                  << "5.";
        QTest::newRow("three decimals") << 7.0 << "#.000"
                                        << "7.000";
        QTest::newRow("one decimal") << 0.5 << "0.0"
                                     << "0.5";
        QTest::newRow("whole rounds away") << 2.5 << "0"
                                           << "3";
        QTest::newRow("two digits") << 5.0 << "00"
                                    << "05";
        // Digits fill the places from the right, and the hyphens stay where the pattern has them.
        QTest::newRow("phone") << 5551234567.0 << "###-###-####"
                               << "555-123-4567";
        // The eleventh digit has no place of its own and goes in front of the first group: 1555.
        QTest::newRow("phone, extra digit in front") << 15551234567.0 << "###-###-####"
                                                     << "1555-123-4567";
        // Seven digits fill the last two groups. The first group prints nothing, but its hyphen
        // remains.
        QTest::newRow("phone, short") << 1234567.0 << "###-###-####"
                                      << "-123-4567";
        QTest::newRow("no pattern") << 0.1 + 0.2 << ""
                                    << "0.3";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(vb::Format(value, pattern), text);
    }

    // Text is converted first if it can be: to a number for a number pattern, to a date or time
    // for a date pattern. Text that cannot be converted comes back as it was.
    void formatText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("numeric text") << "12.5"
                                      << "#.00"
                                      << "12.50";
        QTest::newRow("not a number stays") << "abc"
                                            << "#.00"
                                            << "abc";
        QTest::newRow("empty stays") << ""
                                     << "#.##"
                                     << "";
        QTest::newRow("typed phone with hyphens stays") << "555-123-4567"
                                                        << "###-###-####"
                                                        << "555-123-4567";
        // The month comes first in such a text, so 3/7 is 7 March and not 3 July.
        QTest::newRow("date text") << "3/7/2016"
                                   << "DD-MMM-YY"
                                   << "07-Mar-16";
        // The 30 inside does not make this a date; the text as a whole has to be one.
        QTest::newRow("term text stays") << "Net 30"
                                         << "DD-MMM-YY"
                                         << "Net 30";
        QTest::newRow("iso date") << "2024-03-15"
                                  << "MM/DD/YYYY"
                                  << "03/15/2024";
        QTest::newRow("time text") << "9:05"
                                   << "hh:mm"
                                   << "09:05";
    }
    void formatText()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(vb::Format(value, pattern), text);
    }

    // The rows format one moment, Monday 7 March 2016 at 14:05:09. Month 03 and minute 05 differ,
    // so a mix-up of the two meanings of mm shows in the text.
    void formatDate_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "03/07/2016";
        QTest::newRow("lower case") << "mm/dd/yyyy"
                                    << "03/07/2016";
        QTest::newRow("date number") << "YYYYMMDD"
                                     << "20160307";
        QTest::newRow("month name") << "DD-MMM-YY"
                                    << "07-Mar-16";
        // Straight after the hours mm means minutes, so this gives 05 and not the month 03. The
        // next row shows that case makes no difference.
        QTest::newRow("minutes after hours") << "hh:mm"
                                             << "14:05";
        QTest::newRow("upper-case minutes") << "HH:MM"
                                            << "14:05";
        // AM/PM turns the hour to the twelve-hour clock, 14 to 2, and nn gives minutes.
        QTest::newRow("twelve-hour") << "h:nn AM/PM"
                                     << "2:05 PM";
        QTest::newRow("long names") << "dddd d mmmm"
                                    << "Monday 7 March";
        QTest::newRow("quoted literal") << "\"at\" h"
                                        << "at 14";
    }
    void formatDate()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(vb::Format(QDateTime(QDate(2016, 3, 7), QTime(14, 5, 9)), pattern), text);
    }

    // The calls run while the table is built, so the got column already holds their results and
    // strings() has just to compare. Positions count from 1: Mid of abcdef from 2 with length 3 is
    // bcd.
    void strings_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // Trim removes blanks, not white space in general, so the tab stays although a blank
        // behind it goes.
        QTest::newRow("Trim keeps tabs") << vb::Trim("  a\t ") << "a\t";
        QTest::newRow("LTrim") << vb::LTrim("  a ") << "a ";
        QTest::newRow("RTrim") << vb::RTrim("  a ") << "  a";
        QTest::newRow("Left beyond") << vb::Left("abc", 5) << "abc";
        QTest::newRow("Left negative") << vb::Left("abc", -1) << "";
        QTest::newRow("Right") << vb::Right("abc", 2) << "bc";
        QTest::newRow("Mid past end") << vb::Mid("abc", 5) << "";
        QTest::newRow("Mid from 2") << vb::Mid("abc", 2) << "bc";
        QTest::newRow("Mid with length") << vb::Mid("abcdef", 2, 3) << "bcd";
        QTest::newRow("Mid length beyond") << vb::Mid("abc", 3, 10) << "c";
        QTest::newRow("Replace") << vb::Replace("a'b'c", "'", "''") << "a''b''c";
        QTest::newRow("Replace empty find") << vb::Replace("abc", "", "x") << "abc";
        QTest::newRow("Space") << vb::Space(3) << "   ";
        QTest::newRow("String") << vb::String(2, u'*') << "**";
        QTest::newRow("UCase") << vb::UCase("aBc") << "ABC";
        // Code 128 is the euro sign in the Windows code page 1252; taking the code as Unicode
        // would give a control character.
        QTest::newRow("Chr euro") << vb::Chr(128) << QString(QChar(0x20AC));
    }
    void strings()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // The position counts from 1 at the beginning of the text, not from start: searching abcabc
    // from 4 finds c at 6, not 3. 0 means not found.
    void instr_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("position");
        QTest::newRow("found") << 1 << "abcabc"
                               << "c" << 3;
        QTest::newRow("from start") << 4 << "abcabc"
                                    << "c" << 6;
        QTest::newRow("absent") << 1 << "abc"
                                << "x" << 0;
        QTest::newRow("empty find") << 2 << "abc"
                                    << "" << 2;
        QTest::newRow("empty text") << 1 << ""
                                    << "a" << 0;
        QTest::newRow("start past end") << 9 << "abc"
                                        << "a" << 0;
    }
    void instr()
    {
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, position);
        QCOMPARE(vb::InStr(start, text, find), position);
    }
};

// The class with Q_OBJECT stands in this source file, so its moc output is included after it;
// without that the link fails.
TAVELLE_TEST_MAIN(TestVbRuntime)
#include "tst_vbruntime.moc"
