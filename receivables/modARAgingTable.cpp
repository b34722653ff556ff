#include "modARAgingTable.h"

#include "money.h"
#include "sqlitedb.h"

#include <array>
#include <string>

bool AgingColumnStored(int gridColumn, AgingView selected)
{
    return (gridColumn >= 1 && gridColumn <= 7)
        || (gridColumn == 8 && selected != AgingView::ByInvoice)
        || (gridColumn == 9 && selected == AgingView::Summary);
}

QStringList AgingTableTexts(const QStringList& gridColumns, AgingView selected)
{
    QStringList texts;
    texts.reserve(9); // a print makes one for each of tens of thousands of lines
    for (int c = 1; c <= 9; ++c)
        texts << (AgingColumnStored(c, selected) ? gridColumns.value(c - 1) : QString());
    return texts;
}

namespace {
// Lines stored by one step: a statement's step costs SQLite about as much as a line's
// values, and a print stores tens of thousands of lines.
constexpr int kAgingBlock = 32;

// The nine stored columns of a line: all, or those a grid row of the view keeps.
using AgingKept = std::array<bool, 9>;

// A column not kept is the empty text written in the statement: no value bound for it. The
// lines' numbers are the first line's (?1) and the statement's own steps from it.
std::string AgingInsert(int lines, const AgingKept& kept)
{
    std::string columns;
    for (bool column : kept)
        columns += column ? ", ?" : ", ''";
    std::string sql = "INSERT INTO ARAging VALUES ";
    for (int k = 0; k < lines; ++k)
        sql += (k == 0 ? "(?1" : ", (?1 + " + std::to_string(k)) + columns + ')';
    return sql;
}

// Line i of what is stored: the headings (when given) before the lines.
struct AgingStoredLines {
    const QStringList* headings;
    const QList<QStringList>& lines;
    AgingKept kept;
    int size() const { return int(lines.size()) + (headings ? 1 : 0); }
    const QStringList& operator[](int i) const
    {
        return headings ? (i == 0 ? *headings : lines[i - 1]) : lines[i];
    }
};

// Binds lines from..from + count - 1 into the statement's places: the first line's number,
// then each line's kept columns.
void BindAgingLines(SqliteStatement& insert, SqliteRowTexts& texts, const AgingStoredLines& rows,
    int from, int count)
{
    const AgingKept& kept = rows.kept;
    qsizetype units = 0;
    for (int line = from; line < from + count; ++line)
        for (int c = 0; c < 9 && c < rows[line].size(); ++c)
            units += kept[c] ? rows[line][c].size() : 0;
    texts.start(units);
    insert.bind(1, from);
    int place = 2;
    for (int k = 0; k < count; ++k) {
        const QStringList& cells = rows[from + k];
        for (int c = 0; c < 9; ++c)
            if (kept[c])
                texts.bind(place++, c < cells.size() ? QStringView(cells[c]) : QStringView(u""));
    }
}

bool StoreAgingLines(SqliteDb& db, const AgingStoredLines& rows)
{
    SqliteSavepoint action(db);
    bool ok = db.exec("CREATE TABLE IF NOT EXISTS ARAging (LineID INTEGER, Col1 TEXT, Col2 TEXT, "
                      "Col3 TEXT, Col4 TEXT, Col5 TEXT, Col6 TEXT, Col7 TEXT, Col8 TEXT, Col9 TEXT)");
    ok = db.exec("DELETE FROM ARAging") && ok;
    SqliteStatement insert(db.handle(), AgingInsert(1, rows.kept));
    SqliteStatement block(db.handle(), AgingInsert(kAgingBlock, rows.kept));
    if (!insert.isValid() || !block.isValid()) {
        action.commit(); // emptied, as the report then shows
        return false;
    }
    // A line's texts in one buffer bound from there, in place of an encoded copy each that
    // SQLite copies again. Whole blocks of lines by the long statement, the rest one a step.
    SqliteRowTexts blockTexts(block);
    SqliteRowTexts lineTexts(insert);
    const int n = int(rows.size());
    int line = 0;
    for (; line + kAgingBlock <= n; line += kAgingBlock) {
        BindAgingLines(block, blockTexts, rows, line, kAgingBlock);
        ok = block.step() == SQLITE_DONE && ok;
        sqlite3_reset(block.handle());
    }
    for (; line < n; ++line) {
        BindAgingLines(insert, lineTexts, rows, line, 1);
        ok = insert.step() == SQLITE_DONE && ok;
        sqlite3_reset(insert.handle());
    }
    return action.commit() && ok;
}
} // namespace

bool StoreAgingTable(SqliteDb& db, const QList<QStringList>& rows)
{
    AgingStoredLines stored { nullptr, rows, {} };
    stored.kept.fill(true);
    return StoreAgingLines(db, stored);
}

bool StoreAgingTable(SqliteDb& db, const QStringList& headings, const QList<QStringList>& gridLines,
    AgingView selected)
{
    AgingStoredLines stored { &headings, gridLines, {} };
    for (int c = 1; c <= 9; ++c)
        stored.kept[c - 1] = AgingColumnStored(c, selected);
    return StoreAgingLines(db, stored);
}

QStringList AgingTotalTexts(const QList<QStringList>& storedRows, AgingView view)
{
    QList<int> amounts; // 0-based columns of the stored texts
    switch (view) {
    case AgingView::Summary:
        amounts = {2, 3, 4, 5, 6, 7, 8};
        break;
    case AgingView::ByInvoice:
        amounts = {4, 5};
        break;
    case AgingView::ByOrder:
        amounts = {5, 6};
        break;
    }
    QList<qint64> sums(amounts.size(), 0);
    bool any = false;
    for (int line = 1; line < storedRows.size(); ++line)
        for (int i = 0; i < amounts.size(); ++i) {
            const QString text = storedRows[line].value(amounts[i]).trimmed();
            if (text.isEmpty())
                continue;
            any = true;
            sums[i] += money::CentsOf(text);
        }
    if (!any)
        return {};
    QStringList total(9);
    total[1] = QStringLiteral("Total");
    for (int i = 0; i < amounts.size(); ++i)
        total[amounts[i]] = AgingAmountText(sums[i]);
    return total;
}
