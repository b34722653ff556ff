// Translation of typical statements against SQLite's own prepare of the translated text:
// translating must not cost more than preparing. The JETTEXT collation against SQLite's
// NOCASE on the same texts, alone and in a scan.
#include "jetsql.h"
#include "jettext.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Times jet's translation, its LIKE and its text order, each beside a yardstick. Every benchmark
// body does its setup first and keeps only the measured work in the loop over state; the
// registrations at the end bind the bodies to their arguments. Translate, Prepare and Cached take
// the same two statements, so their times can be set side by side. Comparisons and Scan share
// Texts and ConstantOf, which must be changed together, because a scan reports an error unless
// exactly one row equals the constant.
constexpr int kColumns = 82;

// Tables for both statements. Prepare resolves every table and column name, so a column added to
// Insert or kSelect has to be added here too.
std::string Schema()
{
    std::string s = "CREATE TABLE Reservations (ID INTEGER, EventDate DATETIME";
    // Columns divisible by three are numbers, the others text: C3 is DOUBLE, C4 is TEXT. Insert
    // picks its values by the same test.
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

// One row for all 82 columns. The text values carry a doubled quote, an ampersand and a number
// sign inside the literal, characters that mean something to Jet outside it, as the date between
// number signs shows.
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

// The translation is made once before the loop, so the time covers only SQLite's prepare and the
// finalize that releases each statement.
void Prepare(benchmark::State& state, const std::string& jetSql)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // Comes before the schema, whose columns name the JETTEXT collation; SQLite refuses a table
    // with a collation it does not know.
    jet::RegisterExtensions(db);
    sqlite3_exec(db, Schema().c_str(), nullptr, nullptr, nullptr);
    const std::string sql = jet::TranslateUncached(jetSql).sql;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break. A failed prepare leaves st null, so there is nothing to finalize.
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// The same loop as Translate through jet::Translate, with one unchanging text; the first pass is
// timed with the rest.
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
    // An empty value asks for the generated names, any other value becomes the table's only row.
    const int rows = value.empty() ? 100000 : 1;
    for (int i = 0; i < rows; ++i) {
        const std::string name
            = value.empty() ? "Smith" + std::to_string(i) + ", Jo Ann of 12 Main Street" : value;
        // SQLite takes its own copy, since the binding outlives the reset while name ends with
        // each turn of the loop.
        sqlite3_bind_text(insert, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_stmt* count = nullptr;
    // The pattern is placed inside a quoted literal, so it must not contain a single quote.
    const std::string sql = "SELECT COUNT(*) FROM Names WHERE jet_like(N, '" + pattern + "')";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr);
    for (auto _ : state) {
        // COUNT(*) gives its one row only after the whole table was read, so a single step runs
        // the filter over every row. The reset lets the next pass start again.
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        sqlite3_reset(count);
    }
    // The library multiplies the value by the passes and divides by the time: 100,000 rows, 10
    // passes in 0.5 s give 2,000,000 rows/s.
    state.counters["rows/s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    // Finalized before the close, which fails with SQLITE_BUSY while a statement is still open.
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// The JETTEXT order as it was compared before the shortcuts (every character decoded and
// looked up, the equal prefix included, the ASCII keys behind a function-static table), kept
// to show what the collation cost.
namespace before {

// The values are the sort order between classes: blanks before punctuation, then digits, then
// letters.
enum Class : uint32_t { Blank = 0, Punct = 1, Digit = 2, Letter = 3 };

// The class sits in the top four bits and outranks any v, which must stay below 2^28. The digit 5
// becomes 0x20000035, the letter a 0x30006100.
uint32_t MakeKey(Class c, uint32_t v)
{
    return (uint32_t(c) << 28) | v;
}

// Takes only 0xC0 to 0xFF. The base letter goes above a nonzero low byte, so an accented letter
// falls right after its plain one: U+00E9 has i = 41, base e and low byte 10, giving 0x3000650A,
// between e (0x30006500) and f. U+00C9 has i = 9 and gets the same key, which folds its case. The
// two zero entries stand at 0xD7 and 0xF7, which KeyOf takes out first.
uint32_t Latin1LetterKey(uint32_t cp)
{
    static const char base[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyts"
                               "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";
    const uint32_t i = cp - 0xC0;
    return MakeKey(Letter, (uint32_t(base[i]) << 8) | ((i % 32) + 1));
}

uint32_t KeyOf(uint32_t cp)
{
    if (cp < 0x80) {
        if (cp <= ' ' || cp == 0x7F)
            return MakeKey(Blank, cp);
        if (cp >= '0' && cp <= '9')
            return MakeKey(Digit, cp);
        if (cp >= 'a' && cp <= 'z')
            return MakeKey(Letter, cp << 8);
        if (cp >= 'A' && cp <= 'Z')
            return MakeKey(Letter, (cp + 32) << 8);
        return MakeKey(Punct, cp);
    }
    if (cp <= 0xA0)
        return MakeKey(Blank, cp);
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7)
        return MakeKey(Punct, cp);
    if (cp < 0x100)
        return Latin1LetterKey(cp);
    // From U+0100 on, characters sort by code point without case folding. The added 0x10000 puts
    // them after every Latin letter above, whose values stay below 0x7B00.
    return MakeKey(Letter, 0x10000 + cp);
}

[[gnu::noinline]] const std::array<uint32_t, 128>& AsciiKeys()
{
    static const std::array<uint32_t, 128> keys = [] {
        std::array<uint32_t, 128> k {};
        for (uint32_t c = 0; c < 128; ++c)
            k[c] = KeyOf(c);
        return k;
    }();
    return keys;
}

// Reads one UTF-8 character at i, which must be inside s, and moves i past it. C3 A8 gives 3, then
// (3 << 6) | 0x28 = 0xE8.
uint32_t Next(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    // A stray continuation byte or a sequence cut off by the end counts as one character with the
    // byte's own value. As i moves by at least one, the caller's loop ends on malformed text too.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return b0;
    }
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t cp = b0 & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

[[gnu::noinline]] uint32_t NextKey(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return AsciiKeys()[b];
    }
    return KeyOf(Next(s, i));
}

[[gnu::noinline]] int CompareText(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    // The first differing key decides. Each text keeps its own position because characters differ
    // in byte length.
    while (i < a.size() && j < b.size()) {
        const uint32_t ka = NextKey(a, i), kb = NextKey(b, j);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // At least one text is used up here, and the one with characters left is the greater: "ab"
    // against "abc" gives 0 - 1 = -1.
    return (i < a.size()) - (j < b.size());
}

// SQLite hands over byte lengths and texts that need not end in a zero, so the views are built
// from the lengths.
int Collation(void*, int la, const void* a, int lb, const void* b)
{
    return CompareText(std::string_view(static_cast<const char*>(a), size_t(la)),
        std::string_view(static_cast<const char*>(b), size_t(lb)));
}

} // namespace before

// SQLite's NOCASE: ASCII case folded over the shorter length, then the lengths.
int NoCase(std::string_view a, std::string_view b)
{
    const int r = sqlite3_strnicmp(a.data(), b.data(), int(std::min(a.size(), b.size())));
    return r ? r : int(a.size()) - int(b.size());
}

// The texts a scan compares one constant against: the peer's 10,000 airlines, a customer
// list's names in another case, and names with accents (UTF-8).
std::vector<std::string> Texts(const std::string& kind)
{
    std::vector<std::string> out;
    char buffer[64];
    for (int i = 0; i < 10000; ++i) {
        if (kind == "airlines")
            std::snprintf(buffer, sizeof buffer, "Airline %05d", i);
        else if (kind == "names")
            std::snprintf(buffer, sizeof buffer, "%s, %s %d", i % 2 ? "SMITH" : "Smith",
                i % 3 ? "Jo Ann" : "JO-ANN", i);
        else
            std::snprintf(buffer, sizeof buffer, "Lef\xC3\xA8vre-%s %d",
                i % 2 ? "\xC3\x89lise" : "elise", i);
        out.emplace_back(buffer);
    }
    return out;
}

// Each constant equals one text: the names one is i = 5000 in lower case, so it matches only where
// case is ignored; the accented one is i = 5001, byte for byte.
const char* ConstantOf(const std::string& kind)
{
    return kind == "airlines" ? "Airline 05000"
        : kind == "names"     ? "smith, jo ann 5000"
                              : "Lef\xC3\xA8vre-\xC3\x89lise 5001";
}

// One constant against each of the 10,000 texts: the comparisons of a scan's filter.
void Comparisons(benchmark::State& state, int (*compare)(std::string_view, std::string_view),
    const std::string& kind)
{
    const std::vector<std::string> texts = Texts(kind);
    const std::string constant = ConstantOf(kind);
    for (auto _ : state) {
        int equal = 0;
        for (const std::string& text : texts)
            equal += compare(text, constant) == 0;
        // Using the sum keeps the compiler from dropping the comparisons.
        benchmark::DoNotOptimize(equal);
    }
    // The inverted rate is seconds per comparison: 10,000 in 50 microseconds give 5e-9, that is 5
    // ns.
    state.counters["ns/comparison"] = benchmark::Counter(double(texts.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Has the same signature as NoCase and before::CompareText, so Comparisons calls all three through
// one pointer type.
int CompareTextNow(std::string_view a, std::string_view b)
{
    return jet::CompareText(a, b);
}

// The peer's statement on an in-memory table of the same texts: the column under JETTEXT
// (as the service keeps it, or with the comparison before), under SQLite's NOCASE, or under
// BINARY (SQLite's own byte comparison, no collation called: the walk of the rows alone).
void Scan(benchmark::State& state, const std::string& kind, const std::string& collation)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    jet::RegisterExtensions(db);
    // Replaces the collation registered just above under the same name, so the table and query
    // text stay identical in both JETTEXT runs.
    if (collation == "before")
        sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, before::Collation, nullptr);
    const std::string declared
        = collation == "NOCASE" || collation == "BINARY" ? collation : std::string("JETTEXT");
    sqlite3_exec(db, ("CREATE TABLE T (Name TEXT COLLATE " + declared + ")").c_str(), nullptr,
        nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& text : Texts(kind)) {
        // No copy is needed: the vector from Texts lives until the loop ends, and the statement is
        // not stepped after that.
        sqlite3_bind_text(insert, 1, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_stmt* select = nullptr;
    // The literal has no collation of its own, so the column's declared one decides equality.
    // Without an index, every row is compared.
    const std::string sql = std::string("SELECT Name FROM T WHERE Name = '") + ConstantOf(kind) + "'";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(select);
        if (rows != 1) {
            state.SkipWithError("the scan did not find its one row");
            break;
        }
    }
    // The fixed 10,000 has to match the number of texts Texts returns.
    state.counters["rows/s"]
        = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
    sqlite3_finalize(select);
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

// Each Arg is a run of its own and arrives as state.range(0).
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
// The text holds no b, so nothing matches. A matcher that starts afresh at each position would
// make about 2,000,000 x 3,000 = 6 billion comparisons.
BENCHMARK_CAPTURE(
    Like, longPatternOf2MB, "*" + std::string(3000, 'a') + "b*", std::string(2000000, 'a'));

// Without Name, the three comparisons on one kind of text would all be reported as
// Comparisons/airlines.
BENCHMARK_CAPTURE(Comparisons, airlines, CompareTextNow, "airlines")->Name("CompareText/airlines");
BENCHMARK_CAPTURE(Comparisons, airlines, before::CompareText, "airlines")
    ->Name("CompareTextBefore/airlines");
BENCHMARK_CAPTURE(Comparisons, airlines, NoCase, "airlines")->Name("NoCase/airlines");
BENCHMARK_CAPTURE(Comparisons, names, CompareTextNow, "names")->Name("CompareText/names");
BENCHMARK_CAPTURE(Comparisons, names, before::CompareText, "names")->Name("CompareTextBefore/names");
BENCHMARK_CAPTURE(Comparisons, names, NoCase, "names")->Name("NoCase/names");
BENCHMARK_CAPTURE(Comparisons, accented, CompareTextNow, "accented")->Name("CompareText/accented");
BENCHMARK_CAPTURE(Comparisons, accented, before::CompareText, "accented")
    ->Name("CompareTextBefore/accented");
BENCHMARK_CAPTURE(Comparisons, accented, NoCase, "accented")->Name("NoCase/accented");
BENCHMARK_CAPTURE(Scan, airlines, "airlines", "JETTEXT")->Name("ScanJetText/airlines");
BENCHMARK_CAPTURE(Scan, airlines, "airlines", "before")->Name("ScanJetTextBefore/airlines");
BENCHMARK_CAPTURE(Scan, airlines, "airlines", "NOCASE")->Name("ScanNoCase/airlines");
// BINARY runs on the airlines only; the names constant differs in case from its row, so a byte
// comparison would find none.
BENCHMARK_CAPTURE(Scan, airlines, "airlines", "BINARY")->Name("ScanBinary/airlines");
BENCHMARK_CAPTURE(Scan, names, "names", "JETTEXT")->Name("ScanJetText/names");
BENCHMARK_CAPTURE(Scan, names, "names", "before")->Name("ScanJetTextBefore/names");
BENCHMARK_CAPTURE(Scan, names, "names", "NOCASE")->Name("ScanNoCase/names");

// The arguments are evaluated when the benchmark is called, before its loop, so building the
// statement is not timed.
BENCHMARK_CAPTURE(Translate, insert82, Insert());
BENCHMARK_CAPTURE(Prepare, insert82, Insert());
BENCHMARK_CAPTURE(Cached, insert82, Insert());
BENCHMARK_CAPTURE(Translate, select3, kSelect);
BENCHMARK_CAPTURE(Prepare, select3, kSelect);
BENCHMARK_CAPTURE(Cached, select3, kSelect);

BENCHMARK_MAIN();
