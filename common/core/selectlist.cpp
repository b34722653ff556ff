/*
 * Works out column names from the text of a SELECT alone, without running it. One pass splits the
 * select list at commas outside quotes, brackets and parentheses and stops at the FROM that ends
 * it. Each item is then reduced to its alias or, failing that, to the last part of its dotted
 * name.
 */
#include "selectlist.h"

namespace {

// The select list split at its top-level commas; "" when there is no FROM to end it.
QStringList TopLevelItems(const QString& sql)
{
    QString text = sql.trimmed();
    if (!text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive))
        return {};
    text = text.mid(7);
    QStringList items;
    QString current;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quote.isNull()) {
            current += ch;
            // A doubled quote, as in 'it''s', closes the literal and opens it again at once, so a
            // comma inside stays part of the item.
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'[') {
            quote = u']';
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (depth == 0 && ch == u',') {
            items.append(current.trimmed());
            current.clear();
            continue;
        } else if (depth == 0 && ch.isSpace()
            && text.mid(i + 1, 5).compare(QLatin1String("FROM "), Qt::CaseInsensitive) == 0) {
            // A FROM inside a subquery sits at depth 1 or more and is passed over. The last item
            // has no comma after it, so it is added here.
            items.append(current.trimmed());
            return items;
        }
        current += ch;
    }
    return {};
}

QString Unbracketed(QString name)
{
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

QStringList SelectListNames(const QString& sql)
{
    const QStringList items = TopLevelItems(sql);
    if (items.isEmpty() || items.contains(QStringLiteral("*")))
        return {};
    QStringList names { QString() };
    for (const QString& item : items) {
        // The alias follows the last top-level " as ".
        const qsizetype as = item.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
        const QString alias = as >= 0 ? item.mid(as + 4).trimmed() : QString();
        const bool bracketed = alias.startsWith(u'[') && alias.endsWith(u']');
        // Brackets let an alias hold blanks, as in [Trip No].
        if (bracketed || (!alias.isEmpty() && !alias.contains(u' ') && !alias.contains(u'('))) {
            names.append(Unbracketed(alias));
            continue;
        }
        const QString column = Unbracketed(item);
        // Without a dot lastIndexOf gives -1, and adding 1 keeps the whole name.
        names.append(column.mid(column.lastIndexOf(u'.') + 1));
    }
    return names;
}
