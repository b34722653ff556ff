#pragma once
// Jet date serials: days since 30 December 1899, the fraction the time of day.
#include <optional>
#include <string>
#include <string_view>

namespace jet {

struct CivilTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

double SerialOf(int year, int month, int day);
// Month and day out of range carry into the next or previous year or month.
double SerialOfNormalized(int year, int month, int day);
// Any number may be formatted as a date: one outside Jet's years 100 to 9999 is held to the
// nearer end (NaN to 0), as its day count would overflow the calendar arithmetic.
double HeldSerial(double serial);
CivilTime CivilOf(double serial);
int DaysInMonth(int year, int month);

// A date or time text as Jet reads it: m/d/yyyy (month first), m/d/yy, yyyy-mm-dd,
// each with an optional time h:mm[:ss] [AM|PM], or a time alone.
std::optional<double> ParseDate(std::string_view text);

} // namespace jet
