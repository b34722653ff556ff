#include "boundedcalls.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace {

// The engine's functions, unreplaced: one in-memory connection per thread, with one
// statement kept per name and number of arguments.
class PlainCalls {
public:
    PlainCalls() { sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr); }
    ~PlainCalls()
    {
        for (auto& [key, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    PlainCalls(const PlainCalls&) = delete;
    PlainCalls& operator=(const PlainCalls&) = delete;

    void call(sqlite3_context* ctx, const char* name, int argc, sqlite3_value** argv)
    {
        sqlite3_stmt* stmt = statement(name, argc);
        if (!stmt)
            return sqlite3_result_error(ctx, m_db ? sqlite3_errmsg(m_db) : "out of memory", -1);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH,
            sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
        sqlite3_limit(m_db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH,
            sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(stmt, i + 1, argv[i]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
        else if ((rc & 0xff) == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(ctx);
        else if ((rc & 0xff) == SQLITE_NOMEM)
            sqlite3_result_error_nomem(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(m_db), -1);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    sqlite3_stmt* statement(const char* name, int argc)
    {
        if (!m_db)
            return nullptr;
        sqlite3_stmt*& stmt = m_statements[{ name, argc }];
        if (stmt)
            return stmt;
        std::string sql = std::string("SELECT ") + name + "(";
        for (int i = 1; i <= argc; ++i)
            sql += (i > 1 ? ",?" : "?") + std::to_string(i);
        sql += ")";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            stmt = nullptr;
        return stmt;
    }

    sqlite3* m_db = nullptr;
    std::map<std::pair<std::string, int>, sqlite3_stmt*> m_statements;
};

PlainCalls& PlainCallsOfThisThread()
{
    thread_local PlainCalls calls;
    return calls;
}

// On an I/O thread the statement goes to a worker instead.
bool HandedOver(sqlite3_context* ctx)
{
    auto* conn = static_cast<ServiceConnection*>(sqlite3_user_data(ctx));
    if (conn->handOverAt == std::chrono::steady_clock::time_point::max())
        return false;
    conn->handedOver = true;
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    return true;
}

template <const char* Name> void Plain(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!HandedOver(ctx))
        PlainCallsOfThisThread().call(ctx, Name, argc, argv);
}

// The widths and precisions of a printf format, literal or taken from the arguments as
// the engine takes them ("*"), each no larger than the longest value: a larger one gives
// Null, the engine's own answer past the limit, without its loop to get there.
bool WidthsFit(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto longest = std::int64_t(
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    const auto* format = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!format)
        return true;
    int next = 1; // the next argument
    const auto fits = [&](std::int64_t n) { return n <= longest && n >= -longest; };
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        while (*p && std::string_view("-+ #!,0").find(*p) != std::string_view::npos)
            ++p;
        for (int part = 0; part < 2; ++part) {
            if (*p == '*') {
                ++p;
                if (next < argc) {
                    const sqlite3_int64 n = sqlite3_value_int64(argv[next++]);
                    if (!fits(n) || !fits(std::int64_t(int(n))))
                        return false;
                }
            } else {
                std::int64_t n = 0;
                while (*p >= '0' && *p <= '9') {
                    n = std::min<std::int64_t>(n * 10 + (*p++ - '0'), longest + 1);
                }
                if (!fits(n))
                    return false;
            }
            if (part == 0 && *p == '.')
                ++p;
            else
                break;
        }
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        if (*p != '%')
            ++next;
    }
    return true;
}

template <const char* Name> void Printf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HandedOver(ctx))
        return;
    if (argc > 0 && !WidthsFit(ctx, argc, argv))
        return sqlite3_result_null(ctx);
    PlainCallsOfThisThread().call(ctx, Name, argc, argv);
}

constexpr char kLike[] = "like";
constexpr char kGlob[] = "glob";
constexpr char kReplace[] = "replace";
constexpr char kInstr[] = "instr";
constexpr char kTrim[] = "trim";
constexpr char kLtrim[] = "ltrim";
constexpr char kRtrim[] = "rtrim";
constexpr char kPrintf[] = "printf";
constexpr char kFormat[] = "format";

struct Bounded {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};
const Bounded kBounded[] = {
    { kLike, 2, Plain<kLike> },
    { kLike, 3, Plain<kLike> },
    { kGlob, 2, Plain<kGlob> },
    { kReplace, 3, Plain<kReplace> },
    { kInstr, 2, Plain<kInstr> },
    { kTrim, 2, Plain<kTrim> },
    { kLtrim, 2, Plain<kLtrim> },
    { kRtrim, 2, Plain<kRtrim> },
    { kPrintf, -1, Printf<kPrintf> },
    { kFormat, -1, Printf<kFormat> },
};

} // namespace

void RegisterBoundedCalls(ServiceConnection& conn)
{
    for (const Bounded& b : kBounded)
        sqlite3_create_function_v2(conn.db, b.name, b.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
            &conn, b.fn, nullptr, nullptr, nullptr);
}
