/*
 * Paints a grid cell holding one of three mark characters as a vector shape, and leaves other
 * cells to the base delegate. For a mark, the style first draws the cell without its text, then
 * the shape goes on top, sized from the cell and centred in it.
 */
#include "symbolfont.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

const QChar kCircle = u'l';
const QChar kArrow = QChar(0xE8);
const QChar kCheck = QChar(0xFC);

} // namespace

bool SymbolFontDelegate::IsSymbol(const QString& text)
{
    // The mark must be the whole text: "l" alone becomes a circle, while "lb" is drawn as letters.
    return text.size() == 1 && (text[0] == kCircle || text[0] == kArrow || text[0] == kCheck);
}

void SymbolFontDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!IsSymbol(text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and frame as usual, then the shape in the text colour.
    QStyleOptionViewItem plain = option;
    // This fills in the text from the index, so the text can be cleared only afterwards; otherwise
    // the letter would show beneath the shape.
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);

    const QRectF cell = option.rect;
    // The shape takes 60% of the cell's shorter side, but at least 4: a cell of 80 by 20 gives a
    // side of 12.
    const qreal side = std::max<qreal>(4, std::min(cell.width(), cell.height()) * 0.6);
    const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
    // The view paints its other cells with the same painter, so pen, brush and render hint must be
    // put back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = option.palette.color(QPalette::Text);
    if (text[0] == kCircle) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawEllipse(box);
    } else if (text[0] == kArrow) {
        QPainterPath arrow;
        // Half the shaft's thickness, measured from the centre line: a side of 12 gives 2.16 above
        // and below.
        const qreal shaft = side * 0.18;
        arrow.moveTo(box.left(), box.center().y() - shaft);
        arrow.lineTo(box.center().x(), box.center().y() - shaft);
        arrow.lineTo(box.center().x(), box.top());
        arrow.lineTo(box.right(), box.center().y());
        arrow.lineTo(box.center().x(), box.bottom());
        arrow.lineTo(box.center().x(), box.center().y() + shaft);
        arrow.lineTo(box.left(), box.center().y() + shaft);
        arrow.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPath(arrow);
    } else {
        // The stroke thins with the mark but stops at 1.5, so that a side of 4 does not get a line
        // of 0.72.
        QPen pen(ink, std::max<qreal>(1.5, side * 0.18), Qt::SolidLine, Qt::RoundCap,
            Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        QPainterPath check;
        check.moveTo(box.left(), box.center().y());
        check.lineTo(box.left() + side * 0.38, box.bottom());
        check.lineTo(box.right(), box.top());
        painter->drawPath(check);
    }
    painter->restore();
}
