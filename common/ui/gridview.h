#pragma once
// What the list grid and the flex grid share: cells by (row, column) with row 0 the
// heading row, widths and heights in twips (15 to the pixel; a width or height of 0
// hides the column or row), the flex grid's alignment codes, the four shared colours
// as VB colour values, the current row and the row under the mouse.
#include "gridmodel.h"

#include <QTableView>

// A VB colour value (&HBBGGRR; the top bit marks a Windows system colour) as a colour.
QColor VbColour(quint32 value, const QPalette& palette);
// Flex-grid alignment codes 0..8 (left/centre/right by top/centre/bottom), 9 general.
Qt::Alignment VbAlignment(int code);

class GridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int TwipsPerPixel = 15;

    explicit GridView(QWidget* parent = nullptr);

    int Rows() const { return m_model->rows(); }
    int Cols() const { return m_model->cols(); }
    QString TextMatrix(int row, int col) const { return m_model->text(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { m_model->setText(row, col, text); }

    // The selected row, 0 when none.
    int Row() const;
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    // The row under the mouse at its last press, move or release; 0 over the heading.
    int MouseRow() const { return m_mouseRow; }
    // The column under the mouse at the same moments; -1 outside the columns.
    int MouseCol() const { return m_mouseCol; }

    // A width set in twips reads back as set until the column's pixel width changes.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Widens every shown column whose heading would be cut to the heading's width (bold, as
    // the lists draw their headings); hidden (0-width) columns stay hidden.
    void WidenToHeadings();
    int ColAlignment(int col) const { return m_alignCodes.value(col, 9); }
    void setColAlignment(int col, int code);
    // Row 0 is the heading band.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Every record row, and the height rows get when they are added.
    void setRowHeightAll(int twips);

    void setFontName(const QString& name);
    void setFontSize(double points);
    // 0 default, 11 hourglass, as the VB constants.
    void setMousePointer(int pointer);

    void setBackColorFixed(quint32 colour);
    void setForeColorFixed(quint32 colour);
    void setBackColorSel(quint32 colour);
    void setForeColorSel(quint32 colour);
    quint32 BackColorFixed() const { return m_backFixed; }
    quint32 ForeColorFixed() const { return m_foreFixed; }
    quint32 BackColorSel() const { return m_backSel; }
    quint32 ForeColorSel() const { return m_foreSel; }

    void RemoveItem(int row) { m_model->removeRow(row); }
    GridModel* gridModel() const { return m_model; }

signals:
    void Click();
    void DblClick();
    // A press and a release, with the position in twips from the grid's top-left corner,
    // the heading band included.
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resetLayoutState();

private:
    void applyFixedColours();
    void trackMouse(QObject* source, QMouseEvent* event);

    GridModel* m_model;
    QHash<int, int> m_alignCodes;
    struct SetWidth {
        int twips;
        int pixels;
    };
    QHash<int, SetWidth> m_setWidths;
    int m_col = 0;
    int m_mouseRow = 0;
    int m_mouseCol = -1;
    int m_defaultRowTwips = 0;
    quint32 m_backFixed = 0x8000000F, m_foreFixed = 0x80000012;
    quint32 m_backSel = 0x8000000D, m_foreSel = 0x8000000E;
};
