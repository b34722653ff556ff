// libFuzzer target: any text through the translator, and what it accepts through SQLite
// with the Jet functions and collation, on a small in-memory schema; and the text's two
// parts through the collation's comparison, each in a buffer of its own length, so that a
// word read past a text's end is caught.
#include "jetsql.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

int Deny(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

sqlite3* Database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        jet::RegisterExtensions(d);
        sqlite3_exec(d,
            "CREATE TABLE T (ID INTEGER, D DATETIME, A TEXT COLLATE JETTEXT, B TEXT COLLATE "
            "JETTEXT, N DOUBLE);"
            "CREATE TRIGGER T_d AFTER INSERT ON T WHEN typeof(NEW.D) = 'text' BEGIN "
            "UPDATE T SET D = jet_cdate(NEW.D) WHERE rowid = NEW.rowid; END;"
            "INSERT INTO T VALUES (1, 46207.5, 'Ann', 'o''neil', 2.5), (2, NULL, NULL, '', -1);",
            nullptr, nullptr, nullptr);
        sqlite3_db_config(d, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_set_authorizer(d, Deny, nullptr);
        // Bounds every statement, so a fuzzed recursive query cannot stall the run.
        sqlite3_progress_handler(
            d, 100000, [](void*) { return 1; }, nullptr);
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 1 << 20);
        return d;
    }();
    return db;
}

// The two orders of a pair are opposite, and a text equals itself.
void CheckComparison(std::string_view text)
{
    if (text.empty())
        return;
    const size_t cut = static_cast<unsigned char>(text[0]) % text.size();
    const std::string_view first = text.substr(1, cut), second = text.substr(1 + cut);
    const auto own = std::make_unique<char[]>(first.size());
    std::memcpy(own.get(), first.data(), first.size());
    const std::string_view a(own.get(), first.size());
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    if (sign(jet::CompareText(a, second)) != -sign(jet::CompareText(second, a))
        || jet::CompareText(a, a) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckComparison(text);
    const jet::Translated t = jet::TranslateUncached(text);
    // The third sighting of a shape is filled from one pass over the text, not from its
    // tokens: the same statement, or the same refusal.
    jet::Literals literals;
    jet::Translated shaped;
    for (int k = 0; k < 3; ++k)
        shaped = jet::Translate(text, {}, literals);
    if (shaped.sql != t.sql || shaped.error != t.error)
        __builtin_trap();
    if (!t.ok())
        return 0;
    sqlite3_stmt* st = nullptr;
    sqlite3* db = Database();
    sqlite3_exec(db, "SAVEPOINT f", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, t.sql.c_str(), int(t.sql.size()), &st, nullptr) == SQLITE_OK && st) {
        for (int rows = 0; rows < 50 && sqlite3_step(st) == SQLITE_ROW; ++rows)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
                    jet::RenderDate(sqlite3_column_double(st, c));
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "ROLLBACK TO f; RELEASE f", nullptr, nullptr, nullptr);
    return 0;
}
