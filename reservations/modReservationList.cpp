/*
 * Turns the filters of the reservation list into the SQL that fills it, and words the lines shown
 * after an import, a dispatch or a refused action. ReservationListSQL joins the shared cells, a
 * change count and the text of ReservationListWhere; ReservationListColumns offers the same cells
 * for a single row, which ListedReservationRefusal reads again and compares with what the list
 * showed. Cell order therefore ties the statement, the widths and that comparison together. The
 * functions keep no changing state of their own, but the refusal and the import text depend on the
 * status and reason left by the last online call.
 */
#include "modReservationList.h"

#include <QTime>

#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "recordversion.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QDate>
#include <QRegularExpression>

namespace {

bool IsBlank(const QString& text)
{
    return vb::Trim(text).isEmpty();
}

// A date box reaches the statement only as a real date: a text that the box would have
// emptied on leaving it must not become part of a "#...#" literal.
QString DateBound(const QString& text, const QString& appDateFormat)
{
    const QString trimmed = vb::Trim(text);
    // An unreadable date yields "" just as a blank box does, so the caller drops that bound
    // instead of sending a broken literal.
    if (trimmed.isEmpty() || !IsValidAppDate(trimmed, appDateFormat))
        return {};
    return ReformatUserDateFormat(trimmed, appDateFormat);
}

// Each term is left open after the value, and the separator or the closing text supplies the "%'".
// Columns A and B with "x" give " AND (A LIKE '%x%' OR B LIKE '%x%' )". The brackets keep the ORs
// from loosening the other filters.
QString LikeTerms(const QStringList& columns, const QString& text)
{
    const QString value = SqlEscape(text);
    QStringList terms;
    for (const QString& column : columns)
        terms << column + QStringLiteral(" LIKE '%") + value;
    return QStringLiteral(" AND (") + terms.join(QStringLiteral("%' OR ")) + QStringLiteral("%' )");
}

// The event date as the list shows it.
QString ListedEventDate(const QString& appDateFormat)
{
    // Day and month come without leading zeros: 5 March 2024 is listed as "5/3/2024" for
    // "DD/MM/YYYY" and as "3/5/2024" for any other format.
    return appDateFormat == u"DD/MM/YYYY"
        ? QStringLiteral("Day(EventDate) & '/' & Month(EventDate) & '/' & Year(EventDate)")
        : QStringLiteral("Month(EventDate) & '/' & Day(EventDate) & '/' & Year(EventDate)");
}

} // namespace

