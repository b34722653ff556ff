/*
 * Gives a Qt table view a VB-style face: callers count the heading as row 0 and measure in twips,
 * while the view beneath counts records from 0 and measures in pixels. The selection and height
 * methods therefore take 1 off a record's row and turn to the horizontal header for row 0. Mouse
 * events of the rows and of the heading pass through one event filter, which notes the cell under
 * the pointer before it signals a press or release. The fixed colours go both to the model and to
 * the heading's style sheet.
 */
#include "gridview.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// An ordinary value holds red in its lowest byte, so 0x808000 gives red 0, green 128 and blue 128.
// With the top bit set only the low byte counts, as an index; one without a case gets the window
// text colour.
QColor VbColour(quint32 value, const QPalette& palette)
{
    if (value & 0x80000000u) {
        // The Windows system colours that the grids use, by their palette roles.
        switch (value & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);
        case 18:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Code / 3 picks the horizontal part and code % 3 the vertical one: 7 gives 2 and 1, right and
// centred. Codes outside 0..8, the general 9 among them, come out the same as code 1.
Qt::Alignment VbAlignment(int code)
{
    static const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    static const Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
    if (code < 0 || code > 8)
        return Qt::AlignLeft | Qt::AlignVCenter;
    return horizontal[code / 3] | vertical[code % 3];
}

// Rounds to the nearest pixel but keeps a positive size at 1 or more, because the callers hide a
// column or row at 0: 100 twips give 7 pixels, and 5 twips give 1.
static int toPixels(int twips)
{
    return twips <= 0 ? 0 : std::max(1, int(std::lround(twips / double(GridView::TwipsPerPixel))));
}

namespace {

// The headings take the fixed row's colours from the view's style sheet, which would also
// paint over a heading given a style of its own (GridModel::setHeadingStyle): that one is
// painted here in its own colours.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        const QVariant back
            = model() ? model()->headerData(section, orientation(), Qt::BackgroundRole) : QVariant();
        if (!back.canConvert<QColor>()) {
            QHeaderView::paintSection(painter, rect, section);
            return;
        }
        const auto role = [&](int r) { return model()->headerData(section, orientation(), r); };
        const QColor colour = back.value<QColor>();
        painter->save();
        painter->fillRect(rect, colour);
        painter->setPen(colour.darker(130));
        // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so the
        // rectangle is shrunk to keep the line inside the section.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        const QVariant font = role(Qt::FontRole);
        painter->setFont(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
        const QVariant fore = role(Qt::ForegroundRole);
        painter->setPen(fore.canConvert<QColor>() ? fore.value<QColor>() : palette().color(QPalette::ButtonText));
        const QVariant align = role(Qt::TextAlignmentRole);
        const Qt::Alignment flags = align.canConvert<Qt::Alignment>()
            ? align.value<Qt::Alignment>()
            : Qt::Alignment(defaultAlignment());
        const QRect inside = rect.adjusted(2, 0, -2, 0);
        const QString text = role(Qt::DisplayRole).toString();
        painter->drawText(inside, int((flags & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
            painter->fontMetrics().elidedText(text, Qt::ElideRight, inside.width()));
        painter->restore();
    }
};

} // namespace

GridView::GridView(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setHorizontalHeader(new GridHeader(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed heights keep 10,000 rows from being measured one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // A header made by hand does not react to clicks by default, unlike the one QTableView makes
    // for itself.
    horizontalHeader()->setSectionsClickable(true);
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    setMouseTracking(true);
    // The column is stored before the signal goes out, so a Click handler that asks Col() gets the
    // clicked one.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        m_col = at.column();
        emit Click();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
    // Widths as set belong to the columns they were set on.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_setWidths.clear(); });
    // Columns behind the removed ones move left and their keys no longer fit, so removing column 3
    // drops the entries of 3 and above.
    connect(m_model, &QAbstractItemModel::columnsRemoved, this,
        [this](const QModelIndex&, int first, int) { m_setWidths.removeIf([first](auto it) {
            return it.key() >= first;
        }); });
    applyFixedColours();
}

// Clearing the selection leaves Qt's current index in place, so the current row counts only while
// it is also selected.
int GridView::Row() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), {}))
        return 0;
    return current.row() + 1;
}

// Accepts 1 to Rows() - 1; anything else, 0 included, clears the selection. The inner max keeps
// the clamp's upper bound from falling below 0 in a grid without columns.
void GridView::setRow(int row)
{
    if (row < 1 || row >= Rows()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex at = m_model->index(row - 1, std::clamp(m_col, 0, std::max(0, Cols() - 1)));
    selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Only notes the column for Col() and the next setRow; the selection does not move, and a column
// out of range leaves the old one.
void GridView::setCol(int col)
{
    if (col >= 0 && col < Cols())
        m_col = col;
}

void GridView::WidenToHeadings()
{
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int c = 0; c < Cols(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) == 0)
            continue;
        // The 12 pixels leave room around the text: a heading 80 pixels wide needs 92, so a column
        // of 70 grows and one of 100 stays. The new width is not noted in m_setWidths, so ColWidth
        // then works it out from the pixels.
        const int needed = metrics.horizontalAdvance(TextMatrix(0, c)) + 12;
        if (columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

int GridView::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    if (isColumnHidden(col))
        return 0;
    const int pixels = columnWidth(col);
    // Twips do not divide into pixels, so the width as set is what an untouched layout saves.
    if (const auto set = m_setWidths.constFind(col);
        set != m_setWidths.cend() && set->pixels == pixels)
        return set->twips;
    return pixels * TwipsPerPixel;
}

// Hiding a column leaves its noted width behind, which does no harm because ColWidth answers 0 for
// a hidden column before it looks there.
void GridView::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    const int pixels = toPixels(twips);
    setColumnHidden(col, pixels == 0);
    if (pixels > 0) {
        setColumnWidth(col, pixels);
        m_setWidths.insert(col, { twips, pixels });
    }
}

// The code is kept beside the alignment because it cannot be recovered from it: 1 and 9 lead to
// the same flags.
void GridView::setColAlignment(int col, int code)
{
    m_alignCodes.insert(col, code);
    m_model->setAlignment(col, VbAlignment(code));
}

// Heights are not noted as widths are, so a row set to 100 twips reads back as 105.
int GridView::RowHeight(int row) const
{
    if (row == 0)
        return horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height() * TwipsPerPixel;
    if (row < 0 || row >= Rows() || isRowHidden(row - 1))
        return 0;
    return rowHeight(row - 1) * TwipsPerPixel;
}

void GridView::setRowHeight(int row, int twips)
{
    const int pixels = toPixels(twips);
    if (row == 0) {
        horizontalHeader()->setHidden(pixels == 0);
        if (pixels > 0)
            horizontalHeader()->setFixedHeight(pixels);
        return;
    }
    if (row < 0 || row >= Rows())
        return;
    setRowHidden(row - 1, pixels == 0);
    if (pixels > 0)
        QTableView::setRowHeight(row - 1, pixels);
}

// Zero or less leaves the rows as they are, whereas setRowHeight would hide its row.
void GridView::setRowHeightAll(int twips)
{
    m_defaultRowTwips = twips;
    if (twips > 0)
        verticalHeader()->setDefaultSectionSize(toPixels(twips));
}

void GridView::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
}

void GridView::setFontSize(double points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void GridView::setMousePointer(int pointer)
{
    if (pointer == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void GridView::setBackColorFixed(quint32 colour)
{
    m_backFixed = colour;
    applyFixedColours();
}

void GridView::setForeColorFixed(quint32 colour)
{
    m_foreFixed = colour;
    applyFixedColours();
}

void GridView::setBackColorSel(quint32 colour)
{
    m_backSel = colour;
    QPalette p = palette();
    // System colours are looked up in the application's palette, not the grid's own. The grid's
    // may already hold an earlier choice, and the system highlight would then resolve to that
    // instead of the real one.
    p.setColor(QPalette::Highlight, VbColour(colour, QApplication::palette()));
    setPalette(p);
}

void GridView::setForeColorSel(quint32 colour)
{
    m_foreSel = colour;
    QPalette p = palette();
    p.setColor(QPalette::HighlightedText, VbColour(colour, QApplication::palette()));
    setPalette(p);
}

// Builds the whole style sheet anew from both colours, so a change of either one needs this call.
// The border is a darker shade of the background, and name() writes a colour as text such as
// #008080.
void GridView::applyFixedColours()
{
    const QColor back = VbColour(m_backFixed, QApplication::palette());
    const QColor fore = VbColour(m_foreFixed, QApplication::palette());
    m_model->setFixedColours(back, fore);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; border: 1px solid "
                       "%3; padding: 0 2px; }")
            .arg(back.name(), fore.name(), back.darker(130).name()));
}

void GridView::resetLayoutState()
{
    // Rows hidden by a search and colours of a former result must not carry over.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (isRowHidden(r))
            setRowHidden(r, false);
    }
    // The noted row belonged to the former contents; 0 stands until the next mouse event.
    m_mouseRow = 0;
}

// The vertical header is hidden, so the heading and the rows share their x positions and columnAt
// serves both. Below the last record rowAt gives -1, which becomes 0, the same answer as over the
// heading.
void GridView::trackMouse(QObject* source, QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_mouseCol = columnAt(pos.x());
    if (source == horizontalHeader()->viewport()) {
        m_mouseRow = 0;
        return;
    }
    const int r = rowAt(pos.y());
    m_mouseRow = r < 0 ? 0 : r + 1;
}

// Runs before the view handles the event itself, so MouseUp reaches its handlers ahead of the
// Click that the same release causes, and Col() still holds the earlier column then.
bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    const bool header = watched == horizontalHeader()->viewport();
    if (watched == viewport() || header) {
        switch (event->type()) {
        case QEvent::MouseMove:
            trackMouse(watched, static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Must come before the signals, whose handlers may ask MouseRow() and MouseCol() for
            // the cell pressed.
            trackMouse(watched, mouse);
            QPointF pos = mouse->position();
            // Positions over the rows start below the heading, so its height is added: y 10 under
            // a heading of 20 pixels gives 30 pixels, or 450 twips.
            if (!header)
                pos.ry() += horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
            // The modifiers add up as bits, so Shift with Ctrl gives 3.
            int shift = 0;
            if (mouse->modifiers() & Qt::ShiftModifier)
                shift |= 1;
            if (mouse->modifiers() & Qt::ControlModifier)
                shift |= 2;
            if (mouse->modifiers() & Qt::AltModifier)
                shift |= 4;
            const int button = mouse->button() == Qt::RightButton ? 2
                : mouse->button() == Qt::MiddleButton             ? 4
                                                                  : 1;
            const float x = float(pos.x() * TwipsPerPixel), y = float(pos.y() * TwipsPerPixel);
            if (event->type() == QEvent::MouseButtonPress)
                emit MouseDown(button, shift, x, y);
            else
                emit MouseUp(button, shift, x, y);
            break;
        }
        default:
            break;
        }
    }
    // The event is passed on, so selecting, scrolling and dragging column edges work as usual.
    return QTableView::eventFilter(watched, event);
}
