#pragma once
// A small RAII wrapper over the SQLite C API: one connection, and statements that
// finalize themselves. Used by the data service and by the local files.
#include <QString>
#include <sqlite3.h>
#include <string>
#include <string_view>

class SqliteStatement;

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb() { close(); }
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    SqliteDb(SqliteDb&& other) noexcept : m_db(other.m_db) { other.m_db = nullptr; }
    SqliteDb& operator=(SqliteDb&& other) noexcept;

    // flags: SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE by default.
    bool open(const QString& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // Runs one or more statements that return no rows.
    bool exec(std::string_view sql);
    // The last error of this connection.
    QString errorText() const;
    int changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

private:
    sqlite3* m_db = nullptr;
    QString m_openError;
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql) { prepare(db, sql); }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept : m_stmt(other.m_stmt) { other.m_stmt = nullptr; }

    bool prepare(sqlite3* db, std::string_view sql);
    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* handle() const { return m_stmt; }

    // Parameters count from 1, as in SQLite.
    void bind(int index, const QString& text);
    void bind(int index, std::string_view utf8);
    void bind(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, int value) { sqlite3_bind_int(m_stmt, index, value); }
    void bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_stmt); }
    void reset() { sqlite3_reset(m_stmt); sqlite3_clear_bindings(m_stmt); }

    // Columns count from 0, as in SQLite.
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
    int columnType(int i) const { return sqlite3_column_type(m_stmt, i); }
    QString text(int i) const;
    std::string_view utf8(int i) const;
    double real(int i) const { return sqlite3_column_double(m_stmt, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// A row's texts bound from one buffer of UTF-8 kept from row to row, without a copy: SQLite
// reads them at the row's step, so a long staging does not allocate and copy twice a cell.
// Each text is encoded as SqliteStatement::bind(QString) encodes it (a lone surrogate is
// '?'), so a text stores the same bytes whichever of the two binds it.
class SqliteRowTexts {
public:
    explicit SqliteRowTexts(SqliteStatement& st) : m_st(st) {}
    // Room for the row's texts, together no longer than units UTF-16 units; the buffer does
    // not move while the row's texts are bound.
    void start(qsizetype units);
    void bind(int index, QStringView text);
    // Bytes that are already UTF-8 and stay put until the step, bound where they are; empty
    // ones as an empty text, never as NULL.
    void bindUtf8(int index, std::string_view utf8);

private:
    SqliteStatement& m_st;
    std::string m_bytes;
    size_t m_used = 0;
};

// The writes of one action on a local file in a single transaction: a commit each would
// wait on the disk once per row. A savepoint, so it also nests in a caller's transaction;
// taken back when not committed (an error thrown on the way).
class SqliteSavepoint {
public:
    explicit SqliteSavepoint(SqliteDb& db) : m_db(db), m_open(db.exec("SAVEPOINT local_action")) {}
    ~SqliteSavepoint()
    {
        if (m_open)
            m_db.exec("ROLLBACK TO local_action; RELEASE local_action");
    }
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

    // False when the writes could not be kept.
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_db.exec("RELEASE local_action"))
            return true;
        m_db.exec("ROLLBACK TO local_action; RELEASE local_action");
        return false;
    }

private:
    SqliteDb& m_db;
    bool m_open;
};
