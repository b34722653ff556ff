// The office's daily paths on years of history: companies of 10k, 100k and 1M trips (a
// hundred a day, 2,000 accounts, as many reservations), each path timed through the real
// dataservice over HTTP (the benchmark's time), beside SQLite's own time for the same
// statement on a connection of the service's kind in this process (counter sqlite_ms).
//
// The history: every trip before July 2026 invoiced (one invoice per account and month)
// and still open; July's not yet invoiced. The invoice run's account RUN0001 has the same
// 124 trips at every size (100 open ones in July), so its paths depend on the account alone.
// Needs the dataservice program beside bench/ (build/<dir>/bin) or in $TAVELLE_BIN_DIR.
#include "benchservice.h"
#include "benchstats.h"
#include "companyschema.h"
#include "companystore.h"
#include "frmAccounts.h"
#include "frmSystemMessages.h"
#include "historyfixture.h"
#include "jetsql.h"
#include "listlimit.h"
#include "modARAging.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modAvailabilityBoard.h"
#include "modBatchDocuments.h"
#include "modBatchInvoices.h"
#include "modInvoiceRender.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "programfolder.h"
#include "modDateFunctions.h"
#include "modARAgingTable.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modAccounts.h"
#include "modNextNum.h"
#include "vberror.h"
#include "creditlinebooks.h"
#include "globals.h"
#include "installation.h"
#include "modTQOnline.h"
#include "modReceivePaymentList.h"
#include "modReservationList.h"
#include "modRunSheets.h"
#include "modTripList.h"
#include "modTripListQuery.h"
#include "pagetable.h"
#include "queryresult.h"
#include "recordversion.h"
#include "reportpages.h"
#include "serviceprotocol.h"
#include "sqlitedb.h"
#include "tripcolumns.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchservice::Client;
using Clock = std::chrono::steady_clock;

const int kAccounts = 2000;
const int kPerDay = 100;
const QDate kToday(2026, 7, 31);
const QDate kMonthStart(2026, 7, 1);
const QString kRunAccount = QStringLiteral("RUN0001");
const int kRunTrips = 124;
const int kRunOpen = 100;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// This thread's processor time in ms: on a shared machine it moves far less than the clock.
double ThreadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string Escape(const QString& sql)
{
    return benchservice::Escape(sql.toLatin1().toStdString());
}

// The real service on a fresh folder, limits raised for the largest reply (the aging of a
// million trips).
benchservice::ServiceProcess& TheService()
{
    static benchservice::ServiceProcess service(
        "bench-history", "RowLimit=2000000\nMaxReplyBytes=1073741824\n");
    return service;
}

int DateNumber(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

using historyfixture::Exec;
using historyfixture::Insert;
using historyfixture::Two;

std::string AccountOf(int i)
{
    char text[12];
    std::snprintf(text, sizeof text, "ACC%04d", i % kAccounts);
    return text;
}

// The trips, accounts and reservations of a company of n trips, written in one transaction
// with prepared statements before the service first opens the file. The indexes are made
// again after the rows, which sorts once instead of inserting a million times into each.
void Fill(const std::string& path, int n)
{
    sqlite3* db = historyfixture::BeginBulkFill(path);
    Insert account(db,
        "INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, Email, InvoiceFormat, "
        "AutoSendInvoice, AccountCredit) VALUES (?1, ?2, 'Ann', 'Y', 'office@example.com', 0, 'N', "
        "0)");
    for (int a = 0; a < kAccounts; ++a)
        account.text(1, AccountOf(a)).text(2, "Lee " + std::to_string(a)).run();
    account.text(1, kRunAccount.toStdString()).text(2, "Runner").run();

    Insert trip(db,
        "INSERT INTO Invoices (Date, AccountID, PickupTime, DismissTime, Amount, Stop, Waiting, "
        "Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, OtherAmount1, TotalAmount, LocationFrom, "
        "LocationTo, Passenger, PaidYN, AmtPaid, AmtOutstanding, OrderNum, Region, VehicleID, "
        "DriverID, OrderStatus, UserDefinedAmount2, InvoiceNum) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0, "
        "0, 0, 10, 0, 5, 0, ?6, '1 Main Street', 'Airport', ?7, 'NIL', 0, ?6, ?8, '1 - Default', "
        "?9, ?10, ?11, ?12, ?13)");
    const QDate first = kToday.addDays(-(n / kPerDay) + 1);
    const auto addTrip = [&](const QDate& day, const std::string& accountId, int slot, int orderNum,
                             int invoiceNum) {
        const QDate invoiced = QDate(day.year(), day.month(), 1).addMonths(1);
        const double amount = 100 + orderNum % 50;
        trip.integer(1, DateNumber(day))
            .text(2, accountId)
            .text(3, Two(6 + slot * 16 / kPerDay) + ":" + Two(slot * 7 % 60))
            .text(4, Two(7 + slot * 16 / kPerDay) + ":" + Two(slot * 7 % 60))
            .number(5, amount)
            .number(6, amount + 15)
            .text(7, "Passenger " + std::to_string(orderNum % 5000))
            .integer(8, orderNum)
            .text(9, "V" + Two(orderNum % 40))
            .text(10, "D" + Two(orderNum % 50))
            .text(11, invoiceNum ? "Invoiced" : "")
            .integer(12, invoiceNum ? DateNumber(invoiced) : 0)
            .integer(13, invoiceNum)
            .run();
    };
    for (int i = 0; i < n; ++i) {
        const QDate day = first.addDays(i / kPerDay);
        const int invoice = day < kMonthStart
            ? 1000 + ((day.year() - 1990) * 12 + day.month()) * kAccounts + i % kAccounts
            : 0;
        addTrip(day, AccountOf(i), i % kPerDay, i + 1, invoice);
    }
    for (int k = 0; k < kRunTrips; ++k) {
        const bool open = k < kRunOpen;
        addTrip(open ? kMonthStart.addDays(k % 31) : QDate(2025, 7, 1).addDays((k - kRunOpen) * 14),
            kRunAccount.toStdString(), k % kPerDay, n + 1 + k, open ? 0 : 500 + k);
    }

    // Booked a month ahead: those of days gone by became the trips.
    Insert reservation(db,
        "INSERT INTO Reservations (ID, txtCompany, txtFirstName, txtLastName, txtPassenger1, "
        "cboVehicleType, txtPickupTime1, txtAddressFrom1, txtAddressTo1, EventDate, "
        "ConvertedToOrderYN, AccountID, RelatedOrderNum, DriverID, FinalDismiss, UserDefinedRef10, "
        "UserDefinedRef11, UserDefinedRef6) VALUES (?1, 'Acme', 'Ann', ?2, ?3, ?4, ?5, "
        "'1 Main Street', 'Airport', ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'Confirmed', 'N')");
    for (int i = 0; i < n; ++i) {
        const QDate day = first.addDays(30 + i / kPerDay);
        const bool done = day <= kToday;
        const int slot = i % kPerDay;
        reservation.integer(1, i + 1)
            .text(2, "Lee " + std::to_string(i % kAccounts))
            .text(3, "Passenger " + std::to_string(i % 5000))
            .text(4, "Class " + std::to_string(i % 8))
            .text(5, Two(6 + slot * 16 / kPerDay) + ":" + Two(i * 7 % 60))
            .integer(6, DaySerial(day))
            .text(7, done ? "Y" : "N")
            .text(8, AccountOf(i))
            .integer(9, done ? i + 1 : 0)
            .text(10, "D" + Two(i % 50))
            .text(11, Two(7 + slot * 16 / kPerDay) + ":" + Two(i * 7 % 60))
            .text(12, i % 97 == 0 ? "07/01/2026" : "")
            .run();
    }
    historyfixture::EndBulkFill(db);
}

struct Company {
    int trips = 0;
    std::string id;
    std::string base; // the statement page's target up to "&axn="
    std::string path;
};

Company& CompanyOf(int trips)
{
    static std::map<int, Company> companies;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Company& c = companies[trips];
    if (!c.id.empty())
        return c;
    Client client(TheService().port);
    c.trips = trips;
    c.id = std::string(client.get("/Kp/GtUnqCmpHsh.asp"));
    client.get(benchservice::NoticeTarget(c.id));
    c.path = TheService().dir + "/data/" + c.id + ".db";
    const auto started = Clock::now();
    // Size 0: the five years' office.
    if (trips == 0) {
        const historyfixture::Counts n = historyfixture::FillOrCopy(c.path);
        c.trips = static_cast<int>(n.trips);
        std::fprintf(stderr,
            "five years: %ld trips, %ld invoices, %ld receipts, %ld reservations, %ld accounts, "
            "%ld trips of the corporate account, in %.1f s\n",
            n.trips, n.invoices, n.receipts, n.reservations, n.accounts, n.corporateTrips,
            Ms(Clock::now() - started) / 1000);
    } else {
        Fill(c.path, trips);
        std::fprintf(stderr, "filled %d trips in %.1f s\n", trips, Ms(Clock::now() - started) / 1000);
    }
    c.base = benchservice::StatementBase(c.id);
    return c;
}

struct Request {
    const char* action; // SEL or EXE
    QString sql;
};

std::string TargetOf(const Company& c, const Request& r)
{
    return c.base + "&axn=" + r.action + "&q=" + Escape(r.sql);
}

// SQLite's own time for the statements, one after the other, on a connection as the
// service opens them: prepared once, then stepped through every row, each value read in
// its own type; a path that writes in a transaction rolled back after its last statement,
// or (commit) each statement committed on its own as the service commits it, for the
// caller to take back.
class SqliteRun {
public:
    SqliteRun(const Company& c, const std::vector<Request>& requests, bool commit = false)
        : m_commit(commit)
    {
        std::string error;
        m_conn = OpenServiceConnection(c.path, 10000, false, &error);
        if (!m_conn)
            std::abort();
        for (const Request& r : requests) {
            const jet::Translated t = jet::Translate(r.sql.toStdString());
            sqlite3_stmt* stmt = nullptr;
            if (!t.ok()
                || sqlite3_prepare_v2(m_conn->db, t.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
                std::abort();
            m_statements.push_back(stmt);
        }
        m_writes = std::any_of(m_statements.begin(), m_statements.end(),
            [](sqlite3_stmt* stmt) { return !sqlite3_stmt_readonly(stmt); });
    }
    ~SqliteRun()
    {
        for (sqlite3_stmt* stmt : m_statements)
            sqlite3_finalize(stmt);
    }
    SqliteRun(const SqliteRun&) = delete;
    SqliteRun& operator=(const SqliteRun&) = delete;

    // One run of every statement, in milliseconds (the transaction's begin and end outside).
    double operator()()
    {
        Clock::duration run {};
        const bool rollBack = m_writes && !m_commit;
        if (rollBack)
            sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* stmt : m_statements) {
            const auto started = Clock::now();
            long long sink = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER:
                        sink += sqlite3_column_int64(stmt, i);
                        break;
                    case SQLITE_FLOAT:
                        sink += static_cast<long long>(sqlite3_column_double(stmt, i));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        sink += *sqlite3_column_text(stmt, i) + sqlite3_column_bytes(stmt, i);
                    }
                }
            }
            sqlite3_reset(stmt);
            run += Clock::now() - started;
            benchmark::DoNotOptimize(sink);
        }
        if (rollBack)
            sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Ms(run);
    }

    // The same run written as units: the statements before ends[0] on their own, then each
    // unit's (up to the next end) in a transaction of its own committed with its sync, as a
    // program of SQLite's own that wrote the batch as durably would; the begins and commits
    // inside the time. What it writes stays written.
    double committed(const std::vector<std::size_t>& ends)
    {
        const auto started = Clock::now();
        std::size_t at = 0;
        for (std::size_t end : ends) {
            const bool unit = at > 0;
            if (unit)
                sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (; at < end && at < m_statements.size(); ++at) {
                long long sink = 0;
                while (sqlite3_step(m_statements[at]) == SQLITE_ROW)
                    sink += sqlite3_column_count(m_statements[at]);
                sqlite3_reset(m_statements[at]);
                benchmark::DoNotOptimize(sink);
            }
            if (unit && sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                std::abort();
        }
        return Ms(Clock::now() - started);
    }

private:
    std::unique_ptr<ServiceConnection> m_conn;
    std::vector<sqlite3_stmt*> m_statements;
    bool m_writes = false;
    bool m_commit = false;
};

