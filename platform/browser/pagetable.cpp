/*
 * Turns a report page's HTML into a table of headings and rows, and turns such a table back into
 * HTML or into a PDF file. PageTableReader takes the page in pieces through feed(), moving from
 * Head to Rows to Tail, and finish() hands the table over if nothing but a heading stands around
 * it. PlainPage judges a page by its tag and attribute names alone. PageTablePrint keeps its own
 * table: start() opens the file and measures the texts, printRows() is called until it returns
 * false, then finish() closes the file or abandon() removes it. Its drawing methods share the
 * position, page number and column widths, and pages outside the wanted ranges are laid out
 * without being drawn.
 */
#include "pagetable.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

namespace {

// Dots per inch of the PDF. Positions and widths while printing are in these units, so 9 point
// text is 9 / 72 * 300 = 37.5 units high.
constexpr int kResolution = 300;
// Counted in characters, 1,048,576 of them. It bounds what feed() holds before the table and after
// it; the rows themselves have no such bound.
constexpr qsizetype kMostAroundTable = 1 << 20;
constexpr qreal kBodyPoints = 9;
constexpr qreal kTitlePoints = 13;

// The text of a piece of the page: tags dropped, entities read, blanks folded.
QString PlainText(QStringView html)
{
    QString out;
    out.reserve(html.size());
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (inTag) {
            inTag = c != u'>';
            if (!inTag)
                out += u' '; // a <br> or a closed element parts words
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        if (c != u'&') {
            out += c;
            continue;
        }
        // The semicolon must come within ten characters of the ampersand, so a stray & does not
        // take a long stretch of text for an entity name.
        const qsizetype end = html.indexOf(u';', i);
        const QStringView name = end > i && end - i <= 10 ? html.mid(i + 1, end - i - 1) : QStringView();
        QChar decoded;
        if (name == u"amp")
            decoded = u'&';
        else if (name == u"lt")
            decoded = u'<';
        else if (name == u"gt")
            decoded = u'>';
        else if (name == u"quot")
            decoded = u'"';
        else if (name == u"apos")
            decoded = u'\'';
        else if (name == u"nbsp")
            decoded = u' ';
        else if (name.startsWith(u'#')) {
            // Both "&#65;" and "&#x41;" give "A". The character is added here rather than through
            // decoded, because a code above 0xFFFF needs two QChars.
            bool ok = false;
            const uint code = name.startsWith(u"#x", Qt::CaseInsensitive)
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t wide = code;
                out += QString::fromUcs4(&wide, 1);
                i = end;
                continue;
            }
        }
        // Not an entity known here: the & stays as text and reading goes on right after it. "R&D
        // costs; more" comes out unchanged, since "D costs" is no entity name.
        if (decoded.isNull()) {
            out += c;
            continue;
        }
        out += decoded;
        i = end;
    }
    // Folds the blanks, including those put in for tags, and trims both ends, so markup without
    // text gives an empty string. finish() relies on that to tell whether anything stands around
    // the table.
    return out.simplified();
}

