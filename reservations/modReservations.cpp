/*
 * Turns a reservation into SQL and back, and sends that SQL through the data service client. A
 * save starts from what the editor saw (ReservationSeen: row there or not, and its version) and
 * becomes one WriteUnit: guards, then three action statements, then a query whose answer is the
 * new version kept in seen. A load reads the columns in stored order and maps the cells by
 * position into a ReservationRow. Actions taken from a list go by a SeenRow, with a change count
 * and the trip state shown. The queries share gstrCompanyID and report through LastOnlineStatus(),
 * which is read right after each call, before another can replace it.
 */
#include "modReservations.h"

#include "globals.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "recordversion.h"
#include "reservationcolumns.h"
#include "seenrow.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"

#include <algorithm>
#include <utility>

namespace {

using Row = ReservationRow;

// The text columns by stored position (1-based), for the loader.
const std::pair<int, QString Row::*> kTextColumns[] = {
    { 2, &Row::txtCompany },
    { 3, &Row::txtFirstName },
    { 4, &Row::txtLastName },
    { 5, &Row::txtBillToAddress },
    { 6, &Row::txtBillToCity },
    { 7, &Row::txtBillToProvince },
    { 8, &Row::txtBillToZip },
    { 9, &Row::txtBillToPhone },
    { 10, &Row::txtBillToFax },
    { 11, &Row::txtBillToEmail },
    { 12, &Row::txtPassenger1 },
    { 13, &Row::txtPassenger2 },
    { 14, &Row::txtPassenger3 },
    { 15, &Row::txtPassenger4 },
    { 16, &Row::cboVehicleType },
    { 17, &Row::txtPickupTime1 },
    { 18, &Row::txtAddressFrom1 },
    { 19, &Row::txtAddressTo1 },
    { 20, &Row::txtPickupTime2 },
    { 21, &Row::txtAddressFrom2 },
    { 22, &Row::txtAddressTo2 },
    { 23, &Row::txtPickupTime3 },
    { 24, &Row::txtAddressFrom3 },
    { 25, &Row::txtAddressTo3 },
    { 26, &Row::txtPickupTime4 },
    { 27, &Row::txtAddressFrom4 },
    { 28, &Row::txtAddressTo4 },
    { 29, &Row::txtAirportName },
    { 30, &Row::cboAirline },
    { 31, &Row::cboTerminal },
    { 32, &Row::txtFlightNo },
    { 33, &Row::txtSpecialInstructions },
    { 35, &Row::ConvertedToOrderYN },
    { 36, &Row::AccountID },
    { 38, &Row::DriverID },
    { 39, &Row::FinalDismiss },
    { 41, &Row::UserDefinedAmount2 },
    { 42, &Row::UserDefinedAmount3 },
    { 43, &Row::UserDefinedAmount4 },
    { 44, &Row::UserDefinedAmount5 },
    { 45, &Row::UserDefinedRef1 },
    { 46, &Row::UserDefinedRef2 },
    { 47, &Row::UserDefinedRef3 },
    { 48, &Row::UserDefinedRef4 },
    { 49, &Row::UserDefinedRef5 },
    { 50, &Row::UserDefinedRef6 },
    { 51, &Row::UserDefinedRef7 },
    { 52, &Row::UserDefinedRef8 },
    { 53, &Row::UserDefinedRef9 },
    { 54, &Row::UserDefinedRef10 },
    { 55, &Row::UserDefinedRef11 },
    { 56, &Row::UserDefinedRef12 },
    { 57, &Row::UserDefinedRef13 },
    { 58, &Row::UserDefinedRef14 },
    { 60, &Row::OrderedBy },
    { 69, &Row::UserDefinedDecimal1 },
    { 70, &Row::UserDefinedDecimal2 },
    { 71, &Row::UserDefinedDecimal3 },
    { 72, &Row::UserDefinedDecimal4 },
    { 73, &Row::UserDefinedDecimal5 },
    { 74, &Row::UserDefinedRef16 },
    { 75, &Row::UserDefinedRef17 },
    { 76, &Row::UserDefinedRef18 },
    { 77, &Row::UserDefinedRef19 },
    { 78, &Row::UserDefinedRef20 },
};

// "column = value" pairs of one statement, in the order they are written.
using Assignments = QList<std::pair<QString, QString>>;

// Takes qint64 so that the 16-bit and 32-bit members pass without narrowing; QString::number
// writes plain digits without group separators, so the text can stand unquoted in SQL.
QString Int(qint64 value)
{
    return QString::number(value);
}

// The values must already be SQL literals (from SqlText, SqlNumber or Int), since they are joined
// in as they are. Id 7 with the pairs A, 1 and B, 'x' gives "UPDATE Reservations SET A = 1, B =
// 'x' WHERE ID = 7". The set needs at least one pair, or nothing would stand between SET and
// WHERE.
QString UpdateOf(qint32 id, const Assignments& set)
{
    QString sql = QStringLiteral("UPDATE Reservations SET ");
    for (qsizetype i = 0; i < set.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += set[i].first + QStringLiteral(" = ") + set[i].second;
    }
    return sql + QStringLiteral(" WHERE ID = ") + Int(id);
}

// As in UpdateOf, the second half of each pair is a finished SQL literal, not raw text.
QString InsertOf(const Assignments& values)
{
    return SqlInsert(QStringLiteral("Reservations"), values);
}

// The address statement, common to both paths: the first statement wrote them empty.
QString AddressStatement(const Row& row)
{
    // Has to run after the first statement: on the insert path the row does not exist before it,
    // and on either path the first statement would blank these eight columns again if it came
    // later.
    return UpdateOf(row.ID,
        { { QStringLiteral("txtAddressFrom1"), SqlText(row.txtAddressFrom1) },
            { QStringLiteral("txtAddressTo1"), SqlText(row.txtAddressTo1) },
            { QStringLiteral("txtAddressFrom2"), SqlText(row.txtAddressFrom2) },
            { QStringLiteral("txtAddressTo2"), SqlText(row.txtAddressTo2) },
            { QStringLiteral("txtAddressFrom3"), SqlText(row.txtAddressFrom3) },
            { QStringLiteral("txtAddressTo3"), SqlText(row.txtAddressTo3) },
            { QStringLiteral("txtAddressFrom4"), SqlText(row.txtAddressFrom4) },
            { QStringLiteral("txtAddressTo4"), SqlText(row.txtAddressTo4) } });
}

// Shared by the last statement of both paths; index k of the array is column k + 1, so
// TollDistance[0] goes to TollDistance1 and TollDistance[3] to TollDistance4.
Assignments TollDistances(const Row& row)
{
    Assignments set;
    for (int k = 0; k < 4; ++k)
        set.append({ QStringLiteral("TollDistance%1").arg(k + 1), Int(row.TollDistance[k]) });
    return set;
}

// The path for a number without a row. The insert comes first because the two updates after it
// find the row by its ID. UserDefinedRef6 and UserDefinedRef14 are written empty whatever row
// holds, and the card text comes ready in card rather than from row's two card members.
QStringList InsertStatements(const Row& row, const QString& eventDate, const QString& card)
{
    const QString empty = SqlText(QString());
    Assignments v = {
        { QStringLiteral("ID"), Int(row.ID) },
        { QStringLiteral("txtCompany"), SqlText(row.txtCompany) },
        { QStringLiteral("txtFirstName"), SqlText(row.txtFirstName) },
        { QStringLiteral("txtLastName"), SqlText(row.txtLastName) },
        { QStringLiteral("txtBillToAddress"), SqlText(row.txtBillToAddress) },
        { QStringLiteral("txtBillToCity"), SqlText(row.txtBillToCity) },
        { QStringLiteral("txtBillToProvince"), SqlText(row.txtBillToProvince) },
        { QStringLiteral("txtBillToZip"), SqlText(row.txtBillToZip) },
        { QStringLiteral("txtBillToPhone"), SqlText(row.txtBillToPhone) },
        { QStringLiteral("txtBillToFax"), SqlText(row.txtBillToFax) },
        { QStringLiteral("txtBillToEmail"), SqlText(row.txtBillToEmail) },
        { QStringLiteral("txtPassenger1"), SqlText(row.txtPassenger1) },
        { QStringLiteral("txtPassenger2"), SqlText(row.txtPassenger2) },
        { QStringLiteral("txtPassenger3"), SqlText(row.txtPassenger3) },
        { QStringLiteral("txtPassenger4"), SqlText(row.txtPassenger4) },
        { QStringLiteral("cboVehicleType"), SqlText(row.cboVehicleType) },
    };
    // The four pickup times are separate members, so pointers in leg order let the loop below
    // treat them as an array.
    const QString* pickups[]
        = { &row.txtPickupTime1, &row.txtPickupTime2, &row.txtPickupTime3, &row.txtPickupTime4 };
    // Each pass writes one leg: k = 0 gives txtPickupTime1, txtAddressFrom1 and txtAddressTo1. The
    // addresses are only placeholders here; AddressStatement fills them in.
    for (int k = 0; k < 4; ++k) {
        v.append({ QStringLiteral("txtPickupTime%1").arg(k + 1), SqlText(*pickups[k]) });
        v.append({ QStringLiteral("txtAddressFrom%1").arg(k + 1), empty });
        v.append({ QStringLiteral("txtAddressTo%1").arg(k + 1), empty });
    }
    v += Assignments {
        { QStringLiteral("txtAirportName"), SqlText(row.txtAirportName) },
        { QStringLiteral("cboAirline"), SqlText(row.cboAirline) },
        { QStringLiteral("cboTerminal"), SqlText(row.cboTerminal) },
        { QStringLiteral("txtFlightNo"), SqlText(row.txtFlightNo) },
        { QStringLiteral("EventDate"), SqlText(eventDate) },
        { QStringLiteral("ConvertedToOrderYN"), SqlText(row.ConvertedToOrderYN) },
        { QStringLiteral("AccountID"), SqlText(row.AccountID) },
        { QStringLiteral("RelatedOrderNum"), Int(row.RelatedOrderNum) },
        { QStringLiteral("DriverID"), SqlText(row.DriverID) },
        { QStringLiteral("FinalDismiss"), SqlText(row.FinalDismiss) },
        { QStringLiteral("UserDefinedRef1"), SqlText(row.UserDefinedRef1) },
        { QStringLiteral("UserDefinedRef2"), SqlText(row.UserDefinedRef2) },
        { QStringLiteral("UserDefinedRef3"), SqlText(row.UserDefinedRef3) },
        { QStringLiteral("UserDefinedRef4"), SqlText(row.UserDefinedRef4) },
        { QStringLiteral("UserDefinedRef5"), SqlText(row.UserDefinedRef5) },
        // Saving a web order from the editor takes it off the web-order views.
        { QStringLiteral("UserDefinedRef6"), empty },
        { QStringLiteral("UserDefinedRef7"), SqlText(row.UserDefinedRef7) },
        { QStringLiteral("UserDefinedRef8"), SqlText(row.UserDefinedRef8) },
        { QStringLiteral("UserDefinedRef9"), SqlText(row.UserDefinedRef9) },
        { QStringLiteral("UserDefinedRef10"), SqlText(row.UserDefinedRef10) },
        { QStringLiteral("UserDefinedRef11"), SqlText(row.UserDefinedRef11) },
        { QStringLiteral("UserDefinedRef12"), SqlText(row.UserDefinedRef12) },
        { QStringLiteral("UserDefinedRef13"), SqlText(row.UserDefinedRef13) },
        { QStringLiteral("UserDefinedRef14"), empty },
        { QStringLiteral("UserDefinedRef15"), SqlText(card) },
        { QStringLiteral("OrderedBy"), SqlText(row.OrderedBy) },
        { QStringLiteral("UserDefinedAmount1"), Int(row.UserDefinedAmount1) },
    };
    // Wait hours are fractional and go through SqlNumber, while stops are whole numbers and go
    // through Int.
    for (int k = 0; k < 4; ++k)
        v.append({ QStringLiteral("WaitHours%1").arg(k + 1), SqlNumber(row.WaitHours[k]) });
    for (int k = 0; k < 4; ++k)
        v.append({ QStringLiteral("Stops%1").arg(k + 1), Int(row.Stops[k]) });

    // Toll distances and special instructions are left out of the insert, so this last statement
    // is the one place on the insert path that stores them.
    Assignments last = TollDistances(row);
    last.append({ QStringLiteral("txtSpecialInstructions"), SqlText(row.txtSpecialInstructions) });
    return { InsertOf(v), AddressStatement(row), UpdateOf(row.ID, last) };
}

// The path for a row already there, in the same three steps as the insert path: main columns with
// blank addresses, addresses, the rest. ID is never assigned, it only selects the row. A column
// newly added to the save has to be added here and in InsertStatements, or it is kept on one path
// and lost on the other.
QStringList UpdateStatements(
    const Row& row, const QString& eventDate, const QString& card, const QString& stamp)
{
    const QString empty = SqlText(QString());
    // Two columns do not come from row: UserDefinedRef14 takes the stamp of this update, and
    // UserDefinedRef6 takes a single blank, where the insert path writes it empty.
    const Assignments main = {
        { QStringLiteral("txtPickupTime1"), SqlText(row.txtPickupTime1) },
        { QStringLiteral("UserDefinedRef10"), SqlText(row.UserDefinedRef10) },
        { QStringLiteral("txtCompany"), SqlText(row.txtCompany) },
        { QStringLiteral("txtAddressFrom1"), empty },
        { QStringLiteral("EventDate"), SqlText(eventDate) },
        { QStringLiteral("UserDefinedRef11"), SqlText(row.UserDefinedRef11) },
        { QStringLiteral("txtFirstName"), SqlText(row.txtFirstName) },
        { QStringLiteral("txtAddressTo1"), empty },
        { QStringLiteral("ConvertedToOrderYN"), SqlText(row.ConvertedToOrderYN) },
        { QStringLiteral("UserDefinedRef12"), SqlText(row.UserDefinedRef12) },
        { QStringLiteral("txtLastName"), SqlText(row.txtLastName) },
        { QStringLiteral("txtPickupTime2"), SqlText(row.txtPickupTime2) },
        { QStringLiteral("AccountID"), SqlText(row.AccountID) },
        { QStringLiteral("UserDefinedRef13"), SqlText(row.UserDefinedRef13) },
        { QStringLiteral("txtBillToAddress"), SqlText(row.txtBillToAddress) },
        { QStringLiteral("txtAddressFrom2"), empty },
        { QStringLiteral("RelatedOrderNum"), SqlText(Int(row.RelatedOrderNum)) },
        { QStringLiteral("UserDefinedRef14"), SqlText(stamp) },
        { QStringLiteral("txtBillToCity"), SqlText(row.txtBillToCity) },
        { QStringLiteral("txtAddressTo2"), empty },
        { QStringLiteral("DriverID"), SqlText(row.DriverID) },
        { QStringLiteral("UserDefinedRef15"), SqlText(card) },
        { QStringLiteral("txtBillToProvince"), SqlText(row.txtBillToProvince) },
        { QStringLiteral("txtPickupTime3"), SqlText(row.txtPickupTime3) },
        { QStringLiteral("FinalDismiss"), SqlText(row.FinalDismiss) },
        { QStringLiteral("OrderedBy"), SqlText(row.OrderedBy) },
        { QStringLiteral("txtBillToZip"), SqlText(row.txtBillToZip) },
        { QStringLiteral("txtAddressFrom3"), empty },
        { QStringLiteral("UserDefinedRef1"), SqlText(row.UserDefinedRef1) },
        { QStringLiteral("UserDefinedAmount1"), Int(row.UserDefinedAmount1) },
        { QStringLiteral("txtBillToPhone"), SqlText(row.txtBillToPhone) },
        { QStringLiteral("txtAddressTo3"), empty },
        { QStringLiteral("UserDefinedRef2"), SqlText(row.UserDefinedRef2) },
        { QStringLiteral("WaitHours1"), SqlNumber(row.WaitHours[0]) },
        { QStringLiteral("txtBillToFax"), SqlText(row.txtBillToFax) },
        { QStringLiteral("txtPickupTime4"), SqlText(row.txtPickupTime4) },
        { QStringLiteral("UserDefinedRef3"), SqlText(row.UserDefinedRef3) },
        { QStringLiteral("WaitHours2"), SqlNumber(row.WaitHours[1]) },
        { QStringLiteral("txtBillToEmail"), SqlText(row.txtBillToEmail) },
        { QStringLiteral("txtAddressFrom4"), empty },
        { QStringLiteral("UserDefinedRef4"), SqlText(row.UserDefinedRef4) },
        { QStringLiteral("WaitHours3"), SqlNumber(row.WaitHours[2]) },
        { QStringLiteral("txtPassenger1"), SqlText(row.txtPassenger1) },
        { QStringLiteral("txtAddressTo4"), empty },
        { QStringLiteral("UserDefinedRef5"), SqlText(row.UserDefinedRef5) },
        { QStringLiteral("WaitHours4"), SqlNumber(row.WaitHours[3]) },
        { QStringLiteral("txtPassenger2"), SqlText(row.txtPassenger2) },
        { QStringLiteral("txtAirportName"), SqlText(row.txtAirportName) },
        { QStringLiteral("UserDefinedRef6"), SqlText(QStringLiteral(" ")) },
    };
    // Holds the columns that main leaves out, so a column belongs in one of the two lists and not
    // in both; if it stood in both, the value here would win because this statement runs last.
    Assignments rest = {
        { QStringLiteral("txtSpecialInstructions"), SqlText(row.txtSpecialInstructions) },
        { QStringLiteral("Stops1"), Int(row.Stops[0]) },
        { QStringLiteral("txtPassenger3"), SqlText(row.txtPassenger3) },
        { QStringLiteral("cboAirline"), SqlText(row.cboAirline) },
        { QStringLiteral("UserDefinedRef7"), SqlText(row.UserDefinedRef7) },
        { QStringLiteral("Stops2"), Int(row.Stops[1]) },
        { QStringLiteral("txtPassenger4"), SqlText(row.txtPassenger4) },
        { QStringLiteral("cboTerminal"), SqlText(row.cboTerminal) },
        { QStringLiteral("UserDefinedRef8"), SqlText(row.UserDefinedRef8) },
        { QStringLiteral("Stops3"), Int(row.Stops[2]) },
        { QStringLiteral("cboVehicleType"), SqlText(row.cboVehicleType) },
        { QStringLiteral("txtFlightNo"), SqlText(row.txtFlightNo) },
        { QStringLiteral("UserDefinedRef9"), SqlText(row.UserDefinedRef9) },
        { QStringLiteral("Stops4"), Int(row.Stops[3]) },
    };
    rest += TollDistances(row);
    return { UpdateOf(row.ID, main), AddressStatement(row), UpdateOf(row.ID, rest) };
}

// The stored month/day/year date in the application format; a text that is not three
// "/" parts is handed on as it is.
QString EventDateForDisplay(const QString& stored, const QString& appDateFormat)
{
    // Cuts off a time after the first blank before splitting: "7/4/2026 0:00:00" becomes the parts
    // 7, 4 and 2026. An empty text splits into one part and so is returned unchanged.
    const QStringList parts = stored.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return stored;
    // Pads on the left and does not cut: "7" becomes "07", "12" stays "12".
    auto two = [](const QString& part) { return part.rightJustified(2, QLatin1Char('0')); };
    const QString& month = parts[0];
    const QString& day = parts[1];
    // The stored order is month first, so day and month change places for this format: 7/4/2026 is
    // shown as 04/07/2026. Any other format text takes the month-first return below, 07/04/2026.
    if (appDateFormat == u"DD/MM/YYYY")
        return two(day) + QLatin1Char('/') + two(month) + QLatin1Char('/') + parts[2];
    return two(month) + QLatin1Char('/') + two(day) + QLatin1Char('/') + parts[2];
}

} // namespace

