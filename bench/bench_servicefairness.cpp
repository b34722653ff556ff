// A small company's reads beside many companies' long statements, through the real
// dataservice (Threads=2, as on a two-core machine; run it under `taskset -c 0,1`):
//   FirstRead/n:  n companies' long reads started together, then at once a company's first
//                 read (its file opened by it) and ten one-row reads of a small company;
//   SteadyRead/n: the same one-row reads while the n long reads have run a while;
//   Sized/t/b:    another company's read that takes t ms alone (b 0), beside 80 companies'
//                 long reads (b 1) or one company's 8 (b 2) that have each run longer than
//                 it needs, on a service whose slots follow the processors (run it under
//                 `taskset -c 0,1`, beside four busy loops pinned there).
//                 Its counters add the statement's own log line: its processor time in
//                 slots, its wait at the gate and its turns; BENCH_FAIRNESS_LOG=<path>
//                 keeps the service's log of each case as <path>-t-b; BENCH_FAIRNESS_AHEAD=f
//                 has the long reads run f times the statement's processor time alone
//                 before it is sent, in place of 1.25.
// Manual time is the first read's (FirstRead) or the slowest one-row read's (SteadyRead);
// the counters give the first read and the slowest one-row read in ms, as the median and
// the worst of the iterations. Each iteration waits for the long reads' deadline (2 s;
// Sized: its case's).
#include "benchservice.h"
#include "benchstats.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using benchservice::Client;
using benchservice::Escape;

namespace {

constexpr int kBusyCompanies = 80;
constexpr int kFreshCompanies = 40;
constexpr int kDeadlineMs = 2000;

// Six Menus joined: runs until the deadline stops it.
const std::string kLongRead = "SELECT COUNT(*) AS n FROM Menus a, Menus b, Menus c, Menus d, "
                              "Menus e, Menus f WHERE a.MenuID + b.MenuID + c.MenuID + "
                              "d.MenuID + e.MenuID + f.MenuID < 0";
// A company's one-row read, its "&" a Jet function call that asks the deadline.
const std::string kOneRow = "SELECT Type & '=' & NextNum FROM NextNumber WHERE Type = 'InvoiceNum'";

struct Service : benchservice::ServiceProcess {
    std::vector<std::string> busy;
    std::vector<std::string> fresh;
    std::string small;

    Service()
        : ServiceProcess("bench-fairness",
            "Threads=2\nStatementDeadlineMs=" + std::to_string(kDeadlineMs)
                + "\nNewIdsPerMinute=100000\n")
    {
        Client client(port);
        const auto make = [&] {
            std::string id(client.get("/Kp/GtUnqCmpHsh.asp"));
            client.get(benchservice::NoticeTarget(id));
            return id;
        };
        // Opened by a read of their own, as a company at work is.
        for (int i = 0; i < kBusyCompanies; ++i) {
            busy.push_back(make());
            client.get(target(busy.back(), "SIN", kOneRow));
        }
        small = make();
        client.get(target(small, "SIN", kOneRow));
        for (int i = 0; i < kFreshCompanies; ++i)
            fresh.push_back(make());
    }
    static std::string target(const std::string& id, const char* action, const std::string& sql)
    {
        return benchservice::StatementBase(id) + "&axn=" + action + "&q=" + Escape(sql);
    }
    std::string nextFresh()
    {
        if (fresh.empty())
            std::abort();
        std::string id = fresh.back();
        fresh.pop_back();
        return id;
    }
};

Service& TheService()
{
    static Service service;
    return service;
}

// A request sent on a connection of its own, its reply read to the end later.
class OpenRequest {
public:
    OpenRequest(unsigned short port, const std::string& target)
    {
        m_fd = benchservice::ConnectLoopback(port);
        const std::string request
            = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(m_fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
            std::abort();
    }
    ~OpenRequest() { ::close(m_fd); }
    OpenRequest(const OpenRequest&) = delete;
    OpenRequest& operator=(const OpenRequest&) = delete;
    // The whole reply, once the service has closed the connection.
    std::string reply()
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

private:
    int m_fd = -1;
};

double MsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from)
        .count();
}

