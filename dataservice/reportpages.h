#pragma once
// The online report pages: plain HTML tables computed from a company database, signed
// like every request.
#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <string>
#include <string_view>

// True for the paths of RPT_Revenue.asp and RPT_Snapshot.asp.
bool IsReportPage(std::string_view path);
// query: the raw text after "?".
ServiceReply ReportPage(const ServiceConfig& config, CompanyStore& store, std::string_view path,
    std::string_view query);

// The statements of the simple revenue (?1, ?2: the first and last date numbers) and of the
// snapshot (?1: the year), SQLite's own.
const std::string& SimpleRevenueStatement();
const std::string& SnapshotStatement();

// Text with &, <, >, " and ' as entities.
std::string HtmlEscape(std::string_view text);
