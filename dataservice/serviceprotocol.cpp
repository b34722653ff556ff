#include "serviceprotocol.h"

#include "confirmpages.h"
#include "gpspages.h"
#include "imagepages.h"
#include "jetsql.h"
#include "promotionpages.h"
#include "reportpages.h"
#include "statementcache.h"
#include "updatepages.h"
#include "writeunit.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kStatementPage = "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp";
constexpr std::string_view kNewIdPage = "/Kp/GtUnqCmpHsh.asp";
constexpr std::string_view kValidatePage = "/Kp/t4v3113qu0rv1k0n11n3/ValidateInstanceID.asp";
constexpr std::string_view kInitializePage = "/Kp/t4v3113qu0rv1k0n11n3/InitializeInstall.asp";
constexpr std::string_view kLimitReply = "<xml><Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec></xml>";
// The full blocks a reply holds before they are sent on (ReplySink): a reply of up to four
// blocks leaves whole, with its length, as before.
constexpr std::size_t kStreamBlocks = 4;
constexpr const char* kReadOnlyRefusal = "the shared translation database is read-only";

template <class Out> void AppendNumberTo(Out& out, double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
        return;
    }
    // printf's %.15g, without its call (a good part of a reply of many amounts), and the
    // exponent's letter in capitals.
    char buffer[40];
    const auto r
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::replace(buffer, r.ptr, 'e', 'E');
    out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

std::string FirstKeyword(std::string_view sql, std::size_t* end = nullptr);

// The pairs of a query as they stand in the request's target, which the query views; of a
// repeated name the first counts. A value is decoded when it is first asked for, so a
// request pays for the escapes of what it reads, once.
class Query {
public:
    explicit Query(std::string_view query)
    {
        m_values.reserve(8);
        while (!query.empty()) {
            const auto amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (pair.empty())
                continue;
            const auto eq = pair.find('=');
            Pair& p = m_values.emplace_back();
            p.rawName = pair.substr(0, eq);
            if (p.rawName.find('%') != std::string_view::npos) {
                p.decodedName = PercentDecode(p.rawName);
                p.nameEscaped = true;
            }
            if (eq != std::string_view::npos) {
                p.raw = pair.substr(eq + 1);
                p.escaped = p.raw.find('%') != std::string_view::npos;
            }
        }
    }
    const std::string* find(std::string_view name) const
    {
        const Pair* p = pairNamed(name);
        return p ? &decoded(*p) : nullptr;
    }
    // Viewed in the target where it holds no escape: the id and signature of every request
    // are read so, without a copy.
    std::string_view value(std::string_view name) const
    {
        const Pair* p = pairNamed(name);
        if (!p)
            return {};
        if (!p->escaped)
            return p->raw;
        return decoded(*p);
    }
    // A text pair (a statement, a setting) as UTF-8, whichever way the request sent it;
    // read once, it is decoded straight into the text.
    std::string text(std::string_view name) const
    {
        const Pair* p = pairNamed(name);
        if (!p)
            return RequestText(std::string(), wire());
        return p->decoded ? RequestText(p->value, wire()) : RequestText(PercentDecode(p->raw), wire());
    }
    // The first keyword of a statement pair, decoded only as far as it needs.
    std::string firstKeyword(std::string_view name) const
    {
        constexpr std::size_t kHead = 96;
        const Pair* p = pairNamed(name);
        if (p && !p->decoded && p->raw.size() > kHead) {
            const std::string head = PercentDecode(p->raw.substr(0, kHead));
            std::size_t end = 0;
            std::string word = FirstKeyword(head, &end);
            // An escape cut at the head's end decodes wrong: a word read up to there does
            // not count.
            if (end + 2 < head.size())
                return word;
        }
        return FirstKeyword(value(name));
    }
    std::string utf8(std::string_view bytes) const { return RequestText(bytes, wire()); }
    WireText wire() const
    {
        if (!m_wire)
            m_wire = WireTextOf(find("cs"));
        return *m_wire;
    }
    // In the order of the names.
    template <class Each> void eachName(Each each) const
    {
        std::vector<std::string> names;
        names.reserve(m_values.size());
        for (const Pair& pair : m_values)
            names.emplace_back(pair.name());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            each(name);
    }

private:
    struct Pair {
        std::string_view name() const { return nameEscaped ? decodedName : rawName; }
        std::string_view rawName;
        std::string_view raw;
        std::string decodedName;
        bool nameEscaped = false;
        bool escaped = false; // the value
        mutable bool decoded = false;
        mutable std::string value;
    };
    static const std::string& decoded(const Pair& p)
    {
        if (!p.decoded) {
            p.value = PercentDecode(p.raw);
            p.decoded = true;
        }
        return p.value;
    }
    // A request names a handful: they are looked through in order. A long query (a batch
    // of settings) gets an index by name, so no request costs the square of its pairs.
    static constexpr std::size_t kLookedThrough = 16;
    const Pair* pairNamed(std::string_view name) const
    {
        if (m_values.size() <= kLookedThrough) {
            for (const Pair& pair : m_values)
                if (pair.name() == name)
                    return &pair;
            return nullptr;
        }
        if (m_byName.empty()) {
            m_byName.resize(m_values.size());
            for (std::size_t i = 0; i < m_values.size(); ++i)
                m_byName[i] = i;
            std::stable_sort(m_byName.begin(), m_byName.end(), [this](std::size_t a, std::size_t b) {
                return m_values[a].name() < m_values[b].name();
            });
        }
        const auto it = std::lower_bound(m_byName.begin(), m_byName.end(), name,
            [this](std::size_t i, std::string_view n) { return m_values[i].name() < n; });
        return it != m_byName.end() && m_values[*it].name() == name ? &m_values[*it] : nullptr;
    }
    std::vector<Pair> m_values;
    mutable std::vector<std::size_t> m_byName;
    mutable std::optional<WireText> m_wire;
};

std::string ErrorReply(std::string_view message)
{
    std::string out = "ERROR||";
    AppendReplyText(out, message, true);
    return out;
}

