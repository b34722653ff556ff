#pragma once
// Money, every conversion and rounding of an amount in one place. The business rules round
// an amount once, to whole cents, halves away from zero on its decimal form (15 significant
// digits): 1.005 is 101 cents and 8.325 is 833, the figures that "#.00" shows. Amounts that
// are added, compared or spread are carried in cents, so no binary residue reaches a
// stored figure. The card processor's stand-in keeps its own conversion: it plays an outside
// service.
#include <QString>
#include <QStringView>
#include <optional>

namespace money {

// Whole cents of an amount; halves away from zero.
qint64 Cents(double amount);
// Whole cents of a text: its leading number as the amount boxes read it (vb::Val: blanks
// skipped, "." the point, 0 when it does not begin with a number).
qint64 CentsOf(QStringView text);
// The amount of whole cents.
double Amount(qint64 cents);
// The plain amount the service sends ("82.58", "-5", "0.5": digits before the point, at most
// two after it), text or UTF-8, read straight into cents; none for any other text, which
// CentsOf reads to the same cents, and for a negative zero, whose sign a shown text keeps.
template <typename Unit> std::optional<qint64> PlainCents(const Unit* text, qsizetype n)
{
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == '-';
    if (negative)
        ++i;
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits)
        whole = whole * 10 + (text[i] - '0');
    int part = 0;
    int partDigits = 0;
    if (i < n && text[i] == '.')
        for (++i; i < n && partDigits < 2 && text[i] >= '0' && text[i] <= '9'; ++i, ++partDigits)
            part = part * 10 + (text[i] - '0');
    if (i != n || wholeDigits == 0 || wholeDigits > 12)
        return std::nullopt;
    const qint64 cents = whole * 100 + (partDigits == 1 ? part * 10 : part);
    if (negative && cents == 0)
        return std::nullopt;
    return negative ? -cents : cents;
}

// Cents as the shortest plain text, as stored text columns and the processor take it:
// "12.5", "12", "-0.05".
QString PlainText(qint64 cents);
// An amount of cents as a number of a statement ("." always).
QString SqlLiteral(qint64 cents);

// "#.00": two decimals, halves away from zero, no thousands separator, no digit before the
// point below one (".50", ".00", "-.25").
QString Formatted(double amount);
// "#.00" of a text's leading number (0 when it has none).
QString FormattedText(QStringView text);
// "#.00" of a text that holds a number or a date (vb::Format's text rule); any other text
// comes back as it was typed.
QString FormattedAsTyped(const QString& text);
// "#0.00": as "#.00" with a zero before the point ("0.00", "0.50").
QString FormattedWithZero(double amount);
// "#.##": at most two decimals, trailing zeros dropped, the point kept ("5.", "2.5", ".25").
QString FormattedShort(double amount);

} // namespace money
