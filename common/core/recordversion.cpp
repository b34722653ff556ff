/*
 * Builds the SQL that reads, joins and tests a record's row in RecordVersions, and words the
 * message when a save loses to another station. A count starts as a text cell, becomes a number in
 * ReadRecordVersion, goes into guardVersion ahead of the unit's writes, and is fetched again by
 * readVersionBack after them. When a guard fails, the record is read again and LostSaveOfRow
 * passes it through LostSaveOf, ChangedFields and LostSaveQuestion. Nothing is kept between calls,
 * but LostSaveOfRow depends on the status of the client's last request.
 */
#include "recordversion.h"

#include "modTQOnline.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

// The tail shared by the column, the guards and the read-back, so that they address the same row.
// It ends inside the WHERE clause, which lets a caller append a further AND condition.
QString VersionRow(const QString& table, const QString& key)
{
    return QStringLiteral("FROM RecordVersions WHERE TableName = ") + SqlText(table)
        + QStringLiteral(" AND RecordKey = ") + SqlText(key);
}

} // namespace

QString RecordKey(qint64 number)
{
    // Plain digits without group separators: 12345 gives "12345". The key is compared as text, so
    // any other spelling of the number would find no row.
    return QString::number(number);
}

QString RecordKey(const QString& text)
{
    return text;
}

QString RecordKey(const QString& first, qint64 second)
{
    // The order of the parts matters: "AB" and 7 give "AB|7", which is another key than "7|AB".
    return first + QLatin1Char('|') + QString::number(second);
}

QString RecordKey(const QString& first, const QString& second)
{
    return first + QLatin1Char('|') + second;
}

QString RecordVersionSql(const QString& table, const QString& key)
{
    return QStringLiteral("(SELECT ChangeCount ") + VersionRow(table, key)
        + QStringLiteral(") AS RecordVersion");
}

QString RecordVersionOfSql(const QString& table, const QString& keyColumn)
{
    // keyColumn goes in unquoted because it is SQL of the outer query, evaluated for each of its
    // rows; pass a column or an expression, not a key's value.
    return QStringLiteral("(SELECT ChangeCount FROM RecordVersions WHERE TableName = ")
        + SqlText(table) + QStringLiteral(" AND RecordKey = ") + keyColumn
        + QStringLiteral(") AS RecordVersion");
}

QString RecordVersionJoinedSql()
{
    // RV is the alias that RecordVersionJoinSql gives the table, so this column works only in a
    // statement that carries that join.
    return QStringLiteral("RV.ChangeCount AS RecordVersion");
}

QString RecordVersionJoinSql(const QString& table, const QString& keyColumn)
{
    // The key is unique, so a list counted without the column leaves the join out.
    return QStringLiteral(" LEFT JOIN RecordVersions AS RV ON (RV.TableName = ") + SqlText(table)
        + QStringLiteral(" AND RV.RecordKey = ") + keyColumn + QStringLiteral(") ");
}

QString WithoutRecordVersionJoin(const QString& sql)
{
    // Must stay the same, character for character, as the start of RecordVersionJoinSql's text;
    // otherwise the join is not found and the statement comes back unchanged.
    static const QString join = QStringLiteral(" LEFT JOIN RecordVersions AS RV ON (");
    const qsizetype at = sql.indexOf(join);
    if (at < 0)
        return sql;
    // To the join's closing parenthesis: its table's name is quoted, its key a column or a
    // function of one.
    int depth = 1;
    // Parentheses inside a quoted name do not count. A doubled quote within it flips the flag
    // twice and so leaves it as it was.
    bool quoted = false;
    // The search text ends with the opening parenthesis, hence the depth of 1 at the start. With
    // the key CStr(T.ID) the depth goes 1, 2, 1, 0, and the cut ends at the last one. The space
    // that follows the join stays and keeps the FROM part apart from WHERE.
    for (qsizetype i = at + join.size(); i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && --depth == 0)
            return sql.left(at) + sql.mid(i + 1);
    }
    return sql;
}

qint64 ReadRecordVersion(const QString& cell)
{
    // "7" gives 7, while "-7", the negated count of a deleted record, gives 0, the same as a
    // record that was never stored.
    const qint64 count = static_cast<qint64>(vb::Val(cell));
    return count > 0 ? count : 0;
}

