#pragma once
// Numbers read and written as Jet does, and its Format patterns.
#include <optional>
#include <string>
#include <string_view>

namespace jet {

// A text that is wholly a number (blanks around it allowed); nothing otherwise.
std::optional<double> ParseNumber(std::string_view text);
// The leading number of a text, blanks skipped, 0 when there is none.
double Val(std::string_view text);
// Halves to even at the given number of decimals.
double RoundHalfEven(double v, int places);

// Format(value, pattern): date patterns ("MM/DD/YYYY", "h:nn AM/PM"), number patterns
// ("#.00", "#,##0.00", "0%"), the named formats; the value's own text when the pattern
// does not fit it.
std::string FormatValue(const std::string& text, std::optional<double> number,
    std::optional<double> date, std::string_view pattern);

} // namespace jet
