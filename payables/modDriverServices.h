#pragma once
// The driver services report's statements and values: the driver's details, the staging of
// the driver's trips and accounts, the selection over the staged tables and the template's
// parameters and first-section objects.
#include <QString>

class QueryResult;
namespace report {
class Report;
}

struct DriverDetails {
    QString company; // "[Company]", "" without a vendor row
    QString address;
    QString cityZipPostal;
    QString telephone;
    QString email;
};
QString DriverDetailsSQL(const QString& driver);
// Each empty column shows as one blank; no row empties them all.
DriverDetails DriverDetailsFromResult(const QueryResult& rows);

// Empty boxes cover everything (19900101 to 99991231), whatever the date format; a box
// with text that is no date gives the reason in error.
struct DriverServicesRange {
    int fromNumber = 0;
    int toNumber = 0;
    QString error;
};
DriverServicesRange DriverServicesDates(
    const QString& fromBox, const QString& toBox, const QString& appDateFormat);

// The trips in the 59 positions that MirrorInvoiceRows reads; the marker account
// '~FARMOUT~' is left out.
QString DriverServicesStagingSQL(const QString& driver, int fromNumber, int toNumber);
QString DriverServicesAccountsSQL(const QString& driver, int fromNumber, int toNumber);
// The same selection over the staged Invoices and Accounts.
QString DriverServicesLocalSQL(const QString& driver, int fromNumber, int toNumber);

struct DriverServicesReportValues {
    QString dateFrom, dateTo, taxPercent, driverCompany;
    QString companyAddress, companyCity, companyPhone, companyEmail;
    QString driverAddress, driverCity, driverPhone, driverEmail;
    QString companyName;
    bool showAccountId = false;
    QString logo; // trimmed; "" for none
};
// Points the tables at the local files, sizes the logo (and moves the company texts to the
// left edge without one) and sets the 16 parameters in order.
void PrepareDriverServicesReport(report::Report& rpt, const DriverServicesReportValues& values,
    const QString& invoiceFile, const QString& translationFile);
