// Parsing a row reply of 10,000 records by 20 fields against decoding the same bytes
// into a QString, the least any reader of the reply must do. Goal: parsing within 4x.
// BM_ParseReplyBytes is the client's form for a UTF-8 reply (no whole decoding at all).
#include "ansi.h"
#include "queryresult.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QByteArray Reply()
{
    QByteArray reply = "<xml>";
    for (int r = 0; r < 10000; ++r) {
        reply += "<Rec>";
        for (int c = 0; c < 20; ++c) {
            const QByteArray name = "Column" + QByteArray::number(c);
            reply += "<" + name + ">||";
            reply += c % 5 == 0 ? QByteArray("Smith &amp; Sons &lt;VIP&gt;")
                                : "Value " + QByteArray::number(r * 20 + c);
            reply += "</" + name + ">";
        }
        reply += "</Rec>\r\n";
    }
    return reply + "</xml>";
}

const QByteArray& Bytes()
{
    static const QByteArray bytes = Reply();
    return bytes;
}

void BM_DecodeReply(benchmark::State& state)
{
    Bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ansi::Decode(Bytes()));
    state.SetBytesProcessed(state.iterations() * Bytes().size());
}
BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMillisecond);

void BM_ParseReply(benchmark::State& state)
{
    const QString text = ansi::Decode(Bytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseOnlineReply(text));
    state.SetBytesProcessed(state.iterations() * Bytes().size());
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

// As the client reads a reply: the bytes decoded, and that text handed to the parser.
void BM_DecodeAndParseReply(benchmark::State& state)
{
    Bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseOnlineReply(ansi::Decode(Bytes())));
    state.SetBytesProcessed(state.iterations() * Bytes().size());
}
BENCHMARK(BM_DecodeAndParseReply)->Unit(benchmark::kMillisecond);

// As the client reads a UTF-8 reply now: its bytes parsed as they came, a value decoded at
// a time.
void BM_ParseReplyBytes(benchmark::State& state)
{
    Bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseOnlineReplyUtf8(Bytes()));
    state.SetBytesProcessed(state.iterations() * Bytes().size());
}
BENCHMARK(BM_ParseReplyBytes)->Unit(benchmark::kMillisecond);

// The same, and then every cell read once as text, as a list's grid reads them: the table
// decodes a cell when it is read, so this is what a reader of every cell pays in all.
void BM_ParseReplyBytesReadAll(benchmark::State& state)
{
    Bytes();
    for (auto _ : state) {
        const QueryResult table = ParseOnlineReplyUtf8(Bytes());
        qsizetype units = 0;
        for (int r = 1; r <= table.Rows(); ++r)
            for (int c = 1; c <= table.Columns(); ++c)
                units += table(r, c).size();
        benchmark::DoNotOptimize(units);
    }
    state.SetBytesProcessed(state.iterations() * Bytes().size());
}
BENCHMARK(BM_ParseReplyBytesReadAll)->Unit(benchmark::kMillisecond);

// A reply kept in a file ($TAVELLE_PARSER_REPLY, e.g. one the service sent), taken from
// its bytes as the client takes a reply off the wire: copied into the buffer it then hands
// over.
void BM_ParseReplyFile(benchmark::State& state)
{
    QFile file(qEnvironmentVariable("TAVELLE_PARSER_REPLY"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no reply file in TAVELLE_PARSER_REPLY");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseOnlineReplyUtf8(QByteArray(bytes.constData(), bytes.size())));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseReplyFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
