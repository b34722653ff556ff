#pragma once
// Showing a report template in a window's viewer: the template opened, its tables
// pointed at the local files, its query replaced when the caller gives one, then shown
// at 90 percent; in mode "1" the export's file asked first and the report laid out after it
// (shown too where the viewer is seen).
#include <QString>
#include <functional>

// "RESERVATION HISTORY" while the run-sheet window prints the reservation history, which
// the report viewing turns to landscape; empty otherwise.
extern QString gstrReportMode;

class ReportViewer;

// databasePath: the file the template's tables read. A path that names no local file
// (the customer list and address books pass the company database id) leaves them on
// the staging file Invoice.db, which those callers fill first. Every step runs even
// when an earlier one failed; what failed shows in the viewer.
void ShowCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer, const QString& mode);
// The same report made ready in the viewer but not laid out: a print then lays out each page
// as it prints it, in the memory of one page whatever the report's length. The template's
// error when it cannot be opened (the viewer shows it too).
QString PrepareCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer);
// The printer asked, then stage() (the caller's rows read and stored for the report; false:
// the user was told, nothing is printed), then the report made ready and printed page by
// page with a progress: nothing is read or laid out before the clerk's choice. False when
// cancelled or failed.
bool PrintCrystalReport(const QString& reportPath, const QString& sqlText,
    const QString& databasePath, ReportViewer* viewer, const std::function<bool()>& stage = {});
