#pragma once
// The spreadsheet form of a report: one worksheet row per printed band, one column per
// distinct left edge of the template's objects, numbers kept as numbers, and the
// report's paper, orientation and margins as the sheet's page set-up.
#include "reportlayout.h"

namespace report {

bool WriteXlsx(const Document& doc, const QString& path, QString* error);

} // namespace report
