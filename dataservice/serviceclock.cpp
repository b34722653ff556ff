/*
 * Adds one offset from the settings to the system clock and gives the sum both to C++ callers and
 * to SQL on registered connections, so the two agree.
 */
#include "serviceclock.h"

#include "installation.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<std::int64_t> gOffset { 0 };

void ServiceTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int64(ctx, ServiceSeconds());
}

} // namespace

void LoadServiceClock()
{
    bool ok = false;
    const qint64 offset
        = installation::Value(QStringLiteral("DataService"), QStringLiteral("ClockOffsetSeconds"))
              .toLongLong(&ok);
    // Text that is not a whole number counts as 0. With an offset of -90, second 1000 reads as
    // 910.
    gOffset = ok ? offset : 0;
}

std::int64_t ServiceSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + gOffset;
}

void RegisterServiceClock(sqlite3* db)
{
    // Not flagged deterministic, because its result changes between calls; SQLite therefore
    // refuses it in an index.
    sqlite3_create_function_v2(
        db, "ServiceTime", 0, SQLITE_UTF8, nullptr, ServiceTime, nullptr, nullptr, nullptr);
}
