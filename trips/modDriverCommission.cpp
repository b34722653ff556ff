/*
 * Works out a driver's commission and the tax on it from the texts of a trip's charge boxes, and
 * writes both back as text. The driver's percentage and flags come from a VendorMaster row, read
 * by position into DriverFigures, and they choose which charges count and whether tax is added. A
 * typed commission is left standing when the override is set, and then only its tax is worked out.
 */
#include "modDriverCommission.h"

#include "money.h"
#include "sqltext.h"
#include "vbruntime.h"

namespace {

double Val(const QString& text)
{
    return vb::Val(text);
}

const QString kNoTax = QStringLiteral("0.00");

} // namespace

void CommissionStep(
    TripChargeBoxes& boxes, const ChargeSettings& settings, const DriverFigures& driver)
{
    const auto& amount = boxes.txtAmount;
    const double r = Val(boxes.txtFederalTaxPC) / 100;
    const double c = driver.dblCommissionPC / 100;
    const bool includeTax = driver.dblIncludeTaxInPayables == 1;

    // With a base of 90 after a discount of 10, the commission is reckoned on 100, or on 90 if the
    // driver shares the discount.
    double cb = Val(amount[0]);
    // Unless the driver shares the discount, the commission is on the base before it.
    if (driver.dblIncludeDiscountInPayables != 1)
        cb += Val(boxes.txtDiscountAmount);

    // The early return keeps the typed commission from being overwritten below: 50 at 13 percent
    // keeps 50 and gets a tax of 6.5.
    if (boxes.chkOverrideCommission) {
        boxes.txtDriverCommissionTax
            = includeTax ? vb::CStr(Val(boxes.txtDriverCommission) * r) : kNoTax;
        return;
    }

    // The gratuity, amount 6, stays out of this sum because the driver's flag decides on it below;
    // amount 7 is not counted at all.
    double s = cb;
    for (int k = 1; k <= 5; ++k)
        s += Val(amount[k]);
    s += Val(amount[8]);
    const double g = Val(amount[6]);
    const double tax = driver.dblIncludeTaxInPayables;
    const double gratuity = driver.dblIncludeGratuityInPayables;

    auto write = [&](double commission, const QString& commissionTax) {
        boxes.txtDriverCommission = vb::CStr(commission);
        boxes.txtDriverCommissionTax = commissionTax;
    };
    // With s = 100, g = 20, r = 0.1 and c = 0.5, no flags give 50, gratuity alone 60, tax alone 55
    // and both 66, or 65 when the gratuity is not taxed. The commission written already contains
    // its tax.
    if (tax == 0 && gratuity == 0)
        write(s * c, kNoTax);
    else if (tax == 0 && gratuity == 1)
        write((s + g) * c, kNoTax);
    else if (tax == 1 && gratuity == 1 && settings.doNotApplyTaxOnGratuity)
        write((s * (1 + r) + g) * c, vb::CStr(c * r * cb));
    else if (tax == 1 && gratuity == 1)
        write((s + g) * (1 + r) * c, vb::CStr((s + g) * r * c));
    else if (tax == 1 && gratuity == 0)
        write(s * (1 + r) * c, vb::CStr(s * r * c));
    boxes.txtDriverCommission = money::FormattedText(boxes.txtDriverCommission);
}

void DriverCommissionLostFocus(TripChargeBoxes& boxes, const DriverFigures& driver)
{
    boxes.txtDriverCommission = money::FormattedText(boxes.txtDriverCommission);
    if (!boxes.chkOverrideCommission)
        return;
    // The tax is taken from the box as just formatted, so it agrees with the commission shown.
    boxes.txtDriverCommissionTax = driver.dblIncludeTaxInPayables == 1
        ? money::FormattedShort(Val(boxes.txtDriverCommission) * (Val(boxes.txtFederalTaxPC) / 100))
        : kNoTax;
}

QString DriverFiguresSQL(const QString& vendorId)
{
    // DriverFiguresFromResult reads these columns by position, so a change of their order must be
    // made in both.
    return QStringLiteral("SELECT CommissionPC, UserDefinedAmount1, UserDefinedAmount2, "
                          "UserDefinedAmount3 FROM VendorMaster WHERE VendorID = ")
        + SqlText(vendorId);
}

DriverFigures DriverFiguresFromResult(const QueryResult& result)
{
    DriverFigures figures;
    // The figures keep their defaults here, so a missing driver earns no commission.
    if (result.IsNoRows() || result.IsRowLimit())
        return figures;
    figures.dblCommissionPC = Val(result.Value(1, 1));
    figures.dblIncludeTaxInPayables = Val(result.Value(1, 2));
    figures.dblIncludeGratuityInPayables = Val(result.Value(1, 3));
    figures.dblIncludeDiscountInPayables = Val(result.Value(1, 4));
    return figures;
}
