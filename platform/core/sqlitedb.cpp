/*
 * Opens SQLite connections, runs SQL on them and moves text between Qt's UTF-16 and SQLite's
 * UTF-8. A statement is prepared on a connection's handle, gets its parameters, is stepped, and
 * then its columns are read. A row's texts can take a faster path: start() sizes one buffer, each
 * bind() encodes behind the text before it, and SQLite reads the bytes in place, so a row has to
 * be stepped before the next start().
 */
#include "sqlitedb.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        // The source gives up the handle, or its destructor would close the connection taken over
        // here.
        other.m_db = nullptr;
    }
    return *this;
}

bool SqliteDb::open(const QString& path, int flags)
{
    close();
    const QByteArray file = path.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails; it holds the message, so it is
        // read first and closed after.
        m_openError = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    m_openError.clear();
    m_db = db;
    return true;
}

void SqliteDb::close()
{
    if (m_db) {
        // With statements still alive, close_v2 puts off the real closing until the last of them
        // is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteDb::exec(std::string_view sql)
{
    if (!m_db)
        return false;
    const std::string text(sql);
    return sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString SqliteDb::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_openError;
}

bool SqliteStatement::prepare(sqlite3* db, std::string_view sql)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    // SQL of nothing but blanks or comments returns SQLITE_OK without a statement, hence the
    // second test.
    return sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) == SQLITE_OK
        && m_stmt != nullptr;
}

void SqliteStatement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, std::string_view utf8)
{
    sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteRowTexts::start(qsizetype units)
{
    // Three bytes a unit at most: a pair of surrogates is four.
    m_bytes.resize(std::max(m_bytes.size(), size_t(units) * 3));
    m_used = 0;
}

void SqliteRowTexts::bind(int index, QStringView text)
{
    char* const begin = m_bytes.data() + m_used;
    char* out = begin;
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // ASCII, nearly every text staged, eight units at a time, packed to bytes once none of
    // them has a bit above the seventh.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    // The first block with a unit of 0x80 or more ends this loop for good, and the loop below goes
    // on from i. Of 20 ASCII units, 16 are packed here and 4 follow there.
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128()))
            != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
        out += 8;
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = from[i];
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(from[i + 1])) {
            // The ++i takes the low half too. D83D DE00 is U+1F600 and becomes F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(u, from[++i]);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    m_used += size_t(out - begin);
    sqlite3_bind_text(m_st.handle(), index, begin, int(out - begin), SQLITE_STATIC);
}

void SqliteRowTexts::bindUtf8(int index, std::string_view utf8)
{
    // An empty view may hold a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(m_st.handle(), index, utf8.empty() ? "" : utf8.data(), int(utf8.size()),
        SQLITE_STATIC);
}

QString SqliteStatement::text(int i) const
{
    // The text is asked for before its size, so that the size counts UTF-8 bytes. NULL gives a
    // null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

std::string_view SqliteStatement::utf8(int i) const
{
    // The view points into SQLite's own memory and ends with the next step, reset or finalize.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, i))) : std::string_view();
}