// The service's own page for the SEL statements in this process, without HTTP: SQLite
// and the reply's formatting.
class PageRun {
public:
    PageRun(const Company& c, const std::vector<Request>& requests)
    {
        m_config.rowLimit = 2000000;
        m_config.maxReplyBytes = std::size_t(1) << 30;
        std::string error;
        m_conn = OpenServiceConnection(c.path, 10000, true, &error);
        if (!m_conn)
            std::abort();
        for (const Request& r : requests)
            m_statements.push_back(r.sql.toStdString());
    }

    // One run of every statement, in milliseconds.
    double operator()()
    {
        const auto started = Clock::now();
        for (const std::string& sql : m_statements)
            benchmark::DoNotOptimize(RunSelect(m_config, *m_conn, sql).size());
        return Ms(Clock::now() - started);
    }

private:
    ServiceConfig m_config;
    std::unique_ptr<ServiceConnection> m_conn;
    std::vector<std::string> m_statements;
};

using benchstats::Median;

// One round trip to the service: a one-row statement through HTTP, the median of 50.
double RoundTripMs(const Company& c)
{
    Client client(TheService().port);
    const std::string target = TargetOf(c,
        { "SEL", QStringLiteral("SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'") });
    std::vector<double> times;
    for (int k = 0; k < 50; ++k) {
        const auto started = Clock::now();
        benchmark::DoNotOptimize(client.get(target).size());
        times.push_back(Ms(Clock::now() - started));
    }
    return Median(times);
}

// The goals: a path's requests within 1.5 times SQLite's own time for its statements plus
// one round trip; a window's action within twice its statements' time plus 0.2 s.
void PathGoal(benchmark::State& state, const Company& c, double httpMs, double sqliteMs)
{
    const double goal = 1.5 * sqliteMs + RoundTripMs(c);
    state.counters["goal_ms"] = goal;
    state.counters["holds"] = httpMs <= goal ? 1 : 0;
}

void WindowGoal(benchmark::State& state, double actionMs, double statementsMs)
{
    const double goal = 2 * statementsMs + 200;
    state.counters["goal_ms"] = goal;
    state.counters["holds"] = actionMs <= goal ? 1 : 0;
}

// One path of reads: its requests through HTTP per iteration, beside SQLite's own time for them
// and (for reads) the service's page in this process.
void RunPath(benchmark::State& state, const std::vector<Request>& requests,
    const std::string& mustHold = "<xml>")
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    std::vector<std::string> targets;
    for (const Request& r : requests)
        targets.push_back(TargetOf(c, r));
    Client client(TheService().port);
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const std::string_view reply = client.get(targets[k]);
        if (reply.find("<LIMIT>") != std::string_view::npos || reply.starts_with("ERROR")
            || (std::string(requests[k].action) == "SEL" && !reply.starts_with(mustHold))) {
            state.SkipWithError(("refused: " + std::string(reply.substr(0, 200))).c_str());
            return;
        }
        bytes += reply.size();
    }
    // SQLite's own run and the page in process alternate with the requests through HTTP,
    // outside the time: the three are compared at the same moments of a shared machine, as
    // medians, not as averages of different minutes.
    SqliteRun sqliteRun(c, requests);
    PageRun pageRun(c, requests);
    // Beside the times, the processor time of each: the service's for the requests (its
    // statement, the reply's making and sending), this thread's for SQLite's run and the page.
    std::vector<double> http, own, page, serviceCpu, ownCpu, pageCpu;
    for (auto _ : state) {
        const double serviceFrom = TheService().cpuMs();
        const auto started = Clock::now();
        for (const std::string& target : targets)
            benchmark::DoNotOptimize(client.get(target).size());
        http.push_back(Ms(Clock::now() - started));
        state.PauseTiming();
        serviceCpu.push_back(TheService().cpuMs() - serviceFrom);
        double cpuFrom = ThreadCpuMs();
        own.push_back(sqliteRun());
        ownCpu.push_back(ThreadCpuMs() - cpuFrom);
        cpuFrom = ThreadCpuMs();
        page.push_back(pageRun());
        pageCpu.push_back(ThreadCpuMs() - cpuFrom);
        state.ResumeTiming();
    }
    const double sqliteMs = Median(own);
    state.counters["sqlite_ms"] = sqliteMs;
    state.counters["page_ms"] = Median(page);
    state.counters["service_cpu_ms"] = Median(serviceCpu);
    state.counters["sqlite_cpu_ms"] = Median(ownCpu);
    state.counters["page_cpu_ms"] = Median(pageCpu);
    // The least of each moves least with the machine's load: the page's making beyond
    // SQLite's own is the difference of these two.
    state.counters["sqlite_cpu_min_ms"] = *std::min_element(ownCpu.begin(), ownCpu.end());
    state.counters["page_cpu_min_ms"] = *std::min_element(pageCpu.begin(), pageCpu.end());
    state.counters["http_ms"] = Median(http);
    state.counters["vs_sqlite"] = sqliteMs > 0 ? Median(http) / sqliteMs : 0;
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
    PathGoal(state, c, Median(http), sqliteMs);
}

QString Ymd(const QDate& d)
{
    return QString::number(DateNumber(d));
}

const QDate kWindowFrom(2026, 5, 31); // two months: 62 days of a hundred trips

void OneAccountList(benchmark::State& state)
{
    RunPath(state,
        { { "SEL",
            BuildTripListQuery(
                Ymd(kWindowFrom), QStringLiteral("ACC0001"), Ymd(kToday), {}, {}) } },
        "<xml><Rec>");
}

void TwoMonthList(benchmark::State& state)
{
    RunPath(state, { { "SEL", BuildTripListQuery(Ymd(kWindowFrom), {}, Ymd(kToday), {}, {}) } });
}

const QString kJulyFrom = QStringLiteral("07/01/2026");
const QString kJulyTo = QStringLiteral("07/31/2026");

std::vector<Request> BalanceRequests()
{
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    return { { "SEL", CurrentChargesSQL(july.from, july.to, kRunAccount) },
        { "SEL", PreviousBalanceSQL(july.from, july.to, kRunAccount) } };
}

void BalanceSums(benchmark::State& state)
{
    RunPath(state, BalanceRequests(), "<xml><Rec>");
}

