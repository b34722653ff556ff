#pragma once
// What the programs ask the machine about the user, the computer, the locale and the PDF
// reader.
#include <QString>

namespace sysinfo {

// The login name of the user running the program; empty when it cannot be had.
QString UserName();
// The computer's host name; empty when it cannot be had.
QString MachineName();

// The locale items the programs ask for, by their Windows numbers.
inline constexpr int kLocaleCountry = 6; // localized country name
inline constexpr int kLocaleCurrencySymbol = 20; // currency symbol
// The item of the user's locale; empty for an item the locale does not answer.
QString LocaleItem(int item);

// The PDF reader: the program named by the installation setting PdfReader when it exists,
// else the program of the desktop's default application for PDF files (xdg-mime).
// Empty when there is none.
QString PdfReaderProgram();
// Its folder; "/usr/bin" when the desktop names a PDF application whose program cannot be
// located; empty when there is no reader.
QString PdfReaderFolder();

} // namespace sysinfo
