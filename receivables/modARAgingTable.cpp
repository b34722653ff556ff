#include "modARAgingTable.h"

#include "sqlitedb.h"

QStringList AgingTableTexts(const QStringList& gridColumns, AgingView selected)
{
    QStringList texts;
    for (int c = 1; c <= 9; ++c) {
        const bool kept = c <= 7 || (c == 8 && selected != AgingView::ByInvoice)
            || (c == 9 && selected == AgingView::Summary);
        texts << (kept ? gridColumns.value(c - 1) : QString());
    }
    return texts;
}

bool StoreAgingTable(SqliteDb& db, const QList<QStringList>& rows)
{
    bool ok = db.exec("CREATE TABLE IF NOT EXISTS ARAging (LineID INTEGER, Col1 TEXT, Col2 TEXT, "
                      "Col3 TEXT, Col4 TEXT, Col5 TEXT, Col6 TEXT, Col7 TEXT, Col8 TEXT, Col9 TEXT)");
    ok = db.exec("DELETE FROM ARAging") && ok;
    SqliteStatement insert(db.handle(), "INSERT INTO ARAging VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.isValid())
        return false;
    for (int line = 0; line < rows.size(); ++line) {
        insert.reset();
        insert.bind(1, line);
        for (int c = 0; c < 9; ++c)
            insert.bind(c + 2, rows[line].value(c));
        ok = insert.step() == SQLITE_DONE && ok;
    }
    return ok;
}
