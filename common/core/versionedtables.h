#pragma once
// The company tables whose records carry a change count, with their keys' columns: the data
// service makes the triggers that count every write from this list, and the stations build
// a seen row's key condition from it, so both read one list.
#include <QString>
#include <QStringList>

// "Table: KeyColumn[, KeyColumn]" one a line; the record's key is the text of its columns
// joined by "|". Lines starting with "#" are notes.
extern const char* const kVersionedTableList;

// The key columns of a versioned table, in key order; empty when the table keeps no count.
QStringList VersionedKeyColumns(const QString& table);
