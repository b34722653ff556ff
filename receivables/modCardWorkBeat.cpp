/*
 * Keeps one background thread stamping this station's row in the service while the process holds
 * card work. The free functions at the end forward to a single Beat, whose list of held work is
 * shared with the thread under m_mutex. hold() adds work and starts the thread when none is
 * running; end() removes work, and the thread leaves its loop once the list is empty. A later
 * hold() then starts a new thread, after waiting for the old one to finish.
 */
#include "modCardWorkBeat.h"

#include "globals.h"
#include "stationidentity.h"
#include "writeunit.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

class Beat {
public:
    ~Beat() { stop(); }

    void hold(const HeldCardWork& work)
    {
        std::unique_lock lock(m_mutex);
        // A receipt has at most one entry: holding it again only swaps the text, which holds()
        // compares.
        for (HeldCardWork& held : m_held)
            if (held.invoiceNum == work.invoiceNum && held.receiptNum == work.receiptNum) {
                held.text = work.text;
                return;
            }
        m_held << work;
        // Read here, on the window's thread: the beat's thread touches no settings.
        m_station = StationId();
        m_fingerprint = StationFingerprint();
        m_company = gstrCompanyID;
        if (m_running)
            return;
        // start() takes m_mutex itself and may wait for a thread that needs it, so keeping the
        // lock here would deadlock.
        lock.unlock();
        start();
    }

    void end(qint32 invoiceNum, qint32 receiptNum)
    {
        std::lock_guard lock(m_mutex);
        m_held.removeIf([&](const HeldCardWork& held) {
            return held.invoiceNum == invoiceNum && held.receiptNum == receiptNum;
        });
        m_wake.notify_all();
    }

    bool holds(qint32 invoiceNum, qint32 receiptNum, const QString& text)
    {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_held.cbegin(), m_held.cend(), [&](const HeldCardWork& held) {
            return held.invoiceNum == invoiceNum && held.receiptNum == receiptNum
                && held.text == text;
        });
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
        }
        // Waited for with the mutex free, because run() must take it again to see m_stopping and
        // leave.
        if (m_thread) {
            m_thread->wait();
            m_thread.reset();
        }
        std::lock_guard lock(m_mutex);
        m_stopping = false;
        m_running = false;
    }

private:
    void start()
    {
        if (m_thread) {
            m_thread->wait(); // the last beat ended, or is about to
            m_thread.reset();
        }
        {
            std::lock_guard lock(m_mutex);
            m_running = true;
        }
        static std::once_flag atQuit;
        if (QCoreApplication::instance())
            std::call_once(atQuit, [] { qAddPostRoutine([] { Instance().stop(); }); });
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }

    void run()
    {
        const auto every = std::chrono::seconds(CardWorkBeatSeconds());
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Wakes early only when stopping or when nothing is held; otherwise the timeout is the
            // beat, so the first stamp comes one full interval after the start.
            m_wake.wait_for(lock, every, [this] { return m_stopping || m_held.isEmpty(); });
            if (m_stopping || m_held.isEmpty())
                break;
            const QList<HeldCardWork> held = m_held;
            const QString sql = StationSignSQL(m_station, m_fingerprint, held);
            const QString company = m_company;
            // The send runs unlocked on the copies above, so hold() and end() need not wait for
            // the service.
            lock.unlock();
            const WriteUnit beat = WriteUnit::sendOne(sql, company);
            // None of it stands any more (booked, given up, or taken over): nothing to keep
            // alive. No answer: the next beat tries again.
            const bool noneStands = beat.outcome() == WriteUnit::Outcome::Done && beat.rows(1) == 0;
            lock.lock();
            // Only what was sent is dropped: if receipt 7 was sent and receipt 8 was held
            // meanwhile, 7 goes and 8 gets the next beat.
            if (noneStands)
                m_held.removeIf([&](const HeldCardWork& work) {
                    return std::any_of(held.cbegin(), held.cend(), [&](const HeldCardWork& h) {
                        return h.invoiceNum == work.invoiceNum && h.receiptNum == work.receiptNum
                            && h.text == work.text;
                    });
                });
        }
        m_running = false;
    }

public:
    static Beat& Instance()
    {
        static Beat beat;
        return beat;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<QThread> m_thread;
    QList<HeldCardWork> m_held;
    QString m_station, m_fingerprint, m_company;
    bool m_running = false;
    bool m_stopping = false;
};

} // namespace

int CardWorkBeatSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TAVELLE_CARD_BEAT_SECONDS", &ok);
    // Unset, unreadable, 0 or -5 all give 15, so the wait is never zero or negative.
    return ok && seconds > 0 ? seconds : 15;
}

void HoldCardWork(const HeldCardWork& work)
{
    Beat::Instance().hold(work);
}

void EndCardWork(qint32 invoiceNum, qint32 receiptNum)
{
    Beat::Instance().end(invoiceNum, receiptNum);
}

bool HoldsCardWork(qint32 invoiceNum, qint32 receiptNum, const QString& text)
{
    return Beat::Instance().holds(invoiceNum, receiptNum, text);
}
