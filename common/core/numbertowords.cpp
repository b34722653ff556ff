/*
 * Spells an amount by rounding it to whole cents first and working in integers from there. The
 * whole part is cut into groups of three digits from the right; Hundreds words each one, and it
 * goes with its scale in front of the words so far. The last two digits stay figures.
 */
#include "numbertowords.h"

#include "money.h"
#include "vbruntime.h"

#include <cmath>

namespace numbertowords {

namespace {

const char* const kUnits[] = { "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven",
    "Eight", "Nine", "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen",
    "Seventeen", "Eighteen", "Nineteen" };
const char* const kTens[]
    = { "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety" };
// Each step is a thousand times the one before; the list ends below a trillion.
const char* const kScales[] = { "", " Thousand", " Million", " Billion" };

// 1 .. 999.
QString Hundreds(int n)
{
    QString words;
    if (n >= 100) {
        words = QLatin1String(kUnits[n / 100]) + QLatin1String(" Hundred");
        n %= 100;
        if (n == 0)
            return words;
        words += QLatin1Char(' ');
    }
    if (n < 20)
        return words + QLatin1String(kUnits[n]);
    words += QLatin1String(kTens[n / 10]);
    if (n % 10)
        words += QLatin1Char('-') + QLatin1String(kUnits[n % 10]);
    return words;
}

} // namespace

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount))
        return {};
    // Below a trillion the cents are a whole number that a double holds exactly.
    if (std::fabs(amount) >= 1e13)
        return {};
    const long long cents = money::Cents(std::fabs(amount));
    // Tested again after rounding: 999999999999.995 may round up to a trillion, whose fifth group
    // would index past kScales.
    if (cents >= 100000000000000LL)
        return {};
    long long whole = cents / 100;

    QString words;
    if (whole == 0)
        words = QLatin1String(kUnits[0]);
    // 1000234 gives group 234, then 0, skipped so that no stray " Thousand" appears, then 1: "One
    // Million Two Hundred Thirty-Four".
    for (int scale = 0; whole > 0; ++scale, whole /= 1000) {
        const int group = static_cast<int>(whole % 1000);
        if (group == 0)
            continue;
        const QString part = Hundreds(group) + QLatin1String(kScales[scale]);
        words = words.isEmpty() ? part : part + QLatin1Char(' ') + words;
    }
    // An amount that rounds to no cents, such as -0.004, reads "Zero and 00" without a sign.
    if (amount < 0 && cents > 0)
        words.prepend(QLatin1String("Minus "));
    return words + QStringLiteral(" and ")
        + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace numbertowords
