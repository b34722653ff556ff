#include "modRegions.h"

#include "directwrite.h"
#include "globals.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

QString AmountSQL(const QString& text)
{
    return SqlNumber(vb::Val(text));
}

bool RegionWriteDone(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    return LastOnlineStatus() == OnlineStatus::Done;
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

QString RegionUpdateSQL(const QString& name, const QString& rateText, const QString& feeText)
{
    return QStringLiteral("UPDATE Locations SET RegionRate = ") + AmountSQL(rateText)
        + QStringLiteral(", AirportFee = ") + AmountSQL(feeText)
        + QStringLiteral(" WHERE Region = ") + SqlText(name) + QStringLiteral(";");
}

QString RegionInsertSQL(const QString& name, const QString& rateText, const QString& feeText)
{
    return QStringLiteral("INSERT INTO Locations VALUES (") + SqlText(name) + QStringLiteral(",")
        + AmountSQL(rateText) + QStringLiteral(", ") + AmountSQL(feeText) + QStringLiteral(");");
}

QString RegionDeleteSQL(const QString& name)
{
    return QStringLiteral("DELETE FROM Locations WHERE Region = ") + SqlText(name)
        + QStringLiteral(";");
}

QString RegionDeletePrompt(const QString& name)
{
    return QStringLiteral("Are you sure you want to delete the following region:\n\n") + name;
}

QString RegionGridSQL(const QString& currencySymbol)
{
    return QStringLiteral("SELECT Region, RegionRate as [Rate (") + currencySymbol
        + QStringLiteral("/Hour)], AirportFee as [Flat Fee (") + currencySymbol
        + QStringLiteral(")] FROM Locations ORDER BY Region;");
}

QString RegionAmountText(const QString& stored)
{
    return money::FormattedText(stored);
}

void GetRegions(QueryResult& result)
{
    GetOnlineRecords(gstrCompanyID, RegionsSQL(), result);
}

KeyedSave SaveRegion(const QString& name, const QString& rateText, const QString& feeText)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, RegionCountSQL(name), count);
    // A count that did not come back reads as no row: inserting then would give the
    // region a second row, which every rate look-up would then trip over.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return KeyedSave::Failed;
    return SaveKeyedRow(vb::Val(count.Value(1, 1)) != 0, RegionUpdateSQL(name, rateText, feeText),
        RegionInsertSQL(name, rateText, feeText), QStringLiteral("Locations"),
        QStringLiteral("Region = ") + SqlText(name));
}

RegionDelete DeleteRegion(const QString& name)
{
    if (MsgBox(RegionDeletePrompt(name), vbYesNo | vbQuestion, QStringLiteral("Confirm Delete"))
        != vbYes)
        return RegionDelete::Cancelled;
    return RegionWriteDone(RegionDeleteSQL(name)) ? RegionDelete::Deleted : RegionDelete::Failed;
}

QString RegionFailureText(bool deleting)
{
    return OnlineFailureMessage(deleting ? QStringLiteral("The region was not deleted.")
                                         : QStringLiteral("The region was not saved."));
}
