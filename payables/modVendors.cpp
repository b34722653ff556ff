/*
 * Turns the boxes of the driver and vendor editor into a VendorMaster row, saves that row so that
 * no other station's work is written over, and lists, deactivates and deletes such rows. A save
 * runs from VendorRecordFromBoxes to WriteVendorRecord, which chooses between an insert, a plain
 * update and an update guarded by the change count. The KeyedVersion carries the count, or a save
 * that got no answer, from one save to the next, so the caller must pass the same one again. A
 * delete needs ReadVendorReferences first, because trips and reservations refer to a driver by
 * name.
 */
#include "modVendors.h"

#include "globals.h"
#include "keyedsave.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "modNextNum.h"
#include "modReservationChecks.h"
#include "modTQOnline.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"

#include <utility>

namespace {

// Stands in the date columns for no date; the box views below show a date of that year as an empty
// box.
const QDate kNoDate(1900, 1, 1);
constexpr int kVendorVersionColumn = 43; // GetVendor's, after the table's 42

// A QDate never set is invalid and is written as 1900-01-01, so a permit without a date still gets
// a value in its column.
QString DateValue(const QDate& day)
{
    return SqlDateText(day.isValid() ? day : kNoDate);
}

// Column and SQL value in the order of both statements; VendorID first.
QList<std::pair<QString, QString>> VendorValues(const VendorRecord& r)
{
    // These fixed values go into the update as well as the insert, so a save puts them over
    // whatever the row held in those columns.
    const QString blank = SqlText(QStringLiteral(" "));
    const QString zero = QStringLiteral("0");
    QList<std::pair<QString, QString>> v = {
        { "VendorID", SqlText(r.VendorID) },
        { "Company", SqlText(r.Company) },
        { "FirstName", SqlText(r.FirstName) },
        { "LastName", SqlText(r.LastName) },
        { "Address", SqlText(r.Address) },
        { "City", SqlText(r.City) },
        { "Province", SqlText(r.Province) },
        { "PostalCode", SqlText(r.PostalCode) },
        { "Country", SqlText(r.Country) },
        { "Telephone", SqlText(r.Telephone) },
        { "Fax", SqlText(r.Fax) },
        { "CommissionPC", SqlNumber(r.CommissionPC) },
        { "ActiveYN", SqlText(r.ActiveYN) },
        { "Email", SqlText(r.Email) },
        { "SocialInsurance", blank },
        { "BankTransitNumber", blank },
        { "BankAccountNumber", blank },
        { "SearchType", SqlText(r.SearchType) },
        { "BaseSalary", zero },
        { "StartDate", zero },
        { "TerminateDate", zero },
        { "UserDefinedAmount1", QString::number(r.UserDefinedAmount1) },
        { "UserDefinedAmount2", QString::number(r.UserDefinedAmount2) },
        { "UserDefinedAmount3", QString::number(r.UserDefinedAmount3) },
        { "UserDefinedRef1", SqlText(r.UserDefinedRef1) },
        { "UserDefinedRef2", SqlText(r.UserDefinedRef2) },
        { "UserDefinedRef3", SqlText(r.UserDefinedRef3) },
        { "Language", SqlText(r.Language) },
        { "Ethnicity", SqlText(r.Ethnicity) },
    };
    // The letter's position is the index into the record's permit arrays: k = 2 gives ClassCPermit
    // from ClassPermit[2], and likewise ClassCExpiry and ClassCEffective in the loops below.
    const char* classes = "ABCD";
    for (int k = 0; k < 4; ++k)
        v.append({ QStringLiteral("Class%1Permit").arg(QLatin1Char(classes[k])),
            QString::number(r.ClassPermit[k]) });
    v.append({ "Mobile", SqlText(r.Mobile) });
    for (int k = 0; k < 4; ++k)
        v.append({ QStringLiteral("Class%1Expiry").arg(QLatin1Char(classes[k])),
            DateValue(r.ClassExpiry[k]) });
    for (int k = 0; k < 4; ++k)
        v.append({ QStringLiteral("Class%1Effective").arg(QLatin1Char(classes[k])),
            DateValue(r.ClassEffective[k]) });
    return v;
}

// The number of rows of the id; nothing when the count did not come back.
std::optional<double> RowsOfId(const QString& id)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, VendorCountSQL(id), count);
    // A failed request must not read as zero rows, because WriteVendorRecord takes zero to mean
    // that the id is free and inserts. COUNT itself returns one row even when it counts nothing.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return std::nullopt;
    return vb::CDbl(count.Value(1, 1));
}

} // namespace

