/*
 * Turns the payee, amount, date and memo into a list of positioned texts and paints that list on a
 * printer, and separately rearranges a date text into the order chosen for cheques. The form of
 * PrintCheque without a printer asks ChoosePrinter for one and hands it to the other form, which
 * checks the amount, builds the page with ChequePage and only then opens a painter, so a refused
 * amount starts no job. Printing does not format dates: the caller puts the finished text into
 * ChequeTexts first. The chosen date order is kept in the per-user settings.
 */
#include "modChequePrint.h"

#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "numbertowords.h"
#include "usersettings.h"
#include "vbruntime.h"
#include "printchoice.h"

#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// The cheque date layout is kept under the executable's name, not the title that the
// program's other per-user settings use.
const QString kExecutableName = QStringLiteral("Tavelle");
const QString kSection = QStringLiteral("Settings");
const QString kDateFormatKey = QStringLiteral("ChequeDateFormat");
const QString kDefaultDateFormat = QStringLiteral("YYYYMMDD");

// A point is 20 twips, so the 10 point font below is 200.
constexpr double kTwipsPerInch = 1440.0;
// Arial 10 point in the page's twips.
constexpr int kFontTwips = 200;

// Copies 2 and 3 are printed only where the office measured them: a Y that is a number
// other than 0.
bool CopyWanted(const QString& y)
{
    // Both tests are needed: LeadingNumber alone would find 3.5 in "3.5 in", while IsNumeric looks
    // at the whole text.
    return vb::IsNumeric(y) && LeadingNumber(y) != 0;
}

} // namespace

bool IsChequeAmount(const QString& amount)
{
    // "12.", ".5" and "-3.25" match; a lone "." and "12.345" do not.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})\\s*$"));
    // The words have the last say: a number that AmountInWords has no words for is refused
    // although the pattern matched.
    return plain.match(amount).hasMatch()
        && !numbertowords::AmountInWords(LeadingNumber(amount)).isEmpty();
}

QList<PrintedText> ChequePage(const ChequeLayout& layout, const ChequeTexts& texts)
{
    // The pairs below hold references, so this string has to live until the loops are done.
    const QString words = numbertowords::AmountInWords(LeadingNumber(texts.amount));
    const std::pair<const QString&, ChequeLayoutLine> items[]
        = { { texts.payee, PayeeX }, { words, WordsX }, { texts.amount, AmountX },
              { texts.date, DateX }, { texts.memo, MemoX } };
    // Every Y stands right after its X in ChequeLayoutLine, so line + 1 is the Y of the same item
    // or copy.
    const auto at = [&layout](int line) { return LeadingNumber(layout[line]); };

    QList<PrintedText> page;
    for (const int copy : { Copy1X, Copy2X, Copy3X }) {
        if (copy != Copy1X && !CopyWanted(layout[copy + 1]))
            continue;
        // With copy 1 at 0 and the default amount position 6.9 by 1.3 inches, the amount lands at
        // 9936 by 1872 twips.
        for (const auto& [text, offset] : items) {
            page.append({ text, static_cast<float>((at(copy) + at(offset)) * kTwipsPerInch),
                static_cast<float>((at(copy + 1) + at(offset + 1)) * kTwipsPerInch) });
        }
    }
    return page;
}

ChequePrintOutcome PrintCheque(
    QPrinter& printer, const ChequeLayout& layout, const ChequeTexts& texts)
{
    if (!IsChequeAmount(texts.amount))
        return { false, 0,
            QStringLiteral("The amount \"%1\" cannot be printed on a cheque: it must be a "
                           "plain number with at most two decimals, such as 1234.56.")
                .arg(texts.amount) };
    const QList<PrintedText> page = ChequePage(layout, texts);

    // Positions count from the printable area's corner, where the printer's painter starts.
    printer.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&printer))
        return { false, 482, QStringLiteral("Printer error") };
    // From here on one painter unit is one twip: at 600 dpi, 9936 twips become 4140 device dots.
    painter.scale(printer.logicalDpiX() / kTwipsPerInch, printer.logicalDpiY() / kTwipsPerInch);
    QFont font(QStringLiteral("Arial"));
    // A pixel size follows the scale above; a point size would be converted by the printer's
    // resolution and then scaled again.
    font.setPixelSize(kFontTwips);
    painter.setFont(font);
    for (const PrintedText& line : page) {
        // One line from its top-left corner, neither wrapped nor clipped.
        painter.drawText(QRectF(line.x, line.y, 0, 0),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, line.text);
    }
    // The job is closed before the state is read, so an error that shows up only at the end still
    // counts as not printed.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return { false, 482, QStringLiteral("Printer error") };
    return { true, 0, {} };
}

ChequePrintOutcome PrintCheque(const ChequeLayout& layout, const ChequeTexts& texts)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Cheque"));
    switch (ChoosePrinter(printer)) {
    case PrinterChoice::NoDialog:
        return { false, 484, QStringLiteral("No default printer is set up.") };
    case PrinterChoice::Cancelled:
        return {};
    default:
        return PrintCheque(printer, layout, texts);
    }
}

QString ChequeDateFormatSetting()
{
    const QString layout = GetSetting(kExecutableName, kSection, kDateFormatKey);
    return layout.isEmpty() ? kDefaultDateFormat : layout;
}

void SaveChequeDateFormatSetting(const QString& layout)
{
    SaveSetting(kExecutableName, kSection, kDateFormatKey, layout);
}

QString FormatChequeDate(
    const QString& dateText, const QString& chequeDateFormat, const QString& appDateFormat)
{
    const QString layout = chequeDateFormat.isEmpty() ? kDefaultDateFormat : chequeDateFormat;
    // Tested before the date text, so an unknown layout gives an empty result even for a text that
    // would otherwise pass through unchanged.
    if (layout != u"YYYYMMDD" && layout != u"MMDDYYYY" && layout != u"DDMMYYYY")
        return {};
    const QString text = dateText.trimmed();
    if (text.isEmpty())
        return {};
    // The year may have any number of digits and is not padded: "3/7/24" month first comes out as
    // "24/03/07".
    static const QRegularExpression fields(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d+)$"));
    const QRegularExpressionMatch date = fields.match(text);
    if (!date.hasMatch())
        return text;

    // Day and month are taken in the order the user sees dates, so each layout is right
    // under either application date format.
    const bool dayFirst = appDateFormat == u"DD/MM/YYYY";
    // "3/7/2024" under DD/MM/YYYY is day 03 and month 07, so MMDDYYYY gives "07/03/2024"; any
    // other application format is read month first.
    const QString day = date.captured(dayFirst ? 1 : 2).rightJustified(2, u'0');
    const QString month = date.captured(dayFirst ? 2 : 1).rightJustified(2, u'0');
    const QString year = date.captured(3);
    const QChar slash = u'/';
    if (layout == u"YYYYMMDD")
        return year + slash + month + slash + day;
    if (layout == u"MMDDYYYY")
        return month + slash + day + slash + year;
    return day + slash + month + slash + year;
}

QString FormatChequeDate(const QString& dateText)
{
    return FormatChequeDate(
        dateText, ChequeDateFormatSetting(), CurrentDisplayOptions().appDateFormat);
}
