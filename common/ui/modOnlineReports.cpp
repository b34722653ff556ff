/*
 * Builds report page addresses and opens them in a browser control. A page function supplies the
 * part after OnlineReportBase(), and NavigateToOnlineReport signs the joined address for the
 * current company, stores it in gstrBrowserURL and hands it to the browser.
 */
#include "modOnlineReports.h"

#include "browsercontrol.h"
#include "globals.h"
#include "installation.h"
#include "modMD5.h"

#include <QUrl>

QString gstrBrowserURL;

QString OnlineReportBase()
{
    return installation::ServiceBase() + QStringLiteral("/Kp/t4v3113qu0rv1k0n11n3/");
}

// The parts are appended with "&", so address must already contain a "?" and its first parameter,
// as the page functions below provide.
QString SignedReportAddress(const QString& address, const QString& companyId)
{
    return address + QStringLiteral("&id=") + companyId + QStringLiteral("&md5=")
        + RequestSignature(companyId);
}

void NavigateToOnlineReport(const QString& address, BrowserControl* browser)
{
    gstrBrowserURL = SignedReportAddress(address, gstrCompanyID);
    // Without a browser the signed address is still left in gstrBrowserURL.
    if (browser)
        browser->navigateReport(gstrBrowserURL);
}

QString RevenueReportPage(const QString& axn, const QString& language)
{
    return QStringLiteral("RPT_Revenue.asp?axn=") + axn + QStringLiteral("&LNG=") + language;
}

QString SnapshotReportPage(const QString& year, const QString& language)
{
    // The year is free text, so it is percent-encoded: "2024/25" becomes "2024%2F25".
    return QStringLiteral("RPT_Snapshot.asp?year=")
        + QString::fromLatin1(QUrl::toPercentEncoding(year)) + QStringLiteral("&LNG=") + language;
}

// From 20240101 to 20240131 gives "axn=SIMPREV&dFrom=20240101&dTo=20240131" before the language.
QString SimpleRevenueReportPage(qint32 from, qint32 to, const QString& language)
{
    return QStringLiteral("RPT_Revenue.asp?axn=SIMPREV&dFrom=") + QString::number(from)
        + QStringLiteral("&dTo=") + QString::number(to) + QStringLiteral("&LNG=") + language;
}

QString DriverRevenueReportPage(qint32 from, qint32 to, const QString& language)
{
    return QStringLiteral("RPT_Revenue.asp?axn=DRV&dFrom=") + QString::number(from)
        + QStringLiteral("&dTo=") + QString::number(to) + QStringLiteral("&LNG=") + language;
}
