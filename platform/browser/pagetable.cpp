#include "pagetable.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kResolution = 300;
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
        if (decoded.isNull()) {
            out += c;
            continue;
        }
        out += decoded;
        i = end;
    }
    return out.simplified();
}

// Where the next tag of this name opens at or after from (its "<" followed by the name and
// then ">" or a blank), -1 if none.
qsizetype TagAt(QStringView html, QStringView name, qsizetype from)
{
    while ((from = html.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = from + name.size();
        if (after < html.size() && (html[after] == u'>' || html[after].isSpace()))
            return from;
        from = after;
    }
    return -1;
}

int Count(QStringView html, QStringView name)
{
    int n = 0;
    for (qsizetype at = TagAt(html, name, 0); at >= 0; at = TagAt(html, name, at + 1))
        ++n;
    return n;
}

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
        const qsizetype open = th < 0 ? td : (td < 0 ? th : std::min(th, td));
        if (open < 0)
            return cells;
        const qsizetype close = row.indexOf(u'>', open);
        if (close < 0)
            return cells;
        const QStringView tag = row.mid(open, close - open);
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

} // namespace

std::optional<PageTable> PageTableFromHtml(const QString& html)
{
    if (Count(html, u"<table") != 1)
        return std::nullopt;
    qsizetype bodyAt = TagAt(html, u"<body", 0);
    if (bodyAt >= 0)
        bodyAt = html.indexOf(u'>', bodyAt) + 1;
    else if ((bodyAt = html.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive)) >= 0)
        bodyAt += 7;
    else
        bodyAt = 0;
    const QStringView body = QStringView(html).mid(bodyAt);
    qsizetype tableFrom = 0;
    qsizetype tableTo = 0;
    const QStringView table = Inside(body, u"table", &tableFrom, &tableTo);
    if (table.isNull())
        return std::nullopt;
    qsizetype headFrom = 0;
    qsizetype headTo = 0;
    const QStringView h1 = Inside(body, u"h1", &headFrom, &headTo);
    // Nothing else on the page: what the table leaves out would be lost from the print.
    const QString before = !h1.isNull() && headTo <= tableFrom
        ? body.left(headFrom).toString() + u' ' + body.mid(headTo, tableFrom - headTo).toString()
        : body.left(tableFrom).toString();
    const QString rest = before + u' ' + body.mid(tableTo).toString();
    if (!PlainText(rest).isEmpty())
        return std::nullopt;

    PageTable out;
    out.title = h1.isNull() ? PlainText(Inside(html, u"title", nullptr, nullptr))
                            : PlainText(h1);
    qsizetype at = TagAt(table, u"<tr", 0);
    while (at >= 0) {
        const qsizetype next = TagAt(table, u"<tr", at + 1);
        const QList<Cell> cells = CellsOf(table.mid(at, (next < 0 ? table.size() : next) - at));
        at = next;
        if (cells.isEmpty())
            continue;
        const bool headings = std::all_of(
            cells.begin(), cells.end(), [](const Cell& c) { return c.heading; });
        QStringList texts;
        for (const Cell& c : cells)
            texts << c.text;
        if (out.headings.isEmpty() && out.rows.isEmpty()) {
            if (!headings)
                return std::nullopt;
            out.headings = texts;
            continue;
        }
        if (out.rows.isEmpty())
            for (const Cell& c : cells)
                out.rightAligned << c.right;
        out.rows << texts;
    }
    if (out.headings.isEmpty())
        return std::nullopt;
    return out;
}

PageTablePrint::PageTablePrint(
    PageTable table, const QString& file, const QPageLayout& layout, const QPageRanges& ranges)
    : m_table(std::move(table)), m_file(file), m_layout(layout), m_ranges(ranges)
{
}

PageTablePrint::~PageTablePrint()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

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
    const QFontMetricsF plain(body, m_writer.get());
    const QFontMetricsF strong(bold, m_writer.get());
    m_pad = plain.height() / 4;

    // Each column as wide as its widest text; when they do not fit, the narrow ones keep
    // their width and the rest share what is left, their text wrapping.
    const int columns = int(std::max<qsizetype>(m_table.headings.size(),
        std::accumulate(m_table.rows.begin(), m_table.rows.end(), qsizetype(0),
            [](qsizetype most, const QStringList& r) { return std::max(most, r.size()); })));
    QList<qreal> natural(columns, 0);
    for (int c = 0; c < m_table.headings.size(); ++c)
        natural[c] = strong.horizontalAdvance(m_table.headings[c]);
    for (const QStringList& row : m_table.rows)
        for (int c = 0; c < row.size(); ++c)
            natural[c] = std::max(natural[c], plain.horizontalAdvance(row[c]));
    for (qreal& w : natural)
        w += 2 * m_pad + 1;
    const qreal width = m_painter->viewport().width();
    m_widths = natural;
    QList<int> open;
    for (int c = 0; c < columns; ++c)
        open << c;
    qreal left = width;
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
    m_written = wanted() ? 1 : 0;
    drawPageTop();
    return true;
}

bool PageTablePrint::wanted() const
{
    return m_ranges.isEmpty() || m_ranges.contains(m_page);
}

qreal PageTablePrint::rowHeight(const QStringList& cells) const
{
    const QFontMetricsF metrics(m_painter->font(), m_writer.get());
    qreal height = metrics.height();
    for (int c = 0; c < cells.size() && c < m_widths.size(); ++c) {
        const qreal inner = m_widths[c] - 2 * m_pad;
        if (metrics.horizontalAdvance(cells[c]) <= inner)
            continue;
        height = std::max(height,
            metrics.boundingRect(QRectF(0, 0, inner, 1e7), Qt::TextWrapAnywhere, cells[c]).height());
    }
    return height + 2 * m_pad;
}

void PageTablePrint::drawRow(const QStringList& cells, qreal height, bool heading)
{
    if (!wanted())
        return;
    qreal x = 0;
    for (int c = 0; c < m_widths.size(); ++c) {
        const QRectF box(x, m_y, m_widths[c], height);
        if (heading)
            m_painter->fillRect(box, QColor(232, 232, 232));
        m_painter->drawRect(box);
        const int align = heading ? Qt::AlignHCenter
                                  : (m_table.rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft);
        m_painter->drawText(box.adjusted(m_pad, m_pad, -m_pad, -m_pad),
            align | Qt::AlignTop | Qt::TextWrapAnywhere, cells.value(c));
        x += m_widths[c];
    }
}

void PageTablePrint::drawPageTop()
{
    m_y = 0;
    const QFont body = m_painter->font();
    const QFontMetricsF metrics(body, m_writer.get());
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
    const qreal height = rowHeight(m_table.headings);
    drawRow(m_table.headings, height, true);
    m_painter->setFont(body);
    m_y += height;
    m_top = m_y;
    m_bottom = m_painter->viewport().height() - metrics.height() * 2;
}

void PageTablePrint::drawPageNumber()
{
    if (!wanted())
        return;
    const QRectF page(QPointF(0, 0), QSizeF(m_painter->viewport().size()));
    m_painter->drawText(page, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(m_page));
}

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

bool PageTablePrint::printRows(int count)
{
    for (int k = 0; k < count && m_next < m_table.rows.size(); ++k) {
        const QStringList& row = m_table.rows[m_next];
        const qreal height = rowHeight(row);
        if (m_y + height > m_bottom && m_y > m_top)
            newPage();
        drawRow(row, height, false);
        m_y += height;
        ++m_next;
    }
    return m_next < m_table.rows.size();
}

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

void PageTablePrint::abandon()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    QFile::remove(m_file);
}
