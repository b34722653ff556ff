#include "modARAgingTable.h"

#include "money.h"
#include "sqlitedb.h"

QStringList AgingTableTexts(const QStringList& gridColumns, AgingView selected)
{
    QStringList texts;
    texts.reserve(9); // a print makes one for each of tens of thousands of lines
    for (int c = 1; c <= 9; ++c) {
        const bool kept = c <= 7 || (c == 8 && selected != AgingView::ByInvoice)
            || (c == 9 && selected == AgingView::Summary);
        texts << (kept ? gridColumns.value(c - 1) : QString());
    }
    return texts;
}

bool StoreAgingTable(SqliteDb& db, const QList<QStringList>& rows)
{
    SqliteSavepoint action(db);
    bool ok = db.exec("CREATE TABLE IF NOT EXISTS ARAging (LineID INTEGER, Col1 TEXT, Col2 TEXT, "
                      "Col3 TEXT, Col4 TEXT, Col5 TEXT, Col6 TEXT, Col7 TEXT, Col8 TEXT, Col9 TEXT)");
    ok = db.exec("DELETE FROM ARAging") && ok;
    SqliteStatement insert(db.handle(), "INSERT INTO ARAging VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.isValid()) {
        action.commit(); // emptied, as the report then shows
        return false;
    }
    // A line's texts in one buffer bound from there, in place of an encoded copy each that
    // SQLite copies again.
    SqliteRowTexts texts(insert);
    for (int line = 0; line < rows.size(); ++line) {
        insert.reset();
        insert.bind(1, line);
        const QStringList& cells = rows[line];
        qsizetype units = 0;
        for (int c = 0; c < 9 && c < cells.size(); ++c)
            units += cells[c].size();
        texts.start(units);
        for (int c = 0; c < 9; ++c)
            texts.bind(c + 2, c < cells.size() ? QStringView(cells[c]) : QStringView(u""));
        ok = insert.step() == SQLITE_DONE && ok;
    }
    return action.commit() && ok;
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
