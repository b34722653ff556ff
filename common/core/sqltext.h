#pragma once
// The one place where values become SQL text. Text is quoted with every apostrophe
// doubled; dates are month first whatever the user's locale; numbers use "." always.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// 'text' with each apostrophe doubled.
QString SqlText(const QString& text);
// The same without the enclosing apostrophes, for a value already inside quotes.
QString SqlEscape(const QString& text);
// #MM/DD/YYYY#
QString SqlDate(const QDate& date);
// #MM/DD/YYYY HH:MM:SS#
QString SqlDateTime(const QDateTime& when);
// 'MM/DD/YYYY', for a date written into a text or date column as text.
QString SqlDateText(const QDate& date);
// A number as SQL writes it: "." as decimal point, up to 15 significant digits.
QString SqlNumber(double value);
// The condition that a stored amount still holds value, within a tenth of a cent (an
// empty column holds 0): the guard of a write made on what was read.
QString SqlStillHolds(const QString& column, double value);
// "INSERT INTO table (c1, c2, ...) VALUES (v1, v2, ...)" from (column, SQL value) pairs.
QString SqlInsert(const QString& table, const QList<std::pair<QString, QString>>& values);
// The same insert ("INSERT INTO t [(...)] VALUES (...)", a trailing ";" allowed) written only
// while no row of table meets where: "INSERT INTO t [(...)] SELECT ... WHERE NOT EXISTS (...)".
// No company table has a unique key; this is what keeps a second row of a key out.
QString SqlInsertIfMissing(const QString& insert, const QString& table, const QString& where);
