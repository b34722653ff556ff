#pragma once
// A page that is one table (the data service's report pages) printed by this process's own
// painter: row by row onto the page's size, a few pages at a time, so the memory stays that
// of the rows and not of the pages, and the text stays text.
#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPainter;
class QPdfWriter;

struct PageTable {
    QString title;
    QStringList headings;
    QList<QStringList> rows;
    QList<bool> rightAligned; // by column, as the first row's cells ask
};

// The table of a page of a heading and one table whose first row holds its headings;
// nullopt for any other page (a map, a form, two tables).
std::optional<PageTable> PageTableFromHtml(const QString& html);

// One print of a table into a PDF file: start(), then printRows() until it says done, then
// finish(). Long cells wrap within their column; the headings stand on every page; each
// page carries its number. Pages outside the ranges are laid out and left out.
class PageTablePrint {
public:
    PageTablePrint(PageTable table, const QString& file, const QPageLayout& layout,
        const QPageRanges& ranges = {});
    ~PageTablePrint();
    PageTablePrint(const PageTablePrint&) = delete;
    PageTablePrint& operator=(const PageTablePrint&) = delete;

    bool start(QString* why);
    // Lays out up to count more rows; false once every row is printed.
    bool printRows(int count);
    int rowsDone() const { return m_next; }
    int rowCount() const { return int(m_table.rows.size()); }
    int pagesWritten() const { return m_written; }
    // Closes the file; false (with why) when it could not be written.
    bool finish(QString* why);
    // Ends the print and removes the file.
    void abandon();

private:
    void newPage();
    bool wanted() const;
    qreal rowHeight(const QStringList& cells) const;
    void drawRow(const QStringList& cells, qreal height, bool heading);
    void drawPageTop();
    void drawPageNumber();

    PageTable m_table;
    QString m_file;
    QPageLayout m_layout;
    QPageRanges m_ranges;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QList<qreal> m_widths;
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_pad = 0;
    int m_page = 0; // the page being laid out, from 1
    int m_written = 0;
    int m_next = 0;
};
