#pragma once
// The Wingdings symbol font is not on this machine: a grid that writes its marks as
// Wingdings characters gets this delegate, which draws the marks it knows as shapes and
// every other text as usual. The cell texts stay the Wingdings characters.
#include <QStyledItemDelegate>

class SymbolFontDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The characters drawn as symbols: "l" filled circle, "è" arrow, "ü" check mark.
    static bool IsSymbol(const QString& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
};
