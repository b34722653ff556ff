#include "adaptivemutex.h"

#include <new>
#include <sqlite3.h>

namespace {

// What SQLite holds as its sqlite3_mutex: ours, behind its opaque pointer.
struct SqliteMutex {
    explicit SqliteMutex(bool recursive = false)
    {
        InitMutex(mutex, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ADAPTIVE_NP);
    }
    ~SqliteMutex() { pthread_mutex_destroy(&mutex); }
    pthread_mutex_t mutex;
};

SqliteMutex* Of(sqlite3_mutex* m)
{
    return reinterpret_cast<SqliteMutex*>(m);
}

// SQLite's static mutexes, one per kind from SQLITE_MUTEX_STATIC_MAIN on, never recursive;
// room for kinds a later SQLite may add. Never destroyed: a connection closed by a static
// object at exit still takes them.
constexpr int kFirstStatic = SQLITE_MUTEX_STATIC_MAIN;
constexpr int kStatics = 64 - kFirstStatic;

SqliteMutex* Statics()
{
    static SqliteMutex* const statics = new SqliteMutex[kStatics];
    return statics;
}

int Init()
{
    Statics();
    return SQLITE_OK;
}

int End()
{
    return SQLITE_OK;
}

sqlite3_mutex* Alloc(int kind)
{
    if (kind == SQLITE_MUTEX_FAST || kind == SQLITE_MUTEX_RECURSIVE)
        // Null, not an exception through SQLite's frames: SQLite answers SQLITE_NOMEM.
        return reinterpret_cast<sqlite3_mutex*>(
            new (std::nothrow) SqliteMutex(kind == SQLITE_MUTEX_RECURSIVE));
    if (kind < kFirstStatic || kind >= kFirstStatic + kStatics)
        return nullptr;
    return reinterpret_cast<sqlite3_mutex*>(Statics() + (kind - kFirstStatic));
}

bool IsStatic(sqlite3_mutex* m)
{
    return Of(m) >= Statics() && Of(m) < Statics() + kStatics;
}

void Free(sqlite3_mutex* m)
{
    if (m && !IsStatic(m))
        delete Of(m);
}

void Enter(sqlite3_mutex* m)
{
    pthread_mutex_lock(&Of(m)->mutex);
}
int Try(sqlite3_mutex* m)
{
    return pthread_mutex_trylock(&Of(m)->mutex) == 0 ? SQLITE_OK : SQLITE_BUSY;
}
void Leave(sqlite3_mutex* m)
{
    pthread_mutex_unlock(&Of(m)->mutex);
}
// Asked only by SQLite's debugging asserts.
int Held(sqlite3_mutex*)
{
    return 1;
}

} // namespace

bool UseAdaptiveSqliteMutexes()
{
    static const sqlite3_mutex_methods methods
        = { Init, End, Alloc, Free, Enter, Try, Leave, Held, Held };
    return sqlite3_config(SQLITE_CONFIG_MUTEX, &methods) == SQLITE_OK;
}
