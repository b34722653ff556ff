#pragma once
// The parse of a list's reply alone, beside the benchmarks that fetch, load and paint it.
#include "globals.h"
#include "modTQOnline.h"
#include "queryresult.h"

#include <benchmark/benchmark.h>

// Fetches the reply of sql once from the company's service, then parses it on every
// iteration; a reply without `rows` rows means the set-up went wrong.
inline void ParseReplyRepeatedly(benchmark::State& state, const QString& sql, int rows)
{
    const QString text = GetUrlText(
        OnlineRequestAddress(gstrCompanyID, QStringLiteral("SEL"), EncodeSQLForRecords(sql)));
    for (auto _ : state) {
        QueryResult result;
        QStringList names, first;
        ParseOnlineReply(text, result, names, first);
        if (result.Rows() != rows)
            state.SkipWithError("not every row came back");
        benchmark::DoNotOptimize(result);
    }
}
