#pragma once
// A mutex whose waiter spins a moment before it sleeps. The store's locks and SQLite's own
// (the WAL index lock every read takes twice) are held for well under a microsecond; a
// waiter put to sleep and woken again costs tens of microseconds on a virtual machine,
// more than a one-row read itself, and eight readers of one company queued on them.
#include <pthread.h>

// A pthread mutex of that kind (PTHREAD_MUTEX_ADAPTIVE_NP, PTHREAD_MUTEX_RECURSIVE, ...).
inline void InitMutex(pthread_mutex_t& mutex, int kind)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, kind);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

class AdaptiveMutex {
public:
    AdaptiveMutex() { InitMutex(m_mutex, PTHREAD_MUTEX_ADAPTIVE_NP); }
    ~AdaptiveMutex() { pthread_mutex_destroy(&m_mutex); }
    AdaptiveMutex(const AdaptiveMutex&) = delete;
    AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

// SQLite's mutexes made adaptive (its recursive ones stay recursive). Before SQLite is
// initialized; false when it was already.
bool UseAdaptiveSqliteMutexes();