// Turns the caption picked in the window back into its fixed stored value, so that rows do not
// depend on the wording of the captions. A text that is neither caption is stored as it stands.
QString StoredReminderType(
    const QString& shown, const QString& detailText, const QString& summaryText)
{
    if (shown == detailText)
        return kReminderDetail;
    if (shown == summaryText)
        return kReminderSummary;
    return shown;
}

// The reverse of StoredReminderType, except that an empty or blank stored value also shows as
// detail. Saving that caption again then stores kReminderDetail in place of the blank.
QString ShownReminderType(
    const QString& stored, const QString& detailText, const QString& summaryText)
{
    if (vb::Trim(stored).isEmpty() || stored == kReminderDetail)
        return detailText;
    if (stored == kReminderSummary)
        return summaryText;
    return stored;
}

// One of the two names is enough; only a record with both blank counts as nameless.
bool VendorNamesMissing(const QString& firstName, const QString& lastName)
{
    return vb::Trim(firstName).isEmpty() && vb::Trim(lastName).isEmpty();
}

// Invoices and Reservations hold this exact text in DriverID, so changing how it is put together
// would cut drivers off from their trips. The blank is added even when a name is empty: two empty
// names give a text of one blank.
QString DriverName(const QString& firstName, const QString& lastName)
{
    return firstName + u' ' + lastName;
}

