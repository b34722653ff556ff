#pragma once
// Cuts a reservation e-mail into the values of the mapped reservation fields. A value is
// the text between its heading and the next heading of the office's list (ClientHeadings)
// that the message contains; a joined mapping ("First Name: | Last Name: |") joins the
// texts of several headings. Headings compare exactly, case included.
#include "inboxerglobals.h"

#include <QString>
#include <QStringList>

class SqliteDb;

// Slots of the mapped-field lists and of the value list: 0 unused, 1 to 37 the fields.
inline constexpr int kMappedFieldSlots = 38;

// The mapped Mapping rows (SequenceNumber > 0) in ascending SequenceNumber, ties in TQField
// order, so that slot k names the same row in all three lists. Field names and columns
// come in 38 slots, e-mail fields in n + 1. Headings: m + 1 slots in mail order. An empty
// list when no row matched; a 38th mapped row or a Null raises a VbError.
QStringList LoadMappedFieldNames(SqliteDb& db);
QStringList LoadMappedColumnNames(SqliteDb& db);
QStringList LoadMappedEmailFields(SqliteDb& db);
QStringList LoadClientHeadings(SqliteDb& db);
// The four lists above into gastrMappedFieldNames, gastrMappedColumns,
// gastrMappedEmailFields and gastrClientHeadings, as a parse needs them.
void LoadParserLists(SqliteDb& db);

// The message text as the parser searches it: line feeds, carriage returns and tabs as
// blanks, every apostrophe doubled (the values go into SQL text as they come out).
QString CleanEmailText(const QString& text);

// A parsed value with its apostrophes single again, as the office typed it: what SqlText
// quotes and what the mapping test shows.
QString UndoubledEmailValue(QString value);

// The value list, 38 slots (slot k the value of mapped field k, "" when none was found), or
// an empty list when the parse failed: nothing mapped, more than 37 fields, no heading
// list, or headings listed in another order than the message has them. cleaned, when
// given, receives the cleaned text.
QStringList ParseEmailFields(const QStringList& emailFields, const QString& text,
    const QStringList& headings = gastrClientHeadings, QString* cleaned = nullptr);

// The heading that ends the value of heading, on a cleaned text: the first later heading
// of the list that the text contains; "" when heading is the last or not in the list, or
// when no later heading occurs (the value then runs to the end of the message). Raises
// a VbError when the heading list is empty.
QString FindNextHeading(
    const QString& heading, const QString& text, const QStringList& headings = gastrClientHeadings);

// The joined value of a joined mapping on a cleaned text: the text of each of its headings
// that occurs, up to the next of its headings that occurs (the last up to its next heading
// of the list), each followed by one blank. Raises a VbError where a heading's value would
// end before the heading.
QString ParseConcatenatedField(
    const QString& text, const QString& mapping, const QStringList& headings = gastrClientHeadings);