// Cuts the long month name to three letters instead of asking for the short name, which in some
// locales has another length or ends in a point. SaveReservation puts the same stamp into
// UserDefinedRef13 when that is blank and into UserDefinedRef14 on an update.
QString ReservationStamp(const QString& userId, const QDate& day, const QLocale& locale)
{
    return userId + QStringLiteral(" - ") + QString::number(day.day()) + QLatin1Char(' ')
        + locale.monthName(day.month(), QLocale::LongFormat).left(3) + QLatin1Char(' ')
        + QString::number(day.year());
}

// The way back from EventDateForDisplay: what that shows in the application format is turned
// month-first again for storing. It does not check that the text is a date.
QString RebuildEventDate(const QString& text, const QString& appDateFormat)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    // A part that is not there counts as empty instead of reading past the list, so a text with
    // fewer than two slashes still goes through.
    auto part = [&](int k) { return k < parts.size() ? parts[k] : QString(); };
    // Only this exact format text reads the month from the first part; any other reads the day
    // first.
    const bool monthFirst = appDateFormat == u"MM/DD/YYYY";
    // A zero is put in front and the last two characters are kept: "7" becomes "07" and stays so,
    // "12" becomes "012" and then "12".
    const QString month = (QStringLiteral("0") + part(monthFirst ? 0 : 1)).right(2);
    const QString day = (QStringLiteral("0") + part(monthFirst ? 1 : 0)).right(2);
    // The year keeps at most its last four characters; a two-digit year stays two digits, no
    // century is added.
    return month + QLatin1Char('/') + day + QLatin1Char('/') + part(2).right(4);
}