// The first keyword, past what the translator skips (blanks, control bytes, comments) and
// a UTF-8 byte-order mark; end (if given) is where its reading stopped. Only a guess of the
// request's kind for its route: what runs is known from the prepared statement.
std::string FirstKeyword(std::string_view sql, std::size_t* end)
{
    std::size_t i = 0;
    while (i < sql.size()) {
        if (static_cast<unsigned char>(sql[i]) <= ' ') {
            ++i;
        } else if (sql.substr(i, 3) == "\xEF\xBB\xBF") {
            i += 3;
        } else if (sql.substr(i, 2) == "--") {
            const auto nl = sql.find('\n', i);
            i = nl == std::string_view::npos ? sql.size() : nl + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    if (end)
        *end = i;
    return word;
}

// The statement of one request: the connection's kept one, or a fresh one finalized after.
// A kept one is reset however the request ends: left stepping, it would hold its read
// snapshot open for the next request on the connection.
class Prepared {
public:
    ~Prepared()
    {
        if (kept)
            sqlite3_reset(stmt);
        else
            sqlite3_finalize(stmt);
    }
    sqlite3_stmt* stmt = nullptr;
    bool kept = false;
    std::string error;
};

std::string EngineError(const ServiceConfig& config, ServiceConnection& conn, int rc)
{
    if (!conn.refusal.empty())
        return conn.refusal;
    // Too long for a read on an I/O thread: a worker does it again with the full limit.
    if ((rc & 0xff) == SQLITE_TOOBIG
        && conn.handOverAt != std::chrono::steady_clock::time_point::max())
        conn.handedOver = true;
    if ((rc & 0xff) == SQLITE_INTERRUPT)
        return "the statement ran past its deadline of "
            + std::to_string(config.statementDeadlineMs) + " ms";
    if ((rc & 0xff) == SQLITE_FULL)
        return FullReason(config);
    return sqlite3_errmsg(conn.db);
}

// A read request runs reads only: a write comes as a unit (or EXE, Mendrel's), with its id
// and guards, never as a read that nothing guards or records.
std::string WriteAsReadRefusal(std::string_view action)
{
    return "a statement that writes may not come as " + std::string(action)
        + ": send it as a write unit";
}

// The shape of literal (a statement that passed every check), kept when its statement with
// the literals bound does what literal does; the authorizer's word on it is let go.
void KeepShape(ServiceConnection& conn, const StatementShape& shape, sqlite3_stmt* literal)
{
    sqlite3_stmt* shaped = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(
        conn.db, shape.sql.data(), static_cast<int>(shape.sql.size()), &shaped, &tail);
    const bool whole = rc == SQLITE_OK && shaped && tail == shape.sql.data() + shape.sql.size();
    if (!whole || !SameStatement(conn.db, literal, shaped, shape.values.size())
        || !conn.shapes.keep(shape.sql, shaped))
        sqlite3_finalize(shaped);
    conn.refusal.clear();
    conn.transactionWord = nullptr;
}

// One statement, translated and checked; a second statement in the same text is refused.
bool PrepareOne(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql, Prepared& p)
{
    conn.refusal.clear();
    conn.transactionWord = nullptr;
    BeginStatement(conn, config.statementDeadlineMs);
    // The same text passed every check below when it was kept; SQLite prepares it again
    // itself (authorizer included) when the schema has changed since.
    if ((p.stmt = conn.statements.find(jetSql))) {
        p.kept = true;
        return true;
    }
    // SQLite would stop reading at the NUL and run the statement cut short.
    if (jetSql.find('\0') != std::string_view::npos) {
        p.error = "a statement may not hold a NUL character";
        return false;
    }
    if (jetSql.size() > kLongestStatementBytes) {
        p.error = "the statement is longer than " + std::to_string(kLongestStatementBytes)
            + " bytes";
        return false;
    }
    // The deadline, or on an I/O thread its budget, holds for the translation too.
    jet::Literals literals;
    const jet::Translated t = jet::Translate(jetSql, conn.stop, literals);
    if (!t.ok()) {
        p.error = t.stopped ? EngineError(config, conn, SQLITE_INTERRUPT) : t.error;
        return false;
    }
    if (FirstKeyword(t.sql) == "VACUUM") {
        p.error = "VACUUM is not allowed";
        return false;
    }
    // A statement of a shape kept: the same checks held for it (SameStatement).
    const StatementShape shape = ShapeOf(literals);
    if (!shape.sql.empty()) {
        if (sqlite3_stmt* kept = conn.shapes.find(shape.sql)) {
            if (BindShape(kept, shape, conn.db, conn.realOfText)
                && !(conn.readOnly && !sqlite3_stmt_readonly(kept))) {
                p.stmt = kept;
                p.kept = true;
                return true;
            }
            sqlite3_reset(kept);
            sqlite3_clear_bindings(kept);
        }
    }
    const char* tail = nullptr;
    const int rc
        = sqlite3_prepare_v2(conn.db, t.sql.data(), static_cast<int>(t.sql.size()), &p.stmt, &tail);
    if (rc != SQLITE_OK) {
        p.error = EngineError(config, conn, rc);
        return false;
    }
    if (!p.stmt) {
        p.error = "the statement is empty";
        return false;
    }
    const char* end = t.sql.data() + t.sql.size();
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* nextTail = nullptr;
        const int rc2
            = sqlite3_prepare_v2(conn.db, tail, static_cast<int>(end - tail), &next, &nextTail);
        sqlite3_finalize(next);
        if (rc2 != SQLITE_OK || next) {
            p.error = "only one statement per request";
            return false;
        }
        if (nextTail == tail)
            break;
        tail = nextTail;
    }
    conn.refusal.clear();
    if (conn.readOnly && !sqlite3_stmt_readonly(p.stmt)) {
        p.error = kReadOnlyRefusal;
        return false;
    }
    if (!shape.sql.empty())
        KeepShape(conn, shape, p.stmt);
    p.kept = conn.statements.keep(jetSql, p.stmt);
    return true;
}

bool IsDateColumn(sqlite3_stmt* stmt, int i)
{
    const char* type = sqlite3_column_decltype(stmt, i);
    return type && sqlite3_stricmp(type, "DATETIME") == 0;
}

template <class Out> void AppendDate(Out& out, double serial)
{
    char text[jet::kRenderedDateBytes];
    out.append(text, jet::RenderDateInto(serial, text));
}

// A number as the reply carries it: a date column's as its date.
template <class Out> void AppendWhole(Out& out, sqlite3_int64 value, bool isDate)
{
    if (isDate) {
        AppendDate(out, static_cast<double>(value));
        return;
    }
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

template <class Out> void AppendReal(Out& out, double value, bool isDate)
{
    if (isDate)
        AppendDate(out, value);
    else
        AppendNumberTo(out, value);
}

template <class Out>
void AppendColumnValue(Out& out, sqlite3_stmt* stmt, int i, bool isDate, bool brackets)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        AppendWhole(out, sqlite3_column_int64(stmt, i), isDate);
        return;
    case SQLITE_FLOAT:
        AppendReal(out, sqlite3_column_double(stmt, i), isDate);
        return;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        const int n = sqlite3_column_bytes(stmt, i);
        AppendReplyBytes(out,
            std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n)),
            brackets);
        return;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        AppendReplyText(out,
            std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))),
            brackets);
    }
    }
}

