#pragma once
// The local ARAging table of Invoice.db that the printed aging report reads: one row per
// grid row, line 0 the headings.
#include "modARAging.h"

#include <QList>
#include <QStringList>

class SqliteDb;

// The nine texts a grid row stores (grid columns 1 to 9 given): column 8 only for the
// summary and the order view, column 9 only for the summary, "" for a missing column.
QStringList AgingTableTexts(const QStringList& gridColumns, AgingView selected);
// Whether a grid column (1 to 9) is stored for the view.
bool AgingColumnStored(int gridColumn, AgingView selected);

// Creates ARAging when missing, empties it and stores the rows as lines 0, 1, ...;
// lines that cannot be stored are left out (a failed step leaves out the block of lines it
// stored, 32 at most). False when any step failed.
bool StoreAgingTable(SqliteDb& db, const QList<QStringList>& rows);
// The same for the headings and the lines as the grid holds them (columns 1 to 9), each
// stored as AgingTableTexts gives it for the view, without a copy of the lines.
bool StoreAgingTable(SqliteDb& db, const QStringList& headings, const QList<QStringList>& gridLines,
    AgingView selected);

// The printed total under the stored rows (line 0 the headings): "Total" in the name column
// and the sum of each amount column of the view; empty when no line has an amount.
QStringList AgingTotalTexts(const QList<QStringList>& storedRows, AgingView view);
