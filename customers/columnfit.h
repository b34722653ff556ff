#pragma once
// The customer lists' columns sized to what they show, within the grid's width: a name is
// not cut while a column beside it stands half empty. The widths the list sets are the
// bases; the fit follows the grid's size and runs only while the grid is shown.
#include <QList>
#include <QObject>

class GridView;

struct ColumnRoom {
    int base = 0; // the width the list gives the column, in pixels
    int needed = 0; // its widest text, heading included
    int least = 0; // its heading's width
};

// Widths within `room`: every column at its base while all texts fit so; otherwise a column
// wider than its texts gives its spare width to the cut ones; when the texts cannot all fit,
// the longest are cut to one width, never below their bases or headings (the grid then
// scrolls rather than cut more than the list did).
QList<int> FitColumnWidths(const QList<ColumnRoom>& columns, int room);

class ColumnFit : public QObject {
public:
    explicit ColumnFit(GridView* grid);
    // After a load: the columns' widths now are the bases; fits at once when shown.
    void takeWidths();
    // The bases' sum, in pixels.
    int baseWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    GridView* m_grid;
    QList<int> m_bases;
};
