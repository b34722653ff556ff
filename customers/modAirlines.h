#pragma once
// The airlines the reservation editor offers in its flight box, replaced and deleted by name
// (AirlineMaster: Airline, Code).
#include "unitwords.h"

#include <QString>

// Names and codes are kept free of apostrophes.
QString AirlineText(const QString& text);
QString AirlinesSQL();
QString AirlineDeleteSQL(const QString& name);
QString AirlineInsertSQL(const QString& name, const QString& code);
// Replaces the rows named oldName by one of name and code, in one unit; a rename only while
// a row of oldName is still there (not written when it was changed or deleted on another
// station). What was not written, or is not known to be, is told in the clerk's words.
WriteTold ReplaceAirlineRows(
    const QString& oldName, const QString& name, const QString& code, bool rename);
// Deletes the rows of name, a unit of one.
WriteTold DeleteAirline(const QString& name);
