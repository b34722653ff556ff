#include "flexgrid.h"

#include <QApplication>

FlexGrid::FlexGrid(QWidget* parent) : GridView(parent)
{
    gridModel()->setCols(2);
    gridModel()->setRows(2);
    setCol(1);
    connect(this, &GridView::Click, this, [this] { setHighLight(1); });
}

void FlexGrid::AddItem(const QString& tabbedCells, int row)
{
    gridModel()->insertRecord(row < 1 ? Rows() : row, tabbedCells);
}

void FlexGrid::Clear()
{
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c)
            setTextMatrix(r, c, QString());
    }
}

void FlexGrid::setSort(int order)
{
    if (order == 1 || order == 2)
        gridModel()->sortByColumn(Col(), order == 2);
}

void FlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    applyHighLight();
}

void FlexGrid::applyHighLight()
{
    QPalette p = palette();
    const QPalette app = QApplication::palette();
    if (m_highLight == 0) {
        p.setColor(QPalette::Highlight, app.color(QPalette::Base));
        p.setColor(QPalette::HighlightedText, app.color(QPalette::Text));
    } else {
        p.setColor(QPalette::Highlight, VbColour(BackColorSel(), app));
        p.setColor(QPalette::HighlightedText, VbColour(ForeColorSel(), app));
    }
    setPalette(p);
}

void FlexGrid::setCellBackColor(int row, int col, quint32 colour)
{
    gridModel()->setCellBackColour(row, col, VbColour(colour, QApplication::palette()));
}
