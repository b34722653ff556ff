/*
 * Keeps two tables in one SQLite file: a signing key per company, and short tokens standing for
 * the values of a link. The public methods call opened() before they touch the database, and
 * readKey relies on its caller having done so. A failure comes back as an empty string or no
 * value, just as when nothing is found.
 */
#include "linkkeys.h"

#include "companystore.h"

#include <QDateTime>
#include <utility>

namespace {

constexpr const char* kLinkKeyFile = "/LinkKeys.sqlite";
// Used both to make a token and to check one, so a new length would turn away the links already
// given out.
constexpr std::size_t kTokenLength = 12;

// UTC in ISO form has a fixed width, so these texts sort as the times they name; the pruning by
// Made depends on it.
std::string NowText(qint64 daysBack = 0)
{
    return QDateTime::currentDateTimeUtc().addDays(-daysBack).toString(Qt::ISODate).toStdString();
}

} // namespace

// A failed first attempt is remembered too: later calls on the same object return false without
// trying again.
bool LinkKeys::opened()
{
    if (std::exchange(m_tried, true))
        return m_open;
    const std::string path = m_config.dataDir + kLinkKeyFile;
    if (!CreatePrivateFile(path) || !m_db.open(QString::fromStdString(path)))
        return false;
    // Set before the statements below, so that they wait for another connection's lock instead of
    // failing at once.
    sqlite3_busy_timeout(m_db.handle(), m_config.busyTimeoutMs);
    m_open = m_db.exec("PRAGMA journal_mode=WAL;"
                       "CREATE TABLE IF NOT EXISTS CompanyKeys (Instance TEXT PRIMARY KEY,"
                       " LinkKey TEXT NOT NULL, Made TEXT NOT NULL) WITHOUT ROWID;"
                       "CREATE TABLE IF NOT EXISTS ShortLinks (Token TEXT PRIMARY KEY,"
                       " Instance TEXT NOT NULL, ReservationID INTEGER NOT NULL,"
                       " DispatcherEmail TEXT, Driver TEXT, Action TEXT NOT NULL,"
                       " Status TEXT NOT NULL, DispatchMark TEXT, Made TEXT NOT NULL);"
                       "CREATE INDEX IF NOT EXISTS ShortLinksByAge ON ShortLinks (Made);");
    return m_open;
}

std::string LinkKeys::readKey(const std::string& id)
{
    SqliteStatement read(m_db.handle(), "SELECT LinkKey FROM CompanyKeys WHERE Instance = ?");
    if (!read.isValid())
        return {};
    read.bind(1, std::string_view(id));
    return read.step() == SQLITE_ROW ? std::string(read.utf8(0)) : std::string();
}

std::string LinkKeys::companyKey(const std::string& id, bool make)
{
    if (!opened())
        return {};
    std::string key = readKey(id);
    if (!key.empty() || !make)
        return key;
    // Two requests making the first key at once keep the one written first.
    SqliteStatement insert(m_db.handle(),
        "INSERT OR IGNORE INTO CompanyKeys (Instance, LinkKey, Made) VALUES (?, ?, ?)");
    if (!insert.isValid())
        return {};
    insert.bind(1, std::string_view(id));
    insert.bind(2, std::string_view(RandomIdText(64, "0123456789abcdef")));
    insert.bind(3, std::string_view(NowText()));
    if (insert.step() != SQLITE_DONE)
        return {};
    // An ignored insert also ends in SQLITE_DONE, so the key is read back: the loser of a race
    // returns the winner's key, not its own.
    return readKey(id);
}

std::string LinkKeys::keepShortLink(const LinkValues& values)
{
    if (!opened() || !m_db.exec("BEGIN IMMEDIATE"))
        return {};
    SqliteStatement prune(m_db.handle(), "DELETE FROM ShortLinks WHERE Made < ?");
    SqliteStatement insert(m_db.handle(),
        "INSERT OR IGNORE INTO ShortLinks (Token, Instance, ReservationID, DispatcherEmail,"
        " Driver, Action, Status, DispatchMark, Made) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::string token;
    bool ok = prune.isValid() && insert.isValid();
    if (ok) {
        // With 60 days, a link made 61 days ago sorts below the bound and goes; one of 59 days
        // stays.
        prune.bind(1, std::string_view(NowText(kShortLinkDays)));
        ok = prune.step() == SQLITE_DONE;
    }
    if (ok) {
        token = RandomIdText(kTokenLength);
        insert.bind(1, std::string_view(token));
        insert.bind(2, std::string_view(values.company));
        insert.bind(3, static_cast<qint64>(values.reservation));
        insert.bind(4, std::string_view(values.dispatcherEmail));
        insert.bind(5, std::string_view(values.driver));
        insert.bind(6, std::string_view(values.action));
        insert.bind(7, std::string_view(values.status));
        insert.bind(8, std::string_view(values.dispatchMark));
        insert.bind(9, std::string_view(NowText()));
        // 62^12 tokens: one already taken is a fault of the random source, never a retry.
        ok = insert.step() == SQLITE_DONE && m_db.changes() == 1;
    }
    // The exec stands left of && so that the transaction is ended even when ok is false; a failed
    // COMMIT also yields no token.
    ok = m_db.exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    return ok ? token : std::string();
}

std::optional<LinkValues> LinkKeys::findShortLink(std::string_view token)
{
    // The form is checked before opened(), so a malformed token never causes the file to be
    // opened.
    if (token.size() != kTokenLength
        || token.find_first_not_of(kIdAlphabet) != std::string_view::npos || !opened())
        return std::nullopt;
    SqliteStatement read(m_db.handle(),
        "SELECT Instance, ReservationID, IFNULL(DispatcherEmail, ''), IFNULL(Driver, ''),"
        " Action, Status, IFNULL(DispatchMark, '') FROM ShortLinks WHERE Token = ?");
    if (!read.isValid())
        return std::nullopt;
    read.bind(1, token);
    if (read.step() != SQLITE_ROW)
        return std::nullopt;
    // The values fill LinkValues by position: the SELECT's column order must follow the order of
    // its members.
    return LinkValues { std::string(read.utf8(0)), read.integer(1), std::string(read.utf8(2)),
        std::string(read.utf8(3)), std::string(read.utf8(4)), std::string(read.utf8(5)),
        std::string(read.utf8(6)) };
}
