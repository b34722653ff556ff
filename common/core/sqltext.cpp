/*
 * Turns values into SQL literals and joins finished literals into conditions and inserts. The
 * statement builders paste in table names, columns, conditions and values as they receive them, so
 * a value has to become a literal before it is handed over. SqlInsertIfMissing rewrites a finished
 * insert, such as one from SqlInsert.
 */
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
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    if (text.contains(QLatin1Char('\'')))
        out += SqlEscape(text);
    else
        out += text;
    out += QLatin1Char('\'');
    return out;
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
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written as 0.3.
    return QString::number(value, 'g', 15);
}

QString SqlStillHolds(const QString& column, double value)
{
    // Abs of NULL is NULL and compares as not true, so an empty column needs its own test.
    if (value == 0)
        return QStringLiteral("(%1 IS NULL OR Abs(%1) < 0.001)").arg(column);
    // The blank before %2 matters for a negative value: "c - -5" must not become "c--5", where
    // "--" begins an SQL comment.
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

QString SqlInsertIfMissing(const QString& insert, const QString& table, const QString& where)
{
    QString sql = insert.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    // The first " VALUES (" is the keyword: columns come before it, typed texts after.
    const qsizetype values = sql.indexOf(QLatin1String(" VALUES ("), 0, Qt::CaseInsensitive);
    // Text of another form comes back without the condition.
    if (values < 0 || !sql.endsWith(QLatin1Char(')')))
        return sql;
    sql.chop(1);
    // The 9 characters of " VALUES (" go, and the matching ")" was cut above: "VALUES (1, 'a')"
    // becomes "SELECT 1, 'a'", which can take a WHERE.
    sql.replace(values, 9, QStringLiteral(" SELECT "));
    return sql + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + table
        + QStringLiteral(" WHERE ") + where + QLatin1Char(')');
}
