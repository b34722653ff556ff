#include "boundedcalls.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The engine's functions, unreplaced: one in-memory connection per thread, with one
// statement kept per name and number of arguments.
class PlainCalls {
public:
    PlainCalls()
    {
        sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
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
    const auto longest
        = std::int64_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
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

// Ends the call as interrupted once the deadline has passed (or an I/O thread's budget).
bool Stopped(sqlite3_context* ctx)
{
    auto* conn = static_cast<ServiceConnection*>(sqlite3_user_data(ctx));
    if (!conn->stop())
        return false;
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    return true;
}

std::string_view TextOf(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// replace(X, Y, Z) as the engine's, each place found by the library's two-way search
// (linear) where the engine compares Y anew at every byte of X.
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (Stopped(ctx))
        return;
    const auto* x = sqlite3_value_text(argv[0]);
    const auto* y = sqlite3_value_text(argv[1]);
    if (!x || !y)
        return; // Null
    const std::string_view from = TextOf(argv[0]);
    const std::string_view what = TextOf(argv[1]);
    if (what.empty() || what[0] == '\0')
        return sqlite3_result_text(ctx, from.data(), int(from.size()), SQLITE_TRANSIENT);
    if (!sqlite3_value_text(argv[2]))
        return;
    const std::string_view with = TextOf(argv[2]);
    const auto longest
        = std::size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const void* found = memmem(from.data() + at, from.size() - at, what.data(), what.size());
        const std::size_t next
            = found ? std::size_t(static_cast<const char*>(found) - from.data()) : from.size();
        if (out.size() + (next - at) + (found ? with.size() : 0) > longest)
            return sqlite3_result_error_toobig(ctx);
        out.append(from.substr(at, next - at));
        if (!found)
            break;
        out.append(with);
        at = next + what.size();
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// instr(X, Y) as the engine's: the character (or, for two blobs, the byte) where Y first
// begins in X, 0 when nowhere, found by the two-way search.
void Instr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int typeX = sqlite3_value_type(argv[0]), typeY = sqlite3_value_type(argv[1]);
    if (typeX == SQLITE_NULL || typeY == SQLITE_NULL || Stopped(ctx))
        return;
    const bool blobs = typeX == SQLITE_BLOB && typeY == SQLITE_BLOB;
    const auto bytesOf = [blobs](sqlite3_value* v) {
        const void* p = blobs ? sqlite3_value_blob(v) : sqlite3_value_text(v);
        return std::string_view(
            static_cast<const char*>(p), p ? std::size_t(sqlite3_value_bytes(v)) : 0);
    };
    const std::string_view hay = bytesOf(argv[0]);
    const std::string_view needle = bytesOf(argv[1]);
    if (needle.empty())
        return sqlite3_result_int(ctx, 1);
    std::size_t from = 0;
    for (;;) {
        const void* found
            = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
        if (!found)
            return sqlite3_result_int(ctx, 0);
        const auto at = std::size_t(static_cast<const char*>(found) - hay.data());
        // In text the engine tries only where a character begins.
        if (!blobs && (static_cast<unsigned char>(hay[at]) & 0xC0) == 0x80) {
            from = at + 1;
            continue;
        }
        if (blobs)
            return sqlite3_result_int64(ctx, sqlite3_int64(at) + 1);
        sqlite3_int64 chars = 1;
        for (std::size_t i = 0; i < at; ++i)
            chars += (static_cast<unsigned char>(hay[i]) & 0xC0) != 0x80;
        return sqlite3_result_int64(ctx, chars);
    }
}

// trim(X, Y), ltrim and rtrim as the engine's: at each end, while a character of Y is
// there (the first of Y in its order), it goes; each character looked up among those of
// its length instead of compared with every one of Y.
template <int Ends> void Trim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !sqlite3_value_text(argv[0]))
        return;
    std::string_view in = TextOf(argv[0]);
    if (!sqlite3_value_text(argv[1]))
        return;
    const std::string_view set = TextOf(argv[1]);
    if (Stopped(ctx))
        return;
    // The characters of Y by byte length, each with its place in Y.
    std::map<std::size_t, std::unordered_map<std::string_view, std::size_t>> chars;
    for (std::size_t i = 0, place = 0; i < set.size(); ++place) {
        std::size_t j = i + 1;
        while (j < set.size() && (static_cast<unsigned char>(set[j]) & 0xC0) == 0x80)
            ++j;
        chars[j - i].emplace(set.substr(i, j - i), place);
        i = j;
    }
    // The length of the character of Y that the engine would take at this end, 0 for none.
    const auto taken = [&](bool left) {
        std::size_t best = 0, bestPlace = 0;
        for (const auto& [length, ofLength] : chars) {
            if (length > in.size())
                break;
            const auto it
                = ofLength.find(left ? in.substr(0, length) : in.substr(in.size() - length));
            if (it != ofLength.end() && (best == 0 || it->second < bestPlace)) {
                best = length;
                bestPlace = it->second;
            }
        }
        return best;
    };
    if (Ends & 1) {
        while (!in.empty())
            if (const std::size_t n = taken(true))
                in.remove_prefix(n);
            else
                break;
    }
    if (Ends & 2) {
        while (!in.empty())
            if (const std::size_t n = taken(false))
                in.remove_suffix(n);
            else
                break;
    }
    sqlite3_result_text(ctx, in.data(), int(in.size()), SQLITE_TRANSIENT);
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
    { "replace", 3, Replace },
    { "instr", 2, Instr },
    { "trim", 2, Trim<3> },
    { "ltrim", 2, Trim<1> },
    { "rtrim", 2, Trim<2> },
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
