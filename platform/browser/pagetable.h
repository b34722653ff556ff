#pragma once
// A page that is one table (the data service's report pages) printed by this process's own
// painter: row by row onto the page's size, a few pages at a time, so the memory stays that
// of the rows and not of the pages, and the text stays text.
#include <QFontMetricsF>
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

// True for a page the program's own text view shows as the engine does: text, headings,
// lists and tables, nothing that runs, asks, loads or links (no script, form, frame,
// object, image, style sheet, link, refresh or event handler). Any other page needs the
// engine.
bool PlainPage(QStringView html);

// A page of the rows first to first + count - 1 of the table, as the data service writes
// its report pages.
QString PageTableHtml(const PageTable& table, qsizetype first, qsizetype count);

// The same, read as the page arrives: each row is taken as soon as the next one begins, so
// only the rows and the text of one unfinished row are held, never the whole page.
class PageTableReader {
public:
    void feed(QStringView text);
    // After the last piece; nullopt for any other page.
    std::optional<PageTable> finish();
    // False once the page is known not to be one table.
    bool maybeTable() const { return !m_failed; }
    qsizetype rowsRead() const { return m_table.rows.size(); }

private:
    void readRows();

    enum class Stage { Head, Rows, Tail };
    Stage m_stage = Stage::Head;
    QString m_pending; // the head until the table opens, an unfinished row, the tail
    QString m_head;
    PageTable m_table;
    bool m_headingsRead = false;
    bool m_failed = false;
};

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
    // advances: the cells' widths as start() measured them, one per column.
    qreal rowHeight(const QStringList& cells, const qreal* advances, const QFontMetricsF& metrics) const;
    void drawRow(const QStringList& cells, const qreal* advances, qreal height, bool heading,
        const QFontMetricsF& metrics);
    void drawPageTop();
    void drawPageNumber();

    PageTable m_table;
    QString m_file;
    QPageLayout m_layout;
    QPageRanges m_ranges;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    // Built once at the start, for the body and the headings.
    std::optional<QFontMetricsF> m_plain;
    std::optional<QFontMetricsF> m_strong;
    QList<qreal> m_widths;
    int m_columns = 0;
    QList<qreal> m_headingAdvances;
    QList<qreal> m_advances; // row by row, m_columns to a row
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_pad = 0;
    int m_page = 0; // the page being laid out, from 1
    int m_written = 0;
    int m_next = 0;
};