int guardVersion(
    WriteUnit& unit, const QString& table, const QString& key, qint64 loaded, const QString& why)
{
    // With nothing loaded, the guard expects no row. A negative count is left out by the
    // condition, so a key whose record was deleted can be stored again, while a count of 1 or more
    // fails the guard.
    if (loaded <= 0)
        return unit.guard(QStringLiteral("SELECT ChangeCount ") + VersionRow(table, key)
                + QStringLiteral(" AND ChangeCount > 0"),
            0, why);
    // Exactly one row is expected. Loaded as 7, the guard fails at 8 (written since), at -7
    // (deleted) and when there is no row.
    return unit.guard(QStringLiteral("SELECT ChangeCount ") + VersionRow(table, key)
            + QStringLiteral(" AND ChangeCount = ") + QString::number(loaded),
        1, why);
}

// Without HAVING, the count would come back as one row holding 0 even when nothing matches, and a
// guard that expects no rows would fail each time. table and where are pasted in as SQL.
int guardNone(WriteUnit& unit, const QString& table, const QString& where, const QString& why)
{
    // One row at most, whatever the count.
    return unit.guard(QStringLiteral("SELECT Count(*) FROM ") + table + QStringLiteral(" WHERE ")
            + where + QStringLiteral(" HAVING Count(*) > 0"),
        0, why);
}

int readVersionBack(WriteUnit& unit, const QString& table, const QString& key)
{
    // Add this after the unit's writes, since the triggers raise the count with them; placed
    // earlier it would return the old count, and the window's next save would fail its guard.
    return unit.add(QStringLiteral("SELECT ChangeCount ") + VersionRow(table, key));
}

QString ChangedFields(
    const QStringList& captions, const QStringList& loaded, const QStringList& stored)
{
    QStringList changes;
    for (qsizetype k = 0; k < captions.size(); ++k) {
        // value(k) gives an empty text past the end of a list, so a list shorter than the captions
        // compares as blank. Trimming keeps "3.00 " and "3.00" from being told as a change.
        const QString before = vb::Trim(loaded.value(k));
        const QString now = vb::Trim(stored.value(k));
        if (before == now)
            continue;
        // A long text is named only; a short value is shown with the one stored now.
        changes << (now.size() > 24 || now.contains(QLatin1Char('\n'))
                ? captions[k]
                : QStringLiteral("%1 (now %2)").arg(captions[k],
                    now.isEmpty() ? QStringLiteral("blank") : QStringLiteral("\"%1\"").arg(now)));
    }
    return changes.join(QStringLiteral(", "));
}

QString LostSaveQuestion(const QString& what, const QString& changes, bool gone)
{
    // A deletion comes first, whatever changes holds. Empty changes mean that the difference is
    // unknown or lies outside the compared cells, so the text says "saved" and lists nothing.
    const QString head = gone
        ? QStringLiteral("%1 was deleted on another station since you opened it.").arg(what)
        : changes.isEmpty()
        ? QStringLiteral("%1 was saved on another station since you opened it.").arg(what)
        : QStringLiteral("%1 was changed on another station since you opened it: %2.")
              .arg(what, changes);
    if (gone)
        return head + QStringLiteral("\n\nNothing was saved, and what you typed is kept.");
    return head
        + QStringLiteral("\n\nNothing was saved over it, and what you typed is kept. Load the "
                         "stored record now? (Yes: load it, what you typed is dropped; No: keep "
                         "what you typed.)");
}

LostSave LostSaveOf(const QString& what, const QStringList& captions, const QStringList& loaded,
    const std::optional<QStringList>& stored, qint64 storedVersion)
{
    // stored has three cases: no value when the read was not answered, an empty list when the
    // record is gone, and otherwise its cells. Only the last is compared with what was loaded.
    const bool gone = stored && stored->isEmpty();
    // Not read again: saved elsewhere, what is not known.
    const QString changes = stored && !gone ? ChangedFields(captions, loaded, *stored) : QString();
    LostSave lost { LostSaveQuestion(what, changes, gone), gone, gone ? 0 : storedVersion };
    // The offer to write over the record is made only with a count that the next save can be
    // guarded by. With 0, that save would be guarded as one of a new record.
    if (lost.version > 0)
        lost.text += QStringLiteral(" With No, the next save writes what you typed over it.");
    return lost;
}

LostSave LostSaveOfRow(const QString& what, const QStringList& captions, const QStringList& loaded,
    const QueryResult& row, const std::function<QStringList(const QueryResult&)>& cells,
    int versionColumn)
{
    std::optional<QStringList> stored;
    // The status is that of the client's last request, so no other request may run between reading
    // row and this call. An answer without rows becomes the empty list that means deleted; cells
    // is called only when there is a row.
    if (LastOnlineStatus() == OnlineStatus::Done && !row.IsNoAnswer())
        stored = row.HasRows() ? cells(row) : QStringList {};
    return LostSaveOf(what, captions, loaded, stored,
        row.HasRows() ? ReadRecordVersion(row.Value(1, versionColumn)) : 0);
}
