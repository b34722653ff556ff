#pragma once
// The prepared statements of one connection, kept by the request's own (Jet) text: the
// stations send the same lists and lookups all day, and a statement that comes again
// skips the translation and SQLite's parse. The least recently used goes first.
#include "jetsql.h"

#include <cstddef>
#include <list>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class StatementCache {
public:
    static constexpr std::size_t kCapacity = 64;
    static constexpr std::size_t kLongest = 16 * 1024; // longer texts carry their values

    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { clear(); }

    // The statement kept for text (now the most recent), or null.
    sqlite3_stmt* find(std::string_view text);
    // Keeps stmt under text; false (and nothing kept) for a text too long to be worth it.
    bool keep(std::string_view text, sqlite3_stmt* stmt);
    // Finalizes every statement kept.
    void clear();

private:
    struct Entry {
        std::string text;
        sqlite3_stmt* stmt;
    };
    std::list<Entry> m_order; // most recent first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
};

// A statement of one shape run with its own literals bound: the unit's stamp of each account
// and its sums of each invoice prepared once a connection, not once each. The shape's text
// holds ?N where a literal is bound: a text, a whole number of up to 18 digits (as SQLite
// reads it), a decimal number read as SQLite reads its literal; a whole number after a BY
// (a column's place there) and one longer stay written in it.
struct StatementShape {
    struct Value {
        enum class Kind { Text, Integer, Real } kind = Kind::Text;
        std::string text; // the literal as it stood (a Real's, read by SQLite when bound)
        sqlite3_int64 integer = 0;
    };
    std::string sql; // empty: no shape to bind (no slots, or a ? of the statement's own)
    std::vector<Value> values; // ?1, ?2, ...
};
StatementShape ShapeOf(const jet::Literals& literals);

// Binds the shape's values on stmt (every parameter it has); false when one cannot be.
// real: a statement "SELECT CAST(?1 AS REAL)" on the same connection (SQLite's own reading
// of a decimal literal), made when needed.
bool BindShape(sqlite3_stmt* stmt, const StatementShape& shape, sqlite3* db, sqlite3_stmt*& real);

// True when shaped does what literal (the same statement with its literals written) does:
// the same parameters bound, reads or writes alike, the same columns by name and declared
// type, and the same query plan (a partial index whose terms a literal meets, say, is not
// used with the value bound).
bool SameStatement(sqlite3* db, sqlite3_stmt* literal, sqlite3_stmt* shaped, std::size_t parameters);
