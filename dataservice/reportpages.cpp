#include "reportpages.h"

#include "modMD5.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr std::string_view kRevenuePage = "/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp";
constexpr std::string_view kSnapshotPage = "/Kp/t4v3113qu0rv1k0n11n3/RPT_Snapshot.asp";

std::map<std::string, std::string> ParseQuery(std::string_view query)
{
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        std::string name = PercentDecode(pair.substr(0, eq));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!values.count(name))
            values[name]
                = eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

using Row = std::vector<std::string>;

struct Table {
    std::vector<std::string> headings; // English labels
    std::vector<Row> rows;
    std::vector<bool> money;
    std::string period; // after the title, of a report asked for a period: "07/2026", "2026"
};

// A date number YYYYMMDD as the report's period bounds are given.
bool DateNumberText(const std::string& text)
{
    return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The period of two date numbers as the office reads it: a whole month "07/2026", a whole year
// "2026", else "07/01/2026 to 07/15/2026".
std::string PeriodText(const std::string& from, const std::string& to)
{
    const auto part = [](const std::string& d, int at, int n) { return d.substr(at, n); };
    const int year = std::stoi(part(to, 0, 4));
    const int month = std::stoi(part(to, 4, 2));
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month >= 1 && month <= 12 ? days[month - 1] + (month == 2 && leap) : 0;
    if (part(from, 0, 6) == part(to, 0, 6) && part(from, 6, 2) == "01"
        && std::stoi(part(to, 6, 2)) == last)
        return part(to, 4, 2) + "/" + part(to, 0, 4);
    if (part(from, 0, 4) == part(to, 0, 4) && part(from, 4, 4) == "0101" && part(to, 4, 4) == "1231")
        return part(to, 0, 4);
    const auto day = [&](const std::string& d) {
        return part(d, 4, 2) + "/" + part(d, 6, 2) + "/" + part(d, 0, 4);
    };
    return day(from) + " to " + day(to);
}

// One bound statement; its rows as text. Parameters are always bound, never spliced in.
bool Select(ServiceConnection& conn, const ServiceConfig& config, const char* sql,
    const std::vector<std::string>& params, std::vector<Row>& out)
{
    BeginStatement(conn, config.statementDeadlineMs);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn.db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while (
        (rc = sqlite3_step(stmt)) == SQLITE_ROW && static_cast<int>(out.size()) < config.rowLimit) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = sqlite3_column_text(stmt, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The report labels of the language from the shared translation rows; English otherwise.
struct Labels {
    std::map<std::string, std::string> translated;
    std::string operator()(const std::string& english) const
    {
        const auto found = translated.find(english);
        return found == translated.end() || found->second.empty() ? english : found->second;
    }
};

Labels LoadLabels(CompanyStore& store, const ServiceConfig& config, const std::string& language)
{
    Labels labels;
    if (language.empty() || SameNoCase(language, "English"))
        return labels;
    auto lease = store.acquire(kTranslationId);
    if (!lease)
        return labels;
    std::vector<Row> rows;
    if (Select(*lease, config,
            "SELECT EnglishText, TranslatedText FROM Translations WHERE Language = ?1 "
            "AND FormName = 'OnlineReports'",
            { language }, rows))
        for (const Row& r : rows)
            labels.translated[r[0]] = r[1];
    return labels;
}

std::string Money(const std::string& value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::strtod(value.c_str(), nullptr));
    return buffer;
}

std::string Page(const std::string& title, const Table& table, const Labels& labels)
{
    const std::string heading
        = HtmlEscape(labels(title) + (table.period.empty() ? "" : ", " + table.period));
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + heading
        + "</title></head><body>\n<h1>" + heading + "</h1>\n<table border=\"1\">\n<tr>";
    for (const auto& h : table.headings)
        html += "<th>" + HtmlEscape(labels(h)) + "</th>";
    html += "</tr>\n";
    for (const Row& row : table.rows) {
        html += "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool money = c < table.money.size() && table.money[c];
            html += money ? "<td align=\"right\">" + HtmlEscape(Money(row[c])) + "</td>"
                          : "<td>" + HtmlEscape(row[c]) + "</td>";
        }
        html += "</tr>\n";
    }
    if (table.rows.empty())
        html += "<tr><td colspan=\"" + std::to_string(table.headings.size()) + "\">"
            + HtmlEscape(labels("No data")) + "</td></tr>\n";
    return html + "</table>\n</body></html>\n";
}

std::string Refusal(const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report not available"
           "</title></head><body><p>"
        + HtmlEscape(text) + "</p></body></html>\n";
}

// A service record's vehicle as the office names it: its code, the stored id only where the
// vehicle has none (or is gone).
constexpr const char* kVehicleCode
    = "COALESCE(NULLIF(TRIM((SELECT M.Description FROM VehicleMaster M WHERE M.Vehicle = "
      "H.VehicleID LIMIT 1)), ''), H.VehicleID)";

// The revenue of trips grouped by one key; the last three calendar years by trip date.
constexpr const char* kSinceThreeYears
    = "Date >= (CAST(strftime('%Y', 'now') AS INTEGER) - 2) * 10000 + 101";

bool RevenueTable(ServiceConnection& conn, const ServiceConfig& config, const std::string& axn,
    const std::map<std::string, std::string>& q, std::string& title, Table& t)
{
    std::string sql;
    std::vector<std::string> params;
    if (axn == "MONTH") {
        title = "Revenue by Month";
        t.headings = { "Year", "Month", "Trips", "Revenue" };
        t.money = { false, false, false, true };
        sql = std::string("SELECT Date / 10000, printf('%02d', Date / 100 % 100), COUNT(*), "
                          "TOTAL(TotalAmount) FROM Invoices WHERE ")
            + kSinceThreeYears + " GROUP BY Date / 100 ORDER BY Date / 100";
    } else if (axn == "CUST") {
        title = "Revenue by Customer";
        t.headings = { "Account", "Customer", "Trips", "Revenue" };
        t.money = { false, false, false, true };
        sql = std::string(
                  "SELECT i.AccountID, COALESCE(TRIM(a.FirstName || ' ' || a.LastName), ''), "
                  "COUNT(*), TOTAL(i.TotalAmount) FROM Invoices i LEFT JOIN Accounts a "
                  "ON a.AccountID = i.AccountID WHERE i.")
            + kSinceThreeYears + " GROUP BY i.AccountID ORDER BY TOTAL(i.TotalAmount) DESC";
    } else if (axn == "DRV") {
        title = "Revenue by Driver";
        t.headings = { "Driver", "Name", "Trips", "Revenue", "Commission" };
        t.money = { false, false, false, true, true };
        // A period asked for (a month, a year: its first and last date numbers), else the last
        // three calendar years.
        std::string period = std::string("i.") + kSinceThreeYears;
        if (q.count("dfrom") || q.count("dto")) {
            const std::string from = q.count("dfrom") ? q.at("dfrom") : std::string();
            const std::string to = q.count("dto") ? q.at("dto") : std::string();
            params = { from, to };
            period = "i.Date BETWEEN CAST(?1 AS INTEGER) AND CAST(?2 AS INTEGER)";
            t.period = PeriodText(from, to);
        }
        // Trips name their driver "First Last"; a driver on file shows the VendorID.
        sql = std::string("SELECT COALESCE((SELECT MIN(v.VendorID) FROM VendorMaster v "
                          "WHERE v.FirstName || ' ' || v.LastName = i.DriverID), ''), "
                          "i.DriverID, COUNT(*), TOTAL(i.TotalAmount), TOTAL(i.DriverCommission) "
                          "FROM Invoices i WHERE ")
            + period + " GROUP BY i.DriverID ORDER BY TOTAL(i.TotalAmount) DESC";
    } else if (axn == "VEH") {
        title = "Revenue by Vehicle";
        t.headings = { "Vehicle", "Description", "Trips", "Revenue" };
        t.money = { false, false, false, true };
        sql = std::string("SELECT i.VehicleID, COALESCE(m.Description, ''), COUNT(*), "
                          "TOTAL(i.TotalAmount) FROM Invoices i LEFT JOIN VehicleMaster m "
                          "ON m.Vehicle = i.VehicleID WHERE i.")
            + kSinceThreeYears + " GROUP BY i.VehicleID ORDER BY TOTAL(i.TotalAmount) DESC";
    } else if (axn == "MAINTHIST") {
        title = "Vehicle Maintenance History";
        t.headings = { "Vehicle", "Service Date", "Service Type", "Details", "Status", "Amount" };
        t.money = { false, false, false, false, false, true };
        // Dates are stored as day serials counted from 30 December 1899.
        sql = std::string("SELECT ") + kVehicleCode
            + ", strftime('%m/%d/%Y', julianday('1899-12-30') + ServiceDate), "
              "ServiceType, Details, Status, GrossAmount FROM VehicleServiceHistory H "
              "ORDER BY VehicleID, ServiceDate";
    } else if (axn == "VEHEXP") {
        title = "Vehicle Expenses";
        t.headings = { "Vehicle", "Services", "Expenses" };
        t.money = { false, false, true };
        sql = std::string("SELECT ") + kVehicleCode
            + ", COUNT(*), TOTAL(GrossAmount) FROM VehicleServiceHistory H "
              "GROUP BY VehicleID ORDER BY VehicleID";
    } else if (axn == "VENDINFO") {
        title = "Vendor Information";
        t.headings = { "Vendor", "Company", "Name", "Telephone", "Email", "Active" };
        sql = "SELECT VendorID, Company, TRIM(FirstName || ' ' || LastName), Telephone, Email, "
              "ActiveYN FROM VendorMaster ORDER BY VendorID";
    } else if (axn == "SIMPREV") {
        title = "Simple Revenue";
        // Every charge in one column, so that the columns add up to the total, which is what
        // the trips' invoices bill; outstanding is that less what was paid.
        t.headings = { "Trips", "Amount", "Tolls", "Other Charges", "Gratuity", "Taxes", "Total",
            "Outstanding" };
        t.money = { false, true, true, true, true, true, true, true };
        const auto from = q.find("dfrom");
        const auto to = q.find("dto");
        params = { from == q.end() || from->second.empty() ? "19000101" : from->second,
            to == q.end() || to->second.empty() ? "99991231" : to->second };
        sql = SimpleRevenueStatement();
    } else {
        return false;
    }
    return Select(conn, config, sql.c_str(), params, t.rows);
}

bool SnapshotTable(ServiceConnection& conn, const ServiceConfig& config, const std::string& year,
    std::string& title, Table& t)
{
    title = "Financial Snapshot";
    // Revenue is before tax, as the revenue pages give it; what was invoiced, tax included, is
    // what the receipts pay.
    t.headings = { "Year", "Month", "Revenue", "Taxes", "Invoiced", "Receipts", "Payables" };
    t.money = { false, false, true, true, true, true, true };
    // Receipts count while they stand: a void marks its receipt 'VOIDED' ('Y' on older rows);
    // a card sale not yet answered by the processor is no receipt. Payables count the lines
    // of a payment that exists and stands: a voided cheque pays nothing.
    const char* sql = SnapshotStatement().c_str();
    return Select(conn, config, sql, { year }, t.rows);
}

} // namespace