// The invoice run's requests of one account's hundred trips: its credit and open total,
// the two balances, the stamp and the document's rows. SQLite's own run commits the stamp
// as the service does (its fsync included) and alternates with the requests; the stamp is
// taken back after each, outside the time.
void InvoiceRun(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const qint32 number = 900000000;
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    std::vector<Request> requests = { { "SEL", AccountCreditSQL(kRunAccount) },
        { "SEL", OpenTotalSQL(kRunAccount, july.from, july.to, 0) } };
    for (const Request& r : BalanceRequests())
        requests.push_back(r);
    requests.push_back({ "EXE",
        InvoiceStampSQL(number, kRunAccount, july, QStringLiteral("Invoiced"), 20260801) });
    requests.push_back(
        { "SEL", InvoiceSelectSQL(number, kRunAccount, july, QStringLiteral("Invoice")) });
    std::vector<std::string> targets;
    for (const Request& r : requests)
        targets.push_back(TargetOf(c, r));
    const std::string undo = TargetOf(c,
        { "EXE",
            QStringLiteral("UPDATE Invoices SET InvoiceNum = 0, OrderStatus = '', "
                           "UserDefinedAmount2 = 0 WHERE InvoiceNum = %1")
                .arg(number) });
    Client client(TheService().port);
    for (const std::string& target : targets)
        client.get(target);
    if (client.get(undo) != "OK||" + std::to_string(kRunOpen)) {
        state.SkipWithError("the stamp did not reach the account's open trips");
        return;
    }
    SqliteRun sqliteRun(c, requests, true);
    std::vector<double> http, own;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        for (const std::string& target : targets)
            rows = client.get(target).size();
        http.push_back(Ms(Clock::now() - started));
        state.PauseTiming();
        client.get(undo);
        own.push_back(sqliteRun());
        const bool stamped = client.get(undo) == "OK||" + std::to_string(kRunOpen);
        state.ResumeTiming();
        if (!stamped) {
            state.SkipWithError("SQLite's own stamp did not reach the account's open trips");
            return;
        }
    }
    state.counters["sqlite_ms"] = Median(own);
    state.counters["http_ms"] = Median(http);
    state.counters["vs_sqlite"] = Median(own) > 0 ? Median(http) / Median(own) : 0;
    state.counters["reply_MB"] = static_cast<double>(rows) / 1e6;
    PathGoal(state, c, Median(http), Median(own));
}

void AgingOrder(benchmark::State& state)
{
    RunPath(state, { { "SEL", AgingNamesSQL({}) }, { "SEL", AgingSQL(AgingView::ByOrder, {}) } });
}

void AgingSummary(benchmark::State& state)
{
    RunPath(state, { { "SEL", AgingSQL(AgingView::Summary, {}) } });
}

void ReservationList(benchmark::State& state)
{
    ReservationListFilters week;
    week.eventDate = QStringLiteral("08/03/2026");
    week.eventDateTo = QStringLiteral("08/09/2026");
    RunPath(
        state, { { "SEL", ReservationListSQL(week, QStringLiteral("MM/DD/YYYY")) } }, "<xml><Rec>");
}

void AvailabilityMonth(benchmark::State& state)
{
    RunPath(state,
        { { "SEL",
            BoardMonthSQL(BoardChooser::VehicleType, QStringLiteral("Class 3"), QDate(2026, 8, 1),
                QDate(2026, 8, 31)) } },
        "<xml><Rec>");
}

void RunSheet(benchmark::State& state)
{
    RunSheetChoice everyDriver;
    everyDriver.allDrivers = true;
    const int day = DaySerial(QDate(2026, 8, 3));
    RunPath(state, { { "SEL", RunSheetSQL(everyDriver, day, day) } }, "<xml><Rec>");
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// A one-row read (the trip editor's) while 32 clients edit trips as fast as the service
// takes them: the time is the read's 99th percentile.
void ReadBesideWriters(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const int writers = 32;
    std::atomic<bool> running = true;
    std::atomic<long> written = 0;
    std::atomic<long> failed = 0;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            Client client(TheService().port);
            for (int k = 0; running; ++k) {
                const int order = 1 + (w * 7919 + k * 104729) % c.trips;
                const std::string_view reply = client.get(TargetOf(c,
                    { "EXE",
                        QStringLiteral("UPDATE Invoices SET Notes = 'edit %1' WHERE OrderNum = %2")
                            .arg(k)
                            .arg(order) }));
                (reply == "OK||1" ? written : failed)++;
            }
        });
    Client reader(TheService().port);
    std::vector<double> latencies;
    const auto started = Clock::now();
    for (auto _ : state) {
        for (int k = 0; Clock::now() - started < std::chrono::seconds(4); ++k) {
            const auto t0 = Clock::now();
            const std::string_view reply = reader.get(TargetOf(c,
                { "SEL",
                    QStringLiteral("SELECT * FROM Invoices WHERE OrderNum = %1")
                        .arg(1 + k * 7 % c.trips) }));
            latencies.push_back(Ms(Clock::now() - t0));
            if (!reply.starts_with("<xml><Rec>"))
                state.SkipWithError("a read failed");
        }
        state.SetIterationTime(Percentile(latencies, 0.99) / 1000);
    }
    const double seconds = Ms(Clock::now() - started) / 1000;
    running = false;
    for (auto& t : threads)
        t.join();
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["reads"] = static_cast<double>(latencies.size());
    state.counters["writes_per_s"] = static_cast<double>(written) / seconds;
    if (failed)
        state.SkipWithError("a write failed");
}

// Next numbers taken by many clients at once, as the programs take them: every number
// once, none skipped.
void CounterRaise(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const int clients = static_cast<int>(state.range(1));
    // A write unit of one statement, as TakeNumber sends it: a write never comes as a read.
    const std::string take = c.base + "&axn=UNI&n=1&g1=1&s1="
        + Escape(QStringLiteral("UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = "
                                "'OrderNum' RETURNING NextNum - 1 AS NN"))
        + "&uid=";
    std::mutex mutex;
    std::vector<long> taken;
    double seconds = 0;
    long round = 0;
    for (auto _ : state) {
        ++round;
        taken.clear();
        std::vector<std::thread> threads;
        const auto started = Clock::now();
        for (int t = 0; t < clients; ++t)
            threads.emplace_back([&, t] {
                Client client(TheService().port);
                std::vector<long> mine;
                for (long k = 0; Clock::now() - started < std::chrono::seconds(3); ++k) {
                    // Each take a unit of its own id: "OK||1||<number>".
                    const std::string_view reply
                        = client.get(take + "bench-raise-" + std::to_string(round) + "-"
                            + std::to_string(t) + "-" + std::to_string(k));
                    mine.push_back(reply.starts_with("OK||1||") ? std::atol(reply.data() + 7) : -1);
                }
                std::lock_guard lock(mutex);
                taken.insert(taken.end(), mine.begin(), mine.end());
            });
        for (auto& t : threads)
            t.join();
        seconds = Ms(Clock::now() - started) / 1000;
    }
    std::sort(taken.begin(), taken.end());
    if (taken.empty()) {
        state.SkipWithError("no number was taken");
        return;
    }
    const bool unique = std::adjacent_find(taken.begin(), taken.end()) == taken.end();
    const bool gapless = !taken.empty() && taken.front() >= 0
        && taken.back() - taken.front() + 1 == static_cast<long>(taken.size());
    Client client(TheService().port);
    const std::string_view next = client.get(TargetOf(
        c, { "SEL", QStringLiteral("SELECT NextNum FROM NextNumber WHERE Type = 'OrderNum'") }));
    const bool lastStored
        = next.find("||" + std::to_string(taken.back() + 1) + "<") != std::string_view::npos;
    state.counters["raises_per_s"] = static_cast<double>(taken.size()) / seconds;
    state.counters["raises"] = static_cast<double>(taken.size());
    if (!unique || !gapless || !lastStored)
        state.SkipWithError("a number was lost, taken twice or skipped");
}


// ---- The five years' office: the windows' own statements, each from the module that builds
// it, and the local work of a window beside them.

using historyfixture::kCorporate;

void ReceivePaymentsOpens(benchmark::State& state)
{
    RunPath(state, { { "SEL", ReceivePaymentQuery({}, {}, false) } }, "<xml><Rec>");
}

void ReceivePaymentsAccount(benchmark::State& state)
{
    RunPath(state, { { "SEL", ReceivePaymentQuery(kCorporate, {}, false) } }, "<xml><Rec>");
}

void ReceivePaymentsAccountPaidToo(benchmark::State& state)
{
    RunPath(state, { { "SEL", ReceivePaymentQuery(kCorporate, {}, true) } }, "<xml><Rec>");
}

// One account's open list as the last version built it: the account a WHERE term, every
// trip of the account read for the HAVING; kept only as the figure it is measured against.
QString AccountListLastVersion()
{
    QString sql = ReceivePaymentQuery(kCorporate, {}, true);
    const QString paidTail = QStringLiteral("GROUP BY InvoiceNum ORDER BY Max(I.UserDefinedAmount2), InvoiceNum");
    if (!sql.endsWith(paidTail))
        return {};
    sql.chop(paidTail.size());
    return sql + QStringLiteral("GROUP BY InvoiceNum HAVING sum(AmtOutstanding) > 0.01 ORDER BY InvoiceNum");
}