// The same from the column's value, read with one call of the statement: each sqlite3_column_*
// call enters the connection's mutex and checks for a failed allocation after, and a text
// value took three (type, text, bytes). SQLite calls such a value unprotected: read without
// the connection's mutex held, which is safe only where no other thread uses the connection.
// Request connections are opened without a mutex (SQLITE_OPEN_NOMUTEX), one thread at a time
// (the lease), so the column calls held none either. Read before the next step, as those. A
// text or blob that could not be made (out of memory) throws, as the workers answer it.
template <class Out> void AppendValue(Out& out, sqlite3_value* value, bool isDate)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        AppendWhole(out, sqlite3_value_int64(value), isDate);
        return;
    case SQLITE_FLOAT:
        AppendReal(out, sqlite3_value_double(value), isDate);
        return;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        if (!bytes && sqlite3_value_bytes(value) > 0)
            throw std::bad_alloc();
        AppendReplyBytes(out,
            std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value))), true);
        return;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text)
            throw std::bad_alloc(); // a text value always has its text, if only ""
        AppendReplyText(out,
            std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))), true);
    }
    }
}

// The transaction of one request's writes: its own when it runs alone, a savepoint inside
// the transaction of a batch of writes.
class WriteScope {
public:
    explicit WriteScope(ServiceConnection& conn)
        : m_conn(conn), m_nested(!sqlite3_get_autocommit(conn.db))
    {
    }
    bool begin() { return Exec(m_nested ? "SAVEPOINT request" : "BEGIN IMMEDIATE"); }
    bool commit() { return Exec(m_nested ? "RELEASE request" : "COMMIT"); }
    // Fails harmlessly where SQLite already rolled back the whole transaction.
    void rollback() { Exec(m_nested ? "ROLLBACK TO request; RELEASE request" : "ROLLBACK"); }

private:
    bool Exec(const char* sql) { return OwnTransactionStatement(m_conn, sql); }
    ServiceConnection& m_conn;
    bool m_nested;
};

// Steps a statement to its end; a statement that writes runs in its own transaction,
// committed before the reply leaves. onRow returns false to stop (and roll back).
template <class OnRow>
std::string StepAll(const ServiceConfig& config, ServiceConnection& conn, sqlite3_stmt* stmt,
    OnRow onRow, bool* stopped)
{
    const bool writes = !sqlite3_stmt_readonly(stmt);
    WriteScope scope(conn);
    if (writes && !scope.begin())
        return EngineError(config, conn, sqlite3_errcode(conn.db));
    int rc;
    *stopped = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!onRow()) {
            *stopped = true;
            break;
        }
    }
    if (*stopped || rc != SQLITE_ROW) {
        std::string error;
        if (!*stopped && rc != SQLITE_DONE)
            error = EngineError(config, conn, rc);
        sqlite3_reset(stmt);
        if (writes) {
            if (!error.empty() || *stopped) {
                scope.rollback();
            } else if (!scope.commit()) {
                error = EngineError(config, conn, sqlite3_errcode(conn.db));
                scope.rollback();
            }
        }
        return error;
    }
    return {};
}

std::string RunSettings(const ServiceConfig& config, ServiceConnection& conn, const Query& query)
{
    const std::string_view countText = query.value("CNT");
    int count = -1;
    const auto r = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (r.ec != std::errc() || r.ptr != countText.data() + countText.size() || count < 0)
        return ErrorReply("CNT is not a count of pairs");
    conn.deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(config.statementDeadlineMs);
    WriteScope scope(conn);
    if (!scope.begin())
        return ErrorReply(EngineError(config, conn, sqlite3_errcode(conn.db)));
    Prepared del;
    Prepared ins;
    std::string error;
    if (sqlite3_prepare_v2(conn.db,
            "DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code = ?1", -1, &del.stmt,
            nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(conn.db,
               "INSERT INTO UserDefinedCodes (System, Code, Description1, Description2) VALUES "
               "('RG', ?1, ?2, '')",
               -1, &ins.stmt, nullptr)
            != SQLITE_OK)
        error = EngineError(config, conn, sqlite3_errcode(conn.db));
    for (int n = 1; n <= count && error.empty(); ++n) {
        const std::string* code = query.find(std::to_string(n) + "a");
        const std::string* value = query.find(std::to_string(n) + "b");
        if (!code || !value || code->empty()) {
            error = "pair " + std::to_string(n) + " is missing";
            break;
        }
        const std::string codeText = query.utf8(*code);
        const std::string valueText = query.utf8(*value);
        if (code->find('\0') != std::string::npos || value->find('\0') != std::string::npos) {
            error = "a setting may not hold a NUL character";
            break;
        }
        sqlite3_bind_text(
            del.stmt, 1, codeText.data(), static_cast<int>(codeText.size()), SQLITE_STATIC);
        sqlite3_bind_text(
            ins.stmt, 1, codeText.data(), static_cast<int>(codeText.size()), SQLITE_STATIC);
        sqlite3_bind_text(
            ins.stmt, 2, valueText.data(), static_cast<int>(valueText.size()), SQLITE_STATIC);
        if (sqlite3_step(del.stmt) != SQLITE_DONE || sqlite3_step(ins.stmt) != SQLITE_DONE)
            error = EngineError(config, conn, sqlite3_errcode(conn.db));
        sqlite3_reset(del.stmt);
        sqlite3_reset(ins.stmt);
    }
    if (error.empty() && !scope.commit())
        error = EngineError(config, conn, sqlite3_errcode(conn.db));
    if (!error.empty()) {
        scope.rollback();
        return ErrorReply(error);
    }
    return "OK||" + std::to_string(count);
}

// A write unit's id: letters, digits, "-" and "_", 8 to 64 of them (WriteUnit::ValidId).
bool ValidUnitId(std::string_view id)
{
    return id.size() >= 8 && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Digits only, at most most.
bool ParseCount(std::string_view text, int most, int& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))
        && r.ec == std::errc() && r.ptr == text.data() + text.size() && value <= most;
}

// A statement of the service's own on its record of write units, which the authorizer
// lets through only while this lives.
class OwnStatement {
public:
    OwnStatement(ServiceConnection& conn, const char* sql) : m_conn(conn)
    {
        m_conn.ownStatements = true;
        if (sqlite3_prepare_v2(conn.db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            stmt = nullptr;
    }
    ~OwnStatement()
    {
        sqlite3_finalize(stmt);
        m_conn.ownStatements = false;
    }
    OwnStatement(const OwnStatement&) = delete;
    OwnStatement& operator=(const OwnStatement&) = delete;
    bool bindText(int i, std::string_view text)
    {
        return sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC)
            == SQLITE_OK;
    }
    sqlite3_stmt* stmt = nullptr;

private:
    ServiceConnection& m_conn;
};

// The reply of a unit applied before: true with it, false when none is held or on failure
// (error says which). The id compares exactly: the column's own collation folds case.
// digest: the stored unit's digest of its statements (empty for a record made before
// records kept one).
bool StoredUnitReply(ServiceConnection& conn, std::string_view uid, std::string& reply,
    std::string& error, std::string* digest = nullptr)
{
    OwnStatement find(conn,
        "SELECT Reply, Digest FROM WriteUnits WHERE UnitID = ?1 COLLATE BINARY LIMIT 1");
    if (!find.stmt || !find.bindText(1, uid)) {
        error = sqlite3_errmsg(conn.db);
        return false;
    }
    const int rc = sqlite3_step(find.stmt);
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(find.stmt, 0));
        reply.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(find.stmt, 0)));
        if (digest) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(find.stmt, 1));
            digest->assign(text ? text : "");
        }
        return true;
    }
    if (rc != SQLITE_DONE)
        error = sqlite3_errmsg(conn.db);
    return false;
}