// COUNT(*) answers with one row even when the reservation is missing, so the caller has to look at
// the value of CNT and not at whether a row came back.
QString ReservationExistsQuery(qint32 id)
{
    return QStringLiteral("SELECT COUNT(*) as CNT FROM Reservations WHERE ID = ") + Int(id);
}

// Converts the date and the card once, ahead of the choice of path, so that insert and update
// store them alike. The three statements must be run in the order returned.
QStringList ReservationSaveStatements(const ReservationRow& row, bool rowExists,
    const QString& appDateFormat, const QString& lastUpdatedStamp)
{
    const QString eventDate = RebuildEventDate(row.EventDate, appDateFormat);
    // Number and expiry are joined into one text and passed through ProtectReservationCard; the
    // statement builders get only that result for UserDefinedRef15. ReservationFromRecord takes
    // the two apart again at kCardNumberWidth.
    const QString card
        = ProtectReservationCard(ReservationCardClear(row.CardNumber, row.CardExpiry));
    // The stamp is not handed to the insert path, which leaves UserDefinedRef14 empty: a new row
    // has not been updated yet.
    return rowExists ? UpdateStatements(row, eventDate, card, lastUpdatedStamp)
                     : InsertStatements(row, eventDate, card);
}

// Gives an SQL expression, not a value: the service works it out on the row as it stands, so the
// same text serves to read a version and to compare one. The '|' between columns keeps neighbours
// apart: "ab" and "c" give ab|c, "a" and "bc" give a|bc. The & operator takes a NULL as empty
// text, so one NULL column does not make the whole version NULL.
QString ReservationVersionSql(const QString& statusOverride)
{
    // The engine takes at most 127 arguments a call: a group's concatenation is one.
    const QStringList& columns = ReservationColumns();
    QStringList groups;
    // With 82 columns this makes five groups, four of 20 and one of 2. A full group joins 20
    // columns and 19 separators, 39 operands, and the outer join has 5 groups and 4 separators.
    for (qsizetype first = 0; first < columns.size(); first += 20) {
        QStringList parts;
        // The bound stops the last group at the end of the list. The override goes in unquoted, so
        // the caller has to pass it through SqlText first.
        for (qsizetype k = first; k < std::min(first + 20, columns.size()); ++k)
            parts << (!statusOverride.isEmpty() && columns[k] == u"UserDefinedRef11"
                    ? statusOverride
                    : columns[k]);
        groups << QLatin1Char('(') + parts.join(QStringLiteral(" & '|' & ")) + QLatin1Char(')');
    }
    return groups.join(QStringLiteral(" & '|' & "));
}

