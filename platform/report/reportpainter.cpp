/*
 * Draws pages that are already laid out, on a printer or into a PDF. Both ways take their paper
 * from LayoutOf and draw through PaintPage, which works in twips and leaves the device's
 * resolution to the painter's scale. PrintPages pulls its pages through a walk, so they can be
 * made one at a time; PrintDocument gives it a walk over pages already held. A painter's begin
 * opens the first page, so a new page is asked for only between pages.
 */
#include "reportpainter.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

namespace report {

namespace {

int AlignmentOf(const PlacedItem& it)
{
    int a = Qt::AlignTop;
    if (it.align == u"right")
        a |= Qt::AlignRight;
    else if (it.align == u"center")
        a |= Qt::AlignHCenter;
    else
        a |= Qt::AlignLeft;
    if (it.wrap)
        a |= Qt::TextWordWrap;
    return a;
}

// The paper already has the orientation applied, while QPageLayout expects the upright size and
// turns it itself, so a landscape size is turned back first. Letter across, 15840 by 12240 twips,
// becomes 8.5 by 11 inches. The margins are 0 because the items count from the paper's corner.
QPageLayout LayoutOf(const Document& doc)
{
    const QPageSize size(
        QSizeF(doc.page.orientation == Orientation::Landscape ? doc.paper.transposed() : doc.paper)
            / 1440.0,
        QPageSize::Inch);
    return QPageLayout(size,
        doc.page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0));
}

void PaintAll(QPainter& painter, QPagedPaintDevice& device, const Document& doc, double dpi)
{
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        PaintPage(painter, doc.pages[p], dpi);
    }
}

} // namespace

void PaintPage(QPainter& painter, const LaidOutPage& page, double dpi)
{
    // The scale must not outlast the page: the same painter draws the next one, and a second scale
    // would multiply the first.
    painter.save();
    // Twips to device dots: fonts are sized in twips too (20 to the point), so the scale
    // applies to them alike.
    painter.scale(dpi / 1440.0, dpi / 1440.0);
    for (const PlacedItem& it : page.items) {
        switch (it.kind) {
        case ObjectKind::Field:
        case ObjectKind::Text: {
            QFont font(it.fontFamily.isEmpty() ? QStringLiteral("Sans Serif") : it.fontFamily);
            // 9 points give 180 units, which the scale turns into 75 dots at 600 dpi. setPixelSize
            // refuses anything below 1.
            font.setPixelSize(qMax(1, qRound(it.fontSize * 20)));
            font.setBold(it.bold);
            font.setItalic(it.italic);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(it.rect, AlignmentOf(it), it.text);
            break;
        }
        case ObjectKind::Line:
            painter.setPen(QPen(Qt::black, 15));
            // The longer side of the rect gives the direction; equal sides give a horizontal line,
            // and a slanted one is never drawn.
            painter.drawLine(it.rect.topLeft(),
                it.rect.height() > it.rect.width() ? it.rect.bottomLeft() : it.rect.topRight());
            break;
        case ObjectKind::Box:
            painter.setPen(QPen(Qt::black, 15));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(it.rect);
            break;
        case ObjectKind::Picture: {
            // The file is read again each time the page is painted. If that fails the place stays
            // blank; an image of other proportions is stretched to the rect.
            const QImage image(it.picture);
            if (!image.isNull())
                painter.drawImage(it.rect, image);
            break;
        }
        default:
            break;
        }
    }
    painter.restore();
}

bool PrintPages(const Document& shape, int pageCount, const PageWalk& walk, QPrinter& printer,
    QString* error, const Progress& progress)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(shape));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 cannot print.").arg(printer.printerName());
        return false;
    }
    // The pages asked for (a range counts from 1; its end 0 runs to the last page), as many
    // times as copies are asked where the printer makes none itself (a file, for one).
    int first = 0;
    int last = pageCount - 1;
    // Pages 3 to 5 of 10 become the indexes 2 to 4; an end past the last page is cut to it.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        if (printer.toPage() > 0)
            last = std::min(last, printer.toPage() - 1);
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool started = false;
    const int total = copies * (last - first + 1);
    // Each copy walks the whole range again, so copies come out collated and walk must be able to
    // give the same pages more than once.
    for (int copy = 0; copy < copies && first <= last; ++copy) {
        const bool whole = walk(first, last, [&](const LaidOutPage& page, int p) {
            // Asked before the page is drawn, so the count is of pages done: with two copies of
            // three pages, the second page of the second copy reports 1 * 3 + 1 = 4 of 6.
            if (progress && !progress(Step::Print, copy * (last - first + 1) + p - first, total))
                return false;
            // The flag is kept across copies, so the second copy also starts on a new page.
            if (started)
                printer.newPage();
            started = true;
            PaintPage(painter, page, printer.resolution());
            return true;
        });
        if (!whole) {
            // The abort comes before end, which would otherwise finish the job as if it were
            // complete.
            printer.abort();
            painter.end();
            if (error)
                error->clear();
            return false;
        }
    }
    // A printer that did not take the pages is told: an empty error means stopped.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The printer %1 did not take the pages.").arg(printer.printerName());
        return false;
    }
    return true;
}

bool PrintDocument(const Document& doc, QPrinter& printer, QString* error, const Progress& progress)
{
    return PrintPages(doc, int(doc.pages.size()),
        [&doc](int first, int last, const PageSink& each) {
            for (int p = first; p <= last; ++p)
                if (!each(doc.pages[p], p))
                    return false;
            return true;
        },
        printer, error, progress);
}

bool WritePdf(const Document& doc, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(LayoutOf(doc));
    writer.setCreator(QStringLiteral("Tavelle"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written.").arg(path);
        return false;
    }
    PaintAll(painter, writer, doc, writer.resolution());
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written.").arg(path);
        return false;
    }
    return true;
}

} // namespace report
