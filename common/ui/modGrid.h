#pragma once
// One look for every grid, the header-click sort of the flex grids and the column
// widths that the user dragged, kept per window and grid in the user's registry.
#include "Tessalin.h"
#include "flexgrid.h"

#include <QList>
#include <QString>

// The shared colours (VB colour values).
constexpr quint32 GridBackColorFixed = 0xC0FFC0; // light green
constexpr quint32 GridBackColorSel = 0x808000; // teal
constexpr quint32 GridForeColorFixed = 0x80000012; // button text
constexpr quint32 GridForeColorSel = 0x8000000E; // highlighted text

// The sort state of every flex grid of the program: one, never reset.
inline short intSortColumn = 0;
inline bool blnSortDescending = false;

void ApplyGridColours(Tessalin* grid);
void ApplyFlexGridColours(FlexGrid* grid);
void ApplyHierFlexGridColours(MSHFlexGrid* grid);

// From the grid's mouse-up: x and y in twips from the grid's corner.
void SortGridByClickedColumn(FlexGrid* grid, int button, int shift, float x, float y);

void SaveGridLayout(Tessalin* grid, QWidget* window);
void RestoreGridLayout(Tessalin* grid, QWidget* window);
void SaveFlexGridLayout(FlexGrid* grid, QWidget* window);
void RestoreFlexGridLayout(FlexGrid* grid, QWidget* window);

void DoNothing();

// ---- The rules behind them ----------------------------------------------------------------

// Every width followed by ",".
QString GridLayoutText(const QList<int>& widths);
// The widths of a stored text: every piece before the last ","; a piece that is no
// number gives 0. "Error" (nothing stored) gives none.
QList<int> GridLayoutWidths(const QString& stored);
// The column under x, adding widths from column 0; current when x lies past the last.
int ColumnAtX(const QList<int>& widths, float x, int current);
// The registry value name of a grid: window name, ".", grid name.
QString GridLayoutName(const QWidget* grid, const QWidget* window);
