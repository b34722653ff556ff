/*
 * Builds the SQL for the rows of Locations and runs it through the online data service for the
 * company in gstrCompanyID. Names go into statements as quoted text and amounts as numbers, so
 * typed text does not reach the SQL raw. Reads bring back each region's change count, except the
 * plain list of GetRegions, and saves, deletes and the group update are guarded by such counts. A
 * save counts the rows of the name first and then updates or inserts; when it reports a change
 * elsewhere, RegionLostSave reads the region again for the comparison.
 */
#include "modRegions.h"

#include "globals.h"
#include "modTQOnline.h"
#include "money.h"
#include "recordversion.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

// Goes through a number, so "45.5 per hour" becomes 45.5 and an empty box becomes 0.
QString AmountSQL(const QString& text)
{
    return SqlNumber(vb::Val(text));
}

} // namespace

QString RegionsSQL()
{
    return QStringLiteral("SELECT Region, RegionRate, AirportFee FROM Locations ORDER BY Region;");
}

QString RegionCountSQL(const QString& name)
{
    return QStringLiteral("SELECT COUNT(Region) as Cnt FROM Locations WHERE Region = ")
        + SqlText(name) + QStringLiteral(";");
}

// The name stands only in the WHERE, so this never renames a region: a save under another name
// touches another row or adds one.
QString RegionUpdateSQL(const QString& name, const QString& rateText, const QString& feeText)
{
    return QStringLiteral("UPDATE Locations SET RegionRate = ") + AmountSQL(rateText)
        + QStringLiteral(", AirportFee = ") + AmountSQL(feeText)
        + QStringLiteral(" WHERE Region = ") + SqlText(name) + QStringLiteral(";");
}

QString RegionInsertSQL(const QString& name, const QString& rateText, const QString& feeText)
{
    // No column list is given, so the three values must follow the stored order of the table:
    // Region, RegionRate, AirportFee.
    return QStringLiteral("INSERT INTO Locations VALUES (") + SqlText(name) + QStringLiteral(",")
        + AmountSQL(rateText) + QStringLiteral(", ") + AmountSQL(feeText) + QStringLiteral(");");
}

QString RegionDeletePrompt(const QString& name)
{
    return QStringLiteral("Are you sure you want to delete the following region:\n\n") + name;
}

QString RegionGridSQL(const QString& currencySymbol)
{
    // The headings contain blanks and punctuation, hence the square brackets; with "$" the second
    // column reads "Rate ($/Hour)". The change count comes last, as the fourth column, and its key
    // is taken from each row's own Region.
    return QStringLiteral("SELECT Region, RegionRate as [Rate (") + currencySymbol
        + QStringLiteral("/Hour)], AirportFee as [Flat Fee (") + currencySymbol
        + QStringLiteral(")], ")
        + RecordVersionOfSql(QStringLiteral("Locations"), QStringLiteral("Locations.Region"))
        + QStringLiteral(" FROM Locations ORDER BY Region;");
}

QString RegionAmountText(const QString& stored)
{
    return money::FormattedWithZero(vb::Val(stored));
}

void GetRegions(QueryResult& result)
{
    GetOnlineRecords(gstrCompanyID, RegionsSQL(), result);
}

// Three outcomes have to stay apart: nullopt for no answer, found false for a region that is gone,
// and the filled record. RegionLostSave depends on the difference.
std::optional<StoredRegion> ReadRegion(const QString& name)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT RegionRate, AirportFee, ")
            + RecordVersionSql(QStringLiteral("Locations"), RecordKey(name))
            + QStringLiteral(" FROM Locations WHERE Region = ") + SqlText(name),
        row);
    // An unanswered read must not pass for a deleted region, so this test comes before the one for
    // rows.
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsNoAnswer())
        return std::nullopt;
    if (!row.HasRows())
        return StoredRegion {};
    return StoredRegion { true, RegionAmountText(row.Value(1, 1)), RegionAmountText(row.Value(1, 2)),
        ReadRecordVersion(row.Value(1, 3)) };
}

LostSave RegionLostSave(const QString& name, const QString& loadedRate, const QString& loadedFee)
{
    const std::optional<StoredRegion> stored = ReadRegion(name);
    // Stays unset when the service did not answer, is an empty list when the region no longer
    // exists, and otherwise holds rate and fee in the order of the labels below.
    std::optional<QStringList> cells;
    if (stored)
        cells = stored->found ? QStringList { stored->rate, stored->fee } : QStringList {};
    // The loaded texts get the same money format as the stored ones, so "45.5" against "45.50"
    // does not count as a change.
    return LostSaveOf(QStringLiteral("Region %1").arg(name),
        { QStringLiteral("Rate"), QStringLiteral("Flat fee") },
        { RegionAmountText(loadedRate), RegionAmountText(loadedFee) }, cells,
        stored && stored->found ? stored->version : 0);
}