// Where the next tag of this name opens at or after from (its "<" followed by the name and
// then ">" or a blank), -1 if none.
qsizetype TagAt(QStringView html, QStringView name, qsizetype from)
{
    // The character after the name decides: "<th" does not match "<thead", nor "<tr" a longer
    // name. A name at the very end of the text does not match either, so a tag cut off between two
    // feeds is found once more text has come.
    while ((from = html.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = from + name.size();
        if (after < html.size() && (html[after] == u'>' || html[after].isSpace()))
            return from;
        from = after;
    }
    return -1;
}

// One cell as read from the markup, before TakeRow() splits it into the table's texts and its
// column alignment.
struct Cell {
    QString text;
    bool heading = false;
    bool right = false;
};

// The cells of one row's markup.
QList<Cell> CellsOf(QStringView row)
{
    QList<Cell> cells;
    qsizetype at = 0;
    for (;;) {
        const qsizetype th = TagAt(row, u"<th", at);
        const qsizetype td = TagAt(row, u"<td", at);
        // The nearer of the two tags, where -1 means there is none of that kind. Headings and
        // plain cells may be mixed in one row and keep their order.
        const qsizetype open = th < 0 ? td : (td < 0 ? th : std::min(th, td));
        if (open < 0)
            return cells;
        const qsizetype close = row.indexOf(u'>', open);
        if (close < 0)
            return cells;
        const QStringView tag = row.mid(open, close - open);
        // A cell ends at its closing tag or at the next cell's opening, whichever comes first, or
        // at the row's end. "<td>1<td>2" therefore gives two cells although neither is closed.
        qsizetype end = row.size();
        for (QStringView stop : { u"</td", u"</th", u"<td", u"<th" }) {
            const qsizetype found = row.indexOf(stop, close, Qt::CaseInsensitive);
            if (found >= 0)
                end = std::min(end, found);
        }
        Cell cell;
        cell.heading = open == th;
        cell.right = tag.contains(QLatin1String("align=\"right\""), Qt::CaseInsensitive)
            || tag.contains(QLatin1String("text-align: right"), Qt::CaseInsensitive)
            || tag.contains(QLatin1String("text-align:right"), Qt::CaseInsensitive);
        cell.text = PlainText(row.mid(close + 1, end - close - 1));
        cells << cell;
        at = end;
    }
}

// The text between an element's opening tag and its end, and where the element ends.
QStringView Inside(QStringView html, QStringView name, qsizetype* from, qsizetype* to)
{
    const QString open = u'<' + name.toString();
    const qsizetype at = TagAt(html, open, 0);
    if (at < 0)
        return {};
    // from and to are written only when the element is complete. An element without content gives
    // an empty view that is not null, which finish() tells apart from a missing element.
    const qsizetype start = html.indexOf(u'>', at);
    const qsizetype end = html.indexOf(QString(QStringLiteral("</") + name.toString()), start, Qt::CaseInsensitive);
    if (start < 0 || end < 0)
        return {};
    const qsizetype close = html.indexOf(u'>', end);
    if (from)
        *from = at;
    if (to)
        *to = close < 0 ? html.size() : close + 1;
    return html.mid(start + 1, end - start - 1);
}

// Adds one row's cells to the table: the first row gives the headings; false when that row
// is not all headings.
bool TakeRow(const QList<Cell>& cells, PageTable& table, bool& headingsRead)
{
    // A row without cells is passed over and does not count as the heading row.
    if (cells.isEmpty())
        return true;
    QStringList texts;
    texts.reserve(cells.size());
    for (const Cell& c : cells)
        texts << c.text;
    if (!headingsRead) {
        headingsRead = true;
        table.headings = texts;
        return std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.heading; });
    }
    // The first row below the headings sets the alignment for the whole column; later rows are not
    // asked.
    if (table.rows.isEmpty())
        for (const Cell& c : cells)
            table.rightAligned << c.right;
    table.rows << texts;
    return true;
}

} // namespace

// Feeds the whole page at once, so the reader passes through its stages in a single call. Empty
// when the page is not one table under a heading.
std::optional<PageTable> PageTableFromHtml(const QString& html)
{
    PageTableReader reader;
    reader.feed(html);
    return reader.finish();
}

// Writes count rows from first on, clipped to the rows there are: first -5 with count 10 gives
// rows 0 to 4. A range past the end gives the headings alone. Texts are escaped here because the
// table holds them decoded.
QString PageTableHtml(const PageTable& table, qsizetype first, qsizetype count)
{
    const QString title = table.title.toHtmlEscaped();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1"
                                  "</title></head><body>\n<h1>%1</h1>\n<table border=\"1\">\n<tr>")
                       .arg(title);
    for (const QString& h : table.headings)
        html += QStringLiteral("<th>") + h.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    const qsizetype end = std::min(table.rows.size(), first + count);
    for (qsizetype r = std::max<qsizetype>(0, first); r < end; ++r) {
        html += QStringLiteral("<tr>");
        const QStringList& row = table.rows[r];
        // Rows may differ in length. A column beyond the alignment list counts as left aligned, as
        // value() gives false there.
        for (qsizetype c = 0; c < row.size(); ++c)
            html += (table.rightAligned.value(c) ? QStringLiteral("<td align=\"right\">")
                                                 : QStringLiteral("<td>"))
                + row[c].toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n</body></html>\n");
}

