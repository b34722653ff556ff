#include "companystore.h"

#include "adaptivemutex.h"
#include "boundedcalls.h"
#include "serviceclock.h"
#include "companyschema.h"
#include "jetsql.h"
#include "translationseed.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <random>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace fs = std::filesystem;

namespace {

constexpr int kIdAlphabetSize = int(kIdAlphabet.size());
constexpr std::size_t kIdLength = 20;
constexpr int kIdTagLength = 8;
constexpr const char* kIdKeyFile = ".companyids.key";
constexpr const char* kFolderLockFile = ".dataservice.lock";
constexpr std::size_t kIdKeyBytes = 32;

// The company databases of a folder (the shared translations not counted).
int CompanyFiles(const std::string& dataDir)
{
    int count = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".db") && !name.starts_with(".")
            && name != std::string(kTranslationId) + ".db")
            ++count;
    }
    return count;
}

// The folder's key for issued ids, made once (0600) when there is no file of that name and
// mayMake. A file that cannot be read whole is left as it is and stops the start: a new key
// would make every id issued and not yet used an unknown company.
bool LoadIdKey(
    const std::string& path, std::string& key, std::string& error, bool mayMake, bool& made)
{
    key.clear();
    made = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[kIdKeyBytes + 1];
        std::size_t got = 0;
        ssize_t n = 0;
        while (got < sizeof buffer
            && ((n = ::read(fd, buffer + got, sizeof buffer - got)) > 0
                || (n < 0 && errno == EINTR)))
            got += n > 0 ? static_cast<std::size_t>(n) : 0;
        const int readError = n < 0 ? errno : 0;
        ::close(fd);
        if (readError == 0 && got == kIdKeyBytes) {
            key.assign(buffer, kIdKeyBytes);
            return true;
        }
        if (readError != 0)
            error = path + ": cannot be read (" + std::strerror(readError) + ")";
        else
            error = path + " holds " + (got > kIdKeyBytes ? "more than " : "") + std::to_string(
                        std::min(got, kIdKeyBytes)) + " bytes, not the key of "
                + std::to_string(kIdKeyBytes)
                + ": put the right file back (the ids issued and not yet used need it)";
        return false;
    }
    if (errno != ENOENT) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    if (!mayMake) {
        error = path + " is missing from a folder that holds databases: put the file back "
                       "(from the folder's backup), or start once with --new-id-key to make a "
                       "new one, which refuses every company id issued before and not yet used "
                       "by a station (the company files go on as before)";
        return false;
    }
    std::random_device random;
    std::string fresh;
    while (fresh.size() < kIdKeyBytes)
        fresh += static_cast<char>(random() & 0xff);
    // Written whole under a name of this process's own, then linked in place: a link never
    // replaces a key another process made meanwhile (whose ids it may have handed out).
    const std::string temp = path + ".new." + std::to_string(::getpid()) + "." + RandomIdText(8);
    const int out
        = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = ::write(out, fresh.data(), fresh.size())
            == static_cast<ssize_t>(fresh.size())
        && ::fsync(out) == 0;
    ::close(out);
    // The rename reaches the disk with the folder's own fsync.
    const std::string folder = fs::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temp.c_str());
    const bool durable = linked && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    if (written && !linked && linkError == EEXIST)
        return LoadIdKey(path, key, error, false, made);
    if (!durable) {
        error = "cannot make " + path + ": " + std::strerror(linked ? errno : linkError);
        return false;
    }
    key = std::move(fresh);
    made = true;
    return true;
}

} // namespace

bool LockDataFolder(const std::string& dataDir, std::string& error)
{
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = dataDir + "/" + kFolderLockFile;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char holder[32] = {};
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid(holder, got > 0 ? static_cast<std::size_t>(got) : 0);
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
            pid.pop_back();
        ::close(fd);
        error = "another data service uses the data folder " + dataDir + " (process "
            + (pid.empty() ? std::string("?") : pid)
            + "): one service a data folder; stop that one first";
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        [[maybe_unused]] const auto wrote = ::pwrite(fd, pid.data(), pid.size(), 0);
    return true; // held open until the process ends, however it ends
}

std::string RandomIdText(std::size_t length, std::string_view alphabet)
{
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text += alphabet[pick(random)];
    return text;
}

