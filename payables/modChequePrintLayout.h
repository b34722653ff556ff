#pragma once
// The cheque layout of this installation: sixteen distances in inches, kept in
// ChequeFormat.ini in the program folder, one per line in the order below.
#include <QString>
#include <array>

enum ChequeLayoutLine {
    PayeeX,
    PayeeY,
    WordsX,
    WordsY,
    AmountX,
    AmountY,
    DateX,
    DateY,
    MemoX,
    MemoY,
    Copy1X,
    Copy1Y,
    Copy2X,
    Copy2Y,
    Copy3X,
    Copy3Y,
    ChequeLayoutLines
};

// The lines as texts, as the layout window's boxes hold them: printing reads each by the
// leading-number rule.
using ChequeLayout = std::array<QString, ChequeLayoutLines>;

QString ChequeLayoutFilePath();

// The file's lines; a missing file or missing lines give empty texts.
ChequeLayout ReadChequeLayoutFile(const QString& path);
// Where a standard business cheque (8.5 by 3.5 inches, at the top of the sheet) has its
// lines: the layout window's first opening, before any file was saved. One copy.
ChequeLayout DefaultChequeLayout();
// What this installation prints on and the layout window opens with: the file once one was
// saved, else the default.
ChequeLayout ChequeLayoutInUse();
// Replaces the file as a whole (UTF-8, CR LF; a file of before in Windows-1252 still reads),
// the texts unchanged; false when it could not be written, and the old file is then left as
// it was.
bool WriteChequeLayoutFile(const QString& path, const ChequeLayout& layout);

// What a layout box shows for a line of the file: the number it begins with as a Single in
// its shortest form, so "1.50" shows "1.5" and "abc" or an empty line "0".
QString ChequeLayoutBoxText(const QString& line);