using benchstats::Median;

// The slowest of ten one-row reads of the small company.
double SlowestOneRow(Client& client, const std::string& target, benchmark::State& state)
{
    double slowest = 0;
    for (int i = 0; i < 10; ++i) {
        const auto from = std::chrono::steady_clock::now();
        if (!client.get(target).starts_with("InvoiceNum="))
            state.SkipWithError("one-row read not answered");
        slowest = std::max(slowest, MsSince(from));
    }
    return slowest;
}

void Report(
    benchmark::State& state, const std::vector<double>& first, const std::vector<double>& oneRow)
{
    if (!first.empty()) {
        state.counters["first_ms"] = Median(first);
        state.counters["first_worst_ms"] = *std::max_element(first.begin(), first.end());
    }
    state.counters["onerow_ms"] = Median(oneRow);
    state.counters["onerow_worst_ms"] = *std::max_element(oneRow.begin(), oneRow.end());
}

std::vector<std::unique_ptr<OpenRequest>> StartLongReads(int n)
{
    Service& service = TheService();
    std::vector<std::unique_ptr<OpenRequest>> longOnes;
    for (int i = 0; i < n; ++i)
        longOnes.push_back(std::make_unique<OpenRequest>(
            service.port, Service::target(service.busy[i], "SEL", kLongRead)));
    return longOnes;
}

void EndLongReads(std::vector<std::unique_ptr<OpenRequest>>& longOnes, benchmark::State& state)
{
    for (auto& one : longOnes)
        if (one->reply().find("deadline") == std::string::npos)
            state.SkipWithError("a long read was not stopped by its deadline");
    longOnes.clear();
}

void FirstRead(benchmark::State& state)
{
    Service& service = TheService();
    Client client(service.port);
    const std::string small = Service::target(service.small, "SIN", kOneRow);
    std::vector<double> first, oneRow;
    for (auto _ : state) {
        const std::string fresh = Service::target(service.nextFresh(), "SIN", kOneRow);
        auto longOnes = StartLongReads(static_cast<int>(state.range(0)));
        const auto from = std::chrono::steady_clock::now();
        Client own(service.port);
        if (!own.get(fresh).starts_with("InvoiceNum="))
            state.SkipWithError("first read not answered");
        first.push_back(MsSince(from));
        state.SetIterationTime(first.back() / 1000);
        oneRow.push_back(SlowestOneRow(client, small, state));
        state.PauseTiming();
        EndLongReads(longOnes, state);
        state.ResumeTiming();
    }
    Report(state, first, oneRow);
}

void SteadyRead(benchmark::State& state)
{
    Service& service = TheService();
    Client client(service.port);
    const std::string small = Service::target(service.small, "SIN", kOneRow);
    std::vector<double> oneRow;
    for (auto _ : state) {
        auto longOnes = StartLongReads(static_cast<int>(state.range(0)));
        // Past every long read's first moments, into their turns at the gate.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        oneRow.push_back(SlowestOneRow(client, small, state));
        state.SetIterationTime(oneRow.back() / 1000);
        state.PauseTiming();
        EndLongReads(longOnes, state);
        state.ResumeTiming();
    }
    Report(state, {}, oneRow);
}

// Another company's statement that takes about t ms alone, beside statements that have
// already run longer than it needs: none, 80 companies' long reads, or one company's 8. Its
// own service, whose slots follow the processors it may use (no Threads).
constexpr int kSizedDeadlineMs = 4000;
constexpr int kOwnLongReads = 8;

// Rows of a join of the rights catalogue (49 rows): k of a's rows times 49 of each other.
std::string SizedRead(int tables, int k)
{
    std::string sql = "SELECT COUNT(*) AS n FROM Menus a";
    std::string sum = "a.MenuID";
    for (int i = 1; i < tables; ++i) {
        const std::string name(1, static_cast<char>('a' + i));
        sql += ", Menus " + name;
        sum += " + " + name + ".MenuID";
    }
    return sql + " WHERE a.MenuID <= " + std::to_string(k) + " AND " + sum + " > 0";
}

