#pragma once
// A list longer than one reply of the data service: counted before it is asked for, so that
// the window narrows it or says how, and no statement is run whole only to be refused.
#include <QString>

// The rows one reply holds: the service's [DataService] RowLimit of installation.ini, which
// the service reads too (32,767 when unset).
int ListRowLimit();

// The count statement of a list's statement: "SELECT Count(*)" over its FROM and WHERE, its
// columns and ORDER BY left out (words inside brackets, quotes or parentheses are not
// taken for the statement's own); a grouped statement's groups are counted. Empty when the
// text has no FROM of its own.
QString ListCountSQL(const QString& listSql);

struct ListCount {
    bool answered = false;
    qint64 rows = 0;
    bool fits() const { return answered && rows <= ListRowLimit(); }
};
// Counts the rows the list of the company database id would have; answered is false
// without a whole answer. A local file's list is not counted: it fits.
ListCount CountListRows(const QString& databaseId, const QString& listSql);

// "The 200,467 reservations asked for are more than one list shows (32,767). <how>"
QString TooManyRowsText(qint64 rows, const QString& what, const QString& how);
