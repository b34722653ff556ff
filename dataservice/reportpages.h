#pragma once
// The online report pages: plain HTML tables computed from a company database, signed
// like every request.
#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <string_view>

// True for the paths of RPT_Revenue.asp and RPT_Snapshot.asp.
bool IsReportPage(std::string_view path);
// query: the raw text after "?".
ServiceReply ReportPage(const ServiceConfig& config, CompanyStore& store, std::string_view path,
    std::string_view query);

// Text with &, <, >, " and ' as entities.
std::string HtmlEscape(std::string_view text);
