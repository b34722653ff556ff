#pragma once
// The figures of the trip editor that the charge and commission chain reads and writes,
// as the texts of its boxes: the chain works on the texts, so the editor and the tests
// share one exact sequence of rounding points.
#include <QString>
#include <array>

// The live settings of the options window that steer the chain.
struct ChargeSettings {
    bool includeMisc = false; // chkIncludeMisc: gratuity also on the extra charges and fuel
    bool doNotApplyTaxOnGratuity = false; // chkDoNotApplyTaxOnGratuity
    bool minOneHourCharge = false; // chkMinOneHourCharge
    bool halfHrIncrement = false; // chkHalfHrIncrement
    QString fuelSurcharge; // txtFuelSurcharge, a percentage of the base amount
    bool standardTime = false; // 12-hour time entry
};

// The time boxes that the base amount of a per-hour trip reads.
struct TripTimes {
    QString txtHour, txtMinute, txtDismissHr, txtDismissMin;
    std::array<QString, 4> txtStdTime; // pickup hour, minute; dismiss hour, minute (12-hour)
    std::array<QString, 2> cboAMPM; // pickup, dismiss
};

// The chosen driver's figures (VendorMaster); all 0 without a driver row.
struct DriverFigures {
    double dblCommissionPC = 0;
    double dblIncludeTaxInPayables = 0; // 1 = the commission includes tax
    double dblIncludeGratuityInPayables = 0; // 1 = the gratuity is part of the base
    double dblIncludeDiscountInPayables = 0; // 1 = figured on the discounted base amount
};

// The money boxes, the check boxes and the one visibility that the chain changes.
struct TripChargeBoxes {
    // 0 base (after discount), 1-5 extra charges, 6 gratuity, 7 subtotal, 8 fuel surcharge
    std::array<QString, 9> txtAmount;
    QString txtSubtotalPreTax, txtTaxAmount, txtTotalPlusGST;
    QString txtAmtPaid, txtCurrentPay, txtAmtOutstand, txtPaidYN;
    QString txtGratuityPC, txtRegionRate, txtAccountDiscount, txtDiscountAmount, txtFederalTaxPC;
    bool chkAirport = false; // "Flat Rate"
    bool chkOverrideFuelSurcharge = false;
    bool chkOverrideGratuity = false;
    // txtGratuityPC, Label20 and Label23 are shown while the gratuity is computed.
    bool gratuityPCVisible = true;
    QString txtDriverCommission, txtDriverCommissionTax;
    bool chkOverrideCommission = false;
};