namespace {

// Answers with the version in cell (1, 1), or with no row when the reservation does not exist. It
// ends in its WHERE clause so that AdoptReservationStatus can append a further condition.
QString VersionQuery(qint32 id)
{
    return QStringLiteral("SELECT ") + ReservationVersionSql()
        + QStringLiteral(" AS RowVersion FROM Reservations WHERE ID = ") + Int(id);
}

// Lets a caller that does not want the words pass a null pointer.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The unit of one save, guarded by what was seen; its last statement reads the version
// as written.
WriteUnit SaveUnit(const ReservationRow& row, const ReservationSeen& seen, const QString& stamp)
{
    // The order of the guards matters: vehicle, driver, then the row itself. ChosenNoLongerOnFile
    // finds out which one refused by counting in this same order.
    WriteUnit unit;
    // The 1 is the number of rows the guard expects. TOP 1 keeps it at one when several vehicles
    // share the description, so only a description that is gone refuses the save.
    if (!seen.vehicleOnFile.isEmpty())
        unit.guard(QStringLiteral("SELECT TOP 1 Vehicle FROM VehicleMaster WHERE Description = ")
                + SqlText(seen.vehicleOnFile),
            1, QStringLiteral("the vehicle %1").arg(seen.vehicleOnFile));
    // The driver is looked up by the full name as one text, first name, blank, last name, so
    // driverOnFile has to be in that form to match.
    if (!seen.driverOnFile.isEmpty())
        unit.guard(QStringLiteral("SELECT TOP 1 VendorID FROM VendorMaster WHERE SearchType = 'E' "
                                  "AND FirstName & ' ' & LastName = ")
                + SqlText(seen.driverOnFile),
            1, QStringLiteral("the driver %1").arg(seen.driverOnFile));
    const QString where = QStringLiteral("SELECT ID FROM Reservations WHERE ID = ") + Int(row.ID);
    // The version is compared inside the unit, so a change made between the editor's reading and
    // this save leaves no matching row and nothing is written. For a new reservation the guard is
    // turned round: it expects 0 rows, so a number taken meanwhile is not written over.
    if (seen.exists)
        unit.guard(where + QStringLiteral(" AND ") + ReservationVersionSql() + QStringLiteral(" = ")
                + SqlText(seen.version),
            1, QStringLiteral("reservation %1 as read").arg(row.ID));
    else
        unit.guard(where, 0, QStringLiteral("reservation %1 not yet saved").arg(row.ID));
    // The path follows what was seen, and the guard above has made sure that this still holds when
    // the statements run.
    const QStringList statements = ReservationSaveStatements(row, seen.exists,
        CurrentDisplayOptions().appDateFormat, seen.exists ? stamp : QString());
    for (const QString& sql : statements)
        unit.add(sql);
    // Must stay the last statement: SaveReservation takes the new version from
    // unit.value(unit.count()), and only after the three writes does the query show the row as
    // stored.
    unit.add(VersionQuery(row.ID));
    return unit;
}

// The vehicle or driver whose guard refused the save, in the clerk's words; "" for another.
QString ChosenNoLongerOnFile(const WriteUnit& unit, const ReservationSeen& seen)
{
    // Counts only the guards SaveUnit really added, starting at 1. With both names set the vehicle
    // is guard 1 and the driver guard 2; with the vehicle empty the driver is guard 1. A refusal
    // by the guard on the row itself matches neither and gives the empty text.
    int k = 0;
    for (const QString* chosen : { &seen.vehicleOnFile, &seen.driverOnFile }) {
        if (chosen->isEmpty())
            continue;
        if (unit.failedGuard() == ++k)
            return unit.failedGuardWhy();
    }
    return {};
}

// Keeps one wording for the three places in SaveReservation that report an outcome other than a
// refused guard.
QString SaveOutcomeText(const WriteUnit& unit, qint32 id)
{
    return UnitOutcomeText(unit, QStringLiteral("reservation %1").arg(id), QStringLiteral("saved"),
        QStringLiteral("What you typed is kept; Save again once the service answers."));
}

} // namespace

