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

} // namespace

BENCHMARK_CAPTURE(Translate, insert82, Insert());
BENCHMARK_CAPTURE(Prepare, insert82, Insert());
BENCHMARK_CAPTURE(Cached, insert82, Insert());
BENCHMARK_CAPTURE(Translate, select3, kSelect);
BENCHMARK_CAPTURE(Prepare, select3, kSelect);
BENCHMARK_CAPTURE(Cached, select3, kSelect);

BENCHMARK_MAIN();
