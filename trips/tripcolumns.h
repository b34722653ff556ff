#pragma once
// A trip's gross as a statement or a report sums it from its row of Invoices: written once
// for every query, report and template that totals trips.
#include <QString>
#include <QStringView>

// The nine charge columns: Amount, Stop, Waiting, Toll, PhoneUse, MiscAmount, Gratuity,
// TaxAmount and OtherAmount1 (the fuel surcharge), as "Amount + Stop + ...". prefix
// qualifies each column ("I.").
QString TripGrossSql(QStringView prefix = {});
// The charges before tax: the gross without TaxAmount, the invoice's charges column.
QString TripChargesSql(QStringView prefix = {});
// The gross without the fuel surcharge: what an account credit is measured against, since
// the surcharge is billed on what is left to pay.
QString TripGrossWithoutSurchargeSql(QStringView prefix = {});

// The names report templates use for them ("@TripGross", "@TripCharges"); the program gives
// a report its columns with report::Report::setFormula.
inline constexpr char kTripGrossFormula[] = "TripGross";
inline constexpr char kTripChargesFormula[] = "TripCharges";
