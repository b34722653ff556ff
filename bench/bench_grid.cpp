// The list grid with a large result: parsing the reply alone, against parsing plus
// loading the grid and painting it once, and sorting a column of the loaded rows.
// Goal: the load within 3x the parse; a sort of 10,000 rows at once.
#include "Tessalin.h"
#include "queryresult.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const int kRows = 10000;

QString reply()
{
    static const QString text = [] {
        QString r = QStringLiteral("<xml>");
        for (int i = 0; i < kRows; ++i) {
            r += QStringLiteral(
                "<Rec><ID>||%1</ID><Status>||Booked</Status><Date>||%2/%3/2016</Date>"
                "<Customer>||Customer %4</Customer><Amount>||%5</Amount>"
                "<Address>||%6 Main Street</Address></Rec>")
                     .arg(i)
                     .arg(i % 12 + 1)
                     .arg(i % 28 + 1)
                     .arg((i * 7919) % kRows)
                     .arg((i * 31) % 1000 + 0.25)
                     .arg(i % 500);
        }
        return r + QStringLiteral("</xml>");
    }();
    return text;
}

void ParseOnly(benchmark::State& state)
{
    const QString text = reply();
    for (auto _ : state) {
        QueryResult result;
        QStringList names, first;
        ParseOnlineReply(text, result, names, first);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void ParseLoadAndPaint(benchmark::State& state)
{
    const QString text = reply();
    Tessalin grid;
    grid.resize(1000, 600);
    grid.show();
    for (auto _ : state) {
        QueryResult result;
        QStringList names, first;
        ParseOnlineReply(text, result, names, first);
        grid.LoadTable(result, names);
        grid.repaint();
    }
}
BENCHMARK(ParseLoadAndPaint)->Unit(benchmark::kMillisecond);

void SortColumn(benchmark::State& state)
{
    QueryResult result;
    QStringList names, first;
    ParseOnlineReply(reply(), result, names, first);
    Tessalin grid;
    grid.LoadTable(result, names);
    const int col = int(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        grid.Sort(col, descending);
        descending = !descending;
    }
}
// Column 5 holds numbers, column 4 text.
BENCHMARK(SortColumn)->Arg(5)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
