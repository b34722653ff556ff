#pragma once
// The cells of the first row a statement returns, for the trips tests' checks of stored rows.
#include "globals.h"
#include "modTQOnline.h"

#include <QStringList>

inline QStringList FirstRowCells(const QString& sql)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    QStringList cells;
    for (int c = 1; c <= table.Columns(); ++c)
        cells << table.Value(1, c);
    return cells;
}