// The unit's id and reply, in the unit's own transaction; the records past a week go.
bool RecordUnit(ServiceConnection& conn, std::string_view uid, std::string_view reply,
    std::string_view digest, std::string& error)
{
    constexpr long long kKeptSeconds = 7 * 24 * 3600;
    const long long now = static_cast<long long>(std::time(nullptr));
    {
        OwnStatement prune(conn, "DELETE FROM WriteUnits WHERE AppliedAt < ?1");
        if (!prune.stmt || sqlite3_bind_int64(prune.stmt, 1, now - kKeptSeconds) != SQLITE_OK
            || sqlite3_step(prune.stmt) != SQLITE_DONE) {
            error = sqlite3_errmsg(conn.db);
            return false;
        }
    }
    OwnStatement add(conn,
        "INSERT INTO WriteUnits (UnitID, Reply, AppliedAt, Digest) VALUES (?1, ?2, ?3, ?4)");
    // The reply is kept as the bytes it went out as (Windows-1252).
    if (!add.stmt || !add.bindText(1, uid) || !add.bindText(4, digest)
        || sqlite3_bind_blob(add.stmt, 2, reply.data(), static_cast<int>(reply.size()),
               SQLITE_STATIC)
            != SQLITE_OK
        || sqlite3_bind_int64(add.stmt, 3, now) != SQLITE_OK
        || sqlite3_step(add.stmt) != SQLITE_DONE) {
        error = sqlite3_errmsg(conn.db);
        return false;
    }
    return true;
}

// A column's value as a Jet literal for a later statement of the unit. A negative number
// is bracketed: "x-{{1}}" must not become the comment "x--5".
std::string JetLiteral(sqlite3_stmt* stmt, int i)
{
    std::string out;
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return "Null";
    case SQLITE_INTEGER: {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_int64(stmt, i));
        out.assign(buffer, r.ptr);
        break;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(stmt, i);
        if (std::isinf(value)) {
            out = value < 0 ? "-9e999" : "9e999";
        } else {
            // The shortest text that reads back as the same double.
            char buffer[40];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
            out.assign(buffer, r.ptr);
        }
        break;
    }
    default: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        const std::string_view value(
            text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        out = "'";
        for (char c : value) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    }
    return out.starts_with('-') ? "(" + out + ")" : out;
}

// The statement with each {{k}} of an earlier statement replaced by its literal, in one
// pass (a value that holds "{{" stays as it is). Only outside text and date literals,
// bracketed names and comments, read as the translator reads them: a typed text that holds
// "{{1}}" must stay text, not end its literal with a value spliced in. False with error
// for a k of no earlier statement.
bool SubstituteValues(std::string_view sql, int current, const std::vector<std::string>& literals,
    const std::vector<char>& hasRow, std::string& out, std::string& error)
{
    out.clear();
    out.reserve(sql.size());
    char closing = 0; // of the literal or name the scan is in
    for (std::size_t i = 0; i < sql.size();) {
        // What lies before the next character that may matter goes across whole.
        const std::size_t next = closing ? sql.find(closing, i) : sql.find_first_of("'\"#[-/{", i);
        if (next != i) {
            const std::size_t end = next == std::string_view::npos ? sql.size() : next;
            out.append(sql.substr(i, end - i));
            i = end;
            continue;
        }
        const char c = sql[i];
        if (closing) {
            out += sql[i++];
            if (c != closing)
                continue;
            // A doubled quote stays inside its text.
            if ((c == '\'' || c == '"') && i < sql.size() && sql[i] == c)
                out += sql[i++];
            else
                closing = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '#' || c == '[') {
            closing = c == '[' ? ']' : c;
            out += sql[i++];
            continue;
        }
        // A comment is copied whole, as the translator skips it: an apostrophe in it
        // opens no text, and a {{k}} in it is no value.
        if ((c == '-' || c == '/') && i + 1 < sql.size() && sql[i + 1] == (c == '-' ? '-' : '*')) {
            const std::size_t end = c == '-' ? sql.find('\n', i) : sql.find("*/", i + 2);
            const std::size_t next
                = end == std::string_view::npos ? sql.size() : end + (c == '-' ? 1 : 2);
            out.append(sql.substr(i, next - i));
            i = next;
            continue;
        }
        const auto close = sql.substr(i, 2) == "{{" ? sql.find("}}", i + 2) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += sql[i++];
            continue;
        }
        const std::string_view number = sql.substr(i + 2, close - i - 2);
        int k = 0;
        if (!ParseCount(number, kMostUnitStatements, k) || k < 1 || k >= current) {
            error = "{{" + std::string(number) + "}} names no earlier statement";
            return false;
        }
        if (!hasRow[static_cast<std::size_t>(k - 1)]) {
            error = "statement " + std::to_string(k) + " returned no row for {{"
                + std::to_string(k) + "}}";
            return false;
        }
        out += literals[static_cast<std::size_t>(k - 1)];
        i = close + 2;
        // A value spliced in many times is refused as it grows past what may be prepared,
        // not once its copies are all made.
        if (out.size() > kLongestStatementBytes) {
            error = "the statement is longer than " + std::to_string(kLongestStatementBytes)
                + " bytes";
            return false;
        }
    }
    return true;
}

// What one unit holds of the room the units at work share (UnitRoom), given back when it
// ends.
class UnitRoomHeld {
public:
    explicit UnitRoomHeld(const ServiceConfig& config) : m_config(config) { }
    ~UnitRoomHeld() { GiveUnitRoom(m_counted); }
    UnitRoomHeld(const UnitRoomHeld&) = delete;
    UnitRoomHeld& operator=(const UnitRoomHeld&) = delete;
    // False when the unit's values and literals, bytes in all, do not fit beside the
    // others'.
    bool holdUpTo(std::size_t bytes)
    {
        const std::size_t counted = bytes > kUnitOwnRoom ? bytes - kUnitOwnRoom : 0;
        if (counted <= m_counted)
            return true;
        if (!TakeUnitRoom(counted - m_counted, m_config))
            return false;
        m_counted = counted;
        return true;
    }

private:
    const ServiceConfig& m_config;
    std::size_t m_counted = 0;
};

struct UnitStep {
    long long rows = 0; // changed, or returned by a read
    bool hasRow = false;
    std::string value; // the first row's first column, as a SIN reply shows it
    std::string literal; // the same for {{k}}
    bool tooLarge = false; // the first value would not fit the reply: not read
    bool noRoom = false; // nor beside the other units at work: not read
};