std::string SizedSettings(int deadlineMs)
{
    return "StatementDeadlineMs=" + std::to_string(deadlineMs) + "\nNewIdsPerMinute=100000\n";
}

struct SizedService : benchservice::ServiceProcess {
    struct Probe {
        std::string target;
        double ms = 0; // alone, by the clock
        double cpuMs = 0; // alone, the service's processor time
    };
    std::vector<std::string> busy;
    std::string own;
    std::map<int, Probe> sized; // by the ms asked
    int deadlineMs = kSizedDeadlineMs;
    int slotCount = 0;

    SizedService() : ServiceProcess("bench-sized", SizedSettings(kSizedDeadlineMs))
    {
        slotCount = loggedSlots();
        Client client(port);
        const auto make = [&] {
            std::string id(client.get("/Kp/GtUnqCmpHsh.asp"));
            client.get(benchservice::NoticeTarget(id));
            client.get(Service::target(id, "SIN", kOneRow));
            return id;
        };
        for (int i = 0; i < kBusyCompanies; ++i)
            busy.push_back(make());
        own = make();
        // Sized on this machine as it is now: the first of a ladder of joins whose median
        // of three runs alone takes at least t.
        std::vector<std::pair<int, int>> ladder; // tables, rows of a
        for (const int k : { 1, 7, 49 })
            ladder.emplace_back(3, k);
        for (const int k : { 1, 2, 4, 8, 16, 32, 49 })
            ladder.emplace_back(4, k);
        for (const int k : { 1, 2, 4, 8, 16, 32, 49 })
            ladder.emplace_back(5, k);
        const auto measure = [&](const std::string& sql) {
            Probe probe;
            probe.target = Service::target(own, "SIN", sql);
            std::vector<double> took, cpu;
            for (int i = 0; i < 3; ++i) {
                const double cpuFrom = cpuMs();
                const auto from = std::chrono::steady_clock::now();
                client.get(probe.target);
                took.push_back(MsSince(from));
                cpu.push_back(cpuMs() - cpuFrom);
            }
            probe.ms = Median(took);
            probe.cpuMs = Median(cpu);
            return probe;
        };
        sized[1] = measure(kOneRow);
        std::size_t rung = 0;
        for (const int ms : { 10, 45, 600 }) {
            // The next t may take the same rung; past the ladder, its last.
            Probe probe;
            for (; rung < ladder.size(); ++rung) {
                probe = measure(SizedRead(ladder[rung].first, ladder[rung].second));
                if (probe.ms >= ms * 0.9)
                    break;
            }
            rung = std::min(rung, ladder.size() - 1);
            sized[ms] = probe;
        }
    }

    // The long reads' deadline for a case: they must outlast the time they take to have run
    // longer than the probe needs, and the probe's run beside them.
    void useDeadline(int ms)
    {
        if (ms != deadlineMs)
            begin(ms);
    }
    // Served again from the start: what ran is ended.
    void begin(int ms)
    {
        restart(SizedSettings(ms));
        deadlineMs = ms;
        // Every company's file opened again, as before the restart.
        Client client(port);
        for (const std::string& id : busy)
            client.get(Service::target(id, "SIN", kOneRow));
        client.get(Service::target(own, "SIN", kOneRow));
    }

