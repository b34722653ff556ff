#include "listlimit.h"

#include "installation.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "recordversion.h"

#include <QLocale>

int ListRowLimit()
{
    bool ok = false;
    const int limit = installation::Value(QStringLiteral("DataService"), QStringLiteral("RowLimit"))
                          .toString()
                          .trimmed()
                          .toInt(&ok);
    return ok && limit > 0 ? limit : 32767;
}

namespace {

// Where each word of the statement's own level starts, upper-cased: (position, word).
QList<std::pair<qsizetype, QString>> TopLevelWords(const QString& sql)
{
    QList<std::pair<qsizetype, QString>> words;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c.isLetter() && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'.'))) {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            words.append({ i, sql.mid(i, end - i).toUpper() });
            i = end - 1;
        }
    }
    return words;
}

} // namespace

QString ListCountSQL(const QString& list)
{
    // The rows' change counts are not counted: their join would be read for every row.
    const QString listSql = WithoutRecordVersionJoin(list);
    const auto words = TopLevelWords(listSql);
    qsizetype from = -1, order = -1;
    bool grouped = false;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (from < 0 && words[w].second == u"FROM")
            from = words[w].first;
        const bool by = w + 1 < words.size() && words[w + 1].second == u"BY";
        if (from >= 0 && words[w].second == u"ORDER" && by)
            order = words[w].first;
        if (from >= 0 && words[w].second == u"GROUP" && by)
            grouped = true;
    }
    if (from < 0)
        return {};
    // A grouped list has a row for each group: those are counted, its own columns kept for
    // a HAVING that names them.
    if (grouped)
        return QStringLiteral("SELECT Count(*) AS CNT FROM (")
            + (order < 0 ? listSql : listSql.left(order)).trimmed() + QStringLiteral(")");
    const QString body = order < 0 ? listSql.mid(from) : listSql.mid(from, order - from);
    return QStringLiteral("SELECT Count(*) AS CNT ") + body.trimmed();
}

ListCount CountListRows(const QString& databaseId, const QString& listSql)
{
    ListCount count;
    if (databaseId.contains(u'/')) {
        count.answered = true;
        return count;
    }
    const QString sql = ListCountSQL(listSql);
    if (sql.isEmpty())
        return count;
    QueryResult table;
    GetOnlineRecords(databaseId, sql, table);
    if (LastOnlineStatus() != OnlineStatus::Done || !table.HasRows())
        return count;
    bool ok = false;
    count.rows = table(1, 1).trimmed().toLongLong(&ok);
    count.answered = ok;
    return count;
}

QString TooManyRowsText(qint64 rows, const QString& what, const QString& how)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("The %1 %2 asked for are more than one list shows (%3). %4")
        .arg(english.toString(rows), what, english.toString(ListRowLimit()), how);
}