// One statement of a unit, in the unit's transaction; the error, empty when it ran.
// room: the bytes its first value may take in the reply; held: what the unit holds so
// far, with the shared room it took.
std::string RunUnitStatement(const ServiceConfig& config, ServiceConnection& conn,
    std::string_view jetSql, UnitStep& step, std::size_t room, std::size_t held,
    UnitRoomHeld& shared)
{
    const auto deadline = conn.deadline; // the whole unit's, which PrepareOne would renew
    Prepared p;
    const bool prepared = PrepareOne(config, conn, jetSql, p);
    conn.deadline = deadline;
    // The unit is the transaction: one of the client's own would end it half way.
    if (!prepared && conn.transactionWord)
        return std::string(conn.transactionWord) + " is not allowed inside a unit";
    if (!prepared)
        return p.error;
    const bool reads = sqlite3_stmt_readonly(p.stmt);
    const sqlite3_int64 before = sqlite3_total_changes64(conn.db);
    long long returned = 0;
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
        if (returned++ == 0 && sqlite3_column_count(p.stmt) > 0) {
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(p.stmt, 0));
            if (bytes > room) {
                step.tooLarge = true;
                return {};
            }
            // The value and its literal, each about its size.
            if (!shared.holdUpTo(held + 2 * bytes + 64)) {
                step.noRoom = true;
                return {};
            }
            step.hasRow = true;
            AppendColumnValue(step.value, p.stmt, 0, IsDateColumn(p.stmt, 0), false);
            step.literal = JetLiteral(p.stmt, 0);
        }
    }
    if (rc != SQLITE_DONE)
        return EngineError(config, conn, rc);
    step.rows = reads ? returned
                      : (sqlite3_total_changes64(conn.db) == before ? 0 : sqlite3_changes64(conn.db));
    return {};
}

// The unit's statements sK (k from 1 to n) and guards gK, each checked before any runs.
struct UnitRequest {
    std::vector<const std::string*> statements;
    std::vector<int> guards; // -1: no guard
};

std::string ReadUnitRequest(const Query& query, UnitRequest& unit)
{
    if (!ValidUnitId(query.value("uid")))
        return "the unit id is not valid";
    int n = 0;
    if (!ParseCount(query.value("n"), kMostUnitStatements, n) || n < 1)
        return "n is not a count of 1 to " + std::to_string(kMostUnitStatements) + " statements";
    std::string error;
    query.eachName([&](const std::string& name) {
        int k = 0;
        if (error.empty() && (name[0] == 's' || name[0] == 'g') && name.size() > 1
            && std::isdigit(static_cast<unsigned char>(name[1]))
            && (!ParseCount(std::string_view(name).substr(1), kMostUnitStatements, k) || k < 1
                || k > n))
            error = name + " names no statement of the " + std::to_string(n);
    });
    if (!error.empty())
        return error;
    for (int k = 1; k <= n; ++k) {
        const std::string number = std::to_string(k);
        const std::string* sql = query.find("s" + number);
        if (!sql)
            return "statement " + number + " is missing";
        unit.statements.push_back(sql);
        int rows = -1;
        if (const std::string* guard = query.find("g" + number);
            guard && !ParseCount(*guard, std::numeric_limits<int>::max(), rows))
            return "statement " + number + ": the guard's rows are not a count";
        unit.guards.push_back(rows);
    }
    return {};
}

// What the unit's statements were sent as, for telling a resend from another unit that
// took a known id: each statement with its length, and its guard.
std::string UnitDigest(const UnitRequest& unit)
{
    // OpenSSL's SHA-256 uses the processor's hashing instructions: a month's batch digests
    // some megabytes, about ten times quicker than Qt's own code.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        throw std::bad_alloc();
    }
    for (std::size_t k = 0; k < unit.statements.size(); ++k) {
        const std::string head = std::to_string(unit.statements[k]->size()) + ":"
            + std::to_string(unit.guards[k]) + ":";
        EVP_DigestUpdate(context, head.data(), head.size());
        EVP_DigestUpdate(context, unit.statements[k]->data(), unit.statements[k]->size());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool made = EVP_DigestFinal_ex(context, digest, &size) == 1;
    EVP_MD_CTX_free(context);
    if (!made)
        throw std::bad_alloc();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

// A unit's failure met before its id was looked up (the file, the transaction, memory)
// says nothing of an earlier send of it: answered as no answer, so the station asks
// again instead of taking it for "ran nothing".
void UnitOutcomeUnknown(ServiceReply& reply)
{
    if (reply.action == "UNI" || reply.action == "UNQ")
        reply.status = kUnitUnknownStatus;
}

// UNI: every statement of the unit in one transaction (a savepoint of a batch), or none.
// The unit's id and reply are written with it, so a unit sent again gets its reply and
// runs nothing; the same id with other statements is refused.
void RunUnit(
    const ServiceConfig& config, ServiceConnection& conn, const Query& query, ServiceReply& out)
{
    UnitRequest unit;
    if (const std::string error = ReadUnitRequest(query, unit); !error.empty()) {
        out.outcome = "failed";
        out.body = ErrorReply(error);
        return;
    }
    const std::string_view uid = query.value("uid");
    conn.deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(config.statementDeadlineMs);
    WriteScope scope(conn);
    if (!scope.begin()) {
        out.outcome = "failed";
        out.body = ErrorReply(EngineError(config, conn, sqlite3_errcode(conn.db)));
        UnitOutcomeUnknown(out);
        return;
    }
    const std::string digest = UnitDigest(unit);
    std::string reply;
    std::string error;
    std::string stored;
    if (StoredUnitReply(conn, uid, reply, error, &stored)) {
        scope.commit();
        if (!stored.empty() && stored != digest) {
            out.outcome = "another unit";
            out.body = ErrorReply("the unit id was applied before with other statements");
            return;
        }
        out.outcome = "repeated";
        out.body = std::move(reply);
        return;
    }
    const auto fail = [&](std::string message, std::string why) {
        scope.rollback();
        out.outcome = std::move(why);
        out.body = std::move(message);
    };
    if (!error.empty()) {
        fail(ErrorReply(error), "failed");
        UnitOutcomeUnknown(out);
        return;
    }
    const std::size_t n = unit.statements.size();
    std::vector<UnitStep> steps(n);
    std::vector<std::string> literals(n);
    std::vector<char> hasRow(n, 0);
    // What the reply's values, and the literals handed on, hold so far: each bounded by
    // the reply's cap as the unit runs, not once every statement's value is held.
    std::size_t held = 0;
    std::size_t heldLiterals = 0;
    UnitRoomHeld shared(config);
    const auto tooLarge = [&] {
        return ErrorReply(
            "the unit's reply would pass " + std::to_string(config.maxReplyBytes) + " bytes");
    };
    std::string sql;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string number = std::to_string(i + 1);
        if (!SubstituteValues(query.utf8(*unit.statements[i]), static_cast<int>(i + 1), literals,
                hasRow, sql, error))
            return fail(ErrorReply("statement " + number + ": " + error), "failed");
        error = RunUnitStatement(config, conn, sql, steps[i],
            config.maxReplyBytes - std::min(held, config.maxReplyBytes), held + heldLiterals, shared);
        if (!error.empty())
            return fail(ErrorReply("statement " + number + ": " + error), "failed");
        if (steps[i].tooLarge)
            return fail(tooLarge(), "failed");
        if (steps[i].noRoom)
            return fail(ErrorReply("statement " + number
                            + ": the units at work on the service hold all the room for values "
                              "now; nothing was written: send it again in a moment"),
                "failed");
        if (unit.guards[i] >= 0 && steps[i].rows != unit.guards[i])
            return fail("GUARD||" + number + "||" + std::to_string(steps[i].rows), "guard " + number);
        held += steps[i].value.size() + 24;
        heldLiterals += steps[i].literal.size();
        if (held > config.maxReplyBytes || heldLiterals > config.maxReplyBytes)
            return fail(tooLarge(), "failed");
        literals[i] = std::move(steps[i].literal);
        hasRow[i] = steps[i].hasRow;
    }
    reply = "OK||";
    for (std::size_t i = 0; i < n; ++i)
        reply += (i ? "," : "") + std::to_string(steps[i].rows);
    for (const UnitStep& step : steps)
        reply += "||" + step.value;
    // Kept in the record as well: no larger than any other reply may be.
    if (reply.size() > config.maxReplyBytes)
        return fail(tooLarge(), "failed");
    if (!RecordUnit(conn, uid, reply, digest, error))
        return fail(ErrorReply((sqlite3_errcode(conn.db) & 0xff) == SQLITE_FULL ? FullReason(config)
                                                                              : error),
            "failed");
    if (!scope.commit()) {
        error = EngineError(config, conn, sqlite3_errcode(conn.db));
        fail(ErrorReply(error), "failed");
        UnitOutcomeUnknown(out);
        return;
    }
    out.body = std::move(reply);
}

