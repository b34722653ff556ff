#pragma once
// The amount of a cheque spelt out, as the cheque's words line prints it: the whole part in
// words and the cents as two figures, "One Thousand Two Hundred Thirty-Four and 56", which
// the "/100" printed after it completes.
#include <QString>

namespace numbertowords {

// The amount rounded to the cent as vb::Format rounds it (halves away from zero, on the
// decimal form), so the words agree with the figures written by "#.00"; a negative amount
// begins with "Minus ". Empty for a trillion or more, or for what is not a number.
QString AmountInWords(double amount);

} // namespace numbertowords