namespace {

// A trip's charges one by one, a charge never entered counting as none; together the gross
// that its invoice bills (trips/tripcolumns.h).
std::string TripCharge(const char* column)
{
    return std::string("COALESCE(I.") + column + ", 0)";
}

std::string TripOtherCharges()
{
    return TripCharge("Stop") + " + " + TripCharge("Waiting") + " + " + TripCharge("PhoneUse")
        + " + " + TripCharge("MiscAmount") + " + " + TripCharge("OtherAmount1");
}

std::string TripGrossCharges()
{
    return TripCharge("Amount") + " + " + TripCharge("Toll") + " + " + TripOtherCharges() + " + "
        + TripCharge("Gratuity") + " + " + TripCharge("TaxAmount");
}

} // namespace

const std::string& SimpleRevenueStatement()
{
    static const std::string sql = "SELECT COUNT(*), TOTAL(" + TripCharge("Amount") + "), TOTAL("
        + TripCharge("Toll") + "), TOTAL(" + TripOtherCharges() + "), TOTAL("
        + TripCharge("Gratuity") + "), TOTAL(" + TripCharge("TaxAmount") + "), TOTAL("
        + TripGrossCharges() + "), TOTAL(" + TripGrossCharges() + ") - TOTAL("
        + TripCharge("AmtPaid")
        + ") FROM Invoices I WHERE I.Date BETWEEN CAST(?1 AS INTEGER) AND CAST(?2 AS INTEGER)";
    return sql;
}

