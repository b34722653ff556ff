#pragma once
// The request of the simple revenue report: the range as date numbers, an empty or
// undated end left open.
#include <QString>

// The page after the online report base for two date boxes in the application format.
QString SimpleRevenueRequest(
    const QString& fromText, const QString& toText, const QString& language);
