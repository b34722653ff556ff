#pragma once
// Billing regions: the Locations table (Region, RegionRate, AirportFee, in stored order).
// The reservation editor and the trip editor price a job from these rows; "1 - Default" is
// the fallback region that trips, credits and surcharge lines are written with.
#include "keyedsave.h"
#include "queryresult.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "seenrow.h"
#include "unitwords.h"

#include <QString>
#include <optional>
#include <vector>

inline constexpr auto kDefaultRegion = "1 - Default";

// Every region in name order into result: columns 1 to 3 are Region, RegionRate and
// AirportFee; an empty first cell means there are none.
void GetRegions(QueryResult& result);

// Adds the region, or sets the rates of the row with exactly that name (blanks count).
// Rate and fee are the numbers their texts start with, 0 when they start with none.
// Failed when the data service did not carry it out (LastOnlineError() says why); Taken when
// another station added the region between the count and the insert (nothing written).
// With version (the count the editor loaded, KeyedVersion of "Locations"): Changed when the
// region was saved or deleted on another station since; RegionLostSave tells what changed.
KeyedSave SaveRegion(const QString& name, const QString& rateText, const QString& feeText,
    KeyedVersion* version = nullptr);
// A region as the editor opens it: its rates as the grid shows them and its change count;
// found false when no region has the name; nothing when the service did not answer.
struct StoredRegion {
    bool found = false;
    QString rate;
    QString fee;
    qint64 version = 0;
};
std::optional<StoredRegion> ReadRegion(const QString& name);
// After Changed: the region read again, told against the rates the editor loaded.
LostSave RegionLostSave(const QString& name, const QString& loadedRate, const QString& loadedFee);
// Deletes the region as the list showed it (its count as listed: saved on another station
// since, the window's question's wait included, nothing is deleted).
SeenRowAction DeleteRegion(const SeenRow& row);
// What the user is told when a save was not carried out: the data service's reason after
// the last request.
QString RegionFailureText();

// The statements, as the two procedures send them.
QString RegionsSQL();
QString RegionCountSQL(const QString& name);
QString RegionUpdateSQL(const QString& name, const QString& rateText, const QString& feeText);
QString RegionInsertSQL(const QString& name, const QString& rateText, const QString& feeText);
QString RegionDeletePrompt(const QString& name);
// The regions window's grid statement, headings carrying the currency symbol.
QString RegionGridSQL(const QString& currencySymbol);
// A rate as the regions grid shows it, as money stands everywhere ("45.50", "0.00").
QString RegionAmountText(const QString& stored);

// A region's rates as the group update's question shows them, and its change count.
struct RegionRates {
    QString region;
    double rate = 0; // RegionRate, the hourly rate
    double fee = 0; // AirportFee, the flat rate
    qint64 version = 0;
};
// Every region as the group update reads it; nothing when the service did not answer.
std::optional<std::vector<RegionRates>> ReadGroupRegions();
// The one statement, each result rounded to the cent; empty when neither column is chosen.
QString MassRateUpdateSQL(bool percentage, const QString& formatted, bool hourly, bool flat);
// The group update in one unit, only while every region is as read (its count) and no
// region was added since: a second manager's update of the same rates is refused, not
// applied twice. Applied, refused (the clerk's words) or not known.
WriteTold ApplyGroupRateUpdate(bool percentage, const QString& formatted, bool hourly, bool flat,
    const std::vector<RegionRates>& read);
