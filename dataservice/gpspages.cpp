/*
 * Answers two addresses from one entry point. GpsPage compares the path and passes the raw query
 * to DeviceList or Map, and both split it with Pairs and read single names with Value. DeviceList
 * checks the id before it reads the company's file and returns the file's text as the body; Map
 * builds its table from the query alone. The functions here keep nothing between calls.
 */
#include "gpspages.h"

#include "reportpages.h"
#include "updatepages.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

constexpr std::string_view kDeviceListPage = "/Kp/gps/retrieve_gps_device_keys.asp";
constexpr std::string_view kMapPage = "/Kp/gps/";
// Far more than a company's devices; a longer file is not a device list.
constexpr std::uintmax_t kMaxListBytes = 1024 * 1024;

// Decoded pairs; "+" is a blank, the first of a name counts.
std::map<std::string, std::string> Pairs(std::string_view query)
{
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        std::string pair(query.substr(0, amp));
        // The plus signs go before the percent decoding, so an escaped one stays a plus: "1+2%2B"
        // gives "1 2+".
        std::replace(pair.begin(), pair.end(), '+', ' ');
        // Splitting also comes before decoding, so an escaped "&" or "=" stays inside its name or
        // value. A pair without "=" gets an empty value.
        const auto eq = pair.find('=');
        const std::string_view text(pair);
        values.emplace(PercentDecode(text.substr(0, eq)),
            eq == std::string::npos ? std::string() : PercentDecode(text.substr(eq + 1)));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

// A missing name and an empty value both come back as an empty string.
std::string Value(const std::map<std::string, std::string>& pairs, const std::string& name)
{
    const auto it = pairs.find(name);
    return it == pairs.end() ? std::string() : it->second;
}

ServiceReply DeviceList(const ServiceConfig& config, CompanyStore& store, std::string_view query)
{
    ServiceReply reply;
    reply.page = "gps device keys";
    const std::string id = Value(Pairs(query), "i");
    // The id becomes part of a file name below, so its form is tested first. An id of bad form is
    // reported as "(invalid)" and not repeated.
    if (!ValidCompanyId(id) || id == kTranslationId || !store.exists(id)) {
        reply.id = ValidCompanyId(id) ? id : "(invalid)";
        reply.status = 404;
        reply.outcome = "unknown company";
        return reply;
    }
    reply.id = id;
    std::string list;
    const ServedFile read = ReadServedFile(
        std::filesystem::path(config.dataDir) / "GpsDevices", id + ".txt", kMaxListBytes, list);
    // A refused file is a 404; the other failures leave the status alone and send an empty body.
    if (read == ServedFile::Refused) {
        reply.status = 404;
        reply.outcome = "not served";
    } else if (read != ServedFile::Read) {
        reply.outcome = "no devices";
    } else {
        reply.body = std::move(list);
    }
    return reply;
}

ServiceReply Map(std::string_view query)
{
    ServiceReply reply;
    reply.page = "gps map";
    const auto pairs = Pairs(query);
    long count = 0;
    try {
        // A missing, non-numeric or overflowing NoC makes stol throw and counts as no devices.
        count = std::stol(Value(pairs, "NoC"));
    } catch (...) {
        count = 0;
    }
    // Every device takes its three pairs, so a larger count names devices that are not
    // there (and would make a reply far larger than its request).
    count = std::clamp(count, 0L, static_cast<long>(pairs.size() / 3));
    std::string rows;
    // With q1a to q2c and NoC=9 there are seven pairs, so the loop ends after two rows. A missing
    // pair leaves its cell blank.
    for (long n = 1; n <= count; ++n) {
        const std::string q = "q" + std::to_string(n);
        rows += "<tr><td>" + HtmlEscape(Value(pairs, q + "c")) + "</td><td>"
            + HtmlEscape(Value(pairs, q + "a")) + "</td><td>" + HtmlEscape(Value(pairs, q + "b"))
            + "</td></tr>";
    }
    reply.outcome = "devices " + std::to_string(count);
    // The names come percent-escaped in UTF-8; the header says so, as the page does.
    reply.contentType = kUtf8Page;
    reply.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Driver positions"
                 "</title></head><body><h2>Driver positions</h2><table><tr><th>Driver</th>"
                 "<th>Latitude</th><th>Longitude</th></tr>"
        + rows + "</table><p>" + std::to_string(count) + " devices</p></body></html>\n";
    return reply;
}

} // namespace

bool IsGpsPage(std::string_view path)
{
    return SameNoCase(path, kDeviceListPage) || SameNoCase(path, kMapPage);
}

ServiceReply GpsPage(
    const ServiceConfig& config, CompanyStore& store, std::string_view path, std::string_view query)
{
    if (SameNoCase(path, kDeviceListPage))
        return DeviceList(config, store, query);
    // Whatever is not the device list gets the map, so a caller tests the path with IsGpsPage
    // first.
    return Map(query);
}
