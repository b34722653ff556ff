#include "columnfit.h"

#include "gridview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace {

// Room a cell or heading needs beside its text (margins, the sort arrow's gap).
constexpr int kCellPadding = 12;
// Texts measured per column: a long list is sized by its first rows.
constexpr int kMeasuredRows = 1000;

int WidthSum(const QList<int>& widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

// The widths with every text cut to at most `cap`, but never below the column's base (as
// far as its text goes) nor its heading.
QList<int> CutTo(const QList<ColumnRoom>& columns, int cap)
{
    QList<int> widths;
    for (const ColumnRoom& c : columns)
        widths << std::min(c.needed, std::max({ std::min(c.base, c.needed), c.least, cap }));
    return widths;
}

} // namespace

QList<int> FitColumnWidths(const QList<ColumnRoom>& given, int room)
{
    QList<ColumnRoom> columns = given;
    for (ColumnRoom& c : columns) {
        c.least = std::max(0, c.least);
        c.needed = std::max(c.needed, c.least);
    }
    QList<int> whole;
    QList<int> needed;
    for (const ColumnRoom& c : columns) {
        whole << std::max(c.base, c.needed);
        needed << c.needed;
    }
    if (WidthSum(whole) <= room)
        return whole;

    if (const int spare = room - WidthSum(needed); spare >= 0) {
        // The room beyond the texts goes back to the columns that gave it, in proportion.
        int given = 0;
        for (const ColumnRoom& c : columns)
            given += std::max(0, c.base - c.needed);
        QList<int> widths = needed;
        for (int i = 0; i < columns.size() && given > 0; ++i)
            widths[i] += int(qint64(spare) * std::max(0, columns[i].base - columns[i].needed) / given);
        return widths;
    }

    // The largest cap that fits; the pixels it leaves go one each to the cut columns. Where
    // even the bases do not fit, the grid scrolls as it did before.
    int low = 0;
    int high = *std::max_element(needed.cbegin(), needed.cend());
    if (WidthSum(CutTo(columns, low)) > room)
        return CutTo(columns, low);
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (WidthSum(CutTo(columns, mid)) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    QList<int> widths = CutTo(columns, low);
    int left = room - WidthSum(widths);
    for (int i = 0; i < columns.size() && left > 0; ++i)
        if (widths[i] < columns[i].needed) {
            ++widths[i];
            --left;
        }
    return widths;
}

ColumnFit::ColumnFit(GridView* grid) : QObject(grid), m_grid(grid)
{
    grid->viewport()->installEventFilter(this);
}

void ColumnFit::takeWidths()
{
    m_bases.clear();
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_bases << (m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c));
    fit();
}

int ColumnFit::baseWidth() const
{
    return WidthSum(m_bases);
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void ColumnFit::fit()
{
    // Until it is shown the grid has no width of its own to fit into.
    if (!m_grid->isVisible() || m_bases.size() != m_grid->Cols())
        return;
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    const QFontMetrics cells(m_grid->font());
    const int rows = std::min(m_grid->Rows(), kMeasuredRows + 1);
    QList<int> shown;
    QList<ColumnRoom> columns;
    for (int c = 0; c < m_grid->Cols(); ++c) {
        if (m_bases[c] == 0 || m_grid->isColumnHidden(c))
            continue;
        const QString heading = m_grid->TextMatrix(0, c);
        ColumnRoom room { m_bases[c], m_bases[c], m_bases[c] };
        // A column without a heading (the row marker) keeps its width.
        if (!heading.trimmed().isEmpty()) {
            room.least = headings.horizontalAdvance(heading) + kCellPadding;
            room.needed = room.least;
            for (int r = 1; r < rows; ++r)
                room.needed = std::max(room.needed,
                    cells.horizontalAdvance(m_grid->TextMatrix(r, c)) + kCellPadding);
        }
        shown << c;
        columns << room;
    }
    const QList<int> widths = FitColumnWidths(columns, m_grid->viewport()->width());
    for (int i = 0; i < shown.size(); ++i)
        if (m_grid->columnWidth(shown[i]) != widths[i])
            m_grid->setColumnWidth(shown[i], widths[i]);
}
