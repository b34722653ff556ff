// Translation of typical statements against SQLite's own prepare of the translated text:
// translating must not cost more than preparing.
#include "jetsql.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kColumns = 82;

std::string Schema()
{
    std::string s = "CREATE TABLE Reservations (ID INTEGER, EventDate DATETIME";
    for (int c = 3; c <= kColumns; ++c)
        s += ", C" + std::to_string(c) + (c % 3 ? " TEXT COLLATE JETTEXT" : " DOUBLE");
    s += ");CREATE TABLE Invoices (OrderNum INTEGER, AccountID TEXT COLLATE JETTEXT, DriverID TEXT "
         "COLLATE JETTEXT,"
         " Date INTEGER, Amount DOUBLE, AmtOutstanding DOUBLE);"
         "CREATE TABLE Accounts (AccountID TEXT COLLATE JETTEXT, LastName TEXT COLLATE JETTEXT,"
         " FirstName TEXT COLLATE JETTEXT);"
         "CREATE TABLE VendorMaster (VendorID TEXT COLLATE JETTEXT, FirstName TEXT COLLATE JETTEXT,"
         " LastName TEXT COLLATE JETTEXT);";
    return s;
}

std::string Insert()
{
    std::string names = "ID, EventDate", values = "1001, #7/4/2026#";
    for (int c = 3; c <= kColumns; ++c) {
        names += ", C" + std::to_string(c);
        values += c % 3 ? ", 'Text of O''Neil & Co, #" + std::to_string(c) + "'"
                        : ", " + std::to_string(c) + ".25";
    }
    return "INSERT INTO Reservations (" + names + ") VALUES (" + values + ")";
}

const std::string kSelect
    = "SELECT I.OrderNum, I.Date, A.LastName & ', ' & A.FirstName as [Account], "
      "V.FirstName & ' ' & V.LastName as [Driver], I.Amount + 0 as [Gross], "
      "Format(I.Amount, '#.00') FROM ((Invoices I INNER JOIN Accounts A ON I.AccountID = "
      "A.AccountID) "
      "LEFT JOIN VendorMaster V ON V.FirstName & ' ' & V.LastName = I.DriverID) "
      "WHERE I.AccountID = 'ACME' AND I.Date BETWEEN 20240101 AND 20241231 "
      "AND I.AmtOutstanding <> 0 ORDER BY I.Date, I.OrderNum;";

void Translate(benchmark::State& state, const std::string& sql)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(jet::TranslateUncached(sql));
}

void Prepare(benchmark::State& state, const std::string& jetSql)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    jet::RegisterExtensions(db);
    sqlite3_exec(db, Schema().c_str(), nullptr, nullptr, nullptr);
    const std::string sql = jet::TranslateUncached(jetSql).sql;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void Cached(benchmark::State& state, const std::string& sql)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(jet::Translate(sql));
}

// Jet LIKE over 100,000 names as a list's filter runs it (the pattern the same each row),
// and a long pattern against a long text, which the matcher of old took 30 s for.
void Like(benchmark::State& state, const std::string& pattern, const std::string& value)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    jet::RegisterExtensions(db);
    sqlite3_exec(db, "CREATE TABLE Names (N TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Names VALUES (?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const int rows = value.empty() ? 100000 : 1;
    for (int i = 0; i < rows; ++i) {
        const std::string name
            = value.empty() ? "Smith" + std::to_string(i) + ", Jo Ann of 12 Main Street" : value;
        sqlite3_bind_text(insert, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_stmt* count = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM Names WHERE jet_like(N, '" + pattern + "')";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr);
    for (auto _ : state) {
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        sqlite3_reset(count);
    }
    state.counters["rows/s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// A flat run of n operators ("SELECT 1*1*...", a statement made to hold the service up):
// the time per operator stays the same from 10,000 to a million.
void FlatRun(benchmark::State& state, const std::string& op)
{
    std::string sql = "SELECT 1";
    for (int i = 0; i < state.range(0); ++i)
        sql += op + "1";
    for (auto _ : state)
        benchmark::DoNotOptimize(jet::TranslateUncached(sql));
    state.counters["ns/operator"] = benchmark::Counter(double(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(FlatRun, times, "*")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FlatRun, concat, " & ")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Like, prefix, "smith12*", "");
BENCHMARK_CAPTURE(Like, inside, "*main*", "");
BENCHMARK_CAPTURE(Like, classes, "smith[0-9][0-9]?, *[!x]", "");
BENCHMARK_CAPTURE(
    Like, longPatternOf2MB, "*" + std::string(3000, 'a') + "b*", std::string(2000000, 'a'));

BENCHMARK_CAPTURE(Translate, insert82, Insert());
BENCHMARK_CAPTURE(Prepare, insert82, Insert());
BENCHMARK_CAPTURE(Cached, insert82, Insert());
BENCHMARK_CAPTURE(Translate, select3, kSelect);
BENCHMARK_CAPTURE(Prepare, select3, kSelect);
BENCHMARK_CAPTURE(Cached, select3, kSelect);

BENCHMARK_MAIN();
