// Customers, Export to File, what follows the save dialog, as the program does it on the five
// years' company (bench/historyfixture): every account read through the client
// (GetOnlineRecords: the HTTP reply, its text, the parser) and mirrored into the local
// report file; beside the transfer alone (the same request, its bytes only).
// CustomerExportWindow times the window's own button until its save dialog.
// TAVELLE_HISTORY_FIXTURE=<file of make_history_fixture> copies the company in seconds.
#include "benchstats.h"
#include "dataservicefixture.h"
#include "frmAccounts.h"
#include "globals.h"
#include "historyfixture.h"
#include "httpclient.h"
#include "modInvoicesStaging.h"
#include "modLocalDatabase.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "ReportViewer.h"
#include "testenv.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

using benchstats::Median;

struct Company {
    DataServiceFixture service;
    bool ready = false;
    Company()
    {
        if (!service.start())
            return;
        gstrCompanyID = service.createCompany();
        if (gstrCompanyID.isEmpty())
            return;
        historyfixture::FillOrCopy((service.dataDir() + '/' + gstrCompanyID + ".db").toStdString());
        gstrLanguage = "English";
        OpenLocalDatabases();
        ready = gdbInvoice != nullptr;
    }
};

void CustomerExport(benchmark::State& state)
{
    static Company company;
    if (!company.ready) {
        state.SkipWithError("no data service");
        return;
    }
    const QString sql = AccountsReportSQL();
    const QString address
        = OnlineRequestAddress(gstrCompanyID, QStringLiteral("SEL"), EncodeSQLForRecords(sql));
    std::vector<double> whole, read, staging, transfer;
    int rows = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
        const auto received = Clock::now();
        if (LastOnlineStatus() != OnlineStatus::Done) {
            state.SkipWithError("no rows");
            return;
        }
        MirrorAccountRows(gastrQueryResult, *gdbInvoice);
        const auto staged = Clock::now();
        whole.push_back(Ms(staged - started));
        read.push_back(Ms(received - started));
        staging.push_back(Ms(staged - received));
        rows = gastrQueryResult.Rows();
        state.PauseTiming();
        gastrQueryResult = QueryResult();
        const auto asked = Clock::now();
        bytes = httpclient::Get(address, httpclient::TotalTimeoutMs(), httpclient::AddressText::Utf8)
                    .body.size();
        transfer.push_back(Ms(Clock::now() - asked));
        state.ResumeTiming();
    }
    state.counters["action_ms"] = Median(whole);
    state.counters["read_ms"] = Median(read); // the reply asked for, received and parsed
    state.counters["transfer_ms"] = Median(transfer); // its bytes only
    state.counters["staging_ms"] = Median(staging);
    state.counters["reply_MB"] = double(bytes) / 1e6;
    state.counters["rows"] = rows;
}
BENCHMARK(CustomerExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's own Export to File from the click until its save dialog would show: the
// file is asked before the read and the mirror above, which follow the clerk's choice.
void CustomerExportWindow(benchmark::State& state)
{
    static Company company;
    if (!company.ready) {
        state.SkipWithError("no data service");
        return;
    }
    Clock::time_point asked;
    ReportViewer::setExportPrompt([&asked](QWidget*) {
        asked = Clock::now();
        return QString(); // cancelled
    });
    frmAccounts window;
    std::vector<double> whole;
    for (auto _ : state) {
        asked = {};
        const auto clicked = Clock::now();
        window.cmdExport_Click();
        if (asked == Clock::time_point()) {
            state.SkipWithError("no save dialog");
            return;
        }
        whole.push_back(Ms(asked - clicked));
    }
    state.counters["until_dialog_ms"] = Median(whole);
    ReportViewer::setExportPrompt({});
}
BENCHMARK(CustomerExportWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    testenv::Init();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
