#pragma once
// The file names of the documents the system writes for customers.

// A spreadsheet invoice or statement: written by the run and the regeneration, found again
// by the re-print, the re-send, the view and the payment windows.
inline constexpr char kSpreadsheetExtension[] = ".xlsx";
