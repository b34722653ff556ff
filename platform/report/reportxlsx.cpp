/*
 * Writes the flow rows of a laid-out report to a workbook of one sheet. It goes over the rows
 * twice: first to turn the left edges of texts and fields into sheet columns, then to fill the
 * cells, with numeric fields as numbers and the rest as text. Lines, boxes and pictures are left
 * out. The page set-up comes last, from the report or from the SheetSetup when one is given.
 */
#include "reportxlsx.h"

#include <QFile>
#include <QMap>
#include <xlsxwriter.h>

namespace report {

namespace {

uint8_t PaperCode(const QString& paper)
{
    if (paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return 9;
    if (paper.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
        return 5;
    return 1;
}

// Goes by the type of the value, not its look: a text such as 007 stays text and keeps its zeros.
bool IsNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
}

// Shares one format among cells that look alike. The workbook owns the formats and frees them when
// it closes, so none is freed here.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : m_book(book) { }
    lxw_format* get(const PlacedItem& it, bool number, bool shrink = false)
    {
        // Each property set below must be in the key, or a cell could get the look of another.
        // Text uses -2 for the decimals, which keeps it apart from a number shown as it comes, at
        // -1.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(it.bold)
                                .arg(it.italic)
                                .arg(number ? it.decimals : -2)
                                .arg(it.thousands)
                                .arg(it.align)
                                .arg(shrink);
        if (auto f = m_cache.value(key))
            return f;
        lxw_format* f = workbook_add_format(m_book);
        if (it.bold)
            format_set_bold(f);
        if (it.italic)
            format_set_italic(f);
        if (shrink)
            format_set_shrink(f);
        if (it.align == u"right")
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (it.align == u"center")
            format_set_align(f, LXW_ALIGN_CENTER);
        if (number && it.decimals >= 0) {
            // Two decimals with thousands give #,##0.00; none without thousands give 0.
            QString pattern = it.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (it.decimals > 0)
                pattern += u'.' + QString(it.decimals, u'0');
            format_set_num_format(f, pattern.toUtf8().constData());
        }
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_book;
    QHash<QString, lxw_format*> m_cache;
};

} // namespace

bool WriteXlsx(const Document& doc, const QString& path, QString* error, const SheetSetup* setup)
{
    // libxlsxwriter writes the whole file at close; a file it cannot create shows only then.
    QFile::remove(path);
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written.").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    Formats formats(book);

    QMap<int, int> widthAt; // left edge -> widest object there
    for (const FlowRow& row : doc.flow)
        for (const PlacedItem& it : row.items)
            if (it.kind == ObjectKind::Field || it.kind == ObjectKind::Text)
                widthAt[it.rect.left()] = qMax(widthAt.value(it.rect.left()), it.rect.width());
    QHash<int, lxw_col_t> column;
    // The map runs in order of the edges, so 720, 2880 and 5760 become columns 0, 1 and 2. A
    // widest object of 1050 twips asks for 10 characters.
    for (auto it = widthAt.cbegin(); it != widthAt.cend(); ++it) {
        const lxw_col_t c = lxw_col_t(column.size());
        column.insert(it.key(), c);
        // About 105 twips to a character of the default font.
        worksheet_set_column(sheet, c, c, qMax(4.0, it.value() / 105.0), nullptr);
    }

    lxw_row_t r = 0;
    int headerFirst = -1, headerLast = -1;
    const auto shrunk = [&](lxw_row_t row, lxw_col_t col) {
        return setup && col == 0 && int(row) >= setup->shrinkFirstRow
            && int(row) <= setup->shrinkLastRow;
    };
    for (const FlowRow& row : doc.flow) {
        bool any = false;
        for (const PlacedItem& it : row.items) {
            if (it.kind != ObjectKind::Field && it.kind != ObjectKind::Text)
                continue;
            const lxw_col_t c = column.value(it.rect.left());
            const bool shrink = shrunk(r, c);
            if (it.kind == ObjectKind::Field && IsNumber(it.value))
                worksheet_write_number(
                    sheet, r, c, it.value.toDouble(), formats.get(it, true, shrink));
            else if (!it.text.isEmpty())
                worksheet_write_string(
                    sheet, r, c, it.text.toUtf8().constData(), formats.get(it, false, shrink));
            // Set for an empty text too, so a band of empty texts keeps its row, while one with
            // only lines or pictures takes none.
            any = true;
        }
        if (!any)
            continue;
        if (row.band == Band::PageHeader) {
            headerFirst = headerFirst < 0 ? int(r) : headerFirst;
            headerLast = int(r);
        }
        ++r;
    }

    if (doc.page.orientation == Orientation::Landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    worksheet_set_paper(sheet, PaperCode(doc.page.paper));
    if (setup) {
        // A given set-up overrides the report's orientation and paper with upright Letter.
        worksheet_set_portrait(sheet);
        worksheet_set_paper(sheet, 1);
        worksheet_set_margins(sheet, setup->left, setup->right, setup->top, setup->bottom);
        // The writer's own options refuse a margin of 0, which the set-up may ask for.
        sheet->margin_header = setup->header;
        sheet->margin_footer = setup->footer;
        // Cells of the range that hold nothing still shrink what is typed into them.
        PlacedItem plain;
        // By now r is the number of rows written. With 10 rows and a range of 3 to 14, rows 10 to
        // 14 get blanks; a blank in an earlier row would replace what was written there.
        for (int row = setup->shrinkFirstRow; row >= 0 && row <= setup->shrinkLastRow; ++row)
            if (row >= int(r))
                worksheet_write_blank(sheet, lxw_row_t(row), 0, formats.get(plain, false, true));
    } else {
        worksheet_set_margins(sheet, doc.page.marginLeft / 1440.0, doc.page.marginRight / 1440.0,
            doc.page.marginTop / 1440.0, doc.page.marginBottom / 1440.0);
    }
    // Printed on paper, the sheet repeats the column headings and fits the page width.
    if (headerFirst >= 0)
        worksheet_repeat_rows(sheet, lxw_row_t(headerFirst), lxw_row_t(headerLast));
    // One page wide, and 0 for as many pages long as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);

    // Closing frees the workbook even when it fails, so neither the sheet nor a format may be used
    // after it.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written: %2")
                         .arg(path, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace report
