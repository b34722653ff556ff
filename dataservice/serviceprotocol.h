#pragma once
// The service's pages: the signed statement page (SIN, SEL, EXE, OPT) and the
// company-id pages. Plain functions over a request target and the store, so the
// HTTP layer, the admin command, the tests and the benchmark share them.
#include "companystore.h"
#include "serviceconfig.h"

#include <string>
#include <string_view>

struct ServiceReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=windows-1252";
    // For the request log; never holds the signature or the statement.
    std::string page;
    std::string id;
    std::string action;
    std::string outcome = "ok";
};

ServiceReply HandleServiceRequest(
    const ServiceConfig& config, CompanyStore& store, std::string_view target);

// The request signature of the statement page: md5 is the digest of SignaturePrefix, the
// id and SignatureSuffix.
bool RequestSignatureOk(const ServiceConfig& config, std::string_view id, std::string_view md5);

// Percent escapes only; "+" stays "+", a "%" without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);
// Windows-1252 bytes to UTF-8 and back (a character outside the code page becomes "?").
std::string AnsiToUtf8(std::string_view bytes);
std::string Utf8ToAnsi(std::string_view utf8);

// A value as the reply carries it: Windows-1252, with TAB, CR and "|" as &#9;, &#13;
// and &#124; (and "<", ">" as &lt;, &gt; when brackets is set).
void AppendReplyText(std::string& out, std::string_view utf8, bool brackets);
// Page names and languages compare without regard to case, as the web server does.
bool SameNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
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