void ReceivePaymentsAccountLastVersion(benchmark::State& state)
{
    const QString sql = AccountListLastVersion();
    if (sql.isEmpty()) {
        state.SkipWithError("the statement changed: the figure before needs its form again");
        return;
    }
    RunPath(state, { { "SEL", sql } }, "<xml><Rec>");
}

// And as it was first built: the account checked in a HAVING after grouping every invoiced
// trip of the company.
void ReceivePaymentsAccountBefore(benchmark::State& state)
{
    QString before = AccountListLastVersion();
    const QString term = QStringLiteral("AND I.AccountID = '") + kCorporate + QStringLiteral("' ");
    if (!before.contains(term)) {
        state.SkipWithError("the statement changed: the figure before needs its form again");
        return;
    }
    before.replace(term, QString());
    before.replace(QStringLiteral("HAVING sum(AmtOutstanding) > 0.01"),
        QStringLiteral("HAVING sum(AmtOutstanding) > 0.01 and max(I.AccountID) = '") + kCorporate
            + QStringLiteral("'"));
    RunPath(state, { { "SEL", before } }, "<xml><Rec>");
}

// The main window's counts at its start.
void StartCounts(benchmark::State& state)
{
    RunPath(state,
        { { "SEL", WebOrdersSQL() }, { "SEL", OpenInvoicesSQL() },
            { "SEL", TodayReservationsSQL(historyfixture::kToday) }, { "SEL", FailedEmailSQL() } },
        "<xml><Rec>");
}

QString YmdText(const QDate& d)
{
    return QString::number(DateNumber(d));
}

// Trip History opens: the default two months pass the row limit, so the window asks again
// for the later month; both requests are its time.
void TripHistoryOpens(benchmark::State& state)
{
    const QDate from = historyfixture::kToday.addMonths(-2);
    const QString later
        = NarrowedTripListFrom(DateNumber(from), historyfixture::kToday, QStringLiteral("MM/DD/YYYY"));
    const QDate laterDay = QDate::fromString(later, QStringLiteral("MM/dd/yyyy"));
    RunPath(state,
        { { "SEL", BuildTripListQuery(YmdText(laterDay), {}, {}, {}, {}) } }, "<xml><Rec>");
}

void TripHistoryTwoMonths(benchmark::State& state)
{
    RunPath(state,
        { { "SEL", BuildTripListQuery(YmdText(historyfixture::kToday.addMonths(-2)), {}, {}, {}, {}) } });
}

void CorporateTrips(benchmark::State& state)
{
    RunPath(state,
        { { "SEL", BuildTripListQuery(QStringLiteral("20210801"), kCorporate, YmdText(historyfixture::kToday), {}, {}) } },
        "<xml><Rec>");
}

// A list as it was before its change counts were joined: each row's count looked up in
// RecordVersions by a subquery of its own.
QString CountLookedUpPerRow(const QString& list, const QString& table, const QString& key)
{
    QString sql = WithoutRecordVersionJoin(list);
    sql.replace(RecordVersionJoinedSql(), RecordVersionOfSql(table, key));
    return sql;
}

void TripHistoryOpensBefore(benchmark::State& state)
{
    const QDate from = historyfixture::kToday.addMonths(-2);
    const QDate laterDay = QDate::fromString(
        NarrowedTripListFrom(DateNumber(from), historyfixture::kToday, QStringLiteral("MM/DD/YYYY")),
        QStringLiteral("MM/dd/yyyy"));
    RunPath(state,
        { { "SEL", CountLookedUpPerRow(BuildTripListQuery(YmdText(laterDay), {}, {}, {}, {}),
                       QStringLiteral("Invoices"), QStringLiteral("CStr(I.OrderNum)")) } },
        "<xml><Rec>");
}

void CorporateTripsBefore(benchmark::State& state)
{
    RunPath(state,
        { { "SEL", CountLookedUpPerRow(BuildTripListQuery(QStringLiteral("20210801"), kCorporate,
                                           YmdText(historyfixture::kToday), {}, {}),
                       QStringLiteral("Invoices"), QStringLiteral("CStr(I.OrderNum)")) } },
        "<xml><Rec>");
}

// Customers opens: every active account with its change count, in the names' order.
void CustomersList(benchmark::State& state)
{
    RunPath(state, { { "SEL", AccountListSQL(AccountListFilters()) } }, "<xml><Rec>");
}

void CustomersListBefore(benchmark::State& state)
{
    RunPath(state,
        { { "SEL", CountLookedUpPerRow(AccountListSQL(AccountListFilters()), QStringLiteral("Accounts"),
                       QStringLiteral("AccountID")) } },
        "<xml><Rec>");
}

// SQLite's own cost of a staging: the rows a path left in its local table inserted again by
// plain SQLite, as any program staging those rows pays it: in a file of its own (the same
// default settings), the table emptied and the rows inserted in one transaction by prepared
// statements, each value bound in the type it was stored in (texts as the UTF-8 bytes
// already made), 32 rows a step and the rest one a step, then the commit.
class PlainStaging {
public:
    // Reads the table's definition and rows from the path's file; false when there is none.
    bool take(SqliteDb& staged, const std::string& table, const QString& file)
    {
        SqliteStatement schema(staged.handle(),
            "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
        if (!schema.isValid() || schema.step() != SQLITE_ROW || !m_db.open(file))
            return false;
        const std::string create
            = reinterpret_cast<const char*>(sqlite3_column_text(schema.handle(), 0));
        if (!m_db.exec(create))
            return false;
        SqliteStatement read(staged.handle(), "SELECT * FROM " + table);
        if (!read.isValid())
            return false;
        m_columns = sqlite3_column_count(read.handle());
        m_values.clear();
        while (read.step() == SQLITE_ROW)
            for (int i = 0; i < m_columns; ++i) {
                sqlite3_stmt* st = read.handle();
                Value v;
                v.type = sqlite3_column_type(st, i);
                if (v.type == SQLITE_INTEGER)
                    v.integer = sqlite3_column_int64(st, i);
                else if (v.type == SQLITE_FLOAT)
                    v.real = sqlite3_column_double(st, i);
                else if (v.type != SQLITE_NULL)
                    v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                        size_t(sqlite3_column_bytes(st, i)));
                m_values.push_back(std::move(v));
            }
        m_delete = "DELETE FROM " + table;
        m_block.prepare(m_db.handle(), Insert(table, kBlock));
        m_one.prepare(m_db.handle(), Insert(table, 1));
        return m_block.isValid() && m_one.isValid();
    }
    int rows() const { return m_columns > 0 ? int(m_values.size() / size_t(m_columns)) : 0; }

    // One staging, in milliseconds.
    double operator()()
    {
        const auto started = Clock::now();
        bool ok = m_db.exec("BEGIN IMMEDIATE") && m_db.exec(m_delete);
        const int n = rows();
        int row = 0;
        for (; row + kBlock <= n; row += kBlock)
            ok = Step(m_block, row, kBlock) && ok;
        for (; row < n; ++row)
            ok = Step(m_one, row, 1) && ok;
        ok = m_db.exec("COMMIT") && ok;
        const double ms = Ms(Clock::now() - started);
        if (!ok)
            std::abort();
        return ms;
    }

private:
    static constexpr int kBlock = 32;
    struct Value {
        int type = SQLITE_NULL;
        qint64 integer = 0;
        double real = 0;
        std::string text;
    };
    std::string Insert(const std::string& table, int rows) const
    {
        std::string one = "(";
        for (int i = 0; i < m_columns; ++i)
            one += i == 0 ? "?" : ", ?";
        one += ")";
        std::string sql = "INSERT INTO " + table + " VALUES ";
        for (int k = 0; k < rows; ++k)
            sql += (k == 0 ? "" : ", ") + one;
        return sql;
    }
    bool Step(SqliteStatement& st, int from, int count)
    {
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < m_columns; ++i) {
                const Value& v = m_values[size_t(from + k) * size_t(m_columns) + size_t(i)];
                const int at = k * m_columns + i + 1;
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(st.handle(), at, v.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(st.handle(), at, v.real);
                    break;
                case SQLITE_NULL:
                    sqlite3_bind_null(st.handle(), at);
                    break;
                default:
                    sqlite3_bind_text(st.handle(), at, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                }
            }
        const bool done = st.step() == SQLITE_DONE;
        sqlite3_reset(st.handle());
        return done;
    }

    SqliteDb m_db;
    int m_columns = 0;
    std::vector<Value> m_values;
    std::string m_delete;
    SqliteStatement m_block;
    SqliteStatement m_one;
};

