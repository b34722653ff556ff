#pragma once
// What the invoicing window shows and keeps, as plain functions: the trip grid's cells and
// widths, the unused past invoice numbers and the saved invoice comment.
#include "invoicenumber.h"
#include "queryresult.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The ten grid cells (columns 1 to 10) of one report row: date in the application format,
// the times (12-hour with AM/PM when standardTime), places, invoice number, total with tax
// and outstanding amount ("#.00"), pay status and order status.
QStringList InvoiceGridCells(
    const QueryResult& rows, int row, const QString& appDateFormat, bool standardTime);
QStringList InvoiceGridHeadings();
// Columns 1 to 10: the row height x the grid scale x each column's factor, whole twips.
QList<int> InvoiceGridWidths(int rowHeight, float gridScale);

// The distinct invoice numbers of the trips dated on or after a date number.
QString PastInvoiceNumbersSQL(int sinceDateNumber);
// Every whole number between two neighbours of the ascending list, from its first number
// above 0; nothing below the smallest or above the largest.
QList<InvoiceNumber> InvoiceNumberGaps(const QList<InvoiceNumber>& ascending);
// The gaps among the invoice numbers of the last 365 days before today that no trip of any
// date carries. answered is false when a query did not come back (the list is then empty).
QList<InvoiceNumber> UnusedPastInvoiceNumbers(const QDate& today, bool* answered = nullptr);

// InvoiceComments.sav of the program folder: the comment and CR LF, in UTF-8 (a file of
// before, in Windows-1252, still reads), its line breaks as CR LF. A comment that is blank
// after its leading blanks writes nothing (false); a file that cannot be written raises
// VbError.
bool SaveInvoiceComment(const QString& comment);
// The first line of the file; nothing when there is no file.
std::optional<QString> LastInvoiceComment();
