#pragma once
// The column names a SELECT statement's reply would carry, read from its select list: the
// alias after "as", else the column's own name. A reply without rows brings no names, and
// an empty list must still show what it lists.
#include <QStringList>

// One name per column, counted from 1 (entry 0 is empty); nothing for "SELECT *" or a
// statement that is not a SELECT.
QStringList SelectListNames(const QString& sql);
