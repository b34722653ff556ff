#include "sqltext.h"

QString SqlEscape(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString SqlText(const QString& text)
{
    return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\'');
}

QString SqlDate(const QDate& date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

QString SqlDateTime(const QDateTime& when)
{
    return QLatin1Char('#') + when.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QLatin1Char('#');
}

QString SqlDateText(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

QString SqlNumber(double value)
{
    return QString::number(value, 'g', 15);
}