// A window's whole action: its statements through the service, side by side as the window
// asks them, each reply read as the programs read it (from its UTF-8 bytes), and the rows staged in a local file (real disk,
// the file's default settings, as Invoice.db is opened) in table; beside SQLite's own time
// for the same job: the statements (sqlite_reads_ms, the figure before) and the staged rows
// inserted by plain SQLite (staged_sqlite_ms, PlainStaging), together sqlite_ms, which ratio
// and the goal are of. The path's own time is measured as before.
// release lets go of what the window keeps past its action (its grid's lines, until the
// next read), timed with the tables in release_ms.
void RunStaged(benchmark::State& state, const std::vector<QString>& sqls, const std::string& table,
    const std::function<void(std::vector<QueryResult>&, SqliteDb&)>& stage,
    const std::function<void()>& release = {})
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    std::vector<std::string> targets;
    std::vector<Request> requests;
    for (const QString& sql : sqls) {
        targets.push_back(TargetOf(c, { "SEL", sql }));
        requests.push_back({ "SEL", sql });
    }
    // One connection a statement: the window asks its reads side by side
    // (GetOnlineRecordsTogether), each on a transfer of its own.
    std::vector<std::unique_ptr<Client>> clients;
    for (std::size_t k = 0; k < targets.size(); ++k)
        clients.push_back(std::make_unique<Client>(TheService().port));
    QTemporaryDir dir;
    SqliteDb local;
    if (!local.open(dir.filePath(QStringLiteral("Invoice.db")))) {
        state.SkipWithError("no local file");
        return;
    }
    SqliteRun sqliteRun(c, requests);
    PageRun pageRun(c, requests);
    PlainStaging plain;
    bool plainTaken = false;
    std::vector<double> whole, own, plainOwn, page, staging, reading, replying, releasing;
    int rows = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        std::vector<QueryResult> results;
        double replyMs = 0, parseMs = 0;
        bytes = 0;
        const auto asked = Clock::now();
        std::vector<std::string_view> replies(targets.size());
        {
            std::vector<std::thread> beside;
            for (std::size_t k = 1; k < targets.size(); ++k)
                beside.emplace_back([&, k] { replies[k] = clients[k]->get(targets[k]); });
            replies[0] = clients[0]->get(targets[0]);
            for (std::thread& t : beside)
                t.join();
        }
        const auto received = Clock::now();
        replyMs = Ms(received - asked);
        for (const std::string_view reply : replies) {
            bytes += reply.size();
            results.push_back(ParseOnlineReplyUtf8(QByteArray(reply.data(), qsizetype(reply.size()))));
        }
        parseMs = Ms(Clock::now() - received);
        replying.push_back(replyMs);
        reading.push_back(parseMs);
        const auto staged = Clock::now();
        stage(results, local);
        whole.push_back(Ms(Clock::now() - started));
        staging.push_back(Ms(Clock::now() - staged));
        rows = results.back().Rows();
        // What the tables read cost to let go, apart: the aging's window lets its pages go
        // within its action, the customers' export keeps its table until the next request;
        // the aging's lines stay in the window's grid until its next read.
        const auto released = Clock::now();
        results.clear();
        if (release)
            release();
        releasing.push_back(Ms(Clock::now() - released));
        state.PauseTiming();
        if (!plainTaken
            && !(plainTaken = plain.take(local, table, dir.filePath(QStringLiteral("Plain.db"))))) {
            state.SkipWithError("the staged table could not be read back");
            return;
        }
        own.push_back(sqliteRun());
        plainOwn.push_back(plain());
        page.push_back(pageRun());
        state.ResumeTiming();
    }
    std::vector<double> sqlite(own.size());
    for (size_t k = 0; k < own.size(); ++k)
        sqlite[k] = own[k] + plainOwn[k];
    state.counters["sqlite_ms"] = Median(sqlite);
    state.counters["sqlite_reads_ms"] = Median(own);
    state.counters["staged_sqlite_ms"] = Median(plainOwn);
    state.counters["staged_rows"] = plain.rows();
    // The service's reply made in this process, without HTTP: beside reply_ms, what the
    // transfer adds; beside sqlite_ms, what the rows' formatting adds.
    state.counters["page_ms"] = Median(page);
    state.counters["staging_ms"] = Median(staging);
    state.counters["release_ms"] = Median(releasing);
    state.counters["reply_ms"] = Median(replying); // asked until the reply's last byte is in
    state.counters["parse_ms"] = Median(reading); // the reply made a table, in this process
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["action_ms"] = Median(whole);
    state.counters["rows"] = rows;
    state.counters["vs_sqlite_reads"] = Median(own) > 0 ? Median(whole) / Median(own) : 0;
    state.counters["ratio"] = Median(whole) / Median(sqlite);
    WindowGoal(state, Median(whole), Median(sqlite));
}

// Customers, Export to File: every account read and mirrored into the local file the report
// reads.
void CustomerExport(benchmark::State& state)
{
    RunStaged(state, { AccountsReportSQL() }, "Accounts",
        [](std::vector<QueryResult>& rows, SqliteDb& db) { MirrorAccountRows(rows[0], db); });
}

// Aging, Print: the order view's accounts' names and trips read, their rows read and their
// lines made as the window makes them and stored in ARAging for the report. The rows go
// within the action, as the window's do; the lines are kept, as its grid keeps them.
void AgingPrint(benchmark::State& state)
{
    QList<QStringList> shown;
    RunStaged(state, { AgingNamesSQL({}), AgingSQL(AgingView::ByOrder, {}) }, "ARAging",
        [&shown](std::vector<QueryResult>& results, SqliteDb& db) {
            const QueryResult& names = results[0];
            const QueryResult& trips = results[1];
            AgingNames named;
            named.append(names);
            QList<AgingRow> rows;
            rows.reserve(trips.Rows());
            AppendAgingRows(AgingView::ByOrder, trips, named, rows);
            SortAgingRowsByAccount(rows);
            shown = AgingOrderLines(std::move(rows), kToday, QStringLiteral("MM/DD/YYYY"));
            if (!StoreAgingTable(db, AgingHeadings(AgingView::ByOrder), shown, AgingView::ByOrder))
                std::abort();
        },
        [&shown] { shown.clear(); });
}

// The service's settings for its report page in this process, on the bench's company files.
ServiceConfig PageConfig()
{
    ServiceConfig config;
    config.dataDir = TheService().dir + "/data";
    config.signaturePrefix = benchservice::kPrefix;
    config.signatureSuffix = benchservice::kSuffix;
    config.rowLimit = 2000000;
    return config;
}

// A report page's query (action first) signed for the company, in English.
std::string SignedPageQuery(const Company& c, const std::string& action)
{
    const std::string signedText = benchservice::kPrefix + c.id + benchservice::kSuffix;
    return action + "&LNG=English&id=" + c.id + "&md5="
        + QCryptographicHash::hash(QByteArray::fromStdString(signedText), QCryptographicHash::Md5)
              .toHex()
              .toStdString();
}

// The service's own time for the page (its statement and its text) in this process.
double OwnPageMs(const ServiceConfig& config, CompanyStore& store, const std::string& page,
    const std::string& query)
{
    const auto started = Clock::now();
    benchmark::DoNotOptimize(ReportPage(config, store, page, query).body.size());
    return Ms(Clock::now() - started);
}

// Reports, Revenue by Customer, Print to PDF: the page read from the service and its table
// printed by the report pane's own painter into a file, beside the service's own time for
// the page (its statement and its text, in this process).
void RevenueByCustomerPrint(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const ServiceConfig config = PageConfig();
    CompanyStore store(config);
    const std::string query = SignedPageQuery(c, "axn=CUST");
    const std::string page = "/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp";
    Client client(TheService().port);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("revenue.pdf"));
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    std::vector<double> whole, own, printing;
    int pages = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        std::optional<PageTable> table
            = PageTableFromHtml(QString::fromUtf8(client.get(page + "?" + query)));
        const auto read = Clock::now();
        if (!table) {
            state.SkipWithError("the report page is no table");
            return;
        }
        rows = int(table->rows.size());
        PageTablePrint job(std::move(*table), pdf, letter);
        QString why;
        if (!job.start(&why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        while (job.printRows(200)) { }
        if (!job.finish(&why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        pages = job.pagesWritten();
        whole.push_back(Ms(Clock::now() - started));
        printing.push_back(Ms(Clock::now() - read));
        state.PauseTiming();
        own.push_back(OwnPageMs(config, store, page, query));
        state.ResumeTiming();
    }
    state.counters["service_page_ms"] = Median(own);
    state.counters["print_ms"] = Median(printing);
    state.counters["action_ms"] = Median(whole);
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    WindowGoal(state, Median(whole), Median(own));
}

// Reports, Revenue by Driver: the page through HTTP for the last three years (as before, the
// only period), a year and a month, beside the service's own time for the page in this
// process.
void DriverRevenue(benchmark::State& state, const std::string& period)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const ServiceConfig config = PageConfig();
    CompanyStore store(config);
    const std::string query = SignedPageQuery(c, "axn=DRV" + period);
    const std::string page = "/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp";
    Client client(TheService().port);
    std::vector<double> http, own;
    int rows = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const std::optional<PageTable> table = PageTableFromHtml(QString::fromUtf8(client.get(page + "?" + query)));
        http.push_back(Ms(Clock::now() - started));
        if (!table) {
            state.SkipWithError("the report page is no table");
            return;
        }
        rows = int(table->rows.size());
        state.PauseTiming();
        own.push_back(OwnPageMs(config, store, page, query));
        state.ResumeTiming();
    }
    state.counters["service_page_ms"] = Median(own);
    state.counters["http_ms"] = Median(http);
    state.counters["rows"] = rows;
    PathGoal(state, c, Median(http), Median(own));
}
void DriverRevenueThreeYears(benchmark::State& state)
{
    DriverRevenue(state, "");
}
void DriverRevenueYear(benchmark::State& state)
{
    DriverRevenue(state, "&dFrom=20250101&dTo=20251231");
}
void DriverRevenueMonth(benchmark::State& state)
{
    DriverRevenue(state, "&dFrom=20260701&dTo=20260731");
}

