#pragma once
// The VB runtime behaviour that the business rules lean on, written once: number reading,
// conversions with VB's rounding, Format patterns and the 1-based string functions.
// Numbers are read and written with "." as the decimal point whatever the user's locale,
// so that stored texts and SQL stay the same on every machine.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace vb {

// --- Numbers ---

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they
// stand; reads a sign, digits, one ".", an exponent (E or D), or a "&H"/"&O" literal, and
// stops at the first other character. No number gives 0.
double Val(QStringView text);
// The whole text as a number, as CDbl reads it: surrounding blanks, a sign (leading or
// trailing), parentheses for a negative, a currency symbol, thousands separators, a decimal
// point, an exponent, "&H"/"&O" literals. Empty when the text is not a number.
std::optional<double> CDbl(QStringView text);
// CDbl succeeds.
bool IsNumeric(QStringView text);

// Halves to even, as VB converts; empty outside -32768..32767.
std::optional<int> CInt(double value);
std::optional<int> CInt(QStringView text);
// Halves to even; empty outside the 32-bit range.
std::optional<qint32> CLng(double value);
std::optional<qint32> CLng(QStringView text);

// Both round on the decimal form of the number (15 significant digits), so that 2.675
// rounds as written rather than as its binary neighbour.
double RoundHalfEven(double value, int decimals = 0); // VB's Round and CInt rule
double RoundHalfAway(double value, int decimals = 0); // VB's Format rule: 0.125 -> 0.13

// A Double as VB writes it: up to 15 significant digits, no trailing zeros, an exponent
// ("1E+16", "1.5E-07") outside 1E-4 .. 1E15.
QString CStr(double value);
// A Single as VB writes it: up to 7 significant digits, an exponent ("1E+07") outside
// 1E-4 .. 1E7. A Single widened to Double would show its binary tail (0.1 as
// 0.100000001490116), so Single columns and figures are written with this.
QString CStrSingle(float value);

// Number patterns: "0" a digit, "#" an optional digit, "." the decimal point, anything else
// a literal; digits beyond the pattern stand in front; rounds halves away from zero.
// Format(0.5, "#.00") = ".50", Format(5, "#.##") = "5.", Format(5551234567, "###-###-####")
// = "555-123-4567". An empty pattern gives CStr.
QString Format(double value, QStringView pattern);
// Date patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), n nn,
// yy yyyy, h hh, s ss, AM/PM, am/pm, A/P; letters in either case.
QString Format(const QDateTime& when, QStringView pattern);
QString Format(const QDate& date, QStringView pattern);
// A text is formatted as the number or the date it holds (month/day/year, or year-month-day);
// any other text comes back unchanged.
QString Format(const QString& value, QStringView pattern);

// --- Strings (positions count from 1; lengths and positions out of range are clamped) ---

QString Trim(const QString& text); // blanks only, as VB: tabs and line ends stay
QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString UCase(const QString& text);
QString LCase(const QString& text);
QString Left(const QString& text, int length);
QString Right(const QString& text, int length);
QString Mid(const QString& text, int start);
QString Mid(const QString& text, int start, int length);
int Len(const QString& text);
// Position of find in text from start, 0 when absent; an empty find gives start.
int InStr(const QString& text, const QString& find, Qt::CaseSensitivity cs = Qt::CaseSensitive);
int InStr(int start, const QString& text, const QString& find,
    Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Every occurrence replaced; an empty find leaves the text as it is.
QString Replace(const QString& text, const QString& find, const QString& replacement);
QString Space(int count);
QString String(int count, QChar ch);
// Character codes in Windows-1252, as the system counts them.
QString Chr(int code);
int Asc(const QString& text);

} // namespace vb