KeyedSave SaveRegion(
    const QString& name, const QString& rateText, const QString& feeText, KeyedVersion* version)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, RegionCountSQL(name), count);
    // A count that did not come back reads as no row: inserting then would give the
    // region a second row, which every rate look-up would then trip over.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return KeyedSave::Failed;
    // A count other than 0 picks the update, 0 the insert. Both statements are handed over with
    // the table and the key condition, and version stays null when the caller wants no check
    // against other stations.
    return SaveKeyedRow(vb::Val(count.Value(1, 1)) != 0, RegionUpdateSQL(name, rateText, feeText),
        RegionInsertSQL(name, rateText, feeText), QStringLiteral("Locations"),
        QStringLiteral("Region = ") + SqlText(name), version);
}

SeenRowAction DeleteRegion(const SeenRow& row)
{
    // Guarded by the count the list read with the row: a save made elsewhere since it was
    // listed, the question's wait included, keeps the region.
    return DeleteListedRow(row);
}

QString RegionFailureText()
{
    return OnlineFailureMessage(QStringLiteral("The region was not saved."));
}

// For a percentage, formatted is the factor itself and not the percent: "1.1" turns a rate of 40
// into 44, while without percentage "1.5" turns it into 41.5. Both columns change in one statement
// when both are chosen.
QString MassRateUpdateSQL(bool percentage, const QString& formatted, bool hourly, bool flat)
{
    const QString op = percentage ? QStringLiteral(" * ") : QStringLiteral(" + ");
    const QString value = SqlNumber(vb::CDbl(formatted).value_or(0));
    const QString rate = QStringLiteral("RegionRate = Round(RegionRate") + op + value
        + QStringLiteral(", 2)");
    const QString fee = QStringLiteral("AirportFee = Round(AirportFee") + op + value
        + QStringLiteral(", 2)");
    if (hourly && flat)
        return QStringLiteral("UPDATE Locations SET ") + rate + QStringLiteral(", ") + fee;
    if (hourly)
        return QStringLiteral("UPDATE Locations SET ") + rate;
    if (flat)
        return QStringLiteral("UPDATE Locations SET ") + fee;
    return {};
}

std::optional<std::vector<RegionRates>> ReadGroupRegions()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Region, RegionRate, AirportFee, ")
            + RecordVersionOfSql(QStringLiteral("Locations"), QStringLiteral("Locations.Region"))
            + QStringLiteral(" FROM Locations ORDER BY Region"),
        rows);
    if (rows.IsNoAnswer())
        return std::nullopt;
    std::vector<RegionRates> regions;
    // Result rows and columns count from 1. An empty table gives an empty vector, which differs
    // from the nullopt of no answer.
    for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r)
        regions.push_back({ rows.Value(r, 1), vb::Val(rows.Value(r, 2)), vb::Val(rows.Value(r, 3)),
            ReadRecordVersion(rows.Value(r, 4)) });
    return regions;
}

// Every region read gets its own guard, and one more covers the number of rows. The order of read
// matters after a refusal, because the failed guard's number is turned back into a region name.
WriteTold ApplyGroupRateUpdate(bool percentage, const QString& formatted, bool hourly, bool flat,
    const std::vector<RegionRates>& read)
{
    WriteUnit unit;
    // Guards 1 to read.size(): each region's count, in the order read.
    for (const RegionRates& region : read)
        guardVersion(unit, QStringLiteral("Locations"), region.region, region.version,
            QStringLiteral("region %1 as read").arg(region.region));
    // The HAVING leaves a row only when the number of regions differs from the number read: with
    // 12 read and 12 stored it returns nothing, with 13 stored it returns one row. The guards per
    // region cannot notice a new one.
    unit.guard(QStringLiteral("SELECT Count(*) FROM Locations HAVING Count(*) <> ")
            + QString::number(read.size()),
        0, QStringLiteral("no region added"));
    unit.add(MassRateUpdateSQL(percentage, formatted, hourly, flat));
    unit.commitOrAsk();
    WriteTold told = TellWrite(unit, QStringLiteral("the group rate update"),
        QStringLiteral("applied"),
        QStringLiteral("Close the window and look at the rates before applying it again."));
    if (told.changedElsewhere()) {
        // Guard numbers start at 1 and the vector at 0. With 3 regions read, a failed guard 2
        // names read[1], while 4 is the row count guard and is told as the list of regions.
        const int failed = unit.failedGuard();
        told.told = QStringLiteral("No rate was changed: %1 was changed on another station since "
                                   "this window read the rates (another group update, perhaps). "
                                   "Close the window and look at the rates again.")
                        .arg(failed >= 1 && failed <= int(read.size())
                                ? QStringLiteral("region ") + read[failed - 1].region
                                : QStringLiteral("the list of regions"));
    }
    return told;
}