// A reservation that does not exist is a successful reading too: true, with exists false and an
// empty version.
bool ReadReservationSeen(qint32 id, ReservationSeen& seen)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, VersionQuery(id), table);
    // Returns before seen is touched, so after a failed reading seen.read keeps its value and a
    // save that had read nothing will try the reading again.
    if (LastOnlineStatus() != OnlineStatus::Done || table.IsNoAnswer())
        return false;
    seen.read = true;
    seen.exists = table.HasRows();
    seen.version = seen.exists ? table.Value(1, 1) : QString();
    return true;
}

// savedStatus is the status that went into seen.version, not the one written since. If the save
// stored "Order Created" and the mail then set another status, the row is compared as if it still
// had "Order Created": equal to seen.version means that nothing but the status differs.
void AdoptReservationStatus(qint32 id, ReservationSeen& seen, const QString& savedStatus)
{
    // Without a row read earlier there is no version to compare with.
    if (!seen.read || !seen.exists)
        return;
    QueryResult table;
    // One query does both jobs: the condition uses the version with the old status put in, while
    // the selected column is the version with the status as it is now.
    GetOnlineRecords(gstrCompanyID,
        VersionQuery(id) + QStringLiteral(" AND ") + ReservationVersionSql(SqlText(savedStatus))
            + QStringLiteral(" = ") + SqlText(seen.version),
        table);
    // When nothing matches, seen keeps its old version, and the guard of the next save then
    // refuses.
    if (LastOnlineStatus() == OnlineStatus::Done && table.HasRows())
        seen.version = table.Value(1, 1);
}