bool ValidCompanyId(std::string_view id)
{
    // Looked up in a table: every request's id is checked on its way to the store.
    static constexpr auto kIdByte = [] {
        std::array<bool, 256> ok {};
        for (int c = 0; c < 256; ++c)
            ok[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-';
        return ok;
    }();
    if (id.empty() || id.size() > 32)
        return false;
    bool ok = true;
    for (char c : id)
        ok &= kIdByte[static_cast<unsigned char>(c)];
    return ok;
}

ServiceConnection::~ServiceConnection()
{
    statements.clear();
    shapes.clear();
    sqlite3_finalize(realOfText);
    sqlite3_close_v2(db);
}

void ConfigureSqliteForService()
{
    UseAdaptiveSqliteMutexes();
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // A request's savepoint keeps the pages it changes in a journal of its own (for its
    // rollback alone, never read after a crash): past 64 KiB, SQLite's default, it went to
    // a temporary file, a write call per page (a unit of 48 invoices wrote some 5 MB so).
    // Held in memory up to the size of a few such units. SQLite takes the journal's memory
    // in pieces of this size: kept under the allocator's mapping threshold (servicemain) a
    // piece is the heap's, reused by the next request; at 32 MB each request mapped a piece
    // of its own and faulted its pages in afresh (a seventh of a unit's time).
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 16 << 20);
}

bool CreatePrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        return ::close(fd) == 0;
    return errno == EEXIST;
}

void TightenDataFiles(const std::string& dataDir)
{
    static const char* const kEndings[]
        = { ".db", ".db-wal", ".db-shm", ".sqlite", ".sqlite-wal", ".sqlite-shm" };
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, ec)) {
        const std::string name = entry.path().filename().string();
        const bool database = std::any_of(std::begin(kEndings), std::end(kEndings),
            [&](std::string_view ending) { return name.ends_with(ending); });
        struct stat st;
        // A link is left alone: changing it would change the file it points to.
        if (!database || ::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)
            || (st.st_mode & 077) == 0)
            continue;
        if (::chmod(entry.path().c_str(), st.st_mode & 0700) != 0)
            std::fprintf(stderr, "dataservice: cannot make %s private: %s\n", entry.path().c_str(),
                std::strerror(errno));
    }
}

