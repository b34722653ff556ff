#pragma once
// The spreadsheet form of a report: one worksheet row per printed band, one column per
// distinct left edge of the template's objects, numbers kept as numbers, and the
// report's paper, orientation and margins as the sheet's page set-up.
#include "reportlayout.h"

namespace report {

// A caller's own page set-up of the sheet, in place of the report's page: margins in
// inches, header and footer margins (the header and footer themselves stay empty), and
// the first column's cells of a row range shrunk to fit instead of wrapped.
struct SheetSetup {
    double left = 0.5, right = 0.5, top = 0.75, bottom = 0.75;
    double header = 0.3, footer = 0.3;
    int shrinkFirstRow = -1, shrinkLastRow = -1; // 0-based rows of column A; -1: none
};

bool WriteXlsx(
    const Document& doc, const QString& path, QString* error, const SheetSetup* setup = nullptr);

} // namespace report
