#pragma once
// Report staging: rows fetched from the company database are copied into the local
// staging file (Invoice.db), whose tables the report templates read. Each routine
// replaces the content of one local table. Errors are raised as VbError, as the
// report preparers expect.
#include <QStringList>
#include <QVariantList>

class QueryResult;
class SqliteDb;

// A statement that the staging file refused.
inline constexpr int kStagingSqlError = 3000;

// The local Invoices columns in staging order, and the trip row column each comes from.
const QStringList& LocalInvoiceColumns();
// The 68 columns that MirrorReservationRows fills.
const QStringList& LocalReservationColumns();

// Creates the staging tables Invoices, Accounts and RESERVATIONS when missing.
void CreateStagingTables(SqliteDb& db);

// Trip rows of 59 columns into Invoices; a result without rows (or the row-limit
// marker) keeps the rows the table had.
void MirrorInvoiceRows(const QueryResult& rows, SqliteDb& db);
// Trip rows of 59 columns added to Invoices, and whole Accounts rows to Accounts, in the
// caller's transaction: a batch stages the documents of several invoices at once.
void AppendInvoiceRows(const QueryResult& rows, SqliteDb& db);
void AppendAccountRows(QueryResult& rows, SqliteDb& db);
// Empties Invoices (the tables made when missing): a document of no trips shows none of an
// earlier run's.
void ClearInvoiceRows(SqliteDb& db);
// Whole Accounts rows (27 columns) into Accounts. Doubles the apostrophes of the
// caller's cells in place, as the callers that reuse the texts in SQL expect.
void MirrorAccountRows(QueryResult& rows, SqliteDb& db);
// Whole Reservations rows (82 columns) into RESERVATIONS. Doubles apostrophes in place
// and rewrites column 34 (the event date, month/day/year) as an ISO date.
void MirrorReservationRows(QueryResult& rows, SqliteDb& db);
// The account's name in every staged RESERVATIONS row's txtCompany (the sign's account).
void SetStagedReservationCompany(SqliteDb& db, const QString& company);
// One local Invoices row, values in the order of LocalInvoiceColumns().
void InsertLocalInvoiceRow(SqliteDb& db, const QVariantList& values);

// The leading number of a text: blanks skipped, a sign, digits and one "."; 0 when
// the text does not begin with a number.
double LeadingNumber(QStringView text);
// The same from a text's UTF-8.
double LeadingNumber(QByteArrayView utf8);

// Waits, letting window events run, until the staging file's Invoices table holds at
// least `expected` rows. Gives up after timeoutMs (default: the [Reports]
// StagingWaitSeconds setting, 10 s) and returns false, so a caller never waits for ever.
bool WaitForStagedRows(SqliteDb& db, int expected, int timeoutMs = -1);