// Works in this order: fill the defaults, settle an earlier save whose answer was lost, read the
// row if nothing was read yet, then commit one unit. seen is brought up to date on success, so the
// same editor can save again without reading the row anew.
ReservationSave SaveReservation(ReservationRow& row, ReservationSeen& seen, QString* error)
{
    // Clears words left from an earlier call, so that after a successful save the text is empty.
    SetError(error, QString());
    const QString stamp = ReservationStamp(gstrUserID, Today());
    // The defaults go into row before any statement is built and stay there even if the save then
    // fails. UserDefinedRef13 is filled only while blank, so it keeps its first stamp through
    // later saves.
    if (vb::Trim(row.UserDefinedRef13).isEmpty())
        row.UserDefinedRef13 = stamp;
    if (vb::LTrim(row.UserDefinedRef11).isEmpty())
        row.UserDefinedRef11 = QStringLiteral("Order Created");

    // An earlier save without an answer: written or not decides what this one stands on.
    if (seen.unanswered) {
        // Suppose the insert of a new reservation was written but its answer got lost: seen still
        // says no row, and the guard for 0 rows would refuse the next save as if another station
        // had taken the number. Asking first turns that save into an update on the version just
        // learned.
        switch (seen.unanswered->ask()) {
        case WriteUnit::Outcome::Done:
            seen.exists = true;
            seen.version = seen.unanswered->value(seen.unanswered->count());
            break;
        // The earlier save left no trace, so what seen says about the row still holds and this
        // save stands on it.
        case WriteUnit::Outcome::NotApplied:
            break;
        // Still unknown: nothing is sent, and seen.unanswered is kept so that the next save asks
        // again.
        default:
            SetError(error, SaveOutcomeText(*seen.unanswered, row.ID));
            return ReservationSave::NoAnswer;
        }
        // Dropped only once its outcome is known; kept any longer, it would be asked about at
        // every later save.
        seen.unanswered.reset();
    }
    if (!seen.read && !ReadReservationSeen(row.ID, seen)) {
        SetError(error,
            QStringLiteral("The reservation could not be looked up: ") + OnlineFailureReason());
        return ReservationSave::Failed;
    }

    WriteUnit unit = SaveUnit(row, seen, stamp);
    switch (unit.commit()) {
    case WriteUnit::Outcome::Done:
        // From here on the row exists for this editor, so after a first insert the next save takes
        // the update path, guarded by the version just written.
        seen.exists = true;
        seen.version = unit.value(unit.count());
        return ReservationSave::Saved;
    case WriteUnit::Outcome::GuardFailed:
        // Asked before the message about the row, since the remedy differs: here choosing again
        // from the list is enough, because seen still holds the version of the row as read.
        if (const QString gone = ChosenNoLongerOnFile(unit, seen); !gone.isEmpty()) {
            SetError(error,
                QStringLiteral("%1, chosen for reservation %2, is no longer on file under that "
                               "name; it was renamed or removed on another station since this "
                               "editor read its lists. What you typed is kept: choose it again "
                               "from the list, then Save.")
                    .arg(gone)
                    .arg(row.ID));
            return ReservationSave::Changed;
        }
        // seen.exists tells which row guard refused: the version of an existing row no longer
        // matches, or a new number has a row by now. seen is left as it was, so a repeated save is
        // refused again until the reservation is reopened.
        SetError(error,
            (seen.exists
                    ? QStringLiteral("Reservation %1 was changed or deleted on another station "
                                     "since this editor read it")
                    : QStringLiteral("Reservation %1 was saved on another station meanwhile"))
                    .arg(row.ID)
                + QStringLiteral(". Nothing was saved over it; what you typed is kept. Close the "
                                 "editor and open the reservation again to see it."));
        return ReservationSave::Changed;
    case WriteUnit::Outcome::NoAnswer:
        // Keeps this very unit, as its outcome can be asked for only through it; exists and
        // version stay as they were until the answer is known.
        seen.unanswered = unit;
        SetError(error, SaveOutcomeText(unit, row.ID));
        return ReservationSave::NoAnswer;
    // The unit is known not to have been written, so it is not kept and the next save simply
    // starts over.
    default:
        SetError(error, SaveOutcomeText(unit, row.ID));
        return ReservationSave::Failed;
    }
}

