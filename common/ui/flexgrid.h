#pragma once
// The flex grid of the windows that fill their grids themselves: Rows and Cols are
// set, cells written through TextMatrix, row 0 stays the heading row. Sorting is the
// caller's: Sort sorts the records by the current column (1 ascending, 2 descending,
// numbers compared as numbers).
#include "gridview.h"

class FlexGrid : public GridView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    using GridView::Cols;
    using GridView::Rows;
    void setRows(int rows) { gridModel()->setRows(rows); }
    void setCols(int cols) { gridModel()->setCols(cols); }
    int FixedRows() const { return 1; }
    int FixedCols() const { return gridModel()->fixedCols(); }
    // The leading columns shown in the fixed colours; the window decides what a click on
    // them does.
    void setFixedCols(int cols) { gridModel()->setFixedCols(cols); }

    // Adds a record from a tab-separated text, at a row or at the end.
    void AddItem(const QString& tabbedCells, int row = -1);
    // Empties every cell, the heading row too; the shape stays.
    void Clear();

    void setSort(int order);
    // 0 never, 1 always, 2 while the grid has the focus.
    void setHighLight(int mode);
    int HighLight() const { return m_highLight; }

    void setCellBackColor(int row, int col, quint32 colour);

private:
    void applyHighLight();

    int m_highLight = 1;
};

// The hierarchical flex grid offers nothing more that the windows use.
using MSFlexGrid = FlexGrid;
using MSHFlexGrid = FlexGrid;
