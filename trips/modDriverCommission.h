#pragma once
// The driver's commission on a trip and the tax part of it, from the charge boxes, the
// trip's tax percentage and the driver's four figures.
#include "queryresult.h"
#include "tripchargeboxes.h"

// The last step of the recalculation. With the override only the tax follows the typed
// commission; flag values other than 0 and 1 write nothing.
void CommissionStep(
    TripChargeBoxes& boxes, const ChargeSettings& settings, const DriverFigures& driver);

// The commission box left: formatted, and with the override its tax with "#.##". Clearing
// the override reprices the trip through ApplyAccountDiscount, which ends here again.
void DriverCommissionLostFocus(TripChargeBoxes& boxes, const DriverFigures& driver);

// The driver's figures: the query by vendor id, and its first row (all 0 without one).
QString DriverFiguresSQL(const QString& vendorId);
DriverFigures DriverFiguresFromResult(const QueryResult& result);