// The words are dropped for a saved reservation. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when a value is added to ReservationSave.
WriteTold ReservationSaveTold(ReservationSave saved, const QString& error)
{
    switch (saved) {
    case ReservationSave::Saved:
        return { WriteUnit::Outcome::Done, {} };
    case ReservationSave::Changed:
        return { WriteUnit::Outcome::GuardFailed, error };
    case ReservationSave::NoAnswer:
        return { WriteUnit::Outcome::NoAnswer, error };
    case ReservationSave::Failed:
        break;
    }
    return { WriteUnit::Outcome::Refused, error };
}

// The fresh seen has read false, so the four-way save reads the version itself just before
// writing; the guard thus covers changes from that moment on. Its vehicle and driver names are
// empty, so neither is looked up on file.
WriteTold SaveReservation(ReservationRow& row)
{
    ReservationSeen seen;
    QString error;
    const ReservationSave saved = SaveReservation(row, seen, &error);
    return ReservationSaveTold(saved, error);
}

// Cells are counted from 1 and the version follows the stored columns: 82 columns put it in column
// 83.
int ReservationVersionColumn()
{
    return int(ReservationColumns().size()) + 1;
}

// The column order is a contract: kTextColumns and ReservationFromRecord read cells by fixed
// number, so a column put into the middle of ReservationColumns() would shift every cell after it.
// The version is added at the end for that reason.
QString LoadReservationQuery(qint32 id)
{
    return QStringLiteral("Select ") + ReservationColumns().join(QLatin1Char(','))
        + QStringLiteral(", ") + ReservationVersionSql()
        + QStringLiteral(" AS RowVersion FROM Reservations WHERE ID = ") + Int(id)
        + QStringLiteral(
            " ORDER BY EventDate, txtPickupTime1, txtPickupTime2, txtPickupTime3, txtPickupTime4;");
}

// gastrQueryResult is overwritten by every call, whatever table is passed.
void LoadReservationRecord(qint32 id, QueryResult& table)
{
    GetOnlineRecords(gstrCompanyID, LoadReservationQuery(id), gastrQueryResult);
    // A caller may pass the global itself; the result is then already in place and no copy is
    // made.
    if (&table != &gastrQueryResult)
        table = gastrQueryResult;
}

// The positions missing from kTextColumns are handled one by one here: 1, 34, 37, 40, 59, 61 to 68
// and 79 to 82. Together the two cover all 82 columns.
ReservationRow ReservationFromRecord(const QueryResult& table, int r, const QString& appDateFormat)
{
    ReservationRow row;
    auto cell = [&](int column) { return table.Value(r, column); };
    auto whole = [&](int column) { return static_cast<qint64>(vb::Val(cell(column))); };
    row.ID = static_cast<qint32>(whole(1));
    for (const auto& [column, member] : kTextColumns)
        row.*member = cell(column);
    row.EventDate = EventDateForDisplay(cell(34), appDateFormat);
    row.RelatedOrderNum = static_cast<qint32>(whole(37));
    row.UserDefinedAmount1 = static_cast<qint16>(whole(40));
    // The card text is a field of kCardNumberWidth characters for the number, followed by the
    // expiry. Blanks that fill up a shorter number are taken off its end; an empty field leaves
    // both members empty.
    const QString card = ReadReservationCardField(cell(59));
    row.CardNumber = card.left(kCardNumberWidth);
    while (row.CardNumber.endsWith(QLatin1Char(' ')))
        row.CardNumber.chop(1);
    row.CardExpiry = card.mid(kCardNumberWidth);
    // Each kind has four columns side by side: k = 0 reads cells 61, 65 and 79, k = 3 reads 64, 68
    // and 82.
    for (int k = 0; k < 4; ++k) {
        row.WaitHours[k] = vb::Val(cell(61 + k));
        row.Stops[k] = static_cast<qint16>(whole(65 + k));
        row.TollDistance[k] = static_cast<qint32>(whole(79 + k));
    }
    return row;
}

// The table is local, but LoadReservationRecord still goes through gastrQueryResult, so a caller
// loses whatever that held, also when the result is false.
bool LoadReservation(qint32 id, ReservationRow& row)
{
    QueryResult table;
    LoadReservationRecord(id, table);
    // Everything that can fail is tested before row is assigned.
    if (LastOnlineStatus() != OnlineStatus::Done || table.IsNoRows() || table.IsRowLimit())
        return false;
    row = ReservationFromRecord(table, 1, CurrentDisplayOptions().appDateFormat);
    return true;
}