// The result goes into the statement without quotes, so it must be digits and nothing else: "007a"
// gives "7", "000" gives "0" and "abc" gives "0".
QString LeadingNumberText(const QString& text)
{
    const QString trimmed = vb::Trim(text);
    qsizetype end = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 keeps those out of the SQL.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    QString digits = trimmed.left(end);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString ReservationListWhere(const ReservationListFilters& f, const QString& appDateFormat)
{
    // The "ID > 0" test gives every later filter a WHERE to attach its AND to. Unless converted
    // reservations are shown, rows with a related order number of 1 or more are left out here,
    // whatever the filters below ask for.
    QString w = f.showConverted
        ? QStringLiteral(" WHERE ID > 0 ")
        : QStringLiteral(" WHERE ID > 0 AND (RelatedOrderNum < 1 or RelatedOrderNum is null) ");
    const QString from = DateBound(f.eventDate, appDateFormat);
    if (!from.isEmpty())
        w += QStringLiteral("AND EventDate >= #") + from + QLatin1Char('#');
    const QString to = DateBound(f.eventDateTo, appDateFormat);
    if (!to.isEmpty())
        w += QStringLiteral("AND EventDate <= #") + to + QLatin1Char('#');
    // A text without a leading number becomes "ID = 0", which contradicts "ID > 0" and so gives an
    // empty list, not an unfiltered one.
    if (!IsBlank(f.reservNo))
        w += QStringLiteral(" AND ID = ") + LeadingNumberText(f.reservNo);
    if (!IsBlank(f.relOrdNum))
        w += QStringLiteral(" AND RelatedOrderNum = ") + LeadingNumberText(f.relOrdNum);
    if (!f.vehicle.isEmpty() && f.vehicle != f.vehiclePlaceholder)
        w += QStringLiteral(" AND cboVehicleType = ") + SqlText(f.vehicle);
    if (!f.driver.isEmpty() && f.driver != f.driverPlaceholder)
        w += QStringLiteral(" AND DriverID = ") + SqlText(f.driver);
    if (!IsBlank(f.accountId))
        w += QStringLiteral(" AND AccountID = ") + SqlText(f.accountId);
    if (f.showWebOnly)
        w += QStringLiteral(" AND UserDefinedRef6 = 'Y'");
    // Keeps rows whose cancel text is null or sorts no later than "_". The text order of the
    // database decides here, whereas HasCancelDate compares character codes with "0".
    if (!f.showCancelled)
        w += QStringLiteral(" AND (UserDefinedRef10 <= '_' or UserDefinedRef10 is null) ");
    if (!IsBlank(f.status))
        w += QStringLiteral(" AND UserDefinedRef11 = ") + SqlText(f.status);
    // The trimmed copy only decides whether to filter; LikeTerms receives the text as typed.
    const QString passenger = vb::Trim(f.passenger);
    if (!passenger.isEmpty() && passenger != f.passengerPlaceholder)
        w += LikeTerms({ QStringLiteral("txtPassenger1"), QStringLiteral("txtPassenger2"),
                           QStringLiteral("txtPassenger3"), QStringLiteral("txtPassenger4") },
            f.passenger);
    if (!IsBlank(f.address))
        w += LikeTerms({ QStringLiteral("txtAddressFrom1"), QStringLiteral("txtAddressFrom2"),
                           QStringLiteral("txtAddressFrom3"), QStringLiteral("txtAddressFrom4"),
                           QStringLiteral("txtAddressTo1"), QStringLiteral("txtAddressTo2"),
                           QStringLiteral("txtAddressTo3"), QStringLiteral("txtAddressTo4") },
            f.address);
    return w;
}

namespace {

// The 15 columns the list shows, each followed by a comma.
QString ReservationListCells(const QString& appDateFormat)
{
    // The order is relied on elsewhere: ReservationListWidths counts by it, and
    // ListedReservationRefusal takes the pickup as the seventh cell. The dispatch cell cuts the
    // mark before its "-", so "12-x" shows "12"; the test for an empty mark comes first because
    // Left would otherwise get a length of -1.
    return QStringLiteral("SELECT ID as [Reserv No], UserDefinedRef11 as [Status], ")
        + ListedEventDate(appDateFormat)
        + QStringLiteral(" as [Event Date], AccountID, DriverID, ")
        + QStringLiteral("cboVehicleType as [Vehicle], ")
        + QStringLiteral("txtPickupTime1 as [Pickup], ")
        + QStringLiteral(
            "txtAddressFrom1 as [Address From], txtAddressTo1 as [Address To], txtPassenger1 as "
            "[Primary Passenger], txtFirstName & ' ' & txtLastName as [Customer], "
            "RelatedOrderNum as [Trip #], UserDefinedRef6 as [Web Order], UserDefinedRef10 as "
            "[Cancel Date], ")
        // The number of the dispatch the job's status answers (jobdispatchmark.h).
        + QStringLiteral("IIf(Nz(DispatchMark) = '', '', Left(DispatchMark, InStr(DispatchMark, "
                         "'-') - 1)) as [Dispatch], ");
}

} // namespace

QString ReservationListColumns(const QString& appDateFormat)
{
    // Hidden: the change count that the row's actions are guarded by.
    return ReservationListCells(appDateFormat)
        + RecordVersionOfSql(QStringLiteral("Reservations"), QStringLiteral("CStr(ID)"))
        + QLatin1Char(' ');
}

// The ID comes last in the order so that jobs with the same date and pickup keep a fixed sequence.
QString ReservationListSQL(const ReservationListFilters& filters, const QString& appDateFormat)
{
    // The list's change counts in one join, not a look-up for each of its rows.
    return ReservationListCells(appDateFormat) + RecordVersionJoinedSql()
        + QStringLiteral(" FROM Reservations")
        + RecordVersionJoinSql(QStringLiteral("Reservations"), QStringLiteral("CStr(Reservations.ID)"))
        + ReservationListWhere(filters, appDateFormat)
        + QStringLiteral(" Order By EventDate, txtPickupTime1, ID");
}

// Searches by halving, which works because a later last day can never hold fewer rows. The full
// range is not counted here: the caller must already know that it passes the limit.
QString NarrowedReservationListTo(const ReservationListFilters& filters,
    const QString& appDateFormat, qint64 limit, const ReservationListCounter& count)
{
    const int fromNumber = CalendarDateNumber(filters.eventDate, appDateFormat);
    if (fromNumber <= 0)
        return {};
    // The number packs year, month and day as decimal digits: 20240315 splits into 2024, 3 and 15.
    const QDate from(fromNumber / 10000, fromNumber / 100 % 100, fromNumber % 100);
    const int toNumber = CalendarDateNumber(filters.eventDateTo, appDateFormat);
    // An open end: ten years on is past any booking an office takes.
    const QDate to = toNumber > 0 ? QDate(toNumber / 10000, toNumber / 100 % 100, toNumber % 100)
                                  : from.addYears(10);
    const auto text = [&appDateFormat](const QDate& day) {
        return NormalizeDate(
            QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year()),
            appDateFormat);
    };
    // Three answers are kept apart: fits, does not fit, and no answer. Treating a failed count as
    // "does not fit" would quietly shorten the list.
    const auto fits = [&](const QDate& last) -> std::optional<bool> {
        ReservationListFilters narrowed = filters;
        narrowed.eventDateTo = text(last);
        const std::optional<qint64> rows = count(narrowed);
        if (!rows)
            return std::nullopt;
        return *rows <= limit;
    };
    // The last day that fits lies in [from, to): halve the days between.
    qint64 good = -1, bad = from.daysTo(to);
    // When the end is on or before the first day there is no earlier end to offer.
    if (bad <= 0)
        return {};
    // good is the last offset known to fit, -1 while none is; bad is one taken not to fit. With
    // ten days between and six fitting days (offsets 0 to 5), mid runs 4, 7, 5, 6 and good ends at
    // 5. Ten years take at most 12 counts.
    while (bad - good > 1) {
        const qint64 mid = good + (bad - good) / 2;
        const std::optional<bool> fit = fits(from.addDays(mid));
        if (!fit)
            return {};
        (*fit ? good : bad) = mid;
    }
    return good < 0 ? QString() : text(from.addDays(good));
}