// UNQ: the reply of a unit applied before, or "NONE||" when none of the id is held.
void AskUnit(ServiceConnection& conn, const Query& query, ServiceReply& out)
{
    const std::string_view uid = query.value("uid");
    std::string reply;
    std::string error;
    if (!ValidUnitId(uid)) {
        error = "the unit id is not valid";
    } else if (StoredUnitReply(conn, uid, reply, error)) {
        out.body = std::move(reply);
        return;
    }
    if (!error.empty()) {
        out.outcome = "failed";
        out.body = ErrorReply(error);
        if (ValidUnitId(uid))
            UnitOutcomeUnknown(out);
        return;
    }
    out.outcome = "none";
    out.body = "NONE||";
}

// The statement page up to the database: false, with the reply, when the request stops
// before it (a wrong signature or action).
bool StatementHead(const ServiceConfig& config, const Query& query, ServiceReply& reply)
{
    reply.page = "statement";
    reply.id = query.value("id");
    reply.action = query.value("axn");
    if (query.wire() == WireText::Utf8)
        reply.contentType = "text/html; charset=utf-8";
    if (!RequestSignatureOk(config, reply.id, query.value("md5"))) {
        reply.body = "Invalid MD5";
        reply.outcome = "invalid signature";
        return false;
    }
    if (reply.action != "SIN" && reply.action != "SEL" && reply.action != "EXE"
        && reply.action != "OPT" && reply.action != "UNI" && reply.action != "UNQ") {
        reply.body = ErrorReply("unknown action");
        reply.outcome = "unknown action";
        return false;
    }
    return true;
}

// A failure for the caller as its action shows one: SIN answers nothing, the others
// "ERROR||" and the reason.
void Fail(ServiceReply& reply, const std::string& outcome, const std::string& message)
{
    reply.outcome = outcome;
    reply.body = reply.action == "SIN" ? std::string() : ErrorReply(message);
}

// The same for a failure of the whole batch or file, which a unit cannot tell from a
// failure before its id was looked up.
void FailBeforeUnit(ServiceReply& reply, const std::string& outcome, const std::string& message)
{
    Fail(reply, outcome, message);
    UnitOutcomeUnknown(reply);
}

void NoCompany(ServiceReply& reply, const std::string& openError)
{
    if (openError.empty())
        Fail(reply, "unknown company", "unknown company");
    else
        FailBeforeUnit(reply, "open failed: " + openError, openError);
    if (!ValidCompanyId(reply.id))
        reply.id = "(invalid)";
}

// The database of a signed statement's company. An id handed out by the new-id page gets
// its file at its first signed use.
CompanyStore::Lease SignedLease(CompanyStore& store, std::string_view id, std::string& openError)
{
    CompanyStore::Lease lease = store.acquire(id, &openError);
    if (!lease && openError.empty() && store.adopt(id, &openError))
        lease = store.acquire(id, &openError);
    return lease;
}

void RunStatement(
    const ServiceConfig& config, ServiceConnection& conn, const Query& query, ServiceReply& reply)
{
    const ReplyTextScope replyText(query.wire());
    if (conn.readOnly
        && (reply.action == "EXE" || reply.action == "OPT" || reply.action == "UNI"
            || reply.action == "UNQ")) {
        reply.body = ErrorReply(kReadOnlyRefusal);
        reply.outcome = "read-only";
        return;
    }
    if (reply.action == "UNI") {
        RunUnit(config, conn, query, reply);
        return;
    }
    if (reply.action == "UNQ") {
        AskUnit(conn, query, reply);
        return;
    }
    if (reply.action == "OPT") {
        reply.body = RunSettings(config, conn, query);
    } else {
        const std::string sql = query.text("q");
        if (reply.action == "SEL")
            reply.body = RunSelect(config, conn, sql);
        else if (reply.action == "EXE")
            reply.body = RunExecute(config, conn, sql);
        else
            reply.body = RunSingle(config, conn, sql);
    }
    if (reply.action == "SIN" ? reply.body.empty() : reply.body.starts_with("ERROR||"))
        reply.outcome = "failed";
    // SIN answers a failure as nothing: the log names the refusal.
    if (reply.action == "SIN" && reply.body.empty() && !conn.refusal.empty())
        reply.outcome = "failed: " + conn.refusal;
}