// Walks the tags once and answers false at the first thing not on the lists, or at a tag, comment
// or quoted value that does not end. Attribute values are skipped unread, so an attribute belongs
// on the list only if no value of it matters. Text without tags is plain.
bool PlainPage(QStringView html)
{
    using namespace Qt::StringLiterals;
    // What the text view lays out as the engine would; anything else (a, img, link, style,
    // script, form, input, iframe, object, ...) is left to the engine.
    static const QStringList plainTags = { u"html"_s, u"head"_s, u"title"_s, u"meta"_s,
        u"body"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"p"_s, u"br"_s,
        u"hr"_s, u"div"_s, u"span"_s, u"b"_s, u"i"_s, u"u"_s, u"strong"_s, u"em"_s,
        u"small"_s, u"pre"_s, u"ul"_s, u"ol"_s, u"li"_s, u"table"_s, u"caption"_s,
        u"thead"_s, u"tbody"_s, u"tfoot"_s, u"tr"_s, u"th"_s, u"td"_s };
    // A meta tag only names the page's characters: http-equiv and content can refresh it.
    static const QStringList plainAttributes = { u"align"_s, u"valign"_s, u"border"_s,
        u"colspan"_s, u"rowspan"_s, u"width"_s, u"cellpadding"_s, u"cellspacing"_s,
        u"charset"_s };
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':'; };
    const qsizetype size = html.size();
    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0) {
        ++i;
        if (html.mid(i).startsWith(u"!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 3);
            if (end < 0)
                return false;
            i = end + 3;
            continue;
        }
        if (i < size && html[i] == u'!') { // the document type
            if (!html.mid(i + 1).startsWith(u"doctype", Qt::CaseInsensitive))
                return false;
            i = html.indexOf(u'>', i);
            if (i < 0)
                return false;
            continue;
        }
        // A closing tag takes the same path as an opening one, so its name must be on the list
        // too.
        if (i < size && html[i] == u'/')
            ++i;
        const qsizetype nameAt = i;
        while (i < size && isNameChar(html[i]))
            ++i;
        // In "a < b" no name follows, so the search goes on. "<3" reads as a tag named 3 and makes
        // the page not plain, which leaves it to the engine.
        if (i == nameAt) {
            if (i < size && html[i] == u'?')
                return false; // a processing instruction
            continue; // a '<' of the text
        }
        if (!plainTags.contains(html.mid(nameAt, i - nameAt).toString(), Qt::CaseInsensitive))
            return false;
        // The attributes, up to the tag's end.
        for (;;) {
            while (i < size && (html[i].isSpace() || html[i] == u'/'))
                ++i;
            if (i >= size)
                return false;
            if (html[i] == u'>') {
                ++i;
                break;
            }
            const qsizetype attributeAt = i;
            while (i < size && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>' && html[i] != u'/')
                ++i;
            if (!plainAttributes.contains(html.mid(attributeAt, i - attributeAt).toString(), Qt::CaseInsensitive))
                return false;
            while (i < size && html[i].isSpace())
                ++i;
            // An attribute without a value, or the tag's end: the loop's start handles what comes
            // next, and i already stands on it.
            if (i >= size || html[i] != u'=')
                continue;
            ++i;
            while (i < size && html[i].isSpace())
                ++i;
            // A quoted value is skipped to the same quote mark, so a ">" inside it does not end
            // the tag.
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const qsizetype end = html.indexOf(html[i], i + 1);
                if (end < 0)
                    return false;
                i = end + 1;
            } else {
                while (i < size && !html[i].isSpace() && html[i] != u'>')
                    ++i;
            }
        }
    }
    return true;
}

// Pieces may be cut anywhere, even within a tag: what cannot be read yet waits in m_pending. The
// stages are tested in order without else, so one piece can finish the head, give rows and reach
// the tail. Once failed, further pieces are ignored.
void PageTableReader::feed(QStringView text)
{
    if (m_failed)
        return;
    m_pending += text;
    if (m_stage == Stage::Head) {
        const qsizetype at = TagAt(m_pending, u"<table", 0);
        const qsizetype open = at < 0 ? -1 : m_pending.indexOf(u'>', at);
        if (open >= 0) {
            // The text before the table is kept for finish(), which looks there for the heading;
            // m_pending then starts right after the table's opening tag.
            m_head = m_pending.left(at);
            m_pending.remove(0, open + 1);
            m_stage = Stage::Rows;
        }
    }
    if (m_stage == Stage::Rows)
        readRows();
    if (m_stage == Stage::Tail && TagAt(m_pending, u"<table", 0) >= 0)
        m_failed = true; // a second table
    // A report page's text around its table is a heading: this much is another page, and
    // is not held any longer.
    if (m_stage != Stage::Rows && m_pending.size() > kMostAroundTable) {
        m_failed = true;
        m_pending.clear();
    }
}

