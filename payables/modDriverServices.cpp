/*
 * Turns a driver's name and two date boxes into SQL texts, and a set of finished values into a
 * filled report template. Nothing here sends a statement or keeps state: the boxes first become
 * whole numbers such as 20240131, and those numbers go into the staging, accounts and local
 * selections. All three selections have to be given the same driver and range, or the report joins
 * trips to accounts that were not fetched for them. The template is filled in place, by table,
 * object, section and parameter position.
 */
#include "modDriverServices.h"

#include "modDateFunctions.h"
#include "queryresult.h"
#include "reportengine.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QStringList>

namespace {

// There are 1440 twips to the inch, so the logo is a square of about 0.9 inch.
constexpr int kLogoTwips = 1300;

QString RangeText(int fromNumber, int toNumber)
{
    return QString::number(fromNumber) + QStringLiteral(" AND ") + QString::number(toNumber);
}

QString Blank(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

// The column order is a contract with DriverDetailsFromResult, which reads by position. The name
// must equal first name, one blank and last name; a company name finds nothing here.
QString DriverDetailsSQL(const QString& driver)
{
    return QStringLiteral("SELECT Company, Address, City, Province, PostalCode, Telephone, Email "
                          "FROM VendorMaster WHERE FirstName & ' ' & LastName = ")
        + SqlText(driver);
}

// Reads row 1 only. A vendor row with an empty company still gives "[]", which tells it from no
// row at all, where the company is "".
DriverDetails DriverDetailsFromResult(const QueryResult& rows)
{
    // A driver without a company is a row like any other.
    if (!rows.HasRows() || rows.Columns() < 7)
        return {};
    // The parts a driver has, so one without an address prints no ", ,".
    QStringList place;
    // Columns 3 to 5 are city, province and postal code: "Hull", "" and "J8X" give "Hull, J8X".
    for (const int col : { 3, 4, 5 })
        if (!rows(1, col).trimmed().isEmpty())
            place << rows(1, col).trimmed();
    return { QStringLiteral("[") + rows(1, 1) + QStringLiteral("]"), Blank(rows(1, 2)),
        Blank(place.join(QStringLiteral(", "))), Blank(rows(1, 6)), Blank(rows(1, 7)) };
}

// A date number of 0 marks text that is no date, so look at error before using the numbers. With
// both boxes wrong only the from box is named.
DriverServicesRange DriverServicesDates(
    const QString& fromBox, const QString& toBox, const QString& appDateFormat)
{
    DriverServicesRange range;
    range.fromNumber
        = fromBox.trimmed().isEmpty() ? 19900101 : CalendarDateNumber(fromBox, appDateFormat);
    range.toNumber
        = toBox.trimmed().isEmpty() ? 99991231 : CalendarDateNumber(toBox, appDateFormat);
    if (range.fromNumber == 0)
        range.error = QStringLiteral("The from date \"%1\" is not a date.").arg(fromBox);
    else if (range.toNumber == 0)
        range.error = QStringLiteral("The to date \"%1\" is not a date.").arg(toBox);
    return range;
}

// The quoted letters only hold places. Adding or dropping a column shifts those behind it:
// AccountID has to stay the 14th and DriverID the 31st. The join also drops a trip whose account
// row does not exist.
QString DriverServicesStagingSQL(const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral(
               "SELECT [Date], PickupTime, 'X', LocationFrom, LocationTo, 'X', 'X', 'A', 'B', "
               "'C', 'D', 'E', 'F', A.AccountID, 'X', 'G', 'H', 'I', 'J', 'L', 'M', 'X', "
               "Passenger, OrderNum, 'X', I.GratuityPC, 'X', 'N', 'O', 'X', DriverID, "
               "DriverCommission, 'X', 'X', 'X', 'X', 'X', 'X', 'P', 'Q', 'R', 'S', 'T', 'U', "
               "'V', 'W', 'X', 'Y', 'Z', 1, 'X', 'X', 'X', 'X', TaxAmount, 'X', 'F1', "
               "OtherAmount2, 'X' FROM Invoices I, Accounts A WHERE A.AccountID <> '~FARMOUT~' "
               "AND I.AccountID = A.AccountID AND I.DriverID = ")
        + SqlText(driver) + QStringLiteral(" AND I.Date BETWEEN ") + RangeText(fromNumber, toNumber)
        + QStringLiteral(" ORDER BY Date, PickupTime ");
}

// The subquery yields an account once however many trips it has. '~FARMOUT~' is not filtered here,
// but both trip selections leave it out.
QString DriverServicesAccountsSQL(const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("SELECT * FROM ACCOUNTS WHERE AccountID in (Select AccountID From "
                          "Invoices WHERE DriverID = ")
        + SqlText(driver) + QStringLiteral(" AND Date BETWEEN ") + RangeText(fromNumber, toNumber)
        + QStringLiteral(")");
}

// AccountID is in both tables, so the columns carry their table's name.
QString DriverServicesLocalSQL(const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("SELECT Invoices.*, Accounts.* FROM Invoices, Accounts WHERE "
                          "Invoices.AccountID = Accounts.AccountID AND Accounts.AccountID <> "
                          "'~FARMOUT~' AND Invoices.DriverID = ")
        + SqlText(driver) + QStringLiteral(" AND Invoices.Date BETWEEN ")
        + RangeText(fromNumber, toNumber)
        + QStringLiteral(" ORDER BY Invoices.Date, Invoices.PickupTime");
}

void PrepareDriverServicesReport(report::Report& rpt, const DriverServicesReportValues& values,
    const QString& invoiceFile, const QString& translationFile)
{
    report::ReportTemplate& def = rpt.definition();
    for (report::DataTable& table : def.tables)
        table.location = table.name == QLatin1String("Reports") ? translationFile : invoiceFile;
    if (!def.sections.isEmpty())
        for (report::ReportObject& object : def.sections.first().objects) {
            if (object.name == u"CustomLogo") {
                object.width = kLogoTwips;
                object.height = kLogoTwips;
                // Without a logo the object keeps the picture the template names.
                if (!values.logo.isEmpty())
                    object.pictureFile = values.logo;
            } else if (values.logo.isEmpty()
                && (object.name == u"TavelleQuorvikCompany1" || object.name == u"CompanyAddress1"
                    || object.name == u"CompanyCityProvZipCountry1"
                    || object.name == u"CompanyTelephone1" || object.name == u"CompanyEmail1")) {
                object.left = 0;
            }
        }
    const QString showAccount = values.showAccountId ? QStringLiteral("1") : QStringLiteral("0");
    // The order is the contract with the template: the first value becomes parameter 1,
    // showAccount parameter 16. Val and CStr reduce the tax text to a plain number, so an empty
    // one is sent as 0.
    const QString parameters[] = { QStringLiteral("0"), QStringLiteral("0"), values.dateFrom,
        values.dateTo, vb::CStr(vb::Val(values.taxPercent)), values.driverCompany,
        values.companyAddress, values.companyCity, values.companyPhone, values.companyEmail,
        values.driverAddress, values.driverCity, values.driverPhone, values.driverEmail,
        values.companyName, showAccount };
    int position = 0;
    for (const QString& value : parameters)
        rpt.setParameter(++position, value);
    // The engine has no formulas: the choice shows one of the two detail sections.
    for (report::Section& section : def.sections) {
        // Exactly one of the two shows; sections of other names keep the template's setting.
        if (section.name == u"DetailName")
            section.suppressed = values.showAccountId;
        else if (section.name == u"DetailAccount")
            section.suppressed = !values.showAccountId;
    }
}
