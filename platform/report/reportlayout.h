#pragma once
// Pagination: the template's bands over its rows, cut into pages with the page header
// and footer repeated, group headers and footers at each break, sums and counts, and
// the page numbers filled in once the page count is known.
#include "reportdata.h"

#include <QHash>
#include <QRect>
#include <functional>

namespace report {

// Told how far a long step has come (rows laid out, pages printed) and how far it goes;
// false stops it. The window that waits shows it and lets its events run.
enum class Step { Layout, Print };
using Progress = std::function<bool(Step step, int done, int total)>;

struct PlacedItem {
    ObjectKind kind = ObjectKind::Text;
    QRect rect; // twips from the paper's top left corner (band-relative in a flow row)
    QString text; // what is shown
    QVariant value; // fields: the value itself, so a spreadsheet gets numbers
    int decimals = -1;
    bool thousands = false;
    QString align, fontFamily;
    double fontSize = 9;
    bool bold = false, italic = false, wrap = false;
    QString picture; // absolute path of a picture
};

// One band as printed, for the spreadsheet: the report in reading order, the page
// header once and without page footers.
struct FlowRow {
    Band band = Band::Detail;
    int height = 0;
    QList<PlacedItem> items;
};

struct LaidOutPage {
    QList<PlacedItem> items;
};

// A page handed out as it is done (its index from 0); false stops the layout.
using PageSink = std::function<bool(const LaidOutPage& page, int index)>;

struct Document {
    PageSetup page;
    QSize paper; // twips, orientation applied
    QList<LaidOutPage> pages;
    QList<FlowRow> flow;
};

QSize PaperSize(const PageSetup& page);

// Checks that every field, sum, count and {token} names a column, a one-row table or a
// parameter that the report has; an empty text when it does.
QString CheckBindings(const ReportTemplate& report, const ReportRows& rows);

// Subreports are laid out once, as items relative to their object's top left corner.
using SubreportItems = QHash<QString, QList<PlacedItem>>;
QList<PlacedItem> LayoutSubreport(const ReportTemplate& sub, const ReportRows& rows);

// stopped (when given) tells whether progress stopped it; the pages are then incomplete.
Document Layout(const ReportTemplate& report, const ReportRows& rows,
    const SubreportItems& subreports = {}, const Progress& progress = {}, bool* stopped = nullptr);
// The same pages without holding them: their count (no item is made, the breaks follow the
// bands' heights alone), then each handed to each as it is done, first to last, of that
// count. False when each stopped it.
int CountPages(const ReportTemplate& report, const ReportRows& rows);
bool LayoutEach(const ReportTemplate& report, const ReportRows& rows,
    const SubreportItems& subreports, int pageCount, const PageSink& each);

} // namespace report
