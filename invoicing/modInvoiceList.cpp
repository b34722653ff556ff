/*
 * Formats report rows for the trip grid, finds invoice numbers that are still unused, and keeps
 * one comment in a file. Cells, headings and widths are built separately but must keep the same
 * column order. The gap search runs one or two online queries and judges each reply by the status
 * of the latest call, so that check has to come before another query starts.
 */
#include "modInvoiceList.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "money.h"
#include "programfolder.h"
#include "textfile.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

const QString kCommentFile = QStringLiteral("InvoiceComments.sav");

QString Money(const QString& text)
{
    return money::FormattedWithZero(vb::Val(text));
}

// The stored pay marks as a clerk reads them.
QString PaidText(const QString& stored)
{
    // Case and outer blanks do not matter: " part " reads as "Part". An unknown mark comes back
    // exactly as stored, so the clerk still sees it.
    const QString mark = stored.trimmed().toUpper();
    if (mark == QLatin1String("NIL") || mark.isEmpty())
        return QStringLiteral("No");
    if (mark == QLatin1String("PART"))
        return QStringLiteral("Part");
    if (mark == QLatin1String("FULL"))
        return QStringLiteral("Yes");
    return stored;
}

QString Time(const QString& stored, bool standardTime)
{
    return standardTime ? ConvertDBTimeToStandard(stored, true) : stored;
}

QList<InvoiceNumber> Numbers(const QueryResult& rows)
{
    QList<InvoiceNumber> numbers;
    if (!rows.HasRows())
        return numbers;
    // A trip without a number (empty, sorted first) is a row, but no number.
    for (int r = 1; r <= rows.Rows(); ++r)
        if (const InvoiceNumber n = vb::CLng(vb::Val(rows.Value(r, 1))).value_or(0); n > 0)
            numbers.append(n);
    return numbers;
}

// Reads the status of the latest online call, so it belongs directly after its GetOnlineRecords. A
// row-limit reply counts as no answer.
bool Answered(const QueryResult& rows)
{
    return LastOnlineStatus() == OnlineStatus::Done && !rows.IsRowLimit();
}

} // namespace

QStringList InvoiceGridCells(
    const QueryResult& rows, int row, const QString& appDateFormat, bool standardTime)
{
    const auto cell = [&](int column) { return rows.Value(row, column); };
    const int dateNumber = vb::CLng(vb::Val(cell(1))).value_or(0);
    // The total is column 7 plus column 6, and column 7 alone is the outstanding amount: 20 in
    // column 6 and 30 in column 7 show as 50 and 30.
    return { NormalizeDate(DateNumberToText(dateNumber), appDateFormat),
        Time(cell(2), standardTime), Time(cell(3), standardTime), cell(4), cell(5), cell(9),
        money::FormattedWithZero(vb::Val(cell(7)) + vb::Val(cell(6))), PaidText(cell(8)),
        Money(cell(7)), cell(10) };
}

QStringList InvoiceGridHeadings()
{
    return { QStringLiteral("Date"), QStringLiteral("Pickup"), QStringLiteral("Dismiss"),
        QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Invoice #"),
        QStringLiteral("Total +Tax"), QStringLiteral("PaidYN"), QStringLiteral("Outstand."),
        QStringLiteral("Status") };
}

QList<int> InvoiceGridWidths(int rowHeight, float gridScale)
{
    QList<int> widths;
    for (const int factor : { 8, 7, 7, 18, 18, 7, 9, 7, 7, 12 }) {
        // Single arithmetic, as the scale is a Single.
        const float twips = float(rowHeight) * gridScale * float(factor);
        // Halves go to the even neighbour: row height 5 and scale 0.5 give 17.5 for factor 7 and
        // 22.5 for factor 9, stored as 18 and 22.
        widths.append(int(vb::RoundHalfEven(double(twips))));
    }
    return widths;
}

QString PastInvoiceNumbersSQL(int sinceDateNumber)
{
    return QStringLiteral("Select Distinct(InvoiceNum) as [INVNO] FROM Invoices WHERE Date >= ")
        + QString::number(sinceDateNumber)
        + QStringLiteral(" and LocationFrom <> '~USEPASTINV~' ORDER BY InvoiceNum");
}

QList<InvoiceNumber> InvoiceNumberGaps(const QList<InvoiceNumber>& ascending)
{
    QList<InvoiceNumber> gaps;
    // 0 stands for "no number seen yet", so 5, 6, 9 gives 7 and 8 but nothing below 5. A repeated
    // number adds nothing.
    InvoiceNumber previous = 0;
    for (const InvoiceNumber n : ascending) {
        if (previous != 0)
            for (qint64 k = qint64(previous) + 1; k < n; ++k)
                gaps.append(InvoiceNumber(k));
        previous = n;
    }
    return gaps;
}

QList<InvoiceNumber> UnusedPastInvoiceNumbers(const QDate& today, bool* answered)
{
    // Cleared first, so both early returns report failure; an empty list with true means there are
    // no gaps.
    if (answered)
        *answered = false;
    // The date becomes one number, year first: 10 March 2024 less 365 days is 11 March 2023,
    // passed as 20230311.
    const QDate since = today.addDays(-365);
    QueryResult recent;
    GetOnlineRecords(gstrCompanyID,
        PastInvoiceNumbersSQL(since.year() * 10000 + since.month() * 100 + since.day()), recent);
    if (!Answered(recent))
        return {};
    QList<InvoiceNumber> gaps = InvoiceNumberGaps(Numbers(recent));
    if (!gaps.isEmpty()) {
        // A trip older than the period may still carry a gap's number: offered, it would
        // put two invoices under one number. One query covers every gap.
        QueryResult used;
        // Unlike the first query this one does not leave out '~USEPASTINV~' rows, so a number that
        // only such a row carries is dropped from the gaps too.
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT Distinct(InvoiceNum) FROM Invoices WHERE InvoiceNum >= %1 AND "
                           "InvoiceNum <= %2")
                .arg(gaps.first())
                .arg(gaps.last()),
            used);
        if (!Answered(used))
            return {};
        const QList<InvoiceNumber> taken = Numbers(used);
        gaps.removeIf([&](InvoiceNumber n) { return taken.contains(n); });
    }
    if (answered)
        *answered = true;
    return gaps;
}

bool SaveInvoiceComment(const QString& comment)
{
    if (vb::LTrim(comment).isEmpty())
        return false;
    QString text = comment;
    // CR LF is reduced to LF first; otherwise an existing CR LF would end up as CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\n', QStringLiteral("\r\n"));
    // QSaveFile replaces the old file only at commit, so a failed write leaves the previous
    // comment in place.
    QSaveFile file(programfolder::Path(kCommentFile));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(textfile::Encode(text + QStringLiteral("\r\n"))) < 0 || !file.commit())
        throw VbError(75, QStringLiteral("Path/File access error: ") + file.errorString());
    return true;
}

std::optional<QString> LastInvoiceComment()
{
    QFile file(programfolder::Path(kCommentFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The line ending is cut off before decoding. An empty file gives an empty text, not nullopt.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return textfile::Decode(line);
}
