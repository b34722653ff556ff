#pragma once
// Measures a laid-out report's texts against their boxes.
#include "reportengine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

// The one-line texts of the pages that do not fit their boxes, which the printer cuts at the
// box's edge: each with a twentieth to spare, as the preview's small sizes draw wider.
inline QStringList CutTexts(const report::Document& document)
{
    QStringList cut;
    for (const report::LaidOutPage& page : document.pages)
        for (const report::PlacedItem& item : page.items) {
            if ((item.kind != report::ObjectKind::Field && item.kind != report::ObjectKind::Text)
                || item.wrap || item.text.isEmpty())
                continue;
            QFont font(item.fontFamily.isEmpty() ? QStringLiteral("Sans Serif") : item.fontFamily);
            font.setPixelSize(qMax(1, qRound(item.fontSize * 20)));
            font.setBold(item.bold);
            const double width = QFontMetricsF(font).horizontalAdvance(item.text);
            if (width * 1.05 > item.rect.width())
                cut << QString("\"%1\" (%2 of %3)").arg(item.text).arg(qRound(width)).arg(item.rect.width());
        }
    cut.removeDuplicates();
    return cut;
}

