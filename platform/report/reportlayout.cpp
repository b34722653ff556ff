/*
 * Places a report's sections, top to bottom, on pages measured in twips and produces items with
 * their text and position. CheckBindings tells beforehand whether the names a template uses can be
 * resolved. Layouter then walks the rows once, closing and opening groups, breaking pages and
 * expanding sections into items; its mode decides whether pages are kept as a Document (Layout),
 * counted (CountPages) or handed out one at a time (LayoutEach). The three share the same break
 * rules, so a count made first matches the pages handed out later. LayoutSubreport uses the same
 * item expansion without pages.
 */
#include "reportlayout.h"

#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QRegularExpression>
#include <cmath>

namespace report {

QSize PaperSize(const PageSetup& page)
{
    QPageSize::PageSizeId id = QPageSize::Letter;
    if (page.paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        id = QPageSize::A4;
    else if (page.paper.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
        id = QPageSize::Legal;
    // A twip is 1/1440 inch: Letter, 8.5 by 11 inches, gives 12240 by 15840, and landscape swaps
    // the two.
    const QSizeF inches = QPageSize(id).size(QPageSize::Inch);
    QSize twips(qRound(inches.width() * 1440), qRound(inches.height() * 1440));
    return page.orientation == Orientation::Landscape ? twips.transposed() : twips;
}

namespace {

// The smallest sizes a shrunk text is set in, still read on paper: on one line, and wrapped.
constexpr double kSmallestLine = 5;
constexpr double kSmallestWrapped = 6;

// The size a text takes in its box: its own, else the largest (in half points) at which it
// stands on one line or, wrapped at its blanks, within the box's lines. A text without a
// blank (an e-mail address) is never broken, only set smaller. The width is spared as the
// cut measure of the printed preview spares it.
void FitToBox(PlacedItem& it)
{
    if (it.text.isEmpty())
        return;
    const double room = it.rect.width() / 1.05;
    const bool words = it.text.trimmed().contains(QLatin1Char(' '));
    // Tries one line at a size before wrapping at that size, so 10 points on one line beats 10
    // points wrapped, but 10 wrapped beats 9.5 on one line.
    for (double size = it.fontSize; size >= kSmallestLine; size -= 0.5) {
        QFont font(it.fontFamily.isEmpty() ? QStringLiteral("Sans Serif") : it.fontFamily);
        // A point is 20 twips, so measuring the font at size * 20 pixels gives widths in the box's
        // own unit; 10 points are measured at 200.
        font.setPixelSize(qMax(1, qRound(size * 20)));
        font.setBold(it.bold);
        font.setItalic(it.italic);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(it.text) <= room) {
            it.fontSize = size;
            return;
        }
        // Below 6 points a text is tried on one line only, down to 5.
        if (!words || size < kSmallestWrapped)
            continue;
        // The height is left practically unbounded, so the result tells how tall the wrapped text
        // gets; a word wider than room shows as extra width and is refused.
        const QRectF wrapped
            = metrics.boundingRect(QRectF(0, 0, room, 1e7), Qt::TextWordWrap, it.text);
        if (wrapped.width() <= room && wrapped.height() <= it.rect.height()) {
            it.fontSize = size;
            it.wrap = true;
            return;
        }
    }
    // Nothing fitted: the smallest size is taken and the text may overrun its box. The min keeps a
    // font already set below that size from growing.
    it.fontSize = std::min(it.fontSize, words ? kSmallestWrapped : kSmallestLine);
    it.wrap = words;
}

const QRegularExpression& TokenPattern()
{
    // One a thread: the batch lays documents out on several at once.
    static thread_local const QRegularExpression re(QStringLiteral("\\{([^{}]+)\\}"));
    return re;
}

bool IsPageToken(const QString& t)
{
    return t.compare(QLatin1String("#page"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("#pages"), Qt::CaseInsensitive) == 0;
}

int ParameterIndex(const ReportTemplate& r, const QString& key)
{
    // A key that reads as a number is a position counted from 1: "2" gives index 1, "0" gives -1.
    // Other keys are looked up by name, without regard to case.
    bool numeric = false;
    const int n = key.toInt(&numeric);
    if (numeric)
        return n >= 1 && n <= r.parameterNames.size() ? n - 1 : -1;
    return IndexOf(r.parameterNames, key);
}

// The columns of a formula "@name"; any other column as it is.
const QString& FormulaColumns(const ReportTemplate& r, const QString& column)
{
    // An unknown formula keeps its @ and is then sought as a column. The result refers to the
    // template's hash or to the argument, so both must outlive it.
    if (column.startsWith(u'@')) {
        const auto found = r.formulas.constFind(column.mid(1));
        if (found != r.formulas.cend())
            return *found;
    }
    return column;
}

QDate DateOf(const QVariant& v)
{
    // Two stored forms are read: eight digits, "20240305", and ISO text whose first ten characters
    // are the date, so "2024-03-05 14:30" loses its time. A text in neither form gives an invalid
    // date, which Format prints as stored.
    const QString s = v.toString().trimmed();
    if (s.size() == 8 && s.toInt() > 0)
        return QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// "14:30" as "02:30 PM", "00:15" and "24:00" after midnight; anything else as it is.
QString TwelveHourText(const QString& stored)
{
    const QString time = stored.trimmed();
    const qsizetype colon = time.indexOf(u':');
    bool hourRead = false;
    bool minuteRead = false;
    const int hour = time.left(colon).toInt(&hourRead);
    const int minute = time.mid(colon + 1).toInt(&minuteRead);
    if (colon < 1 || !hourRead || !minuteRead || hour < 0 || hour > 24 || minute < 0 || minute > 59)
        return stored;
    // 14 gives 2 and PM; 0, 12 and 24 leave no remainder and show as 12, with AM for 0 and 24 and
    // PM for 12.
    const int h = hour % 24;
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

bool IsZero(const QVariant& v)
{
    bool number = false;
    const double d = v.toString().trimmed().toDouble(&number);
    return !v.isNull() && number && d == 0;
}

// The order of the tests decides: null prints empty, a date format wins over decimals, and
// negative decimals mean the plain number or text.
QString Format(const QVariant& v, int decimals, bool thousands, const QString& dateFormat)
{
    if (v.isNull())
        return {};
    if (!dateFormat.isEmpty()) {
        const QDate d = DateOf(v);
        return d.isValid() ? d.toString(dateFormat) : v.toString();
    }
    if (decimals >= 0) {
        QLocale locale;
        locale.setNumberOptions(
            thousands ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'f', decimals);
    }
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Rows laid out between two reports of progress: the window stays painted.
constexpr int kRowsBetweenProgress = 250;

// Both ends are included and the default is empty, since last is below first; summing an empty
// range adds nothing.
struct Range {
    int first = 0, last = -1; // rows first..last
};

// Lays out one report in a single call of run. The template, rows, subreports and progress are
// held by reference and must outlive it. countOnly or handEach must be called before run, as the
// mode is read from the first page on.
class Layouter {
public:
    Layouter(const ReportTemplate& r, const ReportRows& rows, const SubreportItems& subs,
        const Progress& progress)
        : m_r(r), m_rows(rows), m_subs(subs), m_progress(progress)
    {
        m_doc.page = r.page;
        m_doc.paper = PaperSize(r.page);
    }

    bool stopped() const { return m_stopped; }

    // Pages are not kept: only counted (the breaks follow the bands' heights alone, so no
    // item is made), or each handed to each as it is done with its page tokens filled, of
    // total pages; false from each stops the layout.
    void countOnly() { m_countOnly = true; }
    void handEach(const PageSink& each, int total)
    {
        m_each = &each;
        m_total = total;
    }
    int pageCount() const { return m_pageCount; }

    // Opens the first page, then for each row closes the groups that ended, opens the new ones and
    // places the detail. The last groups and the report footer follow, and numberPages runs last
    // because the total is known then. The result is empty in the counting and handing modes.
    Document run()
    {
        const int n = m_rows.rows.size();
        const int levels = m_r.groups.size();
        newPage();
        for (int i = 0; i < n; ++i) {
            if (m_stopped)
                return {};
            if (m_progress && i % kRowsBetweenProgress == 0 && !m_progress(Step::Layout, i, n)) {
                m_stopped = true;
                return m_doc;
            }
            const int level = i == 0 ? 0 : breakLevel(i);
            // Footers run from the innermost level outwards and take the previous row, the last of
            // its group. With groups Year and Month, a new year closes Month then Year and opens
            // Year then Month.
            if (i > 0 && level >= 0)
                for (int l = levels - 1; l >= level; --l)
                    placeGroup(Band::GroupFooter, l, i - 1);
            if (level >= 0 && levels > 0) {
                // A group header is never left alone at the foot of a page.
                int needed = bandHeight(Band::Detail, {});
                for (int l = level; l < levels; ++l)
                    needed += bandHeight(Band::GroupHeader, m_r.groups[l]);
                // With 14000 used of 14760, headers of 500 and a detail of 400 would reach 14900,
                // so the break comes before the headers.
                if (!m_fresh && m_y + needed > m_limit)
                    newPage();
                for (int l = level; l < levels; ++l)
                    placeGroup(Band::GroupHeader, l, i);
            }
            // The range runs from the first row to this one, so a sum in the detail band is a
            // running total.
            placeBand(Band::Detail, {}, i, Range { 0, i }, true);
        }
        if (n > 0)
            for (int l = levels - 1; l >= 0; --l)
                placeGroup(Band::GroupFooter, l, n - 1);
        // Without rows this passes row -1 and the range 0 to -1, so query columns read null and
        // sums give 0.
        placeBand(Band::ReportFooter, {}, n - 1, Range { 0, n - 1 });
        finishPage();
        if (!keeping())
            return {};
        numberPages();
        return m_doc;
    }

    // Items of one section at a given top, with the row and range for its values; pages
    // place them right of the left margin, the spreadsheet's flow and subreports at 0.
    QList<PlacedItem> expand(const Section& s, int top, int row, Range range, int left = 0) const
    {
        QList<PlacedItem> items;
        for (const ReportObject& o : s.objects) {
            if (o.suppressed)
                continue;
            PlacedItem it;
            it.kind = o.kind;
            it.rect = QRect(left + o.left, top + o.top, o.width, o.height);
            it.decimals = o.decimals;
            it.thousands = o.thousands;
            it.align = o.align;
            it.fontFamily = o.fontFamily;
            it.fontSize = o.fontSize;
            it.bold = o.bold;
            it.italic = o.italic;
            it.wrap = o.wrap;
            switch (o.kind) {
            case ObjectKind::Field:
                it.value = fieldValue(o, row, range);
                if (o.blankZero && IsZero(it.value))
                    it.value = QVariant();
                it.text = Format(it.value, o.decimals, o.thousands, o.dateFormat);
                if (m_r.twelveHourColumns.contains(o.column))
                    it.text = TwelveHourText(it.text);
                if (!o.dateFormat.isEmpty() || m_r.twelveHourColumns.contains(o.column))
                    it.value = it.text;
                break;
            case ObjectKind::Text:
                it.text = expandText(o.text, row);
                break;
            case ObjectKind::Picture:
                it.picture = QFileInfo(o.pictureFile).isAbsolute()
                    ? o.pictureFile
                    : m_r.folder + u'/' + o.pictureFile;
                break;
            case ObjectKind::Subreport: {
                // Copied, because the stored items serve each place the subreport is shown and
                // hold positions from its own top left.
                for (PlacedItem sub : m_subs.value(o.subreportName.toLower())) {
                    if (sub.rect.bottom() > o.height)
                        continue; // what does not fit the subreport's box is cut
                    sub.rect.translate(it.rect.topLeft());
                    items.append(sub);
                }
                continue;
            }
            default:
                break;
            }
            if (o.shrink)
                FitToBox(it);
            items.append(it);
        }
        return items;
    }

private:
    // A column, the sum of columns "A + B" of the row, a parameter "?n" or a formula "@name".
    QVariant columnValue(const QString& named, int row) const
    {
        // A formula is resolved one step: it may name a parameter or a sum, but a formula naming
        // another formula is not followed.
        const QString& column = FormulaColumns(m_r, named);
        if (column.startsWith(u'?')) {
            const QString text = m_r.parameterValues.value(ParameterIndex(m_r, column.mid(1)));
            bool number = false;
            const double v = text.trimmed().toDouble(&number);
            return number ? QVariant(v) : QVariant(text);
        }
        if (!column.contains(u'+'))
            return m_rows.value(row, column);
        // A null part adds 0, and the sum is null when every part is: 5 and null give 5.
        double sum = 0;
        bool any = false;
        for (const QString& part : column.split(u'+')) {
            const QVariant v = m_rows.value(row, part.trimmed());
            any = any || !v.isNull();
            sum += v.toDouble();
        }
        return any ? QVariant(sum) : QVariant();
    }

    QVariant fieldValue(const ReportObject& o, int row, Range range) const
    {
        if (o.summary == Summary::None)
            return columnValue(o.column, row);
        double sum = 0;
        qint64 count = 0;
        // Three values of 1.004 with two decimals print as 1.00; each scales to 100, and 300 / 100
        // gives 3.00 where the raw sum would print 3.01. Without decimals the scale is 0 and the
        // raw values are added.
        const double scale = o.decimals >= 0 ? std::pow(10.0, o.decimals) : 0;
        for (int i = range.first; i <= range.last; ++i) {
            const QVariant v = columnValue(o.column, i);
            if (v.isNull())
                continue;
            ++count;
            // A sum shown with decimals adds the values as they are shown, so the printed
            // lines always add up to the printed total.
            sum += scale > 0 ? std::round(v.toDouble() * scale) : v.toDouble();
        }
        if (scale > 0)
            sum /= scale;
        return o.summary == Summary::Count ? QVariant(count) : QVariant(sum);
    }

    QString expandText(const QString& text, int row) const
    {
        QString out;
        qsizetype at = 0;
        // Copies the text between tokens and replaces the tokens: page tokens stay as written
        // until the page numbers are known, "?" names a parameter and the rest a column.
        for (const auto& m : TokenPattern().globalMatch(text)) {
            out += text.mid(at, m.capturedStart() - at);
            const QString key = m.captured(1).trimmed();
            if (IsPageToken(key))
                out += m.captured(0);
            else if (key.startsWith(u'?')) {
                const int p = ParameterIndex(m_r, key.mid(1));
                out += p >= 0 ? m_r.parameterValues.value(p) : QString();
            } else
                out += Format(m_rows.value(row, key), -1, false, {});
            at = m.capturedEnd();
        }
        return out + text.mid(at);
    }

    QString groupKey(int row, int level) const
    {
        return m_rows.value(row, m_r.groups[level]).toString();
    }
    // The outermost group level whose value changes at this row; -1 when none does.
    int breakLevel(int row) const
    {
        // Needs row 1 or later, as it compares with the row before. An outer change ends the inner
        // groups too, even if their own values repeat, so the search stops at the outermost.
        for (int l = 0; l < m_r.groups.size(); ++l)
            if (groupKey(row, l) != groupKey(row - 1, l))
                return l;
        return -1;
    }
    Range groupRange(int level, int row) const
    {
        Range r { row, row };
        // Outer levels are compared too: March of 2023 next to March of 2024 are two groups of
        // Month. Equal keys that do not stand side by side are separate groups as well, so
        // grouping relies on the rows' order.
        auto same = [&](int other) {
            for (int l = 0; l <= level; ++l)
                if (groupKey(other, l) != groupKey(row, l))
                    return false;
            return true;
        };
        while (r.first > 0 && same(r.first - 1))
            --r.first;
        while (r.last + 1 < m_rows.rows.size() && same(r.last + 1))
            ++r.last;
        return r;
    }

    bool matches(const Section& s, Band band, const QString& group) const
    {
        return s.band == band && !s.suppressed
            && (group.isEmpty() || s.group.compare(group, Qt::CaseInsensitive) == 0);
    }
    int bandHeight(Band band, const QString& group) const
    {
        int h = 0;
        for (const Section& s : m_r.sections)
            if (matches(s, band, group))
                h += s.height;
        return h;
    }

    void placeGroup(Band band, int level, int row)
    {
        placeBand(band, m_r.groups[level], row, groupRange(level, row));
    }

    void placeBand(Band band, const QString& group, int row, Range range, bool detail = false)
    {
        for (const Section& s : m_r.sections) {
            if (!matches(s, band, group))
                continue;
            // On a fresh page a section is placed even if it is taller than the room, else it
            // would leave an empty page behind.
            if (!m_fresh && m_y + s.height > m_limit)
                newPage();
            if (m_stopped) // by the page handed out just now
                return;
            if (!m_countOnly)
                m_page->items += expand(s, m_y, row, range, m_r.page.marginLeft);
            if (keeping())
                m_doc.flow.append(FlowRow { band, s.height, expand(s, 0, row, range) });
            m_y += s.height;
            m_fresh = false;
        }
        if (detail) {
            if (m_pageRows.last < m_pageRows.first)
                m_pageRows = { row, row };
            else
                m_pageRows.last = row;
        }
    }

    // Kept as a document: neither counted only nor handed out page by page.
    bool keeping() const { return !m_countOnly && !m_each; }

    void newPage()
    {
        // The old page must be finished first: it still needs m_headerTop, m_limit and m_pageRows,
        // which are reset below.
        finishPage();
        if (m_stopped)
            return;
        ++m_pageCount;
        if (keeping()) {
            m_doc.pages.append(LaidOutPage {});
            m_page = &m_doc.pages.last();
        } else {
            m_handed = LaidOutPage {};
            m_page = &m_handed;
        }
        m_pageRows = {};
        m_y = m_r.page.marginTop;
        // Room for the page footer is kept free: 15840 high less a 720 margin and a 360 footer
        // gives 14760, which is also where the footer starts.
        m_limit = m_doc.paper.height() - m_r.page.marginBottom - bandHeight(Band::PageFooter, {});
        m_fresh = true;
        // The report header stands on page 1 above the page header and is placed without a break
        // check. Its range is the whole report, so its sums are grand totals.
        if (m_pageCount == 1)
            for (const Section& s : m_r.sections)
                if (matches(s, Band::ReportHeader, {})) {
                    if (!m_countOnly)
                        m_page->items += expand(s, m_y, 0,
                            Range { 0, int(m_rows.rows.size()) - 1 }, m_r.page.marginLeft);
                    if (keeping())
                        m_doc.flow.append(FlowRow { Band::ReportHeader, s.height,
                            expand(s, 0, 0, Range { 0, int(m_rows.rows.size()) - 1 }) });
                    m_y += s.height;
                }
        if (m_pageCount == 1)
            m_flowHeaderAt = m_doc.flow.size();
        // The page header is placed when the page is done, so its sums see the page's rows.
        m_headerTop = m_y;
        m_y += bandHeight(Band::PageHeader, {});
        m_fresh = true;
    }

    void finishPage()
    {
        if (!m_page)
            return;
        const int row = m_pageRows.last >= m_pageRows.first ? m_pageRows.first : 0;
        LaidOutPage* page = m_page;
        // Clearing it makes a repeated call do nothing, as when run finishes after a stop.
        m_page = nullptr;
        if (m_countOnly)
            return;
        int y = m_headerTop;
        for (const Section& s : m_r.sections)
            if (matches(s, Band::PageHeader, {})) {
                page->items += expand(s, y, row, m_pageRows, m_r.page.marginLeft);
                if (keeping() && m_pageCount == 1)
                    m_doc.flow.insert(m_flowHeaderAt,
                        FlowRow { Band::PageHeader, s.height, expand(s, 0, row, m_pageRows) });
                y += s.height;
            }
        y = m_limit;
        for (const Section& s : m_r.sections)
            if (matches(s, Band::PageFooter, {})) {
                page->items += expand(s, y, row, m_pageRows, m_r.page.marginLeft);
                y += s.height;
            }
        if (m_each) {
            // Filled here rather than in numberPages, as the page is gone after this call; the
            // total was given to handEach.
            FillPageTokens(page->items, m_pageCount, QString::number(m_total));
            if (!(*m_each)(*page, m_pageCount - 1))
                m_stopped = true;
            page->items.clear();
        }
    }

    static void FillPageTokens(QList<PlacedItem>& items, int page, const QString& total)
    {
        for (PlacedItem& it : items)
            if (it.kind == ObjectKind::Text && it.text.contains(u'{')) {
                it.text.replace(QLatin1String("{#pages}"), total, Qt::CaseInsensitive);
                it.text.replace(QLatin1String("{#page}"), QString::number(page), Qt::CaseInsensitive);
            }
    }

    void numberPages()
    {
        const QString total = QString::number(m_doc.pages.size());
        for (int p = 0; p < m_doc.pages.size(); ++p)
            FillPageTokens(m_doc.pages[p].items, p + 1, total);
        // The flow is one run without pages, so its page number is 1 while the total stays that of
        // the pages.
        for (FlowRow& row : m_doc.flow)
            FillPageTokens(row.items, 1, total);
    }

    const ReportTemplate& m_r;
    const ReportRows& m_rows;
    const SubreportItems& m_subs;
    const Progress& m_progress;
    Document m_doc;
    bool m_stopped = false;
    LaidOutPage* m_page = nullptr;
    LaidOutPage m_handed; // the page being laid out, when pages are not kept
    bool m_countOnly = false;
    const PageSink* m_each = nullptr;
    int m_total = 0;
    int m_pageCount = 0;
    Range m_pageRows;
    // Next free top, lowest end for bands, and top of the page header.
    int m_y = 0, m_limit = 0, m_headerTop = 0;
    qsizetype m_flowHeaderAt = 0;
    bool m_fresh = true;
};

} // namespace

namespace {

bool KnowsColumn(const ReportTemplate& r, const ReportRows& rows, const QString& named)
{
    const QString& column = FormulaColumns(r, named);
    if (column.startsWith(u'?'))
        return ParameterIndex(r, column.mid(1)) >= 0;
    for (const QString& part : column.split(u'+'))
        if (!rows.knows(part.trimmed()))
            return false;
    return true;
}

} // namespace

// Returns the first unresolved name as a message, or an empty text when fields, tokens and groups
// resolve. Layout itself would read such names as null without a word, so this check belongs
// before it.
QString CheckBindings(const ReportTemplate& r, const ReportRows& rows)
{
    for (const Section& s : r.sections)
        for (const ReportObject& o : s.objects) {
            if (o.kind == ObjectKind::Field && !KnowsColumn(r, rows, o.column))
                return QStringLiteral("The field \"%1\" in section \"%2\" reads \"%3\", which the "
                                      "report's rows lack.")
                    .arg(o.name, s.name, o.column);
            if (o.kind != ObjectKind::Text)
                continue;
            for (const auto& m : TokenPattern().globalMatch(o.text)) {
                const QString key = m.captured(1).trimmed();
                if (IsPageToken(key))
                    continue;
                if (key.startsWith(u'?') ? ParameterIndex(r, key.mid(1)) < 0 : !rows.knows(key))
                    return QStringLiteral(
                        "The text \"%1\" in section \"%2\" names {%3}, which the report lacks.")
                        .arg(o.name, s.name, key);
            }
        }
    for (const QString& g : r.groups)
        if (!rows.knows(g))
            return QStringLiteral("The report groups on \"%1\", which its rows lack.").arg(g);
    return {};
}

QList<PlacedItem> LayoutSubreport(const ReportTemplate& sub, const ReportRows& rows)
{
    const SubreportItems none;
    const Progress untold;
    Layouter layouter(sub, rows, none, untold);
    const Range all { 0, int(rows.rows.size()) - 1 };
    QList<PlacedItem> items;
    int y = 0;
    auto place = [&](Band band, int row, Range range) {
        // Page and group bands are left out, as the items make one strip that expand later cuts to
        // the box.
        for (const Section& s : sub.sections)
            if (s.band == band && !s.suppressed) {
                items += layouter.expand(s, y, row, range);
                y += s.height;
            }
    };
    place(Band::ReportHeader, 0, all);
    for (int i = 0; i < rows.rows.size(); ++i)
        place(Band::Detail, i, Range { 0, i });
    place(Band::ReportFooter, int(rows.rows.size()) - 1, all);
    return items;
}

Document Layout(const ReportTemplate& report, const ReportRows& rows,
    const SubreportItems& subreports, const Progress& progress, bool* stopped)
{
    Layouter layouter(report, rows, subreports, progress);
    Document doc = layouter.run();
    if (stopped)
        *stopped = layouter.stopped();
    return doc;
}

int CountPages(const ReportTemplate& report, const ReportRows& rows)
{
    // Subreports are not needed, since a section's height is fixed by the template and no items
    // are made. The rows must be the ones later given to LayoutEach, or the totals would differ.
    const SubreportItems none;
    const Progress untold;
    Layouter layouter(report, rows, none, untold);
    layouter.countOnly();
    layouter.run();
    return layouter.pageCount();
}

// Returns false when each refused a page, which a caller may also do on purpose to end early.
// pageCount is what "{#pages}" prints, so it should come from CountPages.
bool LayoutEach(const ReportTemplate& report, const ReportRows& rows,
    const SubreportItems& subreports, int pageCount, const PageSink& each)
{
    const Progress untold;
    Layouter layouter(report, rows, subreports, untold);
    layouter.handEach(each, pageCount);
    layouter.run();
    return !layouter.stopped();
}

} // namespace report