ServiceReply StatementPage(const ServiceConfig& config, CompanyStore& store, const Query& query,
    std::chrono::microseconds inlineBudget)
{
    ServiceReply reply;
    if (!StatementHead(config, query, reply))
        return reply;
    std::string openError;
    CompanyStore::Lease lease = SignedLease(store, reply.id, openError);
    if (!lease) {
        NoCompany(reply, openError);
        return reply;
    }
    if (inlineBudget.count() <= 0) {
        RunStatement(config, *lease, query, reply);
        // The slot goes to the next at once: what is left is the reply's sending.
        if (lease->gate)
            lease->gate->leave(*lease);
        reply.gateHeld = lease->requestHeld + lease->held;
        reply.gateWaited = lease->waited;
        reply.gateTurns = lease->turns;
        return reply;
    }
    // On an I/O thread no one call may take long: no value past a megabyte is built or read
    // (one that would be goes to a worker), and the clock is looked at every hundred steps
    // while they are slow, up to every thousand while they are quick (CheckClockInline).
    // The calls that can outlast that hand over themselves (boundedcalls.h, jettext.h).
    TryInline(*lease, inlineBudget);
    const int longest = sqlite3_limit(lease->db, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_limit(lease->db, SQLITE_LIMIT_LENGTH, std::min(longest, kInlineLongestValue));
    CheckClockInline(*lease);
    RunStatement(config, *lease, query, reply);
    CheckClockEvery(*lease, kClockSteps);
    sqlite3_limit(lease->db, SQLITE_LIMIT_LENGTH, longest);
    reply.handedOver = lease->handedOver;
    return reply;
}

// The batch's jobs (indexes into queries and replies, in order) on one connection, in one
// transaction: a client's own transaction word is refused as its statement is prepared
// (the authorizer), so none ends or splits it. No job
// is begun after stopAt once one has run, but the jobs a rollback undid are done again
// whatever the time: the rest are left for the caller, and the first of them is returned
// (queries.size() when all ran).
std::size_t RunBatch(const ServiceConfig& config, ServiceConnection& conn,
    const std::vector<Query>& queries, std::vector<std::size_t> jobs,
    std::vector<ServiceReply>& replies, std::chrono::steady_clock::time_point stopAt)
{
    const auto pastBudget = [&] { return std::chrono::steady_clock::now() >= stopAt; };
    // The jobs at the front that run whatever the budget: the first, then those undone.
    std::size_t mustRun = 1;
    while (!jobs.empty()) {
        if (mustRun == 0 && pastBudget())
            return jobs.front();
        conn.deadline = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(config.statementDeadlineMs);
        if (!OwnTransactionStatement(conn, "BEGIN IMMEDIATE")) {
            const std::string error = EngineError(config, conn, sqlite3_errcode(conn.db));
            for (std::size_t job : jobs)
                FailBeforeUnit(replies[job], "failed", error);
            return queries.size();
        }
        std::size_t done = 0;
        bool lost = false;
        for (; done < jobs.size(); ++done) {
            if (done >= std::max<std::size_t>(mustRun, 1) && pastBudget())
                break;
            RunStatement(config, conn, queries[jobs[done]], replies[jobs[done]]);
            // An interrupted write or a full disk rolls back the whole transaction: this
            // job keeps its failure, the ones before it are done again in a fresh one.
            if (sqlite3_get_autocommit(conn.db)) {
                jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(done));
                lost = true;
                break;
            }
        }
        if (lost) {
            mustRun = done;
            continue;
        }
        if (!OwnTransactionStatement(conn, "COMMIT")) {
            const std::string error = EngineError(config, conn, sqlite3_errcode(conn.db));
            OwnTransactionStatement(conn, "ROLLBACK");
            for (std::size_t k = 0; k < done; ++k)
                FailBeforeUnit(replies[jobs[k]], "failed", error);
        }
        jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(done));
        mustRun = 0;
    }
    return queries.size();
}

} // namespace

void AppendNumber(std::string& out, double value)
{
    AppendNumberTo(out, value);
}

namespace {
std::atomic<std::size_t> gUnitRoomHeld { 0 };
}