QString ReservationStatusColours(const QStringList& texts, const QStringList& indexes)
{
    // Entry 7 (on route) shares the colour of entry 2.
    static const int pairs[][2] = { { 2, 2 }, { 3, 3 }, { 4, 4 }, { 7, 2 }, { 9, 9 }, { 10, 10 },
        { 11, 11 }, { 13, 13 }, { 5, 5 } };
    QStringList list;
    for (const auto& pair : pairs) {
        // value() gives an empty text for an entry beyond the end of the list, so a short list
        // skips pairs instead of failing.
        const QString text = texts.value(pair[0]);
        if (text.isEmpty())
            continue;
        list << text + QLatin1Char(',') + indexes.value(pair[1]);
    }
    return list.join(QLatin1Char('|'));
}

const QList<int>& ReservationListWidths()
{
    // One width for each grid column, starting with column 0, which comes before the reservation
    // number. A column added to or moved in ReservationListCells needs the same change here.
    static const QList<int> widths { 500, 1100, 2400, 1200, 1100, 1900, 2200, 1150, 2300, 2300,
        2200, 2200, 1100, 1300, 1300, 900, 0 };
    return widths;
}

bool HasCancelDate(const QString& cancelDateCell)
{
    // Tests only the sort position, not whether the text is a date: "3/5/2024" passes because "3"
    // is not below "0", and so would a word.
    return QString::compare(cancelDateCell, QStringLiteral("0"), Qt::CaseSensitive) >= 0;
}

QString WebImportOutcomeText(const WebImportOutcome& outcome)
{
    // The opening sentence depends first on whether the numbers could be read, then on whether
    // there are any. The run's summary is added only when nothing came in and no problem was
    // logged; the later sentences are appended to whichever opening was chosen.
    QString text;
    const QList<qint32>& ids = outcome.ids;
    if (!outcome.idsRead)
        text = QStringLiteral("The web reservation import has ended; what it brought in could "
                              "not be read: ")
            + OnlineFailureReason();
    else if (ids.isEmpty())
        text = QStringLiteral("The web reservation import brought in no new reservation")
            + (outcome.summary.isEmpty() || !outcome.problems.isEmpty()
                    ? QStringLiteral(".")
                    : QStringLiteral(": ") + outcome.summary);
    else {
        QStringList numbers;
        for (const qint32 id : ids.mid(0, 10))
            numbers << QString::number(id);
        // The full count still stands in the sentence: with 12 new reservations it says 12, names
        // ten and ends the list with "...".
        if (ids.size() > 10)
            numbers << QStringLiteral("...");
        text = QStringLiteral("The web reservation import brought in %1 new reservation%2: %3.")
                   .arg(ids.size())
                   .arg(ids.size() == 1 ? QString() : QStringLiteral("s"))
                   .arg(numbers.join(QStringLiteral(", ")));
    }
    if (!outcome.unlisted.isEmpty())
        text += QStringLiteral(" Not in the list's dates or filters: ")
            + outcome.unlisted.mid(0, 5).join(QStringLiteral(", "))
            + (outcome.unlisted.size() > 5 ? QStringLiteral(", ...") : QString())
            + QLatin1Char('.');
    // The exit status is mentioned only when no problems were logged, since the problems already
    // explain a failed run.
    if (!outcome.problems.isEmpty())
        text += outcome.problems.size() == 1
            ? QStringLiteral(" 1 problem: see the message.")
            : QStringLiteral(" %1 problems: see the message.").arg(outcome.problems.size());
    else if (outcome.exitStatus != 0)
        text += QStringLiteral(" It ended with an error (status %1).").arg(outcome.exitStatus);
    return text;
}

