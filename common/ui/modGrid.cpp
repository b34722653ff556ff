/*
 * Applies the common colours to the grids, sorts a flex grid by the clicked column and keeps
 * column widths in the registry. Saving and restoring share one text format and one naming rule,
 * so both must change together. The templates let the different grid classes use the same steps.
 */
#include "modGrid.h"

#include "modRegistry.h"

#include <cmath>

namespace {

// The numeric prefix of a text, as VB's Val reads it; 0 when there is none.
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (!point && t[end] == QLatin1Char('.')))) {
        point = point || t[end] == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? value : 0;
}

template <class Grid> QList<int> widthsOf(const Grid* grid)
{
    QList<int> widths;
    for (int c = 0; c < grid->Cols(); ++c)
        widths.append(grid->ColWidth(c));
    return widths;
}

template <class Grid> void applyColours(Grid* grid)
{
    grid->setBackColorFixed(GridBackColorFixed);
    grid->setBackColorSel(GridBackColorSel);
    grid->setForeColorFixed(GridForeColorFixed);
    grid->setForeColorSel(GridForeColorSel);
}

// A hidden column is saved as width 0, and setting 0 hides it again. Columns beyond the stored
// widths keep the width they have.
template <class Grid> void restoreWidths(Grid* grid, QWidget* window)
{
    const QList<int> widths
        = GridLayoutWidths(GetRegistryValue(ProgramKeyPath(), GridLayoutName(grid, window)));
    // Widths stored for columns the grid no longer has are skipped.
    for (int c = 0; c < widths.size() && c < grid->Cols(); ++c)
        grid->setColWidth(c, widths.at(c));
}

} // namespace

void ApplyGridColours(Tessalin* grid)
{
    applyColours(grid);
}
void ApplyFlexGridColours(FlexGrid* grid)
{
    applyColours(grid);
}
void ApplyHierFlexGridColours(MSHFlexGrid* grid)
{
    applyColours(grid);
}

void SortGridByClickedColumn(FlexGrid* grid, int /*button*/, int /*shift*/, float x, float y)
{
    if (!(grid->RowHeight(grid->Row()) > y))
        return;
    grid->setCol(ColumnAtX(widthsOf(grid), x, grid->Col()));
    // A first click on column 3 sorts with 1, a second with 2, a third with 1 again. Since the
    // state starts at column 0 and is shared, a first click on column 0, or on the column last
    // sorted in another grid, counts as a repeat.
    if (grid->Col() == intSortColumn) {
        grid->setSort(blnSortDescending ? 1 : 2);
        blnSortDescending = !blnSortDescending;
    } else {
        grid->setSort(1);
        blnSortDescending = false;
    }
    intSortColumn = short(grid->Col());
    grid->setHighLight(0);
}

void SaveGridLayout(Tessalin* grid, QWidget* window)
{
    SetRegistryValue(
        ProgramKeyPath(), GridLayoutName(grid, window), GridLayoutText(widthsOf(grid)));
}

void RestoreGridLayout(Tessalin* grid, QWidget* window)
{
    restoreWidths(grid, window);
}

void SaveFlexGridLayout(FlexGrid* grid, QWidget* window)
{
    SetRegistryValue(
        ProgramKeyPath(), GridLayoutName(grid, window), GridLayoutText(widthsOf(grid)));
}

void RestoreFlexGridLayout(FlexGrid* grid, QWidget* window)
{
    restoreWidths(grid, window);
}

void DoNothing() { }

QString GridLayoutText(const QList<int>& widths)
{
    QString text;
    for (int width : widths)
        text += QString::number(width) + QLatin1Char(',');
    return text;
}

// The text "1200,0,900," splits into four pieces, the last one empty, and gives 1200, 0 and 900. A
// text without any comma has only that last piece and gives no widths.
QList<int> GridLayoutWidths(const QString& stored)
{
    const QStringList pieces = stored.split(QLatin1Char(','));
    QList<int> widths;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        widths.append(int(std::nearbyint(leadingNumber(pieces.at(i)))));
    return widths;
}

// The comparison is strict, so a column's right edge belongs to the next one and a hidden column
// is never hit: with widths 0, 600 and 900, x 599 gives column 1 and x 600 gives column 2.
int ColumnAtX(const QList<int>& widths, float x, int current)
{
    double total = 0;
    for (int c = 0; c < widths.size(); ++c) {
        total += widths.at(c);
        if (total > x)
            return c;
    }
    return current;
}

// The object names form the key, so renaming a window or grid leaves its saved widths unread. The
// window may be null, which leaves the part before the point empty; the grid may not.
QString GridLayoutName(const QWidget* grid, const QWidget* window)
{
    return (window ? window->objectName() : QString()) + QLatin1Char('.') + grid->objectName();
}