namespace {

// The engine's own functions and tables that hand out pointers, read or write files or
// show the engine's insides; a signed request reaches none of them.
template <std::size_t N> bool Listed(const char* const (&names)[N], const char* name)
{
    return name && std::any_of(std::begin(names), std::end(names), [name](const char* listed) {
        return sqlite3_stricmp(name, listed) == 0;
    });
}
const char* const kRefusedFunctions[]
    = { "load_extension", "fts3_tokenizer", "readfile", "writefile", "edit" };
const char* const kRefusedTables[]
    = { "sqlite_dbpage", "sqlite_dbdata", "sqlite_dbptr", "dbstat", "sqlite_stmt" };

// The word a client sent, from the authorizer's action: SQLite says "BEGIN" for SAVEPOINT
// and for BEGIN, "COMMIT" for END.
const char* TransactionWord(int action, const char* operation)
{
    const std::string_view op = operation ? operation : "";
    if (action == SQLITE_SAVEPOINT)
        return op == "BEGIN" ? "SAVEPOINT" : op == "RELEASE" ? "RELEASE" : "ROLLBACK TO";
    return op == "BEGIN" ? "BEGIN" : op == "COMMIT" ? "COMMIT" : "ROLLBACK";
}

// Signed requests may create, alter and drop their own tables, as the maker's service
// lets them; what reaches other files or the engine's settings is refused.
int Authorize(void* data, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    auto* conn = static_cast<ServiceConnection*>(data);
    // Any action that names the record of write units: the table is the first or second
    // text (read, write, drop, alter, index, trigger).
    if (!conn->ownStatements
        && ((arg1 && sqlite3_stricmp(arg1, kWriteUnitsTable) == 0)
            || (arg2 && sqlite3_stricmp(arg2, kWriteUnitsTable) == 0))) {
        conn->refusal = std::string(kWriteUnitsTable) + " is not allowed";
        return SQLITE_DENY;
    }
    switch (action) {
    case SQLITE_ATTACH:
        conn->refusal = "ATTACH is not allowed";
        return SQLITE_DENY;
    case SQLITE_DETACH:
        conn->refusal = "DETACH is not allowed";
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        conn->refusal = "PRAGMA is not allowed";
        return SQLITE_DENY;
    // Known from the statement SQLite will run, whatever bytes stood before its word.
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        if (conn->ownStatements)
            return SQLITE_OK;
        conn->transactionWord = TransactionWord(action, arg1);
        conn->refusal = std::string(conn->transactionWord)
            + " is not allowed: each request runs in a transaction of the service's own";
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        // The function's name is the second text; the first is always null.
        if (Listed(kRefusedFunctions, arg2)) {
            conn->refusal = std::string(arg2) + " is not allowed";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (Listed(kRefusedTables, arg1)) {
            conn->refusal = std::string(arg1) + " is not allowed";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

} // namespace

bool OwnTransactionStatement(ServiceConnection& conn, const char* sql)
{
    const bool was = conn.ownStatements;
    conn.ownStatements = true;
    const bool ok = sqlite3_exec(conn.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    conn.ownStatements = was;
    return ok;
}

namespace {

int ProgressAt(ServiceConnection* conn, std::chrono::steady_clock::time_point now)
{
    if (now > conn->handOverAt) {
        const auto cpu = ThreadCpuTime();
        if (conn->handOverCpu == ServiceConnection::kCpuUnknown) {
            // The first look: the time by the clock since the start counts as the thread's
            // own up to the look's delay, no more (a preemption before it is not charged).
            const auto elapsed = std::min<std::chrono::nanoseconds>(
                now - conn->handOverFrom, ServiceConnection::kFirstLook);
            conn->handOverCpu = cpu - elapsed + conn->handOverBudget;
        }
        if (cpu >= conn->handOverCpu || now >= conn->handOverLatest) {
            conn->handedOver = true;
            return 1;
        }
        using Duration = std::chrono::steady_clock::duration;
        conn->handOverAt = std::min(conn->handOverLatest,
            now + std::chrono::duration_cast<Duration>(conn->handOverCpu - cpu));
    }
    if (now > conn->deadline)
        return 1;
    if (conn->gate && conn->handOverAt == std::chrono::steady_clock::time_point::max()
        && now - conn->started > StatementGate::kFree) {
        // Within its turn a statement goes on without the gate's lock.
        if (conn->holdsSlot && !conn->gate->turnOver(*conn, now))
            return 0;
        return conn->gate->pass(*conn, now) ? 0 : 1;
    }
    return 0;
}

int Progress(void* data)
{
    return ProgressAt(static_cast<ServiceConnection*>(data), std::chrono::steady_clock::now());
}

// A read on an I/O thread is called every kClockSteps / 10 steps, and looks at the clock
// on every call while its steps are slow; while a look comes sooner than kLookSpacing after
// the one before, the looks are spaced out up to every kClockSteps. A count over many rows
// read the clock every 100 steps, which was a tenth of its time.
int InlineProgress(void* data)
{
    constexpr auto kLookSpacing = std::chrono::microseconds(20);
    constexpr int kMostCallsPerLook = 10;
    auto* conn = static_cast<ServiceConnection*>(data);
    if (++conn->callsSinceLook < conn->callsPerLook)
        return 0;
    conn->callsSinceLook = 0;
    const auto now = std::chrono::steady_clock::now();
    conn->callsPerLook = now - conn->lastLook < kLookSpacing
        ? std::min(conn->callsPerLook * 2, kMostCallsPerLook)
        : std::max(conn->callsPerLook / 2, 1);
    conn->lastLook = now;
    return ProgressAt(conn, now);
}

// What one statement may build: a value no longer than a request or a reply carries (so
// printf('%.*c', 900000000, 'x') gives Null at once instead of filling a gigabyte), a text
// a few times the request cap (the translation lengthens it), and far more columns than
// the widest join of the company tables.
void LimitStatements(sqlite3* db, const ServiceConfig& config)
{
    const auto bound
        = [](std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1000000000)); };
    sqlite3_limit(
        db, SQLITE_LIMIT_LENGTH, bound(std::max(config.maxRequestBytes, config.maxReplyBytes)));
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, bound(4 * config.maxRequestBytes));
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 1000);
}

bool Exec(sqlite3* db, const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// A new database at path, built under the name temp and renamed once whole, so no request
// ever sees half of it: pragmas set, then fill(db, error) gives its tables and rows.
template <class Fill>
bool BuildDatabase(const std::string& temp, const std::string& path, const char* pragmas, Fill fill,
    std::string* error)
{
    std::error_code ec;
    fs::remove(temp, ec);
    sqlite3* db = nullptr;
    // Created private before SQLite opens it: its -wal and -shm take the file's mode.
    bool ok = CreatePrivateFile(temp)
        && sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK;
    if (ok) {
        jet::RegisterExtensions(db);
        ok = Exec(db, pragmas, error) && fill(db, error);
    } else if (error) {
        *error = db ? sqlite3_errmsg(db) : "cannot create " + temp;
    }
    sqlite3_close(db);
    if (ok) {
        fs::rename(temp, path, ec);
        if (!ec)
            return true;
        if (error)
            *error = ec.message();
    }
    fs::remove(temp, ec);
    return false;
}

} // namespace

bool StatementGate::turnOver(ServiceConnection& conn, Clock::time_point now) const
{
    // The turn by the clock bounds the thread's time in it, so the thread's clock (a system
    // call) is read only once that bound is past what is left before the margin's end.
    const auto turn = now - conn.turnFrom;
    if (conn.held + turn < kFresh)
        return turn >= kFreshTurn && m_waiting.load(std::memory_order_relaxed) > 0;
    if (conn.yieldNow.load(std::memory_order_relaxed))
        return true;
    const Clock::rep past = m_yieldPast.load(std::memory_order_relaxed);
    if (turn < kFreshTurn || (conn.held + turn).count() <= past || now < conn.nextCpuLook)
        return false;
    const auto had = conn.held + (ThreadCpuTime() - conn.turnCpu);
    if (had.count() > past)
        return true;
    conn.nextCpuLook = now + (Clock::duration(past) - had);
    return false;
}

void StatementGate::beginTurn(ServiceConnection& conn, Clock::time_point now)
{
    conn.holdsSlot = true;
    conn.turnFrom = now;
    conn.turnCpu = ThreadCpuTime();
    conn.nextCpuLook = now;
}

void StatementGate::endTurn(ServiceConnection& conn)
{
    conn.held += ThreadCpuTime() - conn.turnCpu;
    conn.holdsSlot = false;
    give(conn);
}

void StatementGate::take(ServiceConnection& conn)
{
    --m_free;
    ++m_companySlots[conn.company];
    m_holders.push_back(&conn);
}

void StatementGate::give(ServiceConnection& conn)
{
    ++m_free;
    conn.yieldNow.store(false, std::memory_order_relaxed);
    m_holders.erase(std::find(m_holders.begin(), m_holders.end(), &conn));
    const auto company = m_companySlots.find(conn.company);
    if (company != m_companySlots.end() && --company->second <= 0)
        m_companySlots.erase(company);
}

bool StatementGate::pass(ServiceConnection& conn, Clock::time_point now)
{
    std::unique_lock lock(m_mutex);
    if (conn.holdsSlot)
        endTurn(conn);
    if (m_free > 0 && m_line.empty()) {
        // Nobody waits (any more): a new turn at once.
        take(conn);
        beginTurn(conn, now);
        return true;
    }
    conn.granted = false;
    m_line.push_back(&conn);
    grant();
    while (!conn.granted) {
        if (conn.deadline == Clock::time_point::max()) {
            conn.gateWake.wait(lock);
        } else if (conn.gateWake.wait_until(lock, conn.deadline) == std::cv_status::timeout
            && !conn.granted) {
            m_line.erase(std::find(m_line.begin(), m_line.end(), &conn));
            grant(); // counts the line again
            return false;
        }
    }
    beginTurn(conn, Clock::now());
    conn.waited += conn.turnFrom - now;
    ++conn.turns;
    return true;
}

void StatementGate::leave(ServiceConnection& conn)
{
    if (!conn.holdsSlot)
        return;
    std::lock_guard lock(m_mutex);
    endTurn(conn);
    grant();
}

int StatementGate::slotsOf(const void* company) const
{
    const auto found = m_companySlots.find(company);
    return found == m_companySlots.end() ? 0 : found->second;
}

// Each free slot to the company holding the fewest, and within that to its fresh statements
// in order of arrival, then to the one that has run least in its slots.
void StatementGate::grant()
{
    while (m_free > 0 && !m_line.empty()) {
        const auto before = [](const ServiceConnection* a, int slotsA, const ServiceConnection* b,
                                int slotsB) {
            if (slotsA != slotsB)
                return slotsA < slotsB;
            const bool freshA = a->held < kFresh;
            if (freshA != (b->held < kFresh))
                return freshA;
            return !freshA && a->held < b->held;
        };
        std::size_t best = 0;
        int bestSlots = slotsOf(m_line[0]->company);
        for (std::size_t i = 1; i < m_line.size(); ++i) {
            const int held = slotsOf(m_line[i]->company);
            if (before(m_line[i], held, m_line[best], bestSlots)) {
                best = i;
                bestSlots = held;
            }
        }
        ServiceConnection* next = m_line[best];
        m_line.erase(m_line.begin() + static_cast<std::ptrdiff_t>(best));
        take(*next);
        next->granted = true;
        next->gateWake.notify_one();
    }
    // Each fresh statement still waiting ends one long statement's turn at once: the one
    // whose slot it would be given (of its own company, or of the company holding the
    // most, more than its own). No other: it would stop for nothing and take its slot back.
    // A holder's turn counts by the clock here (its thread's clock is its own): a statement
    // in its first turn has held nothing yet, however long it has run.
    const auto now = Clock::now();
    const auto isFresh = [&](const ServiceConnection* holder) {
        return holder->held + (holder->holdsSlot ? now - holder->turnFrom : Clock::duration {})
            < kFresh;
    };
    // A long waiter ends the turn of a company holding at least two slots more than its own,
    // one at a time, so that no company keeps more than its share while another waits and
    // two long statements never trade a slot back and forth.
    bool yieldPending = std::any_of(m_holders.begin(), m_holders.end(),
        [](const ServiceConnection* h) { return h->yieldNow.load(std::memory_order_relaxed); });
    Clock::rep least = std::numeric_limits<Clock::rep>::max();
    for (const ServiceConnection* waiter : m_line) {
        const bool fresh = waiter->held < kFresh;
        if (!fresh) {
            least = std::min(least, waiter->held.count());
            if (yieldPending)
                continue;
        }
        ServiceConnection* yielding = nullptr;
        int most = 0;
        for (ServiceConnection* holder : m_holders) {
            if (isFresh(holder) || holder->yieldNow.load(std::memory_order_relaxed)
                || (!fresh && holder->company == waiter->company))
                continue;
            const int margin = holder->company == waiter->company
                ? std::numeric_limits<int>::max()
                : slotsOf(holder->company) - 1 - slotsOf(waiter->company);
            if (margin >= (fresh ? 0 : 1) && (!yielding || margin > most)) {
                yielding = holder;
                most = margin;
            }
        }
        if (yielding) {
            yielding->yieldNow.store(true, std::memory_order_relaxed);
            yieldPending = true;
        }
    }
    m_waiting.store(static_cast<int>(m_line.size()), std::memory_order_relaxed);
    m_yieldPast.store(least == std::numeric_limits<Clock::rep>::max()
            ? least
            : (Clock::duration(least) + Margin(Clock::duration(least))).count(),
        std::memory_order_relaxed);
}

void BeginStatement(ServiceConnection& conn, int deadlineMs)
{
    if (conn.gate)
        conn.gate->leave(conn);
    conn.requestHeld += conn.held;
    conn.held = {};
    conn.started = std::chrono::steady_clock::now();
    conn.deadline = conn.started + std::chrono::milliseconds(deadlineMs);
}

std::chrono::nanoseconds ThreadCpuTime()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

void TryInline(ServiceConnection& conn, std::chrono::microseconds budget)
{
    const auto now = std::chrono::steady_clock::now();
    conn.handOverFrom = now;
    conn.handOverBudget = budget;
    conn.handOverAt = now + std::min<std::chrono::microseconds>(budget, ServiceConnection::kFirstLook);
    conn.handOverLatest = now + 10 * budget;
    conn.handOverCpu = ServiceConnection::kCpuUnknown;
    conn.lastLook = now;
    conn.callsPerLook = 1;
    conn.callsSinceLook = 0;
}

void CheckClockInline(ServiceConnection& conn)
{
    sqlite3_progress_handler(conn.db, kClockSteps / 10, InlineProgress, &conn);
}

void CheckClockEvery(ServiceConnection& conn, int steps)
{
    sqlite3_progress_handler(conn.db, steps, Progress, &conn);
}

// The file's pages at most mostMegabytes (SQLite's max_page_count, of this connection).
bool BoundFile(sqlite3* db, int mostMegabytes, std::string* error)
{
    sqlite3_stmt* size = nullptr;
    long long pageBytes = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &size, nullptr) == SQLITE_OK
        && sqlite3_step(size) == SQLITE_ROW)
        pageBytes = sqlite3_column_int64(size, 0);
    sqlite3_finalize(size);
    if (pageBytes <= 0) {
        if (error)
            *error = sqlite3_errmsg(db);
        return false;
    }
    const long long pages = static_cast<long long>(mostMegabytes) * 1024 * 1024 / pageBytes;
    return Exec(db, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str(), error);
}

