/*
 * Recognises two fixed page paths, ignoring case, and answers each with its own HTML file from the
 * data folder, or with a built-in notice when that file cannot be read.
 */
#include "promotionpages.h"

#include "updatepages.h"

#include <filesystem>

namespace {

constexpr std::string_view kFirstPage = "/Kp/Promotions/Promotions.asp";
constexpr std::string_view kSecondPage = "/Kp/Promotions/Promotions2.asp";
// Far more than a page of promotions.
constexpr std::uintmax_t kMaxPageBytes = 16 * 1024 * 1024;

} // namespace

bool IsPromotionPage(std::string_view path)
{
    return SameNoCase(path, kFirstPage) || SameNoCase(path, kSecondPage);
}

ServiceReply PromotionPage(const ServiceConfig& config, std::string_view path)
{
    ServiceReply reply;
    reply.page = "promotions";
    // The request path only chooses between two fixed names and never becomes part of a file path;
    // anything but the first page gets the second, so callers test IsPromotionPage first.
    const char* file = SameNoCase(path, kFirstPage) ? "Promotions.html" : "Promotions2.html";
    const ServedFile read = ReadServedFile(
        std::filesystem::path(config.dataDir) / "Promotions", file, kMaxPageBytes, reply.body);
    if (read == ServedFile::Refused) {
        reply.status = 404;
        reply.outcome = "not served";
    } else if (read != ServedFile::Read) {
        reply.body = "<html><head><title>Promotions</title></head><body>"
                     "<p>There are no promotions at present.</p></body></html>";
    }
    return reply;
}
