#pragma once
// Drawing laid-out pages with QPainter: one routine for the PDF file, the printer and
// the preview, so that all three show the same pages.
#include "reportlayout.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one page; the painter's device is the paper, its resolution given in dots per inch.
void PaintPage(QPainter& painter, const LaidOutPage& page, double dpi);
// All pages onto a printer (or the preview's printer), with its paper set from the report.
// A stop by progress aborts the print and leaves the error empty.
bool PrintDocument(const Document& doc, QPrinter& printer, QString* error, const Progress& progress = {});
// Hands each page of first..last (indexes from 0) to each in turn; false when each stopped.
using PageWalk = std::function<bool(int first, int last, const PageSink& each)>;
// The same of pageCount pages that walk makes as they are printed (shape gives the paper).
bool PrintPages(const Document& shape, int pageCount, const PageWalk& walk, QPrinter& printer,
    QString* error, const Progress& progress = {});
bool WritePdf(const Document& doc, const QString& path, QString* error);

} // namespace report
