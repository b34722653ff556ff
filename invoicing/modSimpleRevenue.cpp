/*
 * Builds the simple revenue report's request, with 19000101 or 99991231 in place of a date that
 * reads as 0.
 */
#include "modSimpleRevenue.h"

#include "modDateFunctions.h"
#include "modOnlineReports.h"

QString SimpleRevenueRequest(
    const QString& fromText, const QString& toText, const QString& language)
{
    const int from = DateTextToNumber(fromText);
    const int to = DateTextToNumber(toText);
    return SimpleRevenueReportPage(from == 0 ? 19000101 : from, to == 0 ? 99991231 : to,
        language);
}