    // The processor time each read worker of the service has used (its threads named
    // "ds-reads"), in ms by thread: while long reads run, each one's own.
    std::map<long, double> readerCpu() const
    {
        std::map<long, double> out;
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(pid) + "/task", ec)) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            std::ifstream schedstat(task.path() / "schedstat");
            double ns = 0;
            if (name == "ds-reads" && schedstat >> ns)
                out[std::stol(task.path().filename().string())] = ns / 1e6;
        }
        return out;
    }

    // What the service said at start: "N statement slots and ...".
    int loggedSlots() const
    {
        std::FILE* f = std::fopen((dir + "/service.log").c_str(), "r");
        char line[512];
        int found = 0;
        while (f && std::fgets(line, sizeof line, f))
            if (const char* at = std::strstr(line, "dataservice: "); at && std::strstr(line, " statement slots"))
                found = std::atoi(at + std::strlen("dataservice: "));
        if (f)
            std::fclose(f);
        if (found <= 0)
            std::abort();
        return found;
    }
};

// The gate's figures in the service's log line of the last request of company id with
// action, once there are more than `before` of them: ms held in slots, ms waited, turns.
struct GateUse {
    double slotMs = 0;
    double waitMs = 0;
    int turns = 0;
};
int LoggedLines(const std::string& log, const std::string& id, const char* action,
    GateUse* last = nullptr)
{
    std::ifstream in(log);
    const std::string mark = " id=" + id + " " + action + " ";
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(mark) == std::string::npos)
            continue;
        ++count;
        if (!last)
            continue;
        *last = {};
        if (const auto at = line.find(" slot "); at != std::string::npos)
            std::sscanf(line.c_str() + at, " slot %lf ms wait %lf ms turns %d", &last->slotMs,
                &last->waitMs, &last->turns);
    }
    return count;
}
GateUse LoggedGateUse(const std::string& log, const std::string& id, const char* action, int before)
{
    GateUse use;
    for (int i = 0; i < 500 && LoggedLines(log, id, action, &use) <= before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return use;
}

SizedService& TheSizedService()
{
    static SizedService service;
    return service;
}

// Arg 0: t in ms; arg 1: 0 alone, 1 beside 80 companies' long reads, 2 beside one
// company's 8. Before the statement is sent the long reads have each run longer than it
// needs: each running one's worker has used a quarter more processor time than the whole
// service used for the statement alone (the slots' holders share the processors alike, so
// the time each has held slots is as much longer). The counters: the statement's
// ms (median and worst), its time alone (measured in each run just before the long reads
// begin), the runs within 2t + 50 ms of that, the warm-up's ms, and how many runs its
// deadline stopped.
void Sized(benchmark::State& state)
{
    SizedService& service = TheSizedService();
    const int ms = static_cast<int>(state.range(0));
    const int beside = static_cast<int>(state.range(1));
    const SizedService::Probe& probe = service.sized[ms];
    const int count = beside == 1 ? kBusyCompanies : beside == 2 ? kOwnLongReads : 0;
    // Those that run at once: one company's reads take at most as many workers as slots.
    const int running = beside == 2 ? std::min(count, service.slotCount) : count;
    // Each running one's own time past the statement's whole time alone, by a quarter
    // (BENCH_FAIRNESS_AHEAD: another factor).
    const char* ahead = std::getenv("BENCH_FAIRNESS_AHEAD");
    const double needCpu = probe.cpuMs * (ahead ? std::atof(ahead) : 1.25);
    // Three times the warm-up it would take if each slot ran as fast as the statement alone
    // (beside four busy loops the slots run slower, and the turns are handed on).
    service.useDeadline(count == 0 ? kSizedDeadlineMs
                                   : static_cast<int>(3 * running * needCpu / probe.cpuMs
                                             * probe.ms / service.slotCount
                                         + 4 * probe.ms + 2000));
    std::vector<double> took, alone, warm, slot, wait, turns;
    int stopped = 0;
    int within = 0;
    for (auto _ : state) {
        Client client(service.port);
        // Alone, now (the machine's load moves): the second of two runs, as the first
        // tells the I/O thread where the text goes.
        double aloneNow = 0;
        for (int i = 0; count > 0 && i < 2; ++i) {
            const auto from = std::chrono::steady_clock::now();
            client.get(probe.target);
            aloneNow = MsSince(from);
        }
        std::vector<std::unique_ptr<OpenRequest>> longOnes;
        const std::map<long, double> cpuFrom = service.readerCpu();
        const auto ranLongEnough = [&] {
            int enough = 0;
            for (const auto& [thread, ms] : service.readerCpu()) {
                const auto before = cpuFrom.find(thread);
                enough += ms - (before == cpuFrom.end() ? 0 : before->second) >= needCpu;
            }
            return enough >= running;
        };
        const auto warmFrom = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            longOnes.push_back(std::make_unique<OpenRequest>(service.port,
                Service::target(service.busy[beside == 1 ? i : 0], "SEL", kLongRead)));
        // Leave room for the statement's bound before the long reads' deadline.
        const double latest = service.deadlineMs - 2 * aloneNow - 50 - 500;
        bool warmed = true;
        while (count > 0 && !ranLongEnough()) {
            if (MsSince(warmFrom) > latest) {
                warmed = false;
                break;
            }
            // Not often: each look reads two files of every thread, on the same processors.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!warmed) {
            EndLongReads(longOnes, state);
            state.SkipWithError("the long reads had not run longer than the statement needs");
            break;
        }
        warm.push_back(MsSince(warmFrom));
        const std::string log = service.dir + "/service.log";
        const int logged = LoggedLines(log, service.own, "SIN");
        // On a connection of its own: a warm-up can outlast the service's minute for a quiet
        // kept-alive connection, which then closes the one the statement ran alone on.
        Client measured(service.port);
        const auto from = std::chrono::steady_clock::now();
        // No value: stopped by its deadline.
        if (measured.get(probe.target).empty())
            ++stopped;
        took.push_back(MsSince(from));
        const GateUse use = LoggedGateUse(log, service.own, "SIN", logged);
        slot.push_back(use.slotMs);
        wait.push_back(use.waitMs);
        turns.push_back(use.turns);
        alone.push_back(count > 0 ? aloneNow : took.back());
        within += took.back() <= 2 * alone.back() + 50;
        std::fprintf(stderr, "Sized/%d/%d: %.1f ms (alone %.1f), slot %.1f ms, wait %.1f ms, %d turns\n",
            ms, beside, took.back(), alone.back(), use.slotMs, use.waitMs, use.turns);
        state.SetIterationTime(took.back() / 1000);
        state.PauseTiming();
        // The last run's long reads are stopped by their deadline; the others' end with
        // the service, which saves waiting for it each time.
        if (count == 0 || static_cast<int>(took.size()) == state.max_iterations)
            EndLongReads(longOnes, state);
        else {
            longOnes.clear();
            service.begin(service.deadlineMs);
        }
        state.ResumeTiming();
    }
    // The service's log of the case, kept where BENCH_FAIRNESS_LOG names.
    if (const char* keep = std::getenv("BENCH_FAIRNESS_LOG")) {
        std::error_code ec;
        std::filesystem::copy_file(service.dir + "/service.log",
            std::string(keep) + "-" + std::to_string(ms) + "-" + std::to_string(beside),
            std::filesystem::copy_options::overwrite_existing, ec);
    }
    if (took.empty())
        return;
    state.counters["ms"] = Median(took);
    state.counters["worst_ms"] = *std::max_element(took.begin(), took.end());
    state.counters["alone_ms"] = Median(alone);
    state.counters["within"] = within; // runs within 2t + 50 ms of their time alone
    state.counters["warm_ms"] = Median(warm);
    state.counters["stopped"] = stopped;
    // The statement's own log line: its time in slots and waiting at the gate, its turns.
    state.counters["slot_ms"] = Median(slot);
    state.counters["wait_ms"] = Median(wait);
    state.counters["turns"] = Median(turns);
}

} // namespace

BENCHMARK(Sized)
    ->ArgsProduct({ { 1, 10, 45, 600 }, { 0, 1, 2 } })
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRead)
    ->Arg(0)
    ->Arg(kBusyCompanies)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SteadyRead)
    ->Arg(kBusyCompanies)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
