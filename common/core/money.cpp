#include "money.h"

#include "sqltext.h"
#include "vbruntime.h"

#include <cmath>

namespace money {

qint64 Cents(double amount)
{
    return std::llround(vb::RoundHalfAway(amount, 2) * 100);
}

qint64 CentsOf(QStringView text)
{
    return Cents(vb::Val(text));
}

double Amount(qint64 cents)
{
    return double(cents) / 100;
}

QString PlainText(qint64 cents)
{
    return vb::CStr(Amount(cents));
}

QString SqlLiteral(qint64 cents)
{
    return SqlNumber(Amount(cents));
}

QString Formatted(double amount)
{
    return vb::Format(amount, u"#.00");
}

QString FormattedText(QStringView text)
{
    return Formatted(vb::Val(text));
}

QString FormattedAsTyped(const QString& text)
{
    return vb::Format(text, u"#.00");
}

QString FormattedWithZero(double amount)
{
    return vb::Format(amount, u"#0.00");
}

QString FormattedShort(double amount)
{
    return vb::Format(amount, u"#.##");
}

} // namespace money
