#pragma once
// The company databases: one SQLite file per company id in the data folder, plus the
// shared "Translation" database, each with a small pool of open connections.
#include "jettext.h"
#include "serviceconfig.h"
#include "statementcache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// [A-Za-z0-9_-]{1,32}: checked before any file is named, so no id reaches outside the folder.
bool ValidCompanyId(std::string_view id);

// One service a data folder: two would each make the folder's key and shared files and
// hand out ids the other refuses. Takes the folder's lock (flock on .dataservice.lock, held
// until the process ends); false, saying which process holds it, when another does.
bool LockDataFolder(const std::string& dataDir, std::string& error);

// The letters and digits of company ids and short-link tokens.
inline constexpr std::string_view kIdAlphabet
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// length characters drawn at random from alphabet.
std::string RandomIdText(std::size_t length, std::string_view alphabet = kIdAlphabet);

struct ServiceConnection;

// The statements of the workers share a few slots (Threads of them, one per processor):
// past its first kFree a statement runs only while it holds one, so however many
// companies run long statements the processors are shared among a few of them, not spread
// by the system over hundreds of threads, among which a short request would get its turn
// late. A free slot goes to the waiting statement whose company holds the fewest slots,
// and among those to a fresh one (that has held a slot for less than kFresh in all) in
// order of arrival, else to the one that has run least in its slots: so no company
// holds more than its share while another waits, and a statement that needs t waits
// behind none that already ran longer (least attained service). A long statement keeps
// its slot until it has had twice what the least waiting long one has had (Margin), or
// until a fresh one waits that would take its slot (of its own company, or of one holding
// fewer), or a long one of a company holding at least two slots fewer than its own. The
// margin is of processor time, not of the clock, and as wide as the least one's: the same
// statement costs up to twice the processor time beside many others (two processors of a
// virtual machine, beside 80 companies' reads), and with a quarter's margin a newcomer that caught up with long ones that had run longer than it needs alone
// shared the slots with all of them just before it ended. A statement waits for its turn
// inside its progress calls; its deadline counts meanwhile.
// What a statement has had is its thread's processor time while it held slots, not the
// time it held them: beside busy processors a thread that keeps its slot runs slower than
// one just woken to its turn, so by the clock a short statement "had" as much as the
// long ones before it had done their work, and shared the slots with all of them.
// Statements wait on a condition variable of their own, so a parked one takes no time.
class StatementGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kFree { 100 }; // never held before this
    static constexpr std::chrono::microseconds kFresh { 2000 };
    // A fresh statement's turn while others wait; a long one's, while no fresh one waits.
    static constexpr std::chrono::microseconds kFreshTurn { 200 };
    // How far past the least waiting long statement, which has had least, a holder runs.
    static constexpr Clock::duration Margin(Clock::duration least) { return least; }

    explicit StatementGate(int slotCount) : m_free(std::max(1, slotCount)) { }
    // Without the lock, from the progress call of a statement that holds a slot (on its
    // thread): its turn is over (others wait), so it calls pass.
    bool turnOver(ServiceConnection& conn, Clock::time_point now) const;
    // From a statement's progress call: true to go on (it holds a slot), false when its
    // deadline passed while it waited for its turn.
    bool pass(ServiceConnection& conn, Clock::time_point now);
    // The statement ended: its slot, if it held one, goes to the next in line.
    void leave(ServiceConnection& conn);
    // The statements waiting for a slot.
    int waiting() const { return m_waiting.load(std::memory_order_relaxed); }

private:
    void grant(); // with m_mutex held
    int slotsOf(const void* company) const; // the slots company holds, with m_mutex held
    void take(ServiceConnection& conn); // a slot to conn, with m_mutex held
    void give(ServiceConnection& conn); // conn's slot back, with m_mutex held
    // conn's turn begins or ends on its own thread, with m_mutex held.
    static void beginTurn(ServiceConnection& conn, Clock::time_point now);
    void endTurn(ServiceConnection& conn);

    std::mutex m_mutex;
    int m_free;
    std::vector<ServiceConnection*> m_line; // waiting, in order of arrival
    std::vector<ServiceConnection*> m_holders;
    std::map<const void*, int> m_companySlots; // the slots each company holds
    // The line's length, and the processor time past which a long holder gives its slot
    // up (the least a long statement of the line has had, and the margin), read without
    // the lock by the statements that hold a slot.
    std::atomic<int> m_waiting { 0 };
    std::atomic<Clock::rep> m_yieldPast { std::numeric_limits<Clock::rep>::max() };
};