QString DispatchOutcomeText(
    qint32 reservation, int exitStatus, const QString& statusShown, const QTime& at)
{
    // A failed run is reported before the shown status is looked at, because that status may stem
    // from an earlier dispatch.
    if (exitStatus != 0)
        return QStringLiteral("Reservation %1 was not dispatched: the dispatch program ended with "
                              "status %2. Its log (Scheduler.log) says why.")
            .arg(reservation)
            .arg(exitStatus);
    if (vb::Trim(statusShown).isEmpty())
        return QStringLiteral("The dispatch of reservation %1 has ended.").arg(reservation);
    // The status of that moment: the driver's answer changes it later in the list.
    return QStringLiteral("Reservation %1: %2 (at %3).")
        .arg(reservation)
        .arg(vb::Trim(statusShown), at.toString(QStringLiteral("HH:mm")));
}

QString WebImportProblemsText(const QStringList& problems, const QString& logPath)
{
    if (problems.isEmpty())
        return {};
    static const QRegularExpression errorNumber(QStringLiteral("^Error -?[0-9]+: "));
    QStringList items;
    // The loop takes each problem by value because remove() edits the text in place; "Error -5: No
    // mailbox" becomes "- No mailbox".
    for (QString problem : problems)
        items << QStringLiteral("- ") + problem.remove(errorNumber);
    // arg() applies to the closing text alone, so a "%1" inside a problem is not replaced by the
    // log path.
    return QStringLiteral("The web reservation import could not do everything:\n\n")
        + items.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nA message it did not import stays in the mailbox for the next "
                         "download once it is mended. Each run is written to %1.")
              .arg(logPath);
}

QString WebImportedSQL(qint32 above, const QString& appDateFormat)
{
    // The bound is exclusive, so passing the highest number from before the run leaves out that
    // reservation. The 'Y' test is the same one the web-only filter uses.
    return QStringLiteral("SELECT ID, ") + ListedEventDate(appDateFormat)
        + QStringLiteral(" FROM Reservations WHERE UserDefinedRef6 = 'Y' AND ID > ")
        + QString::number(above) + QStringLiteral(" ORDER BY ID");
}

QString RecordCountText(int gridRows, const QString& firstCell)
{
    // An empty first cell means no records whatever the number of rows; otherwise the heading row
    // is taken off, so 5 rows count as 4.
    const int count = firstCell.isEmpty() ? 0 : gridRows - 1;
    return QStringLiteral("Number of Records: ") + QString::number(count);
}

std::optional<QString> ListedReservationRefusal(qint32 id, const QString& done,
    const QStringList& listedCells, const QStringList& captions, const QString& appDateFormat,
    bool standardTime)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        ReservationListColumns(appDateFormat) + QStringLiteral(" FROM Reservations WHERE ID = ")
            + QString::number(id),
        row);
    // This must come before the test for no rows: a failed read would otherwise be told to the
    // user as a deleted reservation.
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsNoAnswer())
        return std::nullopt;
    const QString head = QStringLiteral("Reservation %1 was not %2").arg(id).arg(done);
    // The wording hangs on the exact word "dispatched"; any other action is described as not
    // written.
    const QString tail = QStringLiteral(" Nothing was %1; the list now shows what is stored.")
                             .arg(done == QLatin1String("dispatched") ? QStringLiteral("sent")
                                                                      : QStringLiteral("written"));
    if (row.IsNoRows())
        return head + QStringLiteral(": it was deleted on another station since it was listed.") + tail;
    // Grid columns start at 1 but this list at 0, so column 7, the pickup, lands in stored[6].
    // Column 16, the change count, is left out because the user never sees it.
    QStringList stored;
    for (int c = 1; c <= 15; ++c)
        stored << row.Value(1, c);
    // The list shows the pickup in 12-hour form here, so without the conversion an unchanged time
    // would be reported as a change.
    if (standardTime)
        stored[6] = ConvertDBTimeToStandard(stored[6], true);
    const QString changes
        = ChangedFields(captions.mid(0, 15), listedCells.mid(0, 15), stored);
    // No difference in the shown cells does not mean the row is unchanged: the save may have
    // touched fields that the list does not hold, so this case gets its own wording.
    if (changes.isEmpty())
        return head + QStringLiteral(": it was saved on another station since it was listed "
                                     "(nothing the list shows changed).") + tail;
    return head + QStringLiteral(": since it was listed, on another station, ") + changes
        + QLatin1Char('.') + tail;
}