// Takes every row whose end has arrived: the next row or the table's end follows it.
void PageTableReader::readRows()
{
    qsizetype at = TagAt(m_pending, u"<tr", 0);
    qsizetype tableEnd = m_pending.indexOf(QLatin1String("</table"), 0, Qt::CaseInsensitive);
    qsizetype used = 0;
    while (!m_failed) {
        // No row starts before the table's end, or none has arrived. With the end present the
        // stage moves to Tail, but not until its ">" is here too, as the text after it belongs to
        // the tail.
        if (at < 0 || (tableEnd >= 0 && tableEnd < at)) {
            if (tableEnd < 0)
                break; // only blanks or tbody so far
            const qsizetype close = m_pending.indexOf(u'>', tableEnd);
            if (close < 0)
                break;
            used = close + 1;
            m_stage = Stage::Tail;
            break;
        }
        // A row's own closing tag is not waited for. From "<tr><td>1</td></tr><tr><td>2" the first
        // row is taken, and the second stays until a further row or the table's end shows it is
        // complete.
        qsizetype next = TagAt(m_pending, u"<tr", at + 1);
        if (tableEnd >= 0 && (next < 0 || tableEnd < next))
            next = tableEnd;
        if (next < 0)
            break;
        const QStringView row = QStringView(m_pending).mid(at, next - at);
        if (TagAt(row, u"<table", 0) >= 0)
            m_failed = true; // a table within the table
        else
            m_failed = !TakeRow(CellsOf(row), m_table, m_headingsRead);
        used = next;
        // After the last row at becomes -1, so the next turn takes the branch for the table's end.
        at = next == tableEnd ? -1 : next;
    }
    // Removed once after the loop: the row views point into m_pending, and removing row by row
    // would move the rest of the text each time.
    m_pending.remove(0, used);
}

// Gives the table once, and nothing if the table never ended, had no heading row or had other text
// around it. A table with headings and no rows is accepted.
std::optional<PageTable> PageTableReader::finish()
{
    if (m_failed || m_stage != Stage::Tail || !m_headingsRead)
        return std::nullopt;
    // The page's head and body before the table, then what follows it.
    qsizetype bodyAt = TagAt(m_head, u"<body", 0);
    // Text in the head, such as the title, must not count as text around the table, so the check
    // starts after the body's opening tag, or else after "</head>", which is 7 characters long.
    if (bodyAt >= 0)
        bodyAt = m_head.indexOf(u'>', bodyAt) + 1;
    else if ((bodyAt = m_head.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive)) >= 0)
        bodyAt += 7;
    else
        bodyAt = 0;
    const QStringView body = QStringView(m_head).mid(bodyAt);
    qsizetype headFrom = 0;
    qsizetype headTo = 0;
    const QStringView h1 = Inside(body, u"h1", &headFrom, &headTo);
    // Nothing else on the page: what the table leaves out would be lost from the print.
    const QString before = h1.isNull()
        ? body.toString()
        : body.left(headFrom).toString() + u' ' + body.mid(headTo).toString();
    // m_pending now holds what followed the table. Closing tags such as "</body></html>" leave no
    // text, so they do not refuse the page.
    if (!PlainText(before + u' ' + m_pending).isEmpty())
        return std::nullopt;
    m_table.title = h1.isNull() ? PlainText(Inside(m_head, u"title", nullptr, nullptr)) : PlainText(h1);
    // The table is moved out below; the flag makes later calls of feed() and finish() do nothing.
    m_failed = true; // read once
    return std::move(m_table);
}

PageTablePrint::PageTablePrint(
    PageTable table, const QString& file, const QPageLayout& layout, const QPageRanges& ranges)
    : m_table(std::move(table)), m_file(file), m_layout(layout), m_ranges(ranges)
{
}

// Ends a print left halfway, since a painter must stop before its device goes. Unlike abandon() it
// leaves the file in place.
PageTablePrint::~PageTablePrint()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

