#pragma once
// The companies' keys of the drivers' answer links, and the short links of text messages.
// Both live in LinkKeys.sqlite of the data folder (0600), a file no request statement can
// reach. A company's key is made by the service at the company's first signing request and
// never leaves it: every station of the company has its links signed here, so any
// station's links are honoured and no station holds a key.
#include "serviceconfig.h"
#include "sqlitedb.h"

#include <optional>
#include <string>
#include <string_view>

// The values a link answers with (responselinks.h), as UTF-8.
struct LinkValues {
    std::string company;
    long long reservation = 0;
    std::string dispatcherEmail;
    std::string driver;
    std::string action;
    std::string status;
    std::string dispatchMark;
};

// LinkKeys.sqlite, opened at the first use and once for what one request does with it (a
// signing request of many short links keeps each of them in the same file).
class LinkKeys {
public:
    explicit LinkKeys(const ServiceConfig& config) : m_config(config) { }

    // The company's key, 64 hex digits; made first when make is true and the company has
    // none. Empty when it has none or the file cannot be read.
    std::string companyKey(const std::string& id, bool make);
    // A new token of 12 letters and digits standing for the values; empty when it could
    // not be kept. Tokens older than kShortLinkDays are given up as new ones are made.
    static constexpr int kShortLinkDays = 60;
    std::string keepShortLink(const LinkValues& values);
    // The values of a token; none for an unknown or malformed one.
    std::optional<LinkValues> findShortLink(std::string_view token);

private:
    bool opened(); // opens the file at the first call
    std::string readKey(const std::string& id);

    const ServiceConfig& m_config;
    SqliteDb m_db;
    bool m_tried = false;
    bool m_open = false;
};