// One open connection with the service's collation, functions, authorizer and deadline.
struct ServiceConnection {
    sqlite3* db = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // A read tried on an I/O thread stops once its budget is spent (handedOver), to run
    // again on a worker (TryInline).
    std::chrono::steady_clock::time_point handOverAt = std::chrono::steady_clock::time_point::max();
    std::chrono::steady_clock::time_point handOverFrom; // the budget's start by the clock
    std::chrono::nanoseconds handOverBudget {};
    std::chrono::steady_clock::time_point handOverLatest;
    // The thread's time at which the budget is spent; kCpuUnknown until the first look
    // (kFirstLook in), so that a short read reads no thread clock (a system call).
    std::chrono::nanoseconds handOverCpu {};
    static constexpr std::chrono::nanoseconds kCpuUnknown = std::chrono::nanoseconds::min();
    static constexpr std::chrono::microseconds kFirstLook { 100 };
    bool handedOver = false;
    // How often the read's progress calls look at the clock (CheckClockInline).
    std::chrono::steady_clock::time_point lastLook;
    int callsPerLook = 1;
    int callsSinceLook = 0;
    std::string refusal; // why the authorizer refused the last statement
    bool readOnly = false; // the shared translations: no statement may write
    // Set while the service runs its own statements on its record of write units, which
    // the authorizer keeps from every request's.
    bool ownStatements = false;
    // The transaction word the authorizer refused in the last statement ("COMMIT",
    // "SAVEPOINT", ...), none when it refused none: every request runs inside the service's
    // own transaction, which a word of the client's would end or split.
    const char* transactionWord = nullptr;
    // The gate the statements pass (request connections of workers; none on an I/O
    // thread, whose budget is shorter), and the running statement's place at it.
    StatementGate* gate = nullptr;
    const void* company = nullptr; // whose statements share the gate as one (its pool)
    StatementGate::Clock::time_point started = StatementGate::Clock::time_point::max();
    bool holdsSlot = false; // since turnFrom
    StatementGate::Clock::time_point turnFrom;
    // The processor time the statement's thread used in slots before this turn (its
    // attained service), and the thread's clock when the turn began.
    StatementGate::Clock::duration held {};
    std::chrono::nanoseconds turnCpu {};
    // Within a turn, the thread's clock is not read again before this (turnOver).
    StatementGate::Clock::time_point nextCpuLook;
    // The request's use of the gate, for its log line: slots held by its statements before
    // this one, time waited for a slot, and the turns it was given after waiting.
    StatementGate::Clock::duration requestHeld {};
    StatementGate::Clock::duration waited {};
    int turns = 0;
    bool granted = false; // a slot was handed to it while it waited (under the gate's lock)
    // A fresh statement waits that would be let in before this long one: its turn is over.
    std::atomic<bool> yieldNow { false };
    std::condition_variable gateWake;
    // Asked by the calls of the Jet functions that loop over long values: the deadline,
    // or the budget of a read on an I/O thread.
    jet::StopCheck stop;
    StatementCache statements;
    // The statements kept by their shape, their literals bound (StatementShape), and the
    // one that reads a decimal literal as SQLite does.
    StatementCache shapes;
    sqlite3_stmt* realOfText = nullptr;
    ~ServiceConnection();
};

// A statement begins on conn: its deadline from now; the gate's slot of the one before is
// given up, and it is fresh at the gate.
void BeginStatement(ServiceConnection& conn, int deadlineMs);

// One of the service's own statements that begin, split or end a transaction (BEGIN
// IMMEDIATE, SAVEPOINT request, COMMIT, ...) on conn, which the authorizer lets through
// only from here: false when SQLite failed it.
bool OwnTransactionStatement(ServiceConnection& conn, const char* sql);

// Why a write failed with SQLITE_FULL, in words: the company's file at its limit
// (CompanyFileMegabytes), or the data folder's disk full.
std::string FullReason(const ServiceConfig& config);

// The CPU time the calling thread has used.
std::chrono::nanoseconds ThreadCpuTime();

// The statements that follow on conn run on an I/O thread with budget of the thread's own
// time: a read that the system preempted meanwhile is not handed over for that (it would
// queue on a worker, perhaps behind its company's long statement), unless it has taken ten
// times the budget by the clock (a read waiting for the disk).
void TryInline(ServiceConnection& conn, std::chrono::microseconds budget);

// How many engine steps a guarded connection takes between two looks at the clock.
inline constexpr int kClockSteps = 1000;
void CheckClockEvery(ServiceConnection& conn, int steps);
// The same for a read on an I/O thread after TryInline: every tenth as many steps, the
// clock itself read less often while the steps are quick.
void CheckClockInline(ServiceConnection& conn);
// The longest value a read on an I/O thread may build or read.
inline constexpr int kInlineLongestValue = 1024 * 1024;