// Must succeed before printRows(). On failure the painter and writer are dropped again, so a later
// finish() answers false.
bool PageTablePrint::start(QString* why)
{
    m_writer = std::make_unique<QPdfWriter>(m_file);
    m_writer->setResolution(kResolution);
    m_writer->setPageLayout(m_layout);
    m_writer->setTitle(m_table.title);
    m_writer->setCreator(QStringLiteral("Tavelle"));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        if (why)
            *why = QStringLiteral("The file %1 could not be written.").arg(m_file);
        m_painter.reset();
        m_writer.reset();
        return false;
    }
    QFont body = m_painter->font();
    body.setPointSizeF(kBodyPoints);
    m_painter->setFont(body);
    QFont bold = body;
    bold.setBold(true);
    // Measured against the writer, so the widths are in the PDF's units and not the screen's.
    m_plain.emplace(body, m_writer.get());
    m_strong.emplace(bold, m_writer.get());
    const QFontMetricsF& plain = *m_plain;
    const QFontMetricsF& strong = *m_strong;
    m_pad = plain.height() / 4;

    // Each column as wide as its widest text; when they do not fit, the narrow ones keep
    // their width and the rest share what is left, their text wrapping.
    const int columns = int(std::max<qsizetype>(m_table.headings.size(),
        std::accumulate(m_table.rows.begin(), m_table.rows.end(), qsizetype(0),
            [](qsizetype most, const QStringList& r) { return std::max(most, r.size()); })));
    // Each text measured once: the widths, each row's height and where its text goes.
    m_columns = columns;
    // One flat list, row after row: the text in row r, column c is at r * columns + c. Cells
    // missing from a short row stay 0.
    m_headingAdvances.fill(0, columns);
    m_advances.fill(0, m_table.rows.size() * columns);
    QList<qreal> natural(columns, 0);
    for (int c = 0; c < m_table.headings.size(); ++c)
        natural[c] = m_headingAdvances[c] = strong.horizontalAdvance(m_table.headings[c]);
    for (qsizetype r = 0; r < m_table.rows.size(); ++r) {
        const QStringList& row = m_table.rows[r];
        for (int c = 0; c < row.size(); ++c)
            natural[c] = std::max(natural[c], m_advances[r * columns + c] = plain.horizontalAdvance(row[c]));
    }
    // Padding on both sides and one unit to spare, so that rounding does not make a text that fits
    // its column wrap.
    for (qreal& w : natural)
        w += 2 * m_pad + 1;
    const qreal width = m_painter->viewport().width();
    m_widths = natural;
    QList<int> open;
    for (int c = 0; c < columns; ++c)
        open << c;
    qreal left = width;
    // With a width of 1000 and columns of 100, 300 and 900, the first share is 333: two columns
    // fit and leave 600. The third then gets 600 and wraps. Each pass settles at least one column
    // or ends the loop, and the share never shrinks, as settled columns took no more than theirs.
    while (!open.isEmpty()) {
        const qreal share = left / open.size();
        QList<int> wide;
        for (int c : open) {
            if (natural[c] <= share)
                left -= natural[c];
            else
                wide << c;
        }
        if (wide.size() == open.size()) {
            for (int c : wide)
                m_widths[c] = share;
            break;
        }
        open = wide;
    }
    m_page = 1;
    // The writer starts with a page open, so the first wanted page uses that one and newPage()
    // asks for another only after it.
    m_written = wanted() ? 1 : 0;
    drawPageTop();
    return true;
}

bool PageTablePrint::wanted() const
{
    return m_ranges.isEmpty() || m_ranges.contains(m_page);
}

// advances must hold a measured width for each cell. Only texts wider than their column are laid
// out; the huge height lets them wrap as far as they need.
qreal PageTablePrint::rowHeight(
    const QStringList& cells, const qreal* advances, const QFontMetricsF& metrics) const
{
    qreal height = metrics.height();
    for (int c = 0; c < cells.size() && c < m_widths.size(); ++c) {
        const qreal inner = m_widths[c] - 2 * m_pad;
        if (advances[c] <= inner)
            continue;
        height = std::max(height,
            metrics.boundingRect(QRectF(0, 0, inner, 1e7), Qt::TextWrapAnywhere, cells[c]).height());
    }
    return height + 2 * m_pad;
}