bool TakeUnitRoom(std::size_t bytes, const ServiceConfig& config)
{
    const std::size_t total = 2 * config.maxReplyBytes;
    std::size_t now = gUnitRoomHeld.load(std::memory_order_relaxed);
    do {
        if (bytes > total || now > total - bytes)
            return false;
    } while (!gUnitRoomHeld.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

void GiveUnitRoom(std::size_t bytes)
{
    gUnitRoomHeld.fetch_sub(bytes, std::memory_order_relaxed);
}

ReplyChain RunSelect(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql, bool* failed)
{
    if (failed)
        *failed = true;
    Prepared p;
    if (!PrepareOne(config, conn, jetSql, p))
        return ErrorReply(p.error);
    if (!sqlite3_stmt_readonly(p.stmt))
        return ErrorReply(WriteAsReadRefusal("SEL"));
    // The columns are read at the first row: a kept statement that SQLite prepares again
    // on its first step (the schema changed) may come back with other columns.
    // A row is its values between joints: "<Rec><A>||", "</A><B>||", ..., "</Z></Rec>", so
    // the tags between two values go in one copy. The joints' room is the thread's, kept
    // from one reply to the next: a small read allocated them anew each time.
    int columns = -1;
    thread_local std::vector<std::string> joints;
    thread_local std::vector<char> dates;
    const auto readColumns = [&] {
        columns = sqlite3_column_count(p.stmt);
        if (joints.size() < static_cast<std::size_t>(columns) + 1) {
            joints.resize(static_cast<std::size_t>(columns) + 1);
            dates.resize(columns);
        }
        joints[0].assign("<Rec>");
        for (int i = 0; i < columns; ++i) {
            joints[i] += '<';
            const std::size_t tagAt = joints[i].size();
            AppendReplyText(joints[i], sqlite3_column_name(p.stmt, i), true);
            joints[i + 1].assign("</").append(joints[i], tagAt, std::string::npos);
            joints[i] += ">||";
            joints[i + 1] += '>';
            dates[i] = IsDateColumn(p.stmt, i);
        }
        joints[columns] += "</Rec>";
    };
    // Block by block: what is written is never copied again. On a read worker whose
    // connection takes it (CurrentReplySink), a long reply's full blocks leave while the
    // rows are still read, kStreamBlocks at a time: the transfer is done beside the
    // statement instead of after it. Whole rows only are ever behind what left.
    ReplySink* const sink = CurrentReplySink();
    const std::string_view contentType
        = CurrentReplyText() == WireText::Utf8 ? kUtf8Page : kAnsiPage;
    ReplyChain out;
    out += "<xml>";
    int rows = 0;
    bool overflow = false;
    bool stopped = false;
    bool gone = false; // the client went away while the rows were sent
    const std::string error = StepAll(
        config, conn, p.stmt,
        [&] {
            if (++rows > config.rowLimit) {
                overflow = true;
                return false;
            }
            if (columns < 0)
                readColumns();
            for (int i = 0; i < columns; ++i) {
                out += joints[i];
                AppendValue(out, sqlite3_column_value(p.stmt, i), dates[i]);
            }
            out += joints[columns];
            if (out.size() > config.maxReplyBytes) {
                overflow = true;
                return false;
            }
            if (sink && out.fullBlocks() >= kStreamBlocks
                && !sink->send(out.takeFullBlocks(), contentType)) {
                gone = true;
                return false;
            }
            return true;
        },
        &stopped);
    // A reply of which a part has left can no longer be replaced: an error makes a reply
    // of its own, which the connection takes for a break (it breaks the reply off, so the
    // client reports no answer), and the row limit ends the rows sent with the limit's
    // record, which the stations look for anywhere in a reply (the rows are not used).
    if (gone)
        return ErrorReply("the client went away");
    if (!error.empty())
        return ErrorReply(error);
    if (overflow && out.taken() == 0)
        return std::string(kLimitReply);
    if (overflow) {
        out += kLimitReply.substr(std::string_view("<xml>").size());
        return out;
    }
    if (failed)
        *failed = false;
    out += "</xml>";
    return out;
}

std::string RunExecute(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql)
{
    Prepared p;
    if (!PrepareOne(config, conn, jetSql, p))
        return ErrorReply(p.error);
    const sqlite3_int64 before = sqlite3_total_changes64(conn.db);
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        return ErrorReply(EngineError(config, conn, rc));
    // sqlite3_changes keeps the count of an earlier statement after DDL, so it only
    // counts when this statement changed anything at all.
    const sqlite3_int64 changed
        = sqlite3_total_changes64(conn.db) == before ? 0 : sqlite3_changes64(conn.db);
    return "OK||" + std::to_string(changed);
}

std::string RunSingle(const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql)
{
    Prepared p;
    if (!PrepareOne(config, conn, jetSql, p))
        return {};
    if (!sqlite3_stmt_readonly(p.stmt)) {
        conn.refusal = WriteAsReadRefusal("SIN");
        return {};
    }
    std::string out;
    bool first = true;
    bool stopped = false;
    const std::string error = StepAll(
        config, conn, p.stmt,
        [&] {
            if (!first)
                return true;
            first = false;
            for (int i = 0; i < sqlite3_column_count(p.stmt); ++i) {
                if (i)
                    out += "||";
                AppendColumnValue(out, p.stmt, i, IsDateColumn(p.stmt, i), false);
            }
            return false;
        },
        &stopped);
    if (!error.empty())
        return {};
    return out;
}

ServiceReply HandleServiceRequest(const ServiceConfig& config, CompanyStore& store,
    std::string_view target, std::chrono::microseconds inlineBudget)
{
    const auto mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const Query query(
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    if (SameNoCase(path, kStatementPage))
        return StatementPage(config, store, query, inlineBudget);
    if (IsGpsPage(path))
        return GpsPage(config, store, path,
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    if (IsReportPage(path))
        return ReportPage(config, store, path,
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    if (IsConfirmPage(path))
        return ConfirmPage(config, store, path,
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    if (IsImagePage(path))
        return ImagePage(path);
    if (IsPromotionPage(path))
        return PromotionPage(config, path);
    if (IsUpdatePage(path))
        return UpdatePage(config, path,
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
    ServiceReply reply;
    if (SameNoCase(path, kNewIdPage)) {
        reply.page = "new id";
        // No file yet: an unsigned page must not fill the disk.
        reply.id = store.issueCompanyId();
        reply.body = reply.id;
        if (reply.id.empty())
            reply.outcome = "failed: no key for company ids";
    } else if (SameNoCase(path, kValidatePage)) {
        reply.page = "validate";
        reply.id = query.value("id");
        const bool ok = RequestSignatureOk(config, reply.id, query.value("md5"))
            && reply.id != kTranslationId && (store.exists(reply.id) || store.issued(reply.id));
        reply.outcome = ok ? "True" : "False";
        reply.body = reply.outcome;
        if (!ValidCompanyId(reply.id))
            reply.id = "(invalid)";
    } else if (SameNoCase(path, kInitializePage)) {
        reply.page = "initialize";
        reply.body = "OK";
        // The installation notice of a new id is its first signed use.
        const std::string_view id = query.value("id");
        std::string error;
        if (id != kTranslationId && RequestSignatureOk(config, id, query.value("md5"))
            && store.adopt(id, &error))
            reply.id = id;
        else
            reply.outcome = error.empty() ? "no company" : "failed: " + error;
    } else {
        reply.status = 404;
        reply.page = "unknown page";
        reply.outcome = "not found";
    }
    return reply;
}

bool IsStatementPage(std::string_view path)
{
    return SameNoCase(path, kStatementPage);
}

bool IsNewIdPage(std::string_view path)
{
    return SameNoCase(path, kNewIdPage);
}

RequestRoute RouteOf(std::string_view target)
{
    RequestRoute route;
    const auto mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    if (IsReportPage(path)) {
        route.companyWork = true;
        if (mark != std::string_view::npos) {
            const Query query(target.substr(mark + 1));
            if (ValidCompanyId(query.value("id")))
                route.company = query.value("id");
        }
        return route;
    }
    if (!SameNoCase(path, kStatementPage))
        return route;
    route.companyWork = true;
    if (mark == std::string_view::npos)
        return route;
    const Query query(target.substr(mark + 1));
    const std::string_view id = query.value("id");
    const std::string_view action = query.value("axn");
    if (!ValidCompanyId(id))
        return route;
    route.company = id;
    // A SELECT cannot write; anything else may, a WITH or VALUES included. A unit, and an
    // ask about one, is ordered with the other writes: an ask after a send sees it.
    const bool unit = action == "UNI" || action == "UNQ";
    const bool reads = action != "OPT" && !unit && query.firstKeyword("q") == "SELECT";
    if (unit
        || (!reads && (action == "OPT" || action == "EXE" || action == "SEL" || action == "SIN")))
        route.writeQueue = id;
    else
        route.statementRead = true;
    return route;
}

std::vector<ServiceReply> HandleWriteBatch(const ServiceConfig& config, CompanyStore& store,
    std::string_view id, const std::vector<std::string>& targets,
    std::chrono::steady_clock::duration budget)
{
    std::vector<ServiceReply> replies(targets.size());
    std::vector<Query> queries;
    queries.reserve(targets.size());
    std::vector<std::size_t> jobs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string_view target = targets[i];
        const auto mark = target.find('?');
        queries.emplace_back(
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
        if (StatementHead(config, queries.back(), replies[i]))
            jobs.push_back(i);
    }
    if (jobs.empty())
        return replies;
    std::string openError;
    CompanyStore::Lease lease = SignedLease(store, id, openError);
    if (!lease) {
        for (std::size_t job : jobs)
            NoCompany(replies[job], openError);
        return replies;
    }
    // The shared translations take no transaction: each write is refused as it comes.
    if (lease->readOnly) {
        for (std::size_t job : jobs)
            RunStatement(config, *lease, queries[job], replies[job]);
        return replies;
    }
    const auto stopAt = budget.count() > 0 ? std::chrono::steady_clock::now() + budget
                                           : std::chrono::steady_clock::time_point::max();
    replies.resize(RunBatch(config, *lease, queries, std::move(jobs), replies, stopAt));
    return replies;
}
