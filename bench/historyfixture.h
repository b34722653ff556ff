#pragma once
// A company of five years of history, as a busy office has it after five years: 1,000,000
// trips (about 550 a day, 2021-08-01 to 2026-07-31), 20,000 accounts, one invoice a month
// for each account that rode (about 100,000), every invoice older than two months paid by
// one or two receipts (about 150,000 in all), July not yet invoiced, 1,050,000 reservations
// (one per trip and 50,000 booked ahead), and the corporate account CORP0001 with 24,000 of
// the trips. Written into a company file whose schema is made already.
#include <QDate>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>

namespace historyfixture {

inline const QString kCorporate = QStringLiteral("CORP0001");
inline const QDate kToday(2026, 7, 31);

struct Counts {
    long trips = 0;
    long invoices = 0;
    long receipts = 0;
    long reservations = 0;
    long accounts = 0;
    long corporateTrips = 0;
    long openInvoices = 0;
};

// Fills the file (its indexes made again after the rows); aborts on any failure.
Counts Fill(const std::string& path);
// The same company copied from the file $TAVELLE_HISTORY_FIXTURE names (one that
// make_history_fixture wrote), seconds in place of minutes; filled when it is not set.
Counts FillOrCopy(const std::string& path);

// A company file opened for a fill: the Jet functions registered, no journal to disk, one
// transaction, the indexes dropped but the record counts' key (sorting once afterwards beats
// inserting a million rows into each). EndBulkFill makes the indexes again, commits, returns the file to WAL and
// closes it.
sqlite3* BeginBulkFill(const std::string& path);
void EndBulkFill(sqlite3* db);

// The fill's statements: any failure ends the program with what SQLite said.
inline void Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "fill: %s in %s\n", message, sql);
        std::abort();
    }
}

class Insert {
public:
    Insert(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "fill: %s in %s\n", sqlite3_errmsg(db), sql);
            std::abort();
        }
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& text(int k, const std::string& value)
    {
        sqlite3_bind_text(m_stmt, k, value.data(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& number(int k, double value)
    {
        sqlite3_bind_double(m_stmt, k, value);
        return *this;
    }
    Insert& integer(int k, sqlite3_int64 value)
    {
        sqlite3_bind_int64(m_stmt, k, value);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

inline std::string Two(int n)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// An account of the fixture, "ACC00001" to "ACC19999".
QString AccountOf(int index);

} // namespace historyfixture