// Leaves m_y to the caller, which moves it on whether or not the page is drawn. A short row still
// gets its empty boxes.
void PageTablePrint::drawRow(const QStringList& cells, const qreal* advances, qreal height,
    bool heading, const QFontMetricsF& metrics)
{
    if (!wanted())
        return;
    qreal x = 0;
    for (int c = 0; c < m_widths.size(); ++c) {
        const QRectF box(x, m_y, m_widths[c], height);
        x += m_widths[c];
        if (heading)
            m_painter->fillRect(box, QColor(232, 232, 232));
        m_painter->drawRect(box);
        if (c >= cells.size())
            continue;
        const QRectF inner = box.adjusted(m_pad, m_pad, -m_pad, -m_pad);
        const int align = heading ? Qt::AlignHCenter
                                  : (m_table.rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft);
        // The same test as in rowHeight(): both must agree on which texts wrap, or the text would
        // not fit the height of its row.
        if (advances[c] > inner.width()) {
            m_painter->drawText(inner, align | Qt::AlignTop | Qt::TextWrapAnywhere, cells[c]);
            continue;
        }
        // One line: placed by its measured width, without a text layout of its own.
        const qreal left = align == Qt::AlignRight ? inner.right() - advances[c]
            : align == Qt::AlignHCenter            ? inner.left() + (inner.width() - advances[c]) / 2
                                                   : inner.left();
        // Drawing at a point sets the baseline, so the ascent is added to keep the text below the
        // top padding.
        m_painter->drawText(QPointF(left, inner.top() + metrics.ascent()), cells[c]);
    }
}

// Expects the painter to hold the body font and leaves it so, as the rows are drawn with it. It
// sets m_y, m_top and m_bottom even for a page that is not wanted, so the rows break at the same
// places whatever ranges were chosen.
void PageTablePrint::drawPageTop()
{
    m_y = 0;
    const QFont body = m_painter->font();
    QPen line(Qt::black);
    line.setWidthF(kResolution / 200.0);
    m_painter->setPen(line);
    if (m_page == 1 && !m_table.title.isEmpty()) {
        QFont title = body;
        title.setPointSizeF(kTitlePoints);
        title.setBold(true);
        const QFontMetricsF big(title, m_writer.get());
        if (wanted()) {
            m_painter->setFont(title);
            m_painter->drawText(QRectF(0, 0, m_painter->viewport().width(), big.height()),
                Qt::AlignLeft | Qt::AlignTop, m_table.title);
        }
        m_y = big.height() * 1.5;
    }
    QFont bold = body;
    bold.setBold(true);
    m_painter->setFont(bold);
    const qreal height = rowHeight(m_table.headings, m_headingAdvances.constData(), *m_strong);
    drawRow(m_table.headings, m_headingAdvances.constData(), height, true, *m_strong);
    m_painter->setFont(body);
    m_y += height;
    m_top = m_y;
    // Keeps two lines of body text free at the foot for the page number.
    m_bottom = m_painter->viewport().height() - m_plain->height() * 2;
}

void PageTablePrint::drawPageNumber()
{
    if (!wanted())
        return;
    const QRectF page(QPointF(0, 0), QSizeF(m_painter->viewport().size()));
    m_painter->drawText(page, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(m_page));
}

// The number is drawn before m_page moves on, since both wanted() and the text use it. With the
// range 3-4, pages 1 and 2 are counted only, page 3 takes the writer's first page, and page 4 asks
// for a new one; they keep the numbers 3 and 4.
void PageTablePrint::newPage()
{
    drawPageNumber();
    ++m_page;
    if (wanted()) {
        if (m_written > 0)
            m_writer->newPage();
        ++m_written;
    }
    drawPageTop();
}

// Prints up to count rows and tells whether more remain, so the caller can show progress or stop
// between calls.
bool PageTablePrint::printRows(int count)
{
    for (int k = 0; k < count && m_next < m_table.rows.size(); ++k) {
        const QStringList& row = m_table.rows[m_next];
        const qreal* advances = m_advances.constData() + m_next * m_columns;
        const qreal height = rowHeight(row, advances, *m_plain);
        // The second test lets a row too tall for the space stand first on its page; without it,
        // such a row would leave a page with headings alone before it.
        if (m_y + height > m_bottom && m_y > m_top)
            newPage();
        drawRow(row, advances, height, false, *m_plain);
        m_y += height;
        ++m_next;
    }
    return m_next < m_table.rows.size();
}

// Adds the last page's number, which newPage() does for the others. The painter goes before the
// writer it draws on, and the file's size is read after both are closed.
bool PageTablePrint::finish(QString* why)
{
    if (!m_painter)
        return false;
    drawPageNumber();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (ended && QFileInfo(m_file).size() > 0)
        return true;
    if (why)
        *why = QStringLiteral("The file %1 could not be written.").arg(m_file);
    return false;
}

// Closes the file before removing it, as some systems refuse to remove an open one. It removes the
// file after a successful finish() too.
void PageTablePrint::abandon()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    QFile::remove(m_file);
}