// The month's end at five years of history. The aging, the year's reservations, the
// snapshot, one account's statement: each the requests its window makes, read in pages or
// counted first as the window reads them, beside SQLite's own time for the same statements.
// (The month's invoice batch has its own benches, MonthBatch and MonthBatchPerAccount.)

// A statement on the company file beside the service, outside any timing.
void OnFile(const Company& c, const char* sql)
{
    std::string error;
    const auto conn = OpenServiceConnection(c.path, 10000, false, &error);
    if (!conn || sqlite3_exec(conn->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

// July invoiced too, one invoice per account, as after the month's batch: about 40,000 open
// trips (the two months before it are open already). Taken back by July's numbers.
void InvoiceJuly(const Company& c)
{
    OnFile(c, "UPDATE Invoices SET InvoiceNum = 5000000 + (SELECT A.rowid FROM Accounts A WHERE "
              "A.AccountID = Invoices.AccountID), UserDefinedAmount2 = 20260801, OrderStatus = "
              "'Invoiced' WHERE Date BETWEEN 20260701 AND 20260731 AND InvoiceNum = 0");
}
void UninvoiceJuly(const Company& c)
{
    OnFile(c, "UPDATE Invoices SET InvoiceNum = 0, UserDefinedAmount2 = 0, OrderStatus = 'Not "
              "Invoiced' WHERE InvoiceNum > 5000000");
}

// The pages the aging window asks for: each page's statement starts after the last row of the
// one before, as ReadAgingRows goes.
std::vector<Request> AgingPages(const Company& c, AgingView view)
{
    Client client(TheService().port);
    std::vector<Request> pages;
    // The order view reads its accounts' names first (one page at this size).
    if (view == AgingView::ByOrder)
        pages.push_back({ "SEL", AgingNamesSQL({}, {}, kAgingPageRows) });
    AgingRow last;
    bool after = false;
    for (;;) {
        const QString sql = AgingSQL(view, {}, after ? &last : nullptr, kAgingPageRows);
        pages.push_back({ "SEL", sql });
        const std::string_view reply = client.get(TargetOf(c, { "SEL", sql }));
        const QueryResult table
            = ParseOnlineReply(QString::fromUtf8(reply.data(), qsizetype(reply.size())));
        if (!table.HasRows() || table.Rows() < kAgingPageRows)
            return pages;
        const int r = table.Rows();
        const bool byOrder = view == AgingView::ByOrder;
        last.accountID = table(r, 1);
        last.invoiceDate = table(r, byOrder ? 2 : 4);
        last.invoiceNum = view == AgingView::Summary ? QString() : table(r, byOrder ? 5 : 7);
        last.orderNum = byOrder ? table(r, 6) : QString();
        after = true;
    }
}

void AgingAtMonthEnd(benchmark::State& state, AgingView view)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    InvoiceJuly(c);
    const std::vector<Request> pages = AgingPages(c, view);
    state.counters["pages"] = double(pages.size());
    RunPath(state, pages);
    UninvoiceJuly(c);
}

void AgingSummaryMonthEnd(benchmark::State& state)
{
    AgingAtMonthEnd(state, AgingView::Summary);
}
void AgingInvoicesMonthEnd(benchmark::State& state)
{
    AgingAtMonthEnd(state, AgingView::ByInvoice);
}
void AgingOrdersMonthEnd(benchmark::State& state)
{
    AgingAtMonthEnd(state, AgingView::ByOrder);
}

// The aging's statement before: one row per open trip, "amtoutstanding <> 0" beside the
// open trips' "> 0" indexes (at the service's own limit it was refused).
void AgingSummaryMonthEndBefore(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    InvoiceJuly(c);
    RunPath(state,
        { { "SEL",
            QStringLiteral("SELECT I.AccountID, A.FirstName, A.LastName, I.UserDefinedAmount2, ")
                + TripGrossSql(u"I.")
                + QStringLiteral(" as [SubTotal], I.AmtPaid FROM Invoices as I, Accounts as A "
                                 "WHERE amtoutstanding <> 0 AND I.AccountID = A.AccountID AND "
                                 "I.InvoiceNum > 0 AND A.FirstName <> '~ARAGING~' ORDER BY "
                                 "I.AccountID, I.UserDefinedAmount2") } });
    UninvoiceJuly(c);
}

// Reservations over a year: counted, the last day that fits found by counting, then the list
// of that range; the counts and the list are the window's requests.
void ReservationsYearOf(benchmark::State& state, bool before);
void ReservationsYear(benchmark::State& state)
{
    ReservationsYearOf(state, false);
}
void ReservationsYearBefore(benchmark::State& state)
{
    ReservationsYearOf(state, true);
}
void ReservationsYearOf(benchmark::State& state, bool before)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const QString format = QStringLiteral("MM/DD/YYYY");
    ReservationListFilters year;
    year.eventDate = QStringLiteral("08/01/2025");
    year.eventDateTo = QStringLiteral("07/31/2026");
    year.showConverted = true;
    std::vector<Request> requests { { "SEL", ListCountSQL(ReservationListSQL(year, format)) } };
    Client client(TheService().port);
    const QString last = NarrowedReservationListTo(year, format, ListRowLimit(),
        [&](const ReservationListFilters& f) -> std::optional<qint64> {
            const QString sql = ListCountSQL(ReservationListSQL(f, format));
            requests.push_back({ "SEL", sql });
            const std::string_view reply = client.get(TargetOf(c, { "SEL", sql }));
            const QueryResult table
                = ParseOnlineReply(QString::fromUtf8(reply.data(), qsizetype(reply.size())));
            if (!table.HasRows())
                return std::nullopt;
            return table(1, 1).toLongLong();
        });
    if (last.isEmpty()) {
        state.SkipWithError("no range of the year fits");
        return;
    }
    year.eventDateTo = last;
    const QString list = ReservationListSQL(year, format);
    requests.push_back({ "SEL",
        before ? CountLookedUpPerRow(list, QStringLiteral("Reservations"), QStringLiteral("CStr(ID)")) : list });
    state.counters["counts"] = double(requests.size() - 1);
    RunPath(state, requests, "<xml><Rec>");
}

// The Financial Snapshot's page through HTTP, beside its statement in SQLite alone; and the
// statement it had before (36 passes over the trips by Date / 100, and the receipts' and
// ledger's by strftime), in SQLite alone.
double SqliteAlone(const Company& c, const std::string& sql, const std::string& year)
{
    std::string error;
    const auto conn = OpenServiceConnection(c.path, 10000, true, &error);
    sqlite3_stmt* stmt = nullptr;
    if (!conn || sqlite3_prepare_v2(conn->db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_bind_text(stmt, 1, year.c_str(), -1, SQLITE_TRANSIENT);
    const auto started = Clock::now();
    while (sqlite3_step(stmt) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2));
    const double ms = Ms(Clock::now() - started);
    sqlite3_finalize(stmt);
    return ms;
}

const char* const kSnapshotBefore = "WITH m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12) "
    "SELECT ?1, printf('%02d', n), "
    "(SELECT TOTAL(TotalAmount) FROM Invoices WHERE Date / 100 = CAST(?1 AS INTEGER) * 100 + n), "
    "(SELECT TOTAL(TaxAmount) FROM Invoices WHERE Date / 100 = CAST(?1 AS INTEGER) * 100 + n), "
    "(SELECT TOTAL(TotalAmount) + TOTAL(TaxAmount) FROM Invoices WHERE Date / 100 = CAST(?1 AS "
    "INTEGER) * 100 + n), "
    "(SELECT TOTAL(Amount) FROM ARReceipts WHERE COALESCE(TRIM(Voided), '') NOT IN ('Y', "
    "'VOIDED') AND COALESCE(PendingBooking, '') NOT LIKE 'SALE:%' AND strftime('%Y%m', "
    "julianday('1899-12-30') + ReceiptDate) = printf('%04d%02d', CAST(?1 AS INTEGER), n)), "
    "(SELECT TOTAL(GrossAmt) FROM APLedger L WHERE EXISTS (SELECT 1 FROM PaymentsHeader P WHERE "
    "P.PaymentID = L.PaymentID) AND strftime('%Y%m', julianday('1899-12-30') + DateCreated) = "
    "printf('%04d%02d', CAST(?1 AS INTEGER), n)) FROM m";

void FinancialSnapshot(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    const std::string year = "2026";
    const std::string signedText = benchservice::kPrefix + c.id + benchservice::kSuffix;
    const std::string target = "/Kp/t4v3113qu0rv1k0n11n3/RPT_Snapshot.asp?year=" + year
        + "&LNG=English&id=" + c.id + "&md5="
        + QCryptographicHash::hash(QByteArray::fromStdString(signedText), QCryptographicHash::Md5)
              .toHex()
              .toStdString();
    Client client(TheService().port);
    if (client.get(target).find("Financial Snapshot") == std::string_view::npos) {
        state.SkipWithError("no snapshot page");
        return;
    }
    std::vector<double> http, own, before;
    for (auto _ : state) {
        const auto started = Clock::now();
        benchmark::DoNotOptimize(client.get(target).size());
        http.push_back(Ms(Clock::now() - started));
        state.PauseTiming();
        own.push_back(SqliteAlone(c, SnapshotStatement(), year));
        before.push_back(SqliteAlone(c, kSnapshotBefore, year));
        state.ResumeTiming();
    }
    state.counters["http_ms"] = Median(http);
    state.counters["sqlite_ms"] = Median(own);
    state.counters["before_sqlite_ms"] = Median(before);
    WindowGoal(state, Median(http), Median(own));
}

// One account's month: its balances and its statement's rows (CORP0001's July).
void AccountStatement(benchmark::State& state)
{
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    RunPath(state,
        { { "SEL", CurrentChargesSQL(july.from, july.to, kCorporate) },
            { "SEL", PreviousBalanceSQL(july.from, july.to, kCorporate) },
            { "SEL", InvoiceSelectSQL(0, kCorporate, july, QStringLiteral("Statement")) } },
        "<xml><Rec>");
}

// The program's own client pointed at the bench's service and company, its program folder
// a folder of its own.
void UseProgramClient(const Company& c)
{
    static QTemporaryDir home;
    qputenv("TAVELLE_HOME", home.path().toLocal8Bit());
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"),
        QStringLiteral("127.0.0.1:%1").arg(TheService().port));
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("SignaturePrefix"),
        QString::fromStdString(benchservice::kPrefix));
    installation::SetValue(QStringLiteral("Installation"), QStringLiteral("SignatureSuffix"),
        QString::fromStdString(benchservice::kSuffix));
    gstrCompanyID = QString::fromStdString(c.id);
}

