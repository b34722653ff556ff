// An action's writes as one unit against the same writes one request each, through the
// real dataservice on one keep-alive connection:
//   Singles/n: n EXE requests of one insert each (n round trips, n commits);
//   Unit/n:    one UNI of the same n inserts (one round trip, one commit, its record).
// requests: requests per action. Needs the dataservice program beside bench/ (build/<dir>/bin)
// or in $TAVELLE_BIN_DIR.
#include "benchservice.h"

#include <benchmark/benchmark.h>
#include <string>

using benchservice::Client;
using benchservice::Escape;

namespace {

struct UnitService : benchservice::ServiceProcess {
    std::string id;
    std::string base;

    UnitService() : ServiceProcess("bench-units", "")
    {
        Client client(port);
        id = std::string(client.get("/Kp/GtUnqCmpHsh.asp"));
        client.get(benchservice::NoticeTarget(id));
        base = benchservice::StatementBase(id);
    }
};

UnitService& TheUnitService()
{
    static UnitService service;
    return service;
}

std::string Insert(long long n)
{
    return "INSERT INTO AirlineMaster (Airline, Code) VALUES ('Airline " + std::to_string(n)
        + "', 'C')";
}

void Singles(benchmark::State& state)
{
    UnitService& service = TheUnitService();
    Client client(service.port);
    long long n = 0;
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
            if (client.get(service.base + "&axn=EXE&q=" + Escape(Insert(++n))) != "OK||1")
                state.SkipWithError("an insert failed");
    state.counters["requests"] = static_cast<double>(state.range(0));
}

void Unit(benchmark::State& state)
{
    UnitService& service = TheUnitService();
    Client client(service.port);
    long long n = 0;
    // Across the runs of the benchmark: an id sent again would only be answered.
    static long long units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string target = service.base + "&axn=UNI&uid=bench-unit-" + std::to_string(++units)
            + "&n=" + std::to_string(state.range(0));
        for (int i = 1; i <= state.range(0); ++i)
            target += "&s" + std::to_string(i) + "=" + Escape(Insert(++n));
        state.ResumeTiming();
        if (!client.get(target).starts_with("OK||"))
            state.SkipWithError("a unit failed");
    }
    state.counters["requests"] = 1;
}

} // namespace

BENCHMARK(Singles)->Arg(2)->Arg(8)->Arg(32)->UseRealTime();
BENCHMARK(Unit)->Arg(2)->Arg(8)->Arg(32)->UseRealTime();

BENCHMARK_MAIN();