const std::string& SnapshotStatement()
{
    // Each month as ranges of the stored dates (yyyymmdd trips, day-serial receipts and
    // ledger lines), so that each is read through its date index, never a pass over all.
    // Revenue is before tax, as the revenue pages give it; invoiced is the gross of the
    // month's trips on an invoice, tax included, what the receipts pay.
    static const std::string sql
        = "WITH m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12), "
          "r(n, lo, hi, dayFrom, dayTo) AS (SELECT n, CAST(?1 AS INTEGER) * 10000 + n * 100, "
          "CAST(?1 AS INTEGER) * 10000 + n * 100 + 99, "
          "julianday(printf('%04d-%02d-01', CAST(?1 AS INTEGER), n)) - julianday('1899-12-30'), "
          "julianday(printf('%04d-%02d-01', CAST(?1 AS INTEGER), n), '+1 month') - "
          "julianday('1899-12-30') FROM m) "
          "SELECT ?1, printf('%02d', r.n), (SELECT TOTAL("
        + TripGrossCharges() + ") - TOTAL(" + TripCharge("TaxAmount")
        + ") FROM Invoices I WHERE I.Date BETWEEN r.lo AND r.hi), (SELECT TOTAL("
        + TripCharge("TaxAmount")
        + ") FROM Invoices I WHERE I.Date BETWEEN r.lo AND r.hi), (SELECT TOTAL("
        + TripGrossCharges()
        + ") FROM Invoices I WHERE I.Date BETWEEN r.lo AND r.hi AND I.InvoiceNum > 0), "
          "(SELECT TOTAL(Amount) FROM ARReceipts WHERE ReceiptDate >= r.dayFrom AND ReceiptDate "
          "< r.dayTo AND COALESCE(TRIM(Voided), '') NOT IN ('Y', 'VOIDED') AND "
          "COALESCE(PendingBooking, '') NOT LIKE 'SALE:%'), "
          "(SELECT TOTAL(GrossAmt) FROM APLedger L WHERE L.DateCreated >= r.dayFrom AND "
          "L.DateCreated < r.dayTo AND EXISTS (SELECT 1 FROM PaymentsHeader P WHERE "
          "P.PaymentID = L.PaymentID AND COALESCE(P.PaymentStatus, '') <> 'Voided')) "
          "FROM r ORDER BY r.n";
    return sql;
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool IsReportPage(std::string_view path)
{
    return SameNoCase(path, kRevenuePage) || SameNoCase(path, kSnapshotPage);
}

ServiceReply ReportPage(
    const ServiceConfig& config, CompanyStore& store, std::string_view path, std::string_view query)
{
    ServiceReply reply;
    // UTF-8, as the page says: the names and labels are shown in any script as stored.
    reply.contentType = kUtf8Page;
    const bool snapshot = SameNoCase(path, kSnapshotPage);
    reply.page = snapshot ? "snapshot report" : "revenue report";
    const auto q = ParseQuery(query);
    const auto value = [&q](const char* name) {
        const auto found = q.find(name);
        return found == q.end() ? std::string() : found->second;
    };
    const std::string id = value("id");
    reply.id = ValidCompanyId(id) ? id : "(invalid)";
    const std::string signed_ = config.signaturePrefix + id + config.signatureSuffix;
    const QString expected
        = Md5HexOfBytes(QByteArrayView(signed_.data(), static_cast<qsizetype>(signed_.size())));
    if (expected.toStdString() != value("md5")) {
        reply.status = 403;
        reply.outcome = "invalid signature";
        reply.body = Refusal("The report request is not signed correctly.");
        return reply;
    }
    auto lease = id == kTranslationId ? CompanyStore::Lease() : store.acquire(id);
    if (!lease) {
        reply.status = 404;
        reply.outcome = "unknown company";
        reply.body = Refusal("No company database has this id.");
        return reply;
    }
    const Labels labels = LoadLabels(store, config, value("lng"));
    std::string axn = value("axn");
    for (char& c : axn)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string title;
    Table table;
    const std::string year = value("year");
    const bool yearOk = !year.empty() && year.size() <= 4
        && year.find_first_not_of("0123456789") == std::string::npos;
    bool ok;
    if (snapshot && !yearOk) {
        reply.status = 400;
        reply.outcome = "bad year";
        reply.body = Refusal("Please give the snapshot year as a number.");
        return reply;
    }
    // A period is its first and last days as date numbers, both or neither.
    const bool period = !snapshot && (q.count("dfrom") || q.count("dto"));
    if (period && axn == "DRV" && (!DateNumberText(value("dfrom")) || !DateNumberText(value("dto")))) {
        reply.status = 400;
        reply.outcome = "bad period";
        reply.body = Refusal("Please give the report's first and last days as date numbers.");
        return reply;
    }
    ok = snapshot ? SnapshotTable(*lease, config, year, title, table)
                  : RevenueTable(*lease, config, axn, q, title, table);
    if (!ok) {
        reply.status = snapshot || !title.empty() ? 500 : 400;
        reply.outcome = title.empty() ? "unknown report" : "failed";
        reply.body = Refusal(
            title.empty() ? "This report does not exist." : "The report could not be computed.");
        return reply;
    }
    reply.action = snapshot ? "snapshot" : axn;
    reply.body = Page(title, table, labels);
    return reply;
}
