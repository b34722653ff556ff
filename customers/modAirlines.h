#pragma once
// The airlines the reservation editor offers in its flight box, replaced and deleted by name
// (AirlineMaster: Airline, Code).
#include <QString>

// Names and codes are kept free of apostrophes.
QString AirlineText(const QString& text);
QString AirlinesSQL();
QString AirlineDeleteSQL(const QString& name);
QString AirlineInsertSQL(const QString& name, const QString& code);
// Replaces the rows named oldName by one of name and code, in one unit; a rename only while
// a row of oldName is still there (Gone: changed or deleted on another station).
enum class AirlineWrite { Written, Gone, Failed };
AirlineWrite ReplaceAirlineRows(
    const QString& oldName, const QString& name, const QString& code, bool rename);
// Deletes the rows of name, a unit of one; false when it was not written.
bool DeleteAirline(const QString& name);
