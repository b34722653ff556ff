#pragma once
// The drivers' daily log sheet, printed blank with the company name filled in.
#include <QString>
#include <optional>

// The number of copies for an answer: none when it is not a number (message 307 follows);
// otherwise the value rounded half to even, which may be 0 or less (nothing is printed).
std::optional<int> LogSheetCopies(const QString& answer);
// The sheet of the program folder's "Daily Log.rpt" with the company name, as a PDF file.
bool WriteLogSheet(const QString& companyName, const QString& pdfPath, QString* error);
// The File menu's "Print Log Sheets" after its question (message 306, the copies): answer as
// typed; text is told message 307, a count of 0 or less prints nothing.
void PrintLogSheets(const QString& answer);
