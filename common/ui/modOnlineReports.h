#pragma once
// The report pages of the maker's web server, opened signed in a browser control.
#include <QString>

// The signed address last sent to a browser window.
extern QString gstrBrowserURL;

class BrowserControl;

// ServiceBase() + "/Kp/t4v3113qu0rv1k0n11n3/": every report address starts with it.
QString OnlineReportBase();
// address + "&id=" + the company id + "&md5=" + its request signature.
QString SignedReportAddress(const QString& address, const QString& companyId);
// Signs address for gstrCompanyID, keeps it in gstrBrowserURL and navigates browser to it.
void NavigateToOnlineReport(const QString& address, BrowserControl* browser);

// The addresses after the base. axn is MONTH, CUST, DRV, VEH, MAINTHIST, VEHEXP or VENDINFO.
QString RevenueReportPage(const QString& axn, const QString& language);
QString SnapshotReportPage(const QString& year, const QString& language);
// Dates as date numbers (YYYYMMDD).
QString SimpleRevenueReportPage(qint32 from, qint32 to, const QString& language);
// The revenue by driver of the days from to to (date numbers), a month or a year.
QString DriverRevenueReportPage(qint32 from, qint32 to, const QString& language);
