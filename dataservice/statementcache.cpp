/*
 * Keeps a connection's prepared statements in least-recently-used order and lets statements that
 * differ only in their literals share one prepared form. The cache pairs a list, which owns the
 * texts and statements, with an index of views into those texts, so the two must change together.
 * For sharing, ShapeOf turns split literals into a text with ?N slots plus the values,
 * SameStatement compares the prepared shape with the literal form, and BindShape puts the values
 * in before a run. Nothing here locks.
 */
#include "statementcache.h"

#include <algorithm>
#include <charconv>
#include <cstring>

sqlite3_stmt* StatementCache::find(std::string_view text)
{
    const auto it = m_index.find(text);
    if (it == m_index.end())
        return nullptr;
    // Splicing moves the node without copying it, so the iterator and the text view held in the
    // index stay valid.
    m_order.splice(m_order.begin(), m_order, it->second);
    return it->second->stmt;
}

// On true the cache owns stmt and finalizes it on eviction or clear; on false, for a text too long
// or already kept, it stays the caller's. A pointer got from find may be finalized by a later keep
// that evicts it.
bool StatementCache::keep(std::string_view text, sqlite3_stmt* stmt)
{
    if (text.size() > kLongest || m_index.contains(text))
        return false;
    m_order.push_front({ std::string(text), stmt });
    // The key must view the list's own copy of the text, since the caller's may not outlive the
    // call.
    m_index.emplace(m_order.front().text, m_order.begin());
    if (m_order.size() > kCapacity) {
        // The index entry goes first, because its key points into the text that pop_back frees.
        m_index.erase(m_order.back().text);
        sqlite3_finalize(m_order.back().stmt);
        m_order.pop_back();
    }
    return true;
}

void StatementCache::clear()
{
    m_index.clear();
    for (const Entry& entry : m_order)
        sqlite3_finalize(entry.stmt);
    m_order.clear();
}

StatementShape ShapeOf(const jet::Literals& literals)
{
    StatementShape shape;
    if (literals.pieces.empty())
        return shape;
    // A ? of the statement's own would take a number of the shape's.
    for (const std::string& piece : literals.pieces)
        if (piece.find('?') != std::string::npos)
            return shape;
    // There is one more piece than there are literals: pieces "a=", " AND b=" and "" with literals
    // 5 and 7 give "a=?1 AND b=?2".
    std::string sql = literals.pieces[0];
    for (std::size_t k = 0; k < literals.literals.size(); ++k) {
        const jet::Literals::Literal& literal = literals.literals[k];
        StatementShape::Value value;
        value.text = literal.value;
        bool bound = true;
        if (literal.text) {
            value.kind = StatementShape::Value::Kind::Text;
        } else if (literal.value.find_first_not_of("0123456789") == std::string::npos) {
            const char* end = literal.value.data() + literal.value.size();
            // Eighteen digits always fit a signed 64-bit integer, whose largest value has
            // nineteen. The 2 of ORDER BY 2 must stay written, as a bound value there would be a
            // constant and not a column's place.
            bound = !literal.afterBy && !literal.value.empty() && literal.value.size() <= 18
                && std::from_chars(literal.value.data(), end, value.integer).ptr == end;
            value.kind = StatementShape::Value::Kind::Integer;
        } else {
            value.kind = StatementShape::Value::Kind::Real;
        }
        if (bound) {
            shape.values.push_back(std::move(value));
            // Numbered by the values bound so far, not by k, so a literal left written makes no
            // gap and the parameter count equals values.size().
            sql += "?" + std::to_string(shape.values.size());
        } else {
            sql += literal.value;
        }
        sql += literals.pieces[k + 1];
    }
    if (shape.values.empty())
        return shape;
    shape.sql = std::move(sql);
    return shape;
}