// The run's first invoice number, read before it, and the requests that take its stamps and
// the counter back to it.
struct BatchTakeBack {
    qint64 first = 0;
    std::string undo, counterBack;
};

BatchTakeBack BatchTakeBackOf(const Company& c, Client& client, const DateRange& july)
{
    BatchTakeBack back;
    const std::string_view reply = client.get(TargetOf(c,
        { "SEL", QStringLiteral("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'") }));
    back.first = ParseOnlineReply(QString::fromUtf8(reply.data(), qsizetype(reply.size())))
                     .Value(1, 1)
                     .toLongLong();
    back.undo = TargetOf(c,
        { "EXE",
            QStringLiteral("UPDATE Invoices SET InvoiceNum = 0, UserDefinedAmount2 = 0 WHERE "
                           "[Date] >= %1 AND [Date] <= %2 AND InvoiceNum >= %3")
                .arg(july.from)
                .arg(july.to)
                .arg(back.first) });
    back.counterBack = TargetOf(c,
        { "EXE",
            QStringLiteral("UPDATE NextNumber SET NextNum = %1 WHERE Type = 'InvoiceNum'")
                .arg(back.first) });
    return back;
}

// Create Invoices For All Open Orders for the five years' office: July's 1,700-odd open
// accounts read in the batch's three reads and invoiced several to a unit, through the
// program's own client and functions (its documents and mails apart), beside SQLite's own
// time for the same statements (the stamp's and the guards' reads with literal numbers,
// each prepared beforehand). sqlite_ms runs them as the batch's units, each committed with
// its sync as the batch's durability asks of any program; sqlite_uncommitted_ms in one
// transaction rolled back (the figure before, without the commits). Each run's stamps and
// counter are taken back after it, outside the time.
void MonthBatch(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    UseProgramClient(c);
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    Client client(TheService().port);
    const BatchTakeBack back = BatchTakeBackOf(c, client, july);

    // SQLite's own: the reads, then each account's statements as the unit holds them.
    QString error;
    const QList<BatchAccount> listed = ReadBatchAccounts(july, &error);
    if (!error.isEmpty() || listed.isEmpty()) {
        state.SkipWithError(("the batch's reads: " + error.toStdString()).c_str());
        return;
    }
    std::vector<Request> statements = { { "SEL", BatchOpenTripsSQL(july) },
        { "SEL", BatchAccountCardsSQL(july) }, { "SEL", BatchPreviousSQL(july) } };
    qint64 number = back.first;
    for (const BatchAccount& a : listed) {
        if (!a.known || a.tripsToStamp <= 0)
            continue;
        const QString n = QString::number(number++);
        statements.push_back({ "SEL", OpenNetSQL(a.accountId) });
        statements.push_back({ "SEL", StampNetSQL(a.accountId, july) });
        statements.push_back({ "EXE",
            InvoiceStampSQL(n, a.accountId, july, QStringLiteral("Invoiced"), 20260801) });
        statements.push_back({ "SEL", CreditLinesHoldSQL(InvoiceNetOfSQL(n)) });
        statements.push_back({ "SEL", CreditLinesHoldSQL(OpenNetSQL(a.accountId)) });
    }
    SqliteRun sqliteRun(c, statements);
    // The trips a run stamps: every one the batch counted.
    int invoicesTrips = 0;
    for (const BatchAccount& a : listed)
        invoicesTrips += a.known ? a.tripsToStamp : 0;

    std::vector<double> whole, reads, own, uncommitted;
    // Where each unit's statements end among SQLite's own, as the first run cut them.
    std::vector<std::size_t> ends;
    int invoices = 0, units = 0;
    const auto takeBack = [&] {
        return client.get(back.undo) == "OK||" + std::to_string(invoicesTrips)
            && client.get(back.counterBack).starts_with("OK||");
    };
    for (auto _ : state) {
        const auto started = Clock::now();
        const QList<BatchAccount> accounts = ReadBatchAccounts(july, &error);
        const auto read = Clock::now();
        if (accounts.size() != listed.size()) {
            state.SkipWithError(("the batch's reads: " + error.toStdString() + " "
                + std::to_string(accounts.size()) + " of " + std::to_string(listed.size()))
                    .c_str());
            return;
        }
        invoices = units = 0;
        const bool cutting = ends.empty();
        BatchUnitWriter writer(accounts, july);
        for (int at = 0; at < accounts.size();) {
            const BatchUnit unit = writer.write(at);
            if (unit.outcome != WriteUnit::Outcome::Done) {
                state.SkipWithError(("a unit: " + unit.failure.toStdString()).c_str());
                return;
            }
            ++units;
            const int made = int(std::count_if(
                unit.numbers.begin(), unit.numbers.end(), [](InvoiceNumber n) { return n > 0; }));
            invoices += made;
            at += unit.count;
            if (cutting)
                ends.push_back((ends.empty() ? 3 : ends.back()) + 5 * std::size_t(made));
        }
        if (cutting)
            ends.insert(ends.begin(), 3);
        if (ends.back() != statements.size()) {
            state.SkipWithError("the units' statements are not SQLite's own");
            return;
        }
        whole.push_back(Ms(Clock::now() - started));
        reads.push_back(Ms(read - started));
        state.PauseTiming();
        if (!takeBack()) {
            state.SkipWithError("the batch's stamps could not be taken back");
            return;
        }
        uncommitted.push_back(sqliteRun());
        own.push_back(sqliteRun.committed(ends));
        if (!takeBack()) {
            state.SkipWithError("SQLite's own stamps could not be taken back");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["accounts"] = double(listed.size());
    state.counters["invoices"] = invoices;
    state.counters["units"] = units;
    state.counters["requests"] = 3 + units;
    state.counters["reads_ms"] = Median(reads);
    state.counters["batch_ms"] = Median(whole);
    state.counters["sqlite_ms"] = Median(own);
    state.counters["sqlite_uncommitted_ms"] = Median(uncommitted);
    state.counters["ratio"] = Median(whole) / Median(own);
    state.counters["goal_ms"] = 10000;
    state.counters["holds"] = Median(whole) <= 10000 ? 1 : 0;
}

// The same month as the batch made it before it gathered its reads: each account's requests
// one after the other as the per-account run sent them (the account's card, its credit, its
// balances, the trips counted, the number taken, the stamp, the document's rows and the
// account again), its documents apart. One run, taken back after it.
void MonthBatchPerAccount(benchmark::State& state)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    UseProgramClient(c);
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    Client client(TheService().port);
    const BatchTakeBack back = BatchTakeBackOf(c, client, july);
    QueryResult list;
    GetOnlineRecords(gstrCompanyID, AccountsWithOpenOrdersSQL(kJulyFrom, kJulyTo), list);
    int requests = 0, invoices = 0;
    for (auto _ : state) {
        requests = 1;
        invoices = 0;
        for (int r = 1; list.HasRows() && r <= list.Rows(); ++r) {
            const QString account = list.Value(r, 1);
            QueryResult card, credit, rows;
            GetAccount(card, account);
            GetOnlineRecords(gstrCompanyID, AccountCreditSQL(account), credit);
            bool ok = false;
            GetCurrAR(july.from, july.to, account, &ok);
            GetPrevAR(july.from, july.to, account, &ok);
            TripsToStamp(account, kJulyFrom, kJulyTo);
            int number = 0;
            try {
                number = NextInvoiceNum();
            } catch (const VbError& e) {
                state.SkipWithError(qPrintable(e.description()));
                return;
            }
            PrepareInvoiceOrders(number, account, kJulyFrom, kJulyTo, QStringLiteral("Invoiced"),
                QStringLiteral("Invoice"));
            GetOnlineRecords(gstrCompanyID,
                InvoiceSelectSQL(number, account, july, QStringLiteral("Invoice")), rows);
            GetAccount(card, account);
            requests += 9;
            ++invoices;
        }
        state.PauseTiming();
        // The loop outlasts the first connection's idle time: a fresh one takes it back.
        Client undo(TheService().port);
        undo.get(back.undo);
        undo.get(back.counterBack);
        state.ResumeTiming();
    }
    state.counters["invoices"] = invoices;
    state.counters["requests"] = requests;
}

// The month's batch with every document, as Create Invoices For All Open Orders makes them
// with Suppress Print ticked and no mail: the three reads, the terms' due date, the units,
// and each unit's documents made from the rows read once for the unit, staged in one local
// transaction and laid out on every core the process may use, taken back in order on this
// thread (modBatchDocuments) once the next unit is written. Run it pinned as the clerk's
// computer would be (taskset -c 4,5). Each run is taken back after it, outside the time.
// The documents of the program folder's Saved Invoices, removed between runs.
void RemoveSavedInvoices()
{
    QDir(programfolder::Path(QStringLiteral("Saved Invoices"))).removeRecursively();
}

void BatchDocumentsPath(benchmark::State& state, bool before)
{
    const Company& c = CompanyOf(static_cast<int>(state.range(0)));
    UseProgramClient(c);
    static const bool local = OpenLocalDatabases();
    QString error;
    if (!local || !PrepareReportLabels(QStringLiteral("English"), QStringLiteral("RPT_Invoice"), &error)) {
        state.SkipWithError(("the local files: " + error.toStdString()).c_str());
        return;
    }
    const DateRange july = InvoiceDateRange(kJulyFrom, kJulyTo);
    Client client(TheService().port);
    InvoiceRunInput run;
    run.kind = QStringLiteral("I");
    run.fromText = kJulyFrom;
    run.toText = kJulyTo;
    std::vector<double> whole;
    int invoices = 0, documents = 0, units = 0, requests = 0;
    const QString requestLog = programfolder::Path(QStringLiteral("SMSURL.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        Client undo(TheService().port);
        const BatchTakeBack back = BatchTakeBackOf(c, undo, july);
        RemoveSavedInvoices();
        QFile::remove(requestLog);
        SetOnlineRequestLog(true);
        state.ResumeTiming();
        const auto started = Clock::now();
        invoices = documents = units = 0;
        const QString dueText = InvoiceDueText();
        const QList<BatchAccount> accounts = ReadBatchAccounts(july, &error);
        if (!error.isEmpty() || accounts.isEmpty()) {
            state.SkipWithError(("the batch's reads: " + error.toStdString()).c_str());
            return;
        }
        BatchDocuments docs(run, dueText);
        // As the batch: the unit before's documents taken while this one's are made.
        int making = 0;
        const auto take = [&](int count) {
            for (; count > 0 && docs.waiting() > 0; --count)
                documents += docs.takeNext().written;
        };
        BatchUnitWriter writer(accounts, july);
        for (int at = 0; at < accounts.size();) {
            const BatchUnit unit = writer.write(at);
            if (unit.outcome != WriteUnit::Outcome::Done) {
                state.SkipWithError(("a unit: " + unit.failure.toStdString()).c_str());
                return;
            }
            ++units;
            const QList<BatchInvoiceMade> made = InvoicesMadeBy(accounts, unit);
            invoices += int(made.size());
            if (before) {
                // As the batch made them before: each invoice's rows, account, terms and
                // card read again, staged in the report file and laid out here, one by one.
                for (int i = 0; i < unit.count; ++i) {
                    if (unit.numbers[i] <= 0)
                        continue;
                    const BatchAccount& a = accounts[at + i];
                    run.accountId = a.accountId;
                    InvoiceRunResult result;
                    result.number = unit.numbers[i];
                    documents += RunInvoiceDocument(run, result, a.current, a.previous, unit.lines[i]).written;
                }
            } else {
                if (const QString why = docs.start(made); !why.isEmpty()) {
                    state.SkipWithError(("the documents: " + why.toStdString()).c_str());
                    return;
                }
                take(std::exchange(making, int(made.size())));
            }
            at += unit.count;
        }
        take(docs.waiting());
        whole.push_back(Ms(Clock::now() - started));
        state.PauseTiming();
        SetOnlineRequestLog(false);
        QFile logged(requestLog);
        requests = logged.open(QIODevice::ReadOnly) ? int(logged.readAll().count("\r\n")) : -1;
        if (undo.get(back.undo).rfind("OK||", 0) != 0
            || undo.get(back.counterBack).rfind("OK||", 0) != 0) {
            state.SkipWithError("the batch's stamps could not be taken back");
            return;
        }
        state.ResumeTiming();
    }
    if (documents != invoices)
        state.SkipWithError("a document was not written");
    state.counters["invoices"] = invoices;
    state.counters["documents"] = documents;
    state.counters["units"] = units;
    state.counters["requests"] = requests;
    state.counters["threads"] = QThread::idealThreadCount();
    state.counters["batch_ms"] = Median(whole);
    state.counters["goal_ms"] = 20000;
    state.counters["holds"] = Median(whole) <= 20000 ? 1 : 0;
}

void MonthBatchWithDocuments(benchmark::State& state)
{
    BatchDocumentsPath(state, false);
}

// Before: each document after its unit read again and laid out on this thread.
void MonthBatchWithDocumentsBefore(benchmark::State& state)
{
    BatchDocumentsPath(state, true);
}

void FiveYears(benchmark::internal::Benchmark* b)
{
    b->ArgName("fiveyears")->Arg(0)->Unit(benchmark::kMillisecond);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("trips")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(OneAccountList)->Apply(Sizes);
BENCHMARK(TwoMonthList)->Apply(Sizes);
BENCHMARK(BalanceSums)->Apply(Sizes);
BENCHMARK(InvoiceRun)->Apply(Sizes);
BENCHMARK(ReservationList)->Apply(Sizes);
BENCHMARK(AvailabilityMonth)->Apply(Sizes);
BENCHMARK(RunSheet)->Apply(Sizes);
BENCHMARK(AgingSummary)->Apply(Sizes);
BENCHMARK(AgingOrder)->Apply(Sizes);
BENCHMARK(ReceivePaymentsOpens)->Apply(FiveYears);
BENCHMARK(ReceivePaymentsAccount)->Apply(FiveYears);
BENCHMARK(ReceivePaymentsAccountPaidToo)->Apply(FiveYears);
BENCHMARK(ReceivePaymentsAccountLastVersion)->Apply(FiveYears);
BENCHMARK(ReceivePaymentsAccountBefore)->Apply(FiveYears)->Iterations(3);
BENCHMARK(StartCounts)->Apply(FiveYears);
BENCHMARK(TripHistoryOpens)->Apply(FiveYears);
BENCHMARK(TripHistoryTwoMonths)->Apply(FiveYears);
BENCHMARK(CorporateTrips)->Apply(FiveYears);
BENCHMARK(CorporateTripsBefore)->Apply(FiveYears);
BENCHMARK(TripHistoryOpensBefore)->Apply(FiveYears);
BENCHMARK(CustomersList)->Apply(FiveYears);
BENCHMARK(CustomersListBefore)->Apply(FiveYears);
BENCHMARK(CustomerExport)->Apply(FiveYears)->Iterations(5);
BENCHMARK(AgingPrint)->Apply(FiveYears)->Iterations(5);
BENCHMARK(RevenueByCustomerPrint)->Apply(FiveYears)->Iterations(3);
BENCHMARK(DriverRevenueThreeYears)->Apply(FiveYears)->Iterations(3);
BENCHMARK(DriverRevenueYear)->Apply(FiveYears)->Iterations(5);
BENCHMARK(DriverRevenueMonth)->Apply(FiveYears)->Iterations(10);
BENCHMARK(AgingSummaryMonthEnd)->Apply(FiveYears)->Iterations(5);
BENCHMARK(AgingSummaryMonthEndBefore)->Apply(FiveYears)->Iterations(3);
BENCHMARK(AgingInvoicesMonthEnd)->Apply(FiveYears)->Iterations(5);
BENCHMARK(AgingOrdersMonthEnd)->Apply(FiveYears)->Iterations(5);
BENCHMARK(ReservationsYear)->Apply(FiveYears)->Iterations(5);
BENCHMARK(ReservationsYearBefore)->Apply(FiveYears)->Iterations(5);
BENCHMARK(FinancialSnapshot)->Apply(FiveYears)->Iterations(5);
BENCHMARK(AccountStatement)->Apply(FiveYears)->Iterations(10);
// The month's invoice batch: the invoicing run's path, benched with it.
BENCHMARK(ReadBesideWriters)->Apply(Sizes)->Iterations(1)->UseManualTime();
BENCHMARK(CounterRaise)
    ->ArgNames({ "trips", "clients" })
    ->Args({ 1000000, 8 })
    ->Args({ 1000000, 32 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MonthBatch)->Apply(FiveYears)->Iterations(3);
BENCHMARK(MonthBatchPerAccount)->Apply(FiveYears)->Iterations(1);
BENCHMARK(MonthBatchWithDocuments)->Apply(FiveYears)->Iterations(3);
BENCHMARK(MonthBatchWithDocumentsBefore)->Apply(FiveYears)->Iterations(1);

int main(int argc, char** argv)
{
    // The allocator and SQLite settings of the service, so SQLite's own time is comparable.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    ConfigureSqliteForService();
    // The report's print lays out text, which needs the fonts of a screen, none shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TheService();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
