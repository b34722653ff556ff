// Reading the received mails that once held up every web-import run: HTML with unclosed
// "<script" tags (448 KB took 21 s, 1.4 MB never finished), 10,000 parts, a 20 MB plain
// body. Goal: each well under a second, growing with the mail's size, not its square.
#include "largemails.h"
#include "mailmessage.h"

#include <benchmark/benchmark.h>

namespace {

void Read(benchmark::State& state, const QByteArray& raw)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseMailMessage(raw));
    state.SetBytesProcessed(state.iterations() * raw.size());
}

void BM_UnclosedScriptHtml(benchmark::State& state)
{
    Read(state, largemails::UnclosedScriptHtml(state.range(0) * 1024));
}
BENCHMARK(BM_UnclosedScriptHtml)->Arg(224)->Arg(448)->Arg(1400)->Unit(benchmark::kMillisecond);

void BM_ManyParts(benchmark::State& state)
{
    Read(state, largemails::ManyParts(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ManyParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LargePlain(benchmark::State& state)
{
    Read(state, largemails::LargePlain(state.range(0) * 1024 * 1024));
}
BENCHMARK(BM_LargePlain)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
