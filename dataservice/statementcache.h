#pragma once
// The prepared statements of one connection, kept by the request's own (Jet) text: the
// stations send the same lists and lookups all day, and a statement that comes again
// skips the translation and SQLite's parse. The least recently used goes first.
#include <cstddef>
#include <list>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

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