// On false some parameters may already be bound, so stmt must not be run as it is. The statement
// made in real is left for the caller to reuse and finalize.
bool BindShape(sqlite3_stmt* stmt, const StatementShape& shape, sqlite3* db, sqlite3_stmt*& real)
{
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(shape.values.size()))
        return false;
    for (std::size_t k = 0; k < shape.values.size(); ++k) {
        const StatementShape::Value& v = shape.values[k];
        const int i = static_cast<int>(k + 1);
        int rc = SQLITE_OK;
        switch (v.kind) {
        case StatementShape::Value::Kind::Text:
            // SQLite takes its own copy here, since stmt is stepped after this returns and the
            // shape may be gone by then.
            rc = sqlite3_bind_text(
                stmt, i, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        case StatementShape::Value::Kind::Integer:
            rc = sqlite3_bind_int64(stmt, i, v.integer);
            break;
        case StatementShape::Value::Kind::Real: {
            // The double SQLite's own reading of the literal gives, to the last bit.
            if (!real
                && sqlite3_prepare_v2(db, "SELECT CAST(?1 AS REAL)", -1, &real, nullptr) != SQLITE_OK)
                return false;
            if (sqlite3_bind_text(real, 1, v.text.data(), static_cast<int>(v.text.size()),
                    SQLITE_STATIC)
                    != SQLITE_OK
                || sqlite3_step(real) != SQLITE_ROW
                || sqlite3_column_type(real, 0) != SQLITE_FLOAT) {
                sqlite3_reset(real);
                return false;
            }
            const double value = sqlite3_column_double(real, 0);
            sqlite3_reset(real);
            rc = sqlite3_bind_double(stmt, i, value);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

namespace {

// The query plan's lines, as EXPLAIN QUERY PLAN gives them, each with the place of its
// parent among them (their ids are addresses in the program, which a bound value moves);
// false when it cannot be read.
bool QueryPlanOf(sqlite3* db, const char* sql, std::string& plan)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string text = std::string("EXPLAIN QUERY PLAN ") + sql;
    if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    std::vector<int> ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int(stmt, 0));
        const int parent = sqlite3_column_int(stmt, 1);
        // A parent not among the rows read so far, such as the 0 of a top-level line, becomes -1.
        // Rows with ids 5 and 9, where 9 has parent 5, give the prefixes -1 and 0.
        const auto at = std::find(ids.begin(), ids.end(), parent);
        plan += std::to_string(at == ids.end() ? -1 : at - ids.begin()) + '|';
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        plan += detail ? detail : "";
        plan += '\n';
    }
    sqlite3_finalize(stmt);
    // Any other end is an error, and a plan cut short must not be compared.
    return rc == SQLITE_DONE;
}

bool SameText(const char* a, const char* b)
{
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

} // namespace

// The cheap checks come first; the plans, which cost two more prepares, are read last.
bool SameStatement(sqlite3* db, sqlite3_stmt* literal, sqlite3_stmt* shaped, std::size_t parameters)
{
    if (sqlite3_bind_parameter_count(shaped) != static_cast<int>(parameters)
        || sqlite3_bind_parameter_count(literal) != 0
        || sqlite3_stmt_readonly(literal) != sqlite3_stmt_readonly(shaped)
        || sqlite3_column_count(literal) != sqlite3_column_count(shaped))
        return false;
    for (int i = 0; i < sqlite3_column_count(literal); ++i)
        if (!SameText(sqlite3_column_name(literal, i), sqlite3_column_name(shaped, i))
            || !SameText(sqlite3_column_decltype(literal, i), sqlite3_column_decltype(shaped, i)))
            return false;
    std::string literalPlan, shapedPlan;
    // sqlite3_sql gives the text with its ?N unexpanded, so the shaped plan is the one made
    // without knowing the values.
    return QueryPlanOf(db, sqlite3_sql(literal), literalPlan)
        && QueryPlanOf(db, sqlite3_sql(shaped), shapedPlan) && literalPlan == shapedPlan;
}