std::optional<QDate> PermitBoxDate(const QString& text, const QString& appDateFormat)
{
    const QStringList parts = vb::Trim(text).split(u'/');
    // The year must come last and have four characters, so "3/4/24" and "2024/03/05" are both
    // refused here, before any reformatting could guess a century or an order.
    if (parts.size() != 3 || parts[2].size() != 4)
        return std::nullopt;
    const QDate day = QDate::fromString(
        ReformatUserDateFormat(vb::Trim(text), appDateFormat), QStringLiteral("MM/dd/yyyy"));
    // QDate refuses days that do not exist, so February 30 passes the check of the parts but ends
    // here.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

// badDates receives the numbers, 0 to 7, of the date boxes whose text could not be read, and may
// be null. Such a date stays unset in the record and would be stored as 1900-01-01, so the caller
// has to look at badDates before it saves.
VendorRecord VendorRecordFromBoxes(
    const VendorBoxes& b, const QString& appDateFormat, QList<int>* badDates)
{
    VendorRecord r;
    r.VendorID = b.id;
    r.FirstName = vb::Trim(b.firstName);
    r.LastName = vb::Trim(b.lastName);
    // The name that stands in for a blank company is made from the trimmed names above, so those
    // two must be set first.
    r.Company = vb::Trim(b.company).isEmpty() ? DriverName(r.FirstName, r.LastName) : b.company;
    // The contact boxes are taken by position, 0 to 12, so the window has to fill the array in
    // exactly this order.
    r.Address = b.contact[0];
    r.City = b.contact[1];
    r.Province = b.contact[2];
    r.PostalCode = b.contact[3];
    r.Country = b.contact[4];
    r.Telephone = b.contact[5];
    r.Fax = b.contact[6];
    r.CommissionPC = LeadingNumber(b.contact[7]);
    // A new driver is active; stored empty, the list's Active column would stand empty.
    r.ActiveYN = vb::Trim(b.contact[8]).isEmpty() ? QStringLiteral("Y") : b.contact[8];
    r.Email = b.contact[9];
    r.Mobile = b.contact[10];
    r.UserDefinedRef2 = b.contact[11];
    r.UserDefinedRef3 = b.contact[12];
    r.SearchType = b.searchType;
    r.UserDefinedRef1 = b.reminderType;
    r.Language = b.language;
    r.Ethnicity = b.ethnicity;
    r.UserDefinedAmount1 = b.includeTax ? 1 : 0;
    r.UserDefinedAmount2 = b.includeGratuity ? 1 : 0;
    r.UserDefinedAmount3 = b.includeDiscount ? 1 : 0;
    // Date boxes 0 to 3 hold the expiry of classes A to D and boxes 4 to 7 the effective dates.
    // For class C, k = 2, the inner loop reads box 2 into ClassExpiry[2] and box 6 into
    // ClassEffective[2].
    for (int k = 0; k < 4; ++k) {
        r.ClassPermit[k] = b.classTicked[k] ? 1 : 0;
        for (const int box : { k, k + 4 }) {
            // The dates of an unticked class are neither read nor reported as bad, whatever is
            // typed there, and so are stored as no date. An empty box of a ticked class is no
            // error either.
            if (!b.classTicked[k] || vb::LTrim(b.dates[box]).isEmpty())
                continue;
            const std::optional<QDate> day = PermitBoxDate(b.dates[box], appDateFormat);
            if (!day) {
                if (badDates)
                    badDates->append(box);
                continue;
            }
            (box < 4 ? r.ClassExpiry : r.ClassEffective)[k] = *day;
        }
    }
    return r;
}

QColor ExpiryColour(const QDate& day, const QDate& today)
{
    if (!day.isValid() || day.year() <= 1900)
        return kPermitNone;
    // A permit is still valid on the day it expires: with day equal to today the comparison is
    // false, and only the next day turns it expired.
    return day < today ? kPermitExpired : kPermitValid;
}

PermitBoxView ExpiryBoxView(const QString& stored, const QDate& today, const QString& appDateFormat)
{
    const QDate day = PermitExpiryDate(stored);
    // The no-date value gives an empty box, so the 1900-01-01 that DateValue writes never appears
    // to the user as a real expiry.
    if (!day.isValid() || (day < today && day.year() <= 1900))
        return { QString(), kPermitNone };
    return { NormalizeDate(day.toString(QStringLiteral("MM/dd/yyyy")), appDateFormat),
        ExpiryColour(day, today) };
}

PermitBoxView EffectiveBoxView(const QString& stored, const QString& appDateFormat)
{
    // Only the year 1900 itself reads as no date here. An effective date gets no expiry colour,
    // however old it is.
    const QDate day = PermitExpiryDate(stored);
    if (!day.isValid() || day.year() == 1900)
        return { QString(), kPermitNone };
    return { NormalizeDate(day.toString(QStringLiteral("MM/dd/yyyy")), appDateFormat), kPermitNone };
}

QString VendorCountSQL(const QString& id)
{
    return QStringLiteral("SELECT COUNT(*) AS CNT FROM VendorMaster WHERE VendorID = ")
        + SqlText(id);
}

// Has no check of its own that the id is free; WriteVendorRecord wraps it in SqlInsertIfMissing
// for that.
QString VendorInsertSQL(const VendorRecord& record)
{
    return SqlInsert(QStringLiteral("VendorMaster"), VendorValues(record));
}

QString VendorUpdateSQL(const VendorRecord& record)
{
    QStringList assignments;
    const auto values = VendorValues(record);
    // Starts at 1 to leave out VendorID, which VendorValues puts first: the key belongs in the
    // WHERE and is not assigned. Another column moved to the front would silently drop out of
    // every update.
    for (qsizetype i = 1; i < values.size(); ++i)
        assignments << values[i].first + QStringLiteral(" = ") + values[i].second;
    return QStringLiteral("UPDATE VendorMaster SET ") + assignments.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE VendorID = ") + SqlText(record.VendorID);
}

QString VendorTypeNameSQL(const QString& code)
{
    return QStringLiteral(
               "SELECT Description1 FROM UserDefinedCodes WHERE System = 'VT' AND Code = ")
        + SqlText(code);
}

// Only the assignment, without a WHERE; SetVendorActive hands it to UpdateListedRow, which is
// given the row. "N" is the value that VendorListSQL hides unless inactive rows are asked for.
QString VendorActiveAssignment(bool active)
{
    return QStringLiteral("ActiveYN = '%1'")
        .arg(active ? QStringLiteral("Y") : QStringLiteral("N"));
}

std::optional<QString> VendorTypeName(const QString& code)
{
    QueryResult name;
    GetOnlineRecords(gstrCompanyID, VendorTypeNameSQL(code), name);
    // An empty optional means that the lookup failed, which a caller can tell apart from an answer
    // that holds no name.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return std::nullopt;
    return name.Value(1, 1);
}

namespace {

// Nothing written, for the reason given.
WriteTold VendorNotWritten(WriteUnit::Outcome outcome, const QString& why)
{
    WriteTold told;
    told.outcome = outcome;
    told.told = why;
    return told;
}

// Worded for the middle of a sentence; the messages that begin with the record spell out "Driver
// or vendor" themselves.
QString VendorNamed(const VendorRecord& record)
{
    return QStringLiteral("the driver or vendor %1").arg(record.VendorID);
}

// The last request's failure as a clause, its full stop not doubled.
QString VendorFailureClause()
{
    QString reason = OnlineFailureReason().trimmed();
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// What a save whose answer was lost is told: the next OK asks about it first.
QString VendorNextOkAsks()
{
    return QStringLiteral("The next OK first asks the data service whether it was, so nothing "
                          "is written twice.");
}

} // namespace

// The reason in brackets is that of the latest online request, so this text must be made right
// after the question failed, before another request replaces it.
QString VendorStillUnknownText(const VendorRecord& record)
{
    return QStringLiteral("It is not known whether %1 was saved: the last save got no answer, and "
                          "the data service cannot say yet whether it was written (%2). Nothing "
                          "is saved until it can, so a change made on another station meanwhile "
                          "is not written over.")
        .arg(VendorNamed(record), VendorFailureClause());
}

namespace {

// A save sent and not answered, kept in version to be asked about by its id.
void KeepUnanswered(const WriteUnit& unit, int back, const QString& id, KeyedVersion* version)
{
    // Any other outcome is already known and leaves version as it was. Without a version there is
    // nowhere to keep the unit, so that save cannot be asked about later.
    if (!version || unit.outcome() != WriteUnit::Outcome::NoAnswer)
        return;
    version->table = QStringLiteral("VendorMaster");
    version->key = id;
    version->unanswered = unit;
    // The place in the unit of the statement that reads the change count back, so that a late
    // answer can still supply the count.
    version->unansweredBack = back;
    // The first statement is the version's guard or the write: none of its rows touched is
    // an insert that met a row of the id, or an update of a row gone.
    version->unansweredWrite = 1;
}

// The save of a record opened with its count: guarded by it, the update of exactly its row.
WriteTold RewriteVendor(const VendorRecord& record, KeyedVersion& version, VendorLost* lost)
{
    const QString table = QStringLiteral("VendorMaster");
    WriteUnit unit;
    // The guard has to be added first: KeepUnanswered names statement 1 as the one that tells
    // whether the save took hold. It lets the update through only while the stored count is still
    // the one the window loaded.
    guardVersion(unit, table, record.VendorID, version.loaded,
        QStringLiteral("vendor %1 as opened").arg(record.VendorID));
    unit.guard(VendorUpdateSQL(record), 1, QStringLiteral("vendor %1 stored").arg(record.VendorID));
    // Read after the update and in the same unit, so the value is the count this save left behind.
    // A count read before the update would make the window's own next save look like another
    // station's change.
    const int back = readVersionBack(unit, table, record.VendorID);
    unit.commitOrAsk();
    if (unit.outcome() == WriteUnit::Outcome::Done)
        version.loaded = ReadRecordVersion(unit.value(back));
    KeepUnanswered(unit, back, record.VendorID, &version);
    if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
        return TellWrite(unit, VendorNamed(record), QStringLiteral("saved"), VendorNextOkAsks());
    // The failed guard does not tell a changed row from a deleted one, so the id is counted again.
    // If that count gets no answer, the loss is told as a change, not as a deletion.
    const std::optional<double> rows = RowsOfId(record.VendorID);
    const bool gone = rows && *rows == 0;
    if (lost)
        *lost = gone ? VendorLost::Deleted : VendorLost::Changed;
    return VendorNotWritten(WriteUnit::Outcome::GuardFailed,
        LostSaveQuestion(QStringLiteral("Driver or vendor %1").arg(record.VendorID), {}, gone));
}

// The columns of GetVendor's row the editor shows, each with its caption.
const QList<std::pair<int, const char*>>& VendorShown()
{
    // The numbers are GetVendor's columns counted from 1, and gaps such as 15 to 17 are columns
    // the editor does not show. Class A has its effective date before its expiry, while B, C and D
    // have them the other way round, so a number must not be worked out from its neighbours.
    static const QList<std::pair<int, const char*>> shown = { { 2, "Company" },
        { 3, "Last name" }, { 4, "First name" }, { 5, "Address" }, { 6, "City" },
        { 7, "Province/State" }, { 8, "Postal code/Zip" }, { 9, "Country" }, { 10, "Telephone" },
        { 11, "Fax" }, { 12, "Commission %" }, { 13, "Active" }, { 14, "E-mail" }, { 18, "Type" },
        { 22, "Include tax" }, { 23, "Include gratuity" }, { 24, "Include discount" },
        { 25, "Reminder type" }, { 26, "GPS device" }, { 27, "Reference" }, { 28, "Language" },
        { 29, "Ethnicity" }, { 30, "Class A permit" }, { 31, "Class A effective" },
        { 32, "Class A expiry" }, { 33, "Class B permit" }, { 34, "Class B expiry" },
        { 35, "Class B effective" }, { 36, "Class C permit" }, { 37, "Class C expiry" },
        { 38, "Class C effective" }, { 39, "Class D permit" }, { 40, "Class D expiry" },
        { 41, "Class D effective" }, { 42, "Mobile" } };
    return shown;
}

} // namespace

// Cell n belongs to caption n of VendorShown. Cells kept from the loading and cells read later
// compare correctly only because both come from this one walk.
QStringList VendorCells(const QueryResult& row)
{
    QStringList cells;
    for (const auto& [column, caption] : VendorShown())
        cells << row.Value(1, column);
    return cells;
}

LostSave VendorLostSave(const QString& id, const QStringList& loaded)
{
    QueryResult row;
    // The row is read afresh, so the cells as loaded are set against what is stored now.
    GetVendor(row, id);
    QStringList captions;
    for (const auto& [column, caption] : VendorShown())
        captions << QLatin1String(caption);
    // Without the cells as loaded (a lost save's since), what changed is not named.
    return LostSaveOfRow(QStringLiteral("Driver or vendor %1").arg(id), captions,
        loaded.isEmpty() ? VendorCells(row) : loaded, row, VendorCells, kVendorVersionColumn);
}

// Saves a new or an opened record and may change record.VendorID when the id of a new one is
// taken, so the caller must read the id back afterwards. Both version and lost may be null; lost
// is set to Deleted or Changed only when a save over an existing row found it so.
WriteTold WriteVendorRecord(
    VendorRecord& record, bool newRecord, KeyedVersion* version, VendorLost* lost)
{
    if (lost)
        *lost = VendorLost::None;
    // Never a save over one not known to be written or not: a count it raised would read as
    // another station's, an insert it made as a taken id.
    if (version && version->unanswered) {
        const std::optional<bool> applied = SettleUnansweredSave(*version);
        if (!applied)
            return VendorNotWritten(WriteUnit::Outcome::NoAnswer, VendorStillUnknownText(record));
        // The earlier insert did go in, so the row under this id is the record's own. Left as new,
        // the loop below would take it for another driver's and store the record a second time
        // under the next number.
        if (*applied)
            newRecord = false;
    }
    // A count above zero means that the row was opened or saved with its version known. Without
    // one the save falls through to counting the rows, and its update is not guarded by a count.
    if (!newRecord && version && version->loaded > 0)
        return RewriteVendor(record, *version, lost);
    std::optional<double> rows = RowsOfId(record.VendorID);
    // Without the count it is not known whether to insert or update: nothing is written.
    if (!rows)
        return VendorNotWritten(WriteUnit::Outcome::NotApplied, OnlineFailureSentence());
    // Goes round again only for a new record whose insert found the id taken. Say 120 is free when
    // counted but stored elsewhere before the insert: no row is touched, rows becomes 1, and the
    // inner loop fetches another number and counts that one.
    for (;;) {
        try {
            // A counter set back hands out an id that a driver already has.
            while (newRecord && *rows > 0) {
                record.VendorID = QString::number(NextVendorNum());
                rows = RowsOfId(record.VendorID);
                if (!rows)
                    return VendorNotWritten(
                        WriteUnit::Outcome::NotApplied, OnlineFailureSentence());
            }
        } catch (const VbError& e) {
            // Raised while a number is being fetched, before this round has built its unit, so the
            // record has not been written.
            return VendorNotWritten(WriteUnit::Outcome::NotApplied, e.displayText());
        }
        // The insert goes in only while the id is free, the update only over a stored row.
        const bool update = *rows > 0;
        const QString where = QStringLiteral("VendorID = ") + SqlText(record.VendorID);
        WriteUnit unit;
        unit.add(update ? VendorUpdateSQL(record)
                        : SqlInsertIfMissing(
                            VendorInsertSQL(record), QStringLiteral("VendorMaster"), where));
        const int back = readVersionBack(unit, QStringLiteral("VendorMaster"), record.VendorID);
        // Statement 1 is the insert or the update. The code goes on below only when the unit was
        // done and yet that statement touched no row; every other outcome is told here.
        if (unit.commitOrAsk() != WriteUnit::Outcome::Done || unit.rows(1) > 0) {
            KeepUnanswered(unit, back, record.VendorID, version);
            // From now on the window holds a row with a known count, so its next save goes through
            // RewriteVendor. The key is taken from the record because the id may have changed
            // above.
            if (unit.outcome() == WriteUnit::Outcome::Done && version) {
                version->table = QStringLiteral("VendorMaster");
                version->key = record.VendorID;
                version->loaded = ReadRecordVersion(unit.value(back));
            }
            // Only a kept version lets the next OK ask about a lost answer, so without one that
            // promise is left out.
            return TellWrite(unit, VendorNamed(record), QStringLiteral("saved"),
                version ? VendorNextOkAsks() : QString());
        }
        // The row was there when counted and gone when the update ran, so it was deleted in
        // between.
        if (update) {
            if (lost)
                *lost = VendorLost::Deleted;
            return VendorNotWritten(WriteUnit::Outcome::GuardFailed,
                LostSaveQuestion(
                    QStringLiteral("Driver or vendor %1").arg(record.VendorID), {}, true));
        }
        // A record that is not new keeps its id: its row was missing when counted, and another
        // station stored one before the insert. Taking the next number here would move an existing
        // driver to another id.
        if (!newRecord)
            return VendorNotWritten(WriteUnit::Outcome::GuardFailed,
                TakenElsewhereText(
                    QStringLiteral("The driver or vendor"), record.VendorID, SaveOverNextText()));
        // Another station stored a driver under this id a moment ago: the next number.
        rows = 1.0;
    }
}

// Empty filters add nothing. The first condition is always there, so each filter can simply append
// its AND, in whatever combination they are set.
QString VendorListSQL(const VendorListFilters& f)
{
    QString where = QStringLiteral("WHERE VendorID > '0'");
    if (!f.type.isEmpty())
        where += QStringLiteral(" AND SearchType = ") + SqlText(f.type);
    // Finds the text anywhere in the column: "cab" also finds a company with those letters in the
    // middle of its name.
    const auto like = [&where](const char* column, const QString& text) {
        if (!text.isEmpty())
            where += QStringLiteral(" AND %1 LIKE ").arg(QLatin1String(column))
                + SqlText(u'%' + text + u'%');
    };
    like("Company", f.company);
    like("FirstName", f.firstName);
    like("LastName", f.lastName);
    // In SQL a NULL is not unequal to 'N', so a row without any ActiveYN value is left out too,
    // while an empty text is listed.
    if (!f.showInactive)
        where += QStringLiteral(" AND ActiveYN <> 'N'");
    // The change count comes last, after the six shown columns. VendorID ends the sort so that
    // drivers with the same names and company keep a steady order.
    return QStringLiteral("SELECT VendorID, SearchType as Type, Company, FirstName, LastName, "
                          "ActiveYN, ")
        + RecordVersionOfSql(QStringLiteral("VendorMaster"), QStringLiteral("VendorID"))
        + QStringLiteral(" FROM VendorMaster ") + where
        + QStringLiteral(" ORDER BY FirstName, LastName, Company, VendorID");
}

namespace {

// Trips and reservations know the driver by the text of DriverName, so drivers who share a name
// also share these rows.
QString DriverWhere(const QString& column, const QString& name)
{
    return column + QStringLiteral(" = ") + SqlText(name);
}

// Payments, unlike trips, refer to the vendor by id, so a change of name does not affect them.
QString PayeeWhere(const QString& id)
{
    return QStringLiteral("Payee = ") + SqlText(id);
}

} // namespace

// Names only what is there, so a vendor that nothing refers to gives an empty text.
QString VendorReferences::words() const
{
    QStringList parts;
    if (trips > 0)
        parts << CountedRows(trips, "trip", "trips");
    if (reservations > 0)
        parts << CountedRows(reservations, "reservation", "reservations");
    if (payables > 0)
        parts << CountedRows(payables, "payable", "payables");
    if (device)
        parts << QStringLiteral("a GPS device");
    return parts.join(QStringLiteral(", "));
}

// An empty optional means that the references are not known and must not be taken for none. An id
// without a stored row is an answer and gives references with nothing filled in.
std::optional<VendorReferences> ReadVendorReferences(const QString& id)
{
    QueryResult vendor;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT FirstName, LastName, UserDefinedRef2, ")
            + RecordVersionSql(QStringLiteral("VendorMaster"), id)
            + QStringLiteral(" FROM VendorMaster WHERE VendorID = ") + SqlText(id),
        vendor);
    if (LastOnlineStatus() != OnlineStatus::Done || vendor.IsNoAnswer())
        return std::nullopt;
    VendorReferences refs;
    if (!vendor.HasRows())
        return refs;
    // The name has to come from a request of its own, because the conditions of the counting
    // request below are built from it.
    refs.name = DriverName(vendor.Value(1, 1), vendor.Value(1, 2));
    refs.device = !vb::Trim(vendor.Value(1, 3)).isEmpty();
    refs.version = ReadRecordVersion(vendor.Value(1, 4));
    QueryResult counts;
    // All counts come from one statement. A payment with a header and four lines counts as 1, and
    // a ledger line without a header adds 1 more, so the two together make 2 payables.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT (SELECT Count(*) FROM Invoices WHERE ")
            + DriverWhere(QStringLiteral("DriverID"), refs.name)
            + QStringLiteral("), (SELECT Count(*) FROM Reservations WHERE ")
            + DriverWhere(QStringLiteral("DriverID"), refs.name)
            // A payable is its header with its lines: a line counts only without a header.
            + QStringLiteral("), (SELECT Count(*) FROM PaymentsHeader WHERE ") + PayeeWhere(id)
            + QStringLiteral(") + (SELECT Count(*) FROM APLedger WHERE ") + PayeeWhere(id)
            + QStringLiteral(" AND NOT EXISTS (SELECT PaymentID FROM PaymentsHeader WHERE "
                             "PaymentsHeader.PaymentID = APLedger.PaymentID)")
            + QStringLiteral(") FROM VendorMaster WHERE VendorID = ") + SqlText(id),
        counts);
    // The statement selects from the vendor's own row, so a vendor deleted since the first request
    // gives no row here and the result is unknown, not zero.
    if (LastOnlineStatus() != OnlineStatus::Done || !counts.HasRows())
        return std::nullopt;
    refs.trips = int(vb::Val(counts.Value(1, 1)));
    refs.reservations = int(vb::Val(counts.Value(1, 2)));
    refs.payables = int(vb::Val(counts.Value(1, 3)));
    return refs;
}

// read must come from ReadVendorReferences for this same row, since the name in it decides which
// trips and reservations are looked for.
WriteUnit DeleteUnreferredVendor(const SeenRow& row, const VendorReferences& read)
{
    const QString id = row.keyParts.value(0);
    Referrers referrers;
    // Two empty names make a text of one blank, hence the Trim. Without this test a vendor with no
    // name would be looked up among the trips by a blank DriverID.
    if (!vb::Trim(read.name).isEmpty())
        referrers = { { QStringLiteral("Invoices"), DriverWhere(QStringLiteral("DriverID"), read.name) },
            { QStringLiteral("Reservations"), DriverWhere(QStringLiteral("DriverID"), read.name) } };
    // Added whether or not there is a name, because payments go by the id.
    referrers.append({ QStringLiteral("PaymentsHeader"), PayeeWhere(id) });
    referrers.append({ QStringLiteral("APLedger"), PayeeWhere(id) });
    return DeleteUnreferred(row, referrers);
}

// Writes ActiveYN alone and leaves the other columns as stored, whereas VendorUpdateSQL would need
// the whole record and write all of it.
WriteUnit SetVendorActive(SeenRow& row, bool active)
{
    return UpdateListedRow(row, VendorActiveAssignment(active));
}
