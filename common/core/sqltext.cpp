#include "sqltext.h"

#include <QStringList>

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

QString SqlStillHolds(const QString& column, double value)
{
    if (value == 0)
        return QStringLiteral("(%1 IS NULL OR Abs(%1) < 0.001)").arg(column);
    return QStringLiteral("Abs(%1 - %2) < 0.001").arg(column, SqlNumber(value));
}

QString SqlInsert(const QString& table, const QList<std::pair<QString, QString>>& values)
{
    QStringList columns;
    QStringList texts;
    for (const auto& [column, value] : values) {
        columns << column;
        texts << value;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