// SQLite's process-wide settings for the service; before the first database is opened.
// Without the memory statistics no allocation of any connection takes SQLite's global
// mutex, which the threads otherwise queue on.
void ConfigureSqliteForService();

// An empty file that only the service's user may read and write (0600), unless one is
// there already; false when it can be neither made nor found.
bool CreatePrivateFile(const std::string& path);
// The database files of the data folder (company files, their -wal and -shm, the answers
// file) made readable by their owner alone.
void TightenDataFiles(const std::string& dataDir);

// Opens a database file for the service (no creation). Null with a message on failure.
// readOnly: the engine refuses every write (PRAGMA query_only).
// mostMegabytes: how far the file may grow on this connection (0: as far as the disk).
std::unique_ptr<ServiceConnection> OpenServiceConnection(const std::string& path, int busyTimeoutMs,
    bool guarded, std::string* error, bool readOnly = false, int mostMegabytes = 0);

class CompanyStore {
public:
    explicit CompanyStore(const ServiceConfig& config);
    ~CompanyStore();
    CompanyStore(const CompanyStore&) = delete;
    CompanyStore& operator=(const CompanyStore&) = delete;

    // Creates the data folder and the shared translation database when missing. The key of
    // issued ids is made only in a folder without databases (or on config.newIdKey, which
    // notice then tells the operator about); missing elsewhere, it stops the start.
    bool prepare(std::string* error, std::string* notice = nullptr);

    class Lease {
    public:
        Lease() = default;
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = default;
        ~Lease();
        explicit operator bool() const { return m_conn != nullptr; }
        ServiceConnection& operator*() const { return *m_conn; }
        ServiceConnection* operator->() const { return m_conn.get(); }

    private:
        friend class CompanyStore;
        struct Pool;
        std::shared_ptr<Pool> m_pool;
        std::unique_ptr<ServiceConnection> m_conn;
    };

    // A connection to an existing company database; empty when the id is not valid or
    // names no database (error says which when it is a failure to open).
    Lease acquire(std::string_view id, std::string* error = nullptr);
    bool exists(std::string_view id);
    // Opened (and upgraded) already by an earlier request.
    bool opened(std::string_view id);

    // A new company database (schema and seed rows) under a fresh random id; empty on failure.
    std::string createCompany(std::string* error);
    // A fresh id that this data folder recognises as its own (adopt), without a file yet;
    // empty when the folder's key for ids is missing (prepare makes it).
    std::string issueCompanyId() const;
    // Handed out by issueCompanyId (its file may not be made yet).
    bool issued(std::string_view id) const;
    // The database of an id: true when it is there, or was handed out by issueCompanyId
    // and has just been made. The caller checked the request's signature.
    bool adopt(std::string_view id, std::string* error);

    std::string pathOf(std::string_view id) const;

private:
    std::shared_ptr<Lease::Pool> openPool(std::string_view id, std::string* error);
    // The pool of an id already opened, or null; without the file's stat when nothing was
    // removed or renamed in the folder since the pool's last.
    std::shared_ptr<Lease::Pool> openedPool(std::string_view id);
    bool stillThere(Lease::Pool& pool);
    bool fileThere(std::string_view id) const; // a stat of the company's file
    void watchFolder(); // once, before the first pool

    bool buildCompany(const std::string& id, std::string* error);
    std::string idTag(std::string_view random) const;

    const ServiceConfig& m_config;
    // Looked up by every request of every thread: shared, so lookups never queue.
    std::shared_mutex m_mutex;
    std::map<std::string, std::shared_ptr<Lease::Pool>, std::less<>> m_pools;
    // A company being opened (its file perhaps upgraded) for its first use: its other first
    // requests wait on it, no other company's do.
    std::map<std::string, std::shared_ptr<std::mutex>, std::less<>> m_opening;
    std::mutex m_adopting;
    std::string m_idKey; // the data folder's secret behind issued ids
    StatementGate m_gate;
    // Raised by the folder's watch at each company file removed, renamed or made (a stat
    // of the file on every request was a tenth of a one-row read); while the watch is
    // off (not begun, failed, or the folder itself moved) every request stats the file.
    std::atomic<unsigned long> m_folderChanges { 0 };
    std::atomic<bool> m_watching { false };
    std::once_flag m_watchBegun;
    int m_watchFd = -1;
    int m_watchStop = -1;
    std::thread m_watcher;
};

inline constexpr const char* kTranslationId = "Translation";
// The service's record of the write units applied (unit id and reply); no request names it.
inline constexpr const char* kWriteUnitsTable = "WriteUnits";