// Sets one column without checking the version. That column is part of the version, so an editor
// that read the row before a differing address was stored will have its next save refused as
// changed.
WriteTold StoreReservationBillToEmail(qint32 id, const QString& email)
{
    const WriteUnit unit = WriteUnit::sendOne(QStringLiteral("UPDATE Reservations SET "
                                                             "txtBillToEmail = ")
        + SqlText(email) + QStringLiteral(" WHERE ID = ") + QString::number(id));
    return TellWrite(unit, QStringLiteral("the address of reservation %1").arg(id));
}

SeenRow gReservationToSettle;

// requireState keeps the trip condition as SQL text in listed.state, with words to go with it.
// Shown trip 5 gives "RelatedOrderNum = 5"; 0 or a negative number gives the condition for a row
// without a trip.
SeenRow ReservationAsListed(qint32 id, const QString& countCell, qint32 tripShown)
{
    SeenRow row = SeenRowOf(QStringLiteral("Reservations"), { QString::number(id) }, countCell,
        QStringLiteral("reservation %1").arg(id));
    // A web import leaves no trip as NULL.
    if (tripShown <= 0)
        row.requireState(QStringLiteral("RelatedOrderNum = 0 OR RelatedOrderNum IS NULL"),
            QStringLiteral("without a trip"));
    else
        row.requireState(QStringLiteral("RelatedOrderNum = %1").arg(tripShown),
            QStringLiteral("settled as trip %1").arg(tripShown));
    return row;
}

// No value means the service did not answer; false means it did, and the row is gone, has another
// count or no longer names the trip shown.
std::optional<bool> ReservationStillAsListed(const SeenRow& listed)
{
    QueryResult row;
    // The brackets round the state are needed because the form without a trip contains an OR. AND
    // binds tighter, so without them any reservation with a NULL trip would match, not just the
    // listed one.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT ")
            + RecordVersionOfSql(QStringLiteral("Reservations"), QStringLiteral("CStr(ID)"))
            + QStringLiteral(" FROM Reservations WHERE ") + SeenRowWhere(listed)
            + (listed.state.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(listed.state)),
        row);
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsNoAnswer())
        return std::nullopt;
    // The query already tests the trip state; the change count is compared here, and a listing
    // that is not valid never counts as unchanged.
    return listed.isValid() && row.HasRows() && ReadRecordVersion(row.Value(1, 1)) == listed.count;
}

// Gives only three of the four values: a refused guard comes out as NotDone, and Changed is left
// to DeleteReservation, which can ask its unit whether the row differed.
ListedAction ListedActionOf(WriteUnit::Outcome outcome)
{
    switch (outcome) {
    case WriteUnit::Outcome::Done:
        return ListedAction::Done;
    case WriteUnit::Outcome::NoAnswer:
        return ListedAction::NotKnown;
    default:
        return ListedAction::NotDone;
    }
}

// The conditions carried by listed go into the unit with the delete, so there is no separate check
// beforehand that could be out of date by the time the row is removed.
ListedAction DeleteReservation(const SeenRow& listed, QString* words)
{
    WriteUnit unit;
    unit.deleteSeen(listed);
    // A delete no send of which reached the service is told as not sent, not as unknown.
    const WriteUnit::Outcome outcome = unit.commitOrAsk();
    // Done also clears the words, so a text from an earlier action does not remain.
    SetError(words,
        outcome == WriteUnit::Outcome::Done
            ? QString()
            : SeenRowRefusal(unit, listed, QStringLiteral("deleted"),
                  QStringLiteral("Read the list again once the service answers to see whether "
                                 "it is still there.")));
    // Asked before the outcome is translated, as ListedActionOf would report a changed row as
    // plain NotDone.
    return unit.seenRowChanged() ? ListedAction::Changed : ListedActionOf(outcome);
}

// Compares the trip and not the whole version, so another edit made since the mail does not stop
// the status; only a deleted row or another trip does.
ListedAction StoreConfirmationStatus(
    const ReservationRow& mailed, const QString& status, QString* words)
{
    // A web import leaves no trip as NULL.
    const QString settled = mailed.RelatedOrderNum == 0
        ? QStringLiteral("(RelatedOrderNum = 0 OR RelatedOrderNum IS NULL)")
        : QStringLiteral("RelatedOrderNum = ") + Int(mailed.RelatedOrderNum);
    const QString what = QStringLiteral("the status of reservation %1").arg(mailed.ID);
    WriteUnit unit;
    // The UPDATE is itself the guard and must hit exactly 1 row, so test and write are one step.
    // Mailed without a trip and since settled as trip 5, the row no longer fits the condition, 0
    // rows are hit and the guard fails.
    unit.guard(QStringLiteral("UPDATE Reservations SET UserDefinedRef11 = ") + SqlText(status)
            + QStringLiteral(" WHERE ID = ") + Int(mailed.ID) + QStringLiteral(" AND ") + settled,
        1, QStringLiteral("reservation %1 as mailed").arg(mailed.ID));
    const WriteUnit::Outcome outcome = unit.commit();
    // A refused guard gets its own wording, as the reason is known; other failures use the general
    // one. On Done the words are left untouched, unlike in DeleteReservation.
    if (outcome == WriteUnit::Outcome::GuardFailed)
        SetError(words,
            QStringLiteral("The status of reservation %1 was not set to \"%2\": it was settled or "
                           "deleted on another station since the mail was made.")
                .arg(mailed.ID)
                .arg(status));
    else if (outcome != WriteUnit::Outcome::Done)
        SetError(words, UnitOutcomeText(unit, what));
    return ListedActionOf(outcome);
}
