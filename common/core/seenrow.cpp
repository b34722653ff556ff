/*
 * Carries a row as it was listed into a guarded unit and explains a refusal to the clerk.
 * SeenRowOf records key and count, and requireState may add a condition; updateSeen and deleteSeen
 * put guardSeen's guards ahead of their write. After the commit, SeenRowRefusal tells from the
 * failed guard's words which of them it was, so it must be given the same row that the unit was
 * built with.
 */
#include "seenrow.h"

#include "recordversion.h"
#include "sqltext.h"
#include "unitwords.h"
#include "versionedtables.h"

SeenRow& SeenRow::requireState(const QString& condition, const QString& words)
{
    // A second call replaces the first condition; to require two, join them in one.
    state = condition;
    stateWords = words;
    return *this;
}

SeenRow SeenRowOf(const QString& table, const QStringList& keyParts, const QString& countCell,
    const QString& what)
{
    SeenRow row;
    row.table = table;
    row.keyParts = keyParts;
    row.count = ReadRecordVersion(countCell);
    row.what = what;
    return row;
}

QString SeenRowWhere(const SeenRow& row)
{
    const QStringList columns = VersionedKeyColumns(row.table);
    Q_ASSERT_X(!columns.isEmpty() && columns.size() == row.keyParts.size(), "SeenRowWhere",
        "a seen row of a table without a change count, or a key of other columns");
    QStringList terms;
    // Bounded by both lists, because the assertion above does nothing in a release build and the
    // lengths may then differ.
    for (qsizetype i = 0; i < columns.size() && i < row.keyParts.size(); ++i)
        terms.append(columns[i] + QStringLiteral(" = ") + SqlText(row.keyParts[i]));
    // A key that does not fit selects nothing, so a guard fails rather than writes widely.
    if (terms.isEmpty() || columns.size() != row.keyParts.size())
        return QStringLiteral("1 = 0");
    return terms.join(QStringLiteral(" AND "));
}

int WriteUnit::guardSeen(const SeenRow& row)
{
    int k = 0;
    if (!row.state.isEmpty()) {
        // The state guard comes ahead of the count guard, since a row that left its state has a
        // new count too and the state's words tell the clerk more. The parentheses keep an OR in
        // the condition from reaching past the key.
        k = guard(QStringLiteral("SELECT 1 FROM ") + row.table + QStringLiteral(" WHERE ")
                + SeenRowWhere(row) + QStringLiteral(" AND (") + row.state + u')',
            1, row.what + QStringLiteral(" ") + row.stateWords);
        // Statement numbers start at 1, the list at 0. The flag marks the guard as one of the seen
        // row, apart from guards such as those on referring rows.
        m_statements[k - 1].seen = true;
    }
    // A row listed without a count cannot be told unchanged: a guard that never holds.
    k = row.isValid()
        ? guardVersion(*this, row.table, row.key(), row.count, row.what + QStringLiteral(" as listed"))
        : guard(QStringLiteral("SELECT 1 WHERE 1 = 0"), 1, row.what + QStringLiteral(" as listed"));
    m_statements[k - 1].seen = true;
    return k;
}

int WriteUnit::updateSeen(const SeenRow& row, const QString& assignments)
{
    // The guards must run before the update, which raises the count itself. The write then expects
    // exactly one row.
    guardSeen(row);
    return guard(QStringLiteral("UPDATE ") + row.table + QStringLiteral(" SET ") + assignments
            + QStringLiteral(" WHERE ") + SeenRowWhere(row),
        1, row.what);
}

WriteUnit UpdateListedRow(SeenRow& row, const QString& assignments)
{
    WriteUnit unit;
    unit.updateSeen(row, assignments);
    // Read in the same unit, so it is the count this write left and not that of a later one.
    const int back = readVersionBack(unit, row.table, row.key());
    // On any other outcome the row keeps its old count, so a further action is still tested
    // against what was listed.
    if (unit.commitOrAsk() == WriteUnit::Outcome::Done)
        row.count = ReadRecordVersion(unit.value(back));
    return unit;
}

int WriteUnit::deleteSeen(const SeenRow& row)
{
    guardSeen(row);
    return guard(
        QStringLiteral("DELETE FROM ") + row.table + QStringLiteral(" WHERE ") + SeenRowWhere(row),
        1, row.what);
}

// Numbers outside 1 to the number of statements give false, so a caller may pass 0 for none.
bool WriteUnit::isSeenGuard(int k) const
{
    return k >= 1 && k <= m_statements.size() && m_statements[k - 1].seen;
}

QString SeenRowRefusal(
    const WriteUnit& unit, const SeenRow& row, const QString& done, const QString& afterNoAnswer)
{
    if (!unit.seenRowChanged())
        return UnitOutcomeText(unit, row.what, done, afterNoAnswer);
    const QString notDone = SentenceStart(row.what) + QStringLiteral(" was not ") + done;
    // The comparison is with the exact text that guardSeen gave as the reason; change the wording
    // in both places or the state's message is never chosen.
    const bool stateGuard = !row.state.isEmpty()
        && unit.failedGuardWhy() == row.what + QStringLiteral(" ") + row.stateWords;
    if (stateGuard)
        return notDone + QStringLiteral(": it is no longer %1, or was deleted, on another station "
                                        "since it was listed. Nothing was written; read the list "
                                        "again to see it.")
                             .arg(row.stateWords);
    // Tested after the state guard, which can fail even for a row without a count. Such a row
    // fails its count guard whatever is stored, so the text blames the missing count and not
    // another station.
    if (!row.isValid())
        return notDone + QStringLiteral(": it was listed without its change count. Nothing was "
                                        "written; read the list again.");
    return notDone + QStringLiteral(": it was changed or deleted on another station since it was "
                                    "listed. Nothing was written; read the list again to see it.");
}
