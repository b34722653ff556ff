#pragma once
// The service's router and its own pages: the signed statement page (SIN, SEL, EXE, OPT)
// and the company-id pages; every other page it hands to its module. Plain functions over a
// request target and the store, so the HTTP layer, the admin command, the tests and the
// benchmark share them.
#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <string>
#include <string_view>

ServiceReply HandleServiceRequest(
    const ServiceConfig& config, CompanyStore& store, std::string_view target);

// A number as Jet writes it: integral without ".0", else up to 15 significant digits.
void AppendNumber(std::string& out, double value);

// The SEL reply of one statement on an open connection.
std::string RunSelect(const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql,
    bool* failed = nullptr);
// The EXE reply: "OK||<rows changed>" or "ERROR||<message>".
std::string RunExecute(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql);
// The SIN reply: the first row's values joined by "||"; empty on no row or failure.
std::string RunSingle(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql);
