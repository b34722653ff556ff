/*
 * Builds the queries for run sheets, reservation history and the meet-and-greet sign, and picks
 * the report template for each mode. Date texts pass through RunSheetDaySerial first, because
 * RunSheetSQL takes its range as day numbers. For the sign, the number taken from the list's text
 * selects the reservation, and StageSignCustomerName then fills a blank passenger in the local
 * report database.
 */
#include "modRunSheets.h"

#include "modDateFunctions.h"

#include "modAvailabilityBoard.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QDate>

namespace {

const QString kWebDriverPlaceholder = QStringLiteral("-- Driver --");

} // namespace

int RunSheetDaySerial(const QString& text, const QString& appDateFormat)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return 0;
    bool okA = false, okB = false, okYear = false;
    const int a = parts.at(0).trimmed().toInt(&okA);
    const int b = parts.at(1).trimmed().toInt(&okB);
    const int year = parts.at(2).trimmed().toInt(&okYear);
    // A year of two digits is refused here, not guessed at: "10" does not become 2010.
    if (!okA || !okB || !okYear || year < 1900)
        return 0;
    const bool monthFirst = appDateFormat == u"MM/DD/YYYY";
    // "05/03/2010" is May 3 under MM/DD/YYYY and 5 March under any other format text.
    const QDate day(year, monthFirst ? a : b, monthFirst ? b : a);
    return DaySerial(day);
}

QString RunSheetSQL(const RunSheetChoice& choice, int fromSerial, int toSerial)
{
    // Each mode leaves out only the rows that carry its own marker. The IS NULL test beside it is
    // needed because a comparison with Null is not true and would drop those rows.
    const QString marker = choice.history ? QStringLiteral("~RESHIST~") : QStringLiteral("~RUNSHEET~");
    // A missing company or cancellation date is an ordinary standing reservation.
    QString sql = QStringLiteral("SELECT * FROM Reservations WHERE (txtCompany IS NULL OR "
                                 "txtCompany <> ")
        + SqlText(marker)
        + QStringLiteral(") AND (UserDefinedRef10 < '_' OR UserDefinedRef10 IS NULL) AND "
                         "EventDate BETWEEN ")
        + QString::number(fromSerial) + QStringLiteral(" AND ") + QString::number(toSerial);
    if (choice.history) {
        // A blank account means all accounts. The driver filters below are not reached in history
        // mode.
        if (!choice.accountId.trimmed().isEmpty())
            sql += QStringLiteral(" AND AccountID = ") + SqlText(choice.accountId);
        return sql + QStringLiteral(" ORDER BY EventDate, txtPickupTime1");
    }
    // allDrivers comes before a driver name, which is ignored when both are set.
    if (choice.allDrivers) {
        // every driver
    } else if (!vb::LTrim(choice.driver).isEmpty()) {
        sql += QStringLiteral(" AND DriverID = ") + SqlText(choice.driver);
    } else {
        // No driver: the editor's placeholder, the web import's, or none at all.
        sql += QStringLiteral(" AND (DriverID = ") + SqlText(choice.driverPlaceholder)
            + QStringLiteral(" OR DriverID = ") + SqlText(kWebDriverPlaceholder)
            + QStringLiteral(" OR Trim(DriverID) = '' OR DriverID IS NULL)");
    }
    return sql + QStringLiteral(" ORDER BY DriverID, EventDate, txtPickupTime1");
}

RunSheetReport RunSheetReportOf(bool history, bool summary)
{
    // History is tested first, so summary has no effect with it.
    if (history)
        return { QStringLiteral("ReservationHistory.rpt"), QStringLiteral("RPT_ReservationHistory"),
            75 };
    if (summary)
        return { QStringLiteral("RunSheetSummary.rpt"), QStringLiteral("RPT_RunSheetSummary"), 75 };
    return { QStringLiteral("RunSheet.rpt"), QStringLiteral("RPT_RunSheet"), 97 };
}

qint32 GreetSignReservationId(const QString& reservationText)
{
    // "1042 Smith" gives 1042.
    return qint32(vb::Val(reservationText));
}

QString GreetSignSQL(qint32 id)
{
    return QStringLiteral("SELECT * FROM Reservations WHERE ID = ") + QString::number(id);
}

QString GreetSignPreviewText(const QString& reservationText, const QString& firstName,
    const QString& lastName, const QStringList& passengers, const QStringList& headings)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = headings.value(0).toUpper() + reservationText + crlf + crlf
        + headings.value(1).toUpper() + QStringLiteral(": ") + firstName + QLatin1Char(' ')
        + lastName + crlf + crlf + headings.value(2).toUpper() + QStringLiteral(": ") + crlf;
    // value() gives empty text for a missing passenger, so the preview keeps its four passenger
    // lines, the last without a line break.
    for (int i = 0; i < 4; ++i)
        text += passengers.value(i) + (i < 3 ? crlf : QString());
    return text;
}

// A sign held up for no passenger names the customer, as the preview shows it.
bool StageSignCustomerName(SqliteDb& db, const QString& name, QString* error)
{
    // The condition names no reservation: each staged row with a Null or blank first passenger
    // gets the name.
    SqliteStatement update(db.handle(),
        "UPDATE RESERVATIONS SET txtPassenger1 = ?1 WHERE Trim(IfNull(txtPassenger1, '')) = ''");
    if (update.isValid())
        update.bind(1, name);
    // An update that matches no row also ends in SQLITE_DONE, so a sign that already has a
    // passenger counts as success.
    if (!update.isValid() || update.step() != SQLITE_DONE) {
        *error = QStringLiteral("The customer's name could not be staged: ") + db.errorText();
        return false;
    }
    return true;
}