std::string FullReason(const ServiceConfig& config)
{
    // Past the limit SQLite says "full" with room left on the disk.
    constexpr unsigned long long kRoomOfAFullDisk = 16ull * 1024 * 1024;
    struct statvfs disk;
    if (::statvfs(config.dataDir.c_str(), &disk) == 0
        && static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize > kRoomOfAFullDisk)
        return "the company's file has reached its limit of "
            + std::to_string(config.companyFileMegabytes)
            + " MB (CompanyFileMegabytes in [DataService] of the service's settings): nothing "
              "was written; delete rows the company no longer needs, or have the limit raised";
    return "the data service's disk is full: nothing was written";
}

std::unique_ptr<ServiceConnection> OpenServiceConnection(const std::string& path,
    int busyTimeoutMs, bool guarded, std::string* error, bool readOnly, int mostMegabytes)
{
    auto conn = std::make_unique<ServiceConnection>();
    // One connection serves one request at a time, so SQLite's own mutex is not needed.
    const int rc = sqlite3_open_v2(
        path.c_str(), &conn->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = conn->db ? sqlite3_errmsg(conn->db) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    sqlite3_busy_timeout(conn->db, busyTimeoutMs);
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // The two-argument fts3_tokenizer installs a pointer it is given: one call and an FTS3
    // table bring the process down.
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // FULL: a write answered OK is on disk before the answer leaves.
    if (!Exec(conn->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error))
        return nullptr;
    // Pages read straight from the file's mapping instead of a read call each: a walk of
    // a million trips through an index (the aging report) took a third longer without.
    // The mapping is of the file (the system's cache), not the service's own memory.
    if (!Exec(conn->db, "PRAGMA mmap_size=1073741824", error))
        return nullptr;
    conn->readOnly = readOnly;
    if (readOnly && !Exec(conn->db, "PRAGMA query_only=1", error))
        return nullptr;
    if (mostMegabytes > 0 && !BoundFile(conn->db, mostMegabytes, error))
        return nullptr;
    conn->stop = { [](void* data) { return Progress(data) != 0; }, conn.get() };
    jet::RegisterExtensions(conn->db, guarded ? &conn->stop : nullptr);
    RegisterServiceClock(conn->db);
    if (guarded) {
        RegisterBoundedCalls(*conn);
        // Defensive mode keeps the schema and shadow tables out of a request's reach.
        sqlite3_db_config(conn->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_set_authorizer(conn->db, Authorize, conn.get());
        CheckClockEvery(*conn, kClockSteps);
    }
    return conn;
}

struct CompanyStore::Lease::Pool {
    std::string path;
    AdaptiveMutex mutex;
    std::vector<std::unique_ptr<ServiceConnection>> idle;
    std::size_t keep = 8;
    // The folder's change count when the file was last found there.
    std::atomic<unsigned long> foundAt { std::numeric_limits<unsigned long>::max() };
};

CompanyStore::Lease::~Lease()
{
    if (!m_pool || !m_conn)
        return;
    if (m_conn->gate)
        m_conn->gate->leave(*m_conn);
    m_conn->held = {};
    m_conn->requestHeld = {};
    m_conn->waited = {};
    m_conn->turns = 0;
    m_conn->started = std::chrono::steady_clock::time_point::max();
    m_conn->deadline = std::chrono::steady_clock::time_point::max();
    m_conn->handOverAt = std::chrono::steady_clock::time_point::max();
    m_conn->handedOver = false;
    // A statement that failed half-way must not leave its transaction to the next request.
    if (!sqlite3_get_autocommit(m_conn->db))
        OwnTransactionStatement(*m_conn, "ROLLBACK");
    std::lock_guard lock(m_pool->mutex);
    if (m_pool->idle.size() < m_pool->keep)
        m_pool->idle.push_back(std::move(m_conn));
}

CompanyStore::CompanyStore(const ServiceConfig& config)
    : m_config(config), m_gate(config.threadCount())
{
}

CompanyStore::~CompanyStore()
{
    if (m_watcher.joinable()) {
        const std::uint64_t one = 1;
        if (::write(m_watchStop, &one, sizeof one) == sizeof one)
            m_watcher.join();
        else
            m_watcher.detach();
    }
    if (m_watchFd >= 0)
        ::close(m_watchFd);
    if (m_watchStop >= 0)
        ::close(m_watchStop);
}

void CompanyStore::watchFolder()
{
    std::call_once(m_watchBegun, [this] {
        m_watchFd = ::inotify_init1(IN_CLOEXEC);
        m_watchStop = ::eventfd(0, EFD_CLOEXEC);
        // Without a watch (the user's instances used up) every request stats its file.
        if (m_watchFd < 0 || m_watchStop < 0
            || ::inotify_add_watch(m_watchFd, m_config.dataDir.c_str(),
                   IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                       | IN_MOVE_SELF | IN_ONLYDIR)
                < 0)
            return;
        m_watching.store(true, std::memory_order_release);
        m_watcher = std::thread([this] {
            alignas(inotify_event) char buffer[16 * 1024];
            pollfd waits[2] = { { m_watchFd, POLLIN, 0 }, { m_watchStop, POLLIN, 0 } };
            for (;;) {
                if (::poll(waits, 2, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                if (waits[1].revents != 0)
                    return;
                const ssize_t n = ::read(m_watchFd, buffer, sizeof buffer);
                if (n <= 0) {
                    if (n < 0 && errno == EINTR)
                        continue;
                    break;
                }
                bool changed = false;
                bool folderGone = false;
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                        folderGone = true;
                    // Lost events: any file may have gone.
                    else if ((event->mask & IN_Q_OVERFLOW)
                        || (event->len > 0 && std::string_view(event->name).ends_with(".db")))
                        changed = true;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
                if (folderGone)
                    break;
                if (changed)
                    m_folderChanges.fetch_add(1, std::memory_order_release);
            }
            m_watching.store(false, std::memory_order_release);
            m_folderChanges.fetch_add(1, std::memory_order_release);
        });
    });
}

bool CompanyStore::stillThere(Lease::Pool& pool)
{
    // Read before the stat: a change after it raises the count, so the next request looks.
    const unsigned long changes = m_folderChanges.load(std::memory_order_acquire);
    if (m_watching.load(std::memory_order_acquire)
        && pool.foundAt.load(std::memory_order_relaxed) == changes)
        return true;
    struct stat st;
    if (::stat(pool.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    pool.foundAt.store(changes, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<CompanyStore::Lease::Pool> CompanyStore::openedPool(std::string_view id)
{
    std::shared_ptr<Lease::Pool> pool;
    {
        std::shared_lock lock(m_mutex);
        if (auto it = m_pools.find(id); it != m_pools.end())
            pool = it->second;
    }
    return pool && stillThere(*pool) ? pool : nullptr;
}

std::string CompanyStore::pathOf(std::string_view id) const
{
    return m_config.dataDir + "/" + std::string(id) + ".db";
}

bool CompanyStore::exists(std::string_view id)
{
    if (!ValidCompanyId(id))
        return false;
    // An opened company is known without a stat while the folder's watch saw no change.
    return openedPool(id) || fileThere(id);
}

bool CompanyStore::fileThere(std::string_view id) const
{
    // Stat itself, without std::filesystem's parse of the path.
    struct stat st;
    return ::stat(pathOf(id).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CompanyStore::prepare(std::string* error, std::string* notice)
{
    std::error_code ec;
    fs::create_directories(m_config.dataDir, ec);
    if (!fs::is_directory(m_config.dataDir, ec)) {
        if (error)
            *error = "cannot create the data folder " + m_config.dataDir;
        return false;
    }
    // Company files hold every station's data: readable by the service's user alone.
    TightenDataFiles(m_config.dataDir);
    // A new key only where no id can have been issued yet: in a folder without databases,
    // or when the operator asks for one.
    std::string keyError;
    const std::string keyPath = m_config.dataDir + "/" + kIdKeyFile;
    const int companies = CompanyFiles(m_config.dataDir);
    const bool used = companies > 0 || fs::exists(pathOf(kTranslationId), ec);
    bool made = false;
    if (!LoadIdKey(keyPath, m_idKey, keyError, !used || m_config.newIdKey, made)) {
        if (error)
            *error = keyError;
        return false;
    }
    if (made && used && notice)
        *notice = "made a new key for company ids, " + keyPath
            + ": every id issued before and not yet used by a station is refused from now on; "
              "the "
            + std::to_string(companies) + " company files go on as before";
    const std::string path = pathOf(kTranslationId);
    if (fs::exists(path, ec)) {
        // An existing database gains the shipped rows it lacks; its own rows stay.
        std::unique_ptr<ServiceConnection> conn
            = OpenServiceConnection(path, m_config.busyTimeoutMs, false, error);
        QString message;
        if (conn && SeedTranslationDatabase(conn->db, &message))
            return true;
        if (error && !message.isEmpty())
            *error = message.toStdString();
        return false;
    }
    return BuildDatabase(
        path + ".new", path, "PRAGMA journal_mode=WAL",
        [](sqlite3* db, std::string* error) {
            QString message;
            if (SeedTranslationDatabase(db, &message))
                return true;
            if (error && !message.isEmpty())
                *error = message.toStdString();
            return false;
        },
        error);
}

bool CompanyStore::opened(std::string_view id)
{
    std::shared_lock lock(m_mutex);
    return m_pools.find(id) != m_pools.end();
}

std::shared_ptr<CompanyStore::Lease::Pool> CompanyStore::openPool(
    std::string_view id, std::string* error)
{
    {
        std::shared_lock lock(m_mutex);
        if (auto it = m_pools.find(id); it != m_pools.end())
            return it->second;
    }
    std::shared_ptr<std::mutex> opening;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_pools.find(id); it != m_pools.end())
            return it->second;
        auto slot = m_opening.find(id);
        if (slot == m_opening.end())
            slot = m_opening.emplace(std::string(id), std::make_shared<std::mutex>()).first;
        opening = slot->second;
    }
    // The upgrade of a large file takes seconds: outside the store's lock.
    std::lock_guard openLock(*opening);
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_pools.find(id); it != m_pools.end())
            return it->second;
    }
    watchFolder();
    auto pool = std::make_shared<Lease::Pool>();
    pool->path = pathOf(id);
    pool->keep = static_cast<std::size_t>(m_config.connectionsPerCompany);
    bool ready = true;
    // An older company file is brought up to the current schema on its first use.
    if (id != kTranslationId) {
        std::string message;
        auto conn = OpenServiceConnection(pool->path, m_config.busyTimeoutMs, false, &message);
        ready = conn && UpgradeCompanySchema(conn->db, &message);
        if (!ready && error)
            *error = message;
    }
    std::lock_guard lock(m_mutex);
    if (auto slot = m_opening.find(id); slot != m_opening.end() && slot->second == opening)
        m_opening.erase(slot);
    if (!ready)
        return nullptr;
    return m_pools.emplace(std::string(id), std::move(pool)).first->second;
}

CompanyStore::Lease CompanyStore::acquire(std::string_view id, std::string* error)
{
    Lease lease;
    if (!ValidCompanyId(id))
        return lease;
    lease.m_pool = openedPool(id);
    if (!lease.m_pool) {
        if (!fileThere(id))
            return lease;
        lease.m_pool = openPool(id, error);
        if (!lease.m_pool)
            return lease;
    }
    {
        std::lock_guard lock(lease.m_pool->mutex);
        if (!lease.m_pool->idle.empty()) {
            lease.m_conn = std::move(lease.m_pool->idle.back());
            lease.m_pool->idle.pop_back();
        }
    }
    if (!lease.m_conn) {
        std::string message;
        // The shared translations are every company's: no request changes them.
        lease.m_conn = OpenServiceConnection(lease.m_pool->path, m_config.busyTimeoutMs, true,
            &message, id == kTranslationId, m_config.companyFileMegabytes);
        if (lease.m_conn) {
            LimitStatements(lease.m_conn->db, m_config);
            lease.m_conn->gate = &m_gate;
            lease.m_conn->company = lease.m_pool.get();
        }
        else if (error)
            *error = message;
    }
    return lease;
}

bool CompanyStore::buildCompany(const std::string& id, std::string* error)
{
    return BuildDatabase(m_config.dataDir + "/." + id + ".new", pathOf(id),
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", CreateCompanySchema, error);
}

std::string CompanyStore::createCompany(std::string* error)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string id = RandomIdText(20);
        std::error_code ec;
        if (fs::exists(pathOf(id), ec))
            continue;
        return buildCompany(id, error) ? id : std::string();
    }
    if (error)
        *error = "no free company id";
    return {};
}

std::string CompanyStore::idTag(std::string_view random) const
{
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray(random.data(), static_cast<qsizetype>(random.size())),
        QByteArray(m_idKey.data(), static_cast<qsizetype>(m_idKey.size())),
        QCryptographicHash::Sha256);
    std::string tag;
    for (int i = 0; i < kIdTagLength; ++i)
        tag += kIdAlphabet[static_cast<unsigned char>(mac[i]) % kIdAlphabetSize];
    return tag;
}

std::string CompanyStore::issueCompanyId() const
{
    if (m_idKey.empty())
        return {};
    // The same length and letters as before, the last of them a tag made with the folder's
    // key: the first signed use of an id proves that this service handed it out.
    const std::string random = RandomIdText(kIdLength - kIdTagLength);
    return random + idTag(random);
}

bool CompanyStore::issued(std::string_view id) const
{
    if (m_idKey.empty() || id.size() != kIdLength || !ValidCompanyId(id))
        return false;
    const std::string_view random = id.substr(0, kIdLength - kIdTagLength);
    const std::string tag = idTag(random);
    unsigned char differs = 0;
    for (std::size_t i = 0; i < tag.size(); ++i)
        differs |= static_cast<unsigned char>(tag[i] ^ id[random.size() + i]);
    return differs == 0;
}

bool CompanyStore::adopt(std::string_view id, std::string* error)
{
    if (exists(id))
        return true;
    if (!issued(id))
        return false;
    std::lock_guard lock(m_adopting);
    return exists(id) || buildCompany(std::string(id), error);
}
