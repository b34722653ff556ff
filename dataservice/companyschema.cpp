#include "companyschema.h"

#include "companytables.h"
#include "jetsql.h"
#include "passwordhash.h"

#include <QString>

#include <algorithm>

#include <map>
#include <sstream>

namespace {

std::string Trim(std::string s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<SchemaTable> ParseTables()
{
    std::vector<SchemaTable> tables;
    std::istringstream in(kCompanyTableList);
    std::string line;
    std::string pending;
    // A table is "Name: Col TYPE, Col TYPE, ..." and may run over several lines.
    auto flush = [&] {
        const std::string text = Trim(pending);
        pending.clear();
        if (text.empty())
            return;
        const auto colon = text.find(':');
        SchemaTable table;
        table.name = Trim(text.substr(0, colon));
        std::istringstream cols(text.substr(colon + 1));
        std::string col;
        while (std::getline(cols, col, ',')) {
            col = Trim(col);
            if (col.empty())
                continue;
            std::istringstream words(col);
            SchemaColumn column;
            std::string keyword;
            words >> column.name >> column.type >> keyword >> column.defaultValue;
            table.columns.push_back(std::move(column));
        }
        tables.push_back(std::move(table));
    };
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        if (text.find(':') != std::string::npos)
            flush();
        pending += " " + text;
    }
    flush();
    for (const auto& [table, sql] : CompanySeedRows())
        for (auto& t : tables)
            if (t.name == table)
                t.seeds.push_back(sql);
    return tables;
}

// Calls each with the trimmed lines of a list that are neither empty nor "#" comments.
void ForEachListLine(const char* list, const auto& each)
{
    std::istringstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (!text.empty() && text[0] != '#')
            each(text);
    }
}

// "Name: Table (Column, ...) [WHERE condition]" lines.
std::vector<SchemaIndex> ParseIndexes()
{
    std::vector<SchemaIndex> indexes;
    ForEachListLine(kCompanyIndexList, [&](const std::string& text) {
        const auto colon = text.find(':');
        const auto open = text.find('(', colon);
        SchemaIndex index;
        index.name = Trim(text.substr(0, colon));
        index.table = Trim(text.substr(colon + 1, open - colon - 1));
        if (index.table.starts_with("UNIQUE ")) {
            index.unique = true;
            index.table = Trim(index.table.substr(7));
        }
        const auto close = text.find(')', open);
        std::istringstream cols(text.substr(open + 1, close - open - 1));
        std::string col;
        while (std::getline(cols, col, ','))
            index.columns.push_back(Trim(col));
        const std::string rest = Trim(text.substr(close + 1));
        if (rest.starts_with("WHERE "))
            index.where = Trim(rest.substr(6));
        indexes.push_back(std::move(index));
    });
    return indexes;
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::vector<VersionedTable> ParseVersionedTables()
{
    std::vector<VersionedTable> tables;
    ForEachListLine(kVersionedTableList, [&](const std::string& text) {
        const auto colon = text.find(':');
        VersionedTable table;
        table.table = Trim(text.substr(0, colon));
        std::istringstream cols(text.substr(colon + 1));
        std::string col;
        while (std::getline(cols, col, ','))
            table.keyColumns.push_back(Trim(col));
        tables.push_back(std::move(table));
    });
    return tables;
}

// The record's key as a text, of the row that prefix names (NEW., OLD. or none). A CAST to
// TEXT, so the key compares by the index of RecordVersions.
std::string VersionKeySql(const VersionedTable& t, const std::string& prefix)
{
    std::string key;
    for (const auto& column : t.keyColumns)
        key += (key.empty() ? "" : " || '|' || ") + prefix + Quoted(column);
    return "CAST(" + key + " AS TEXT)";
}

std::string VersionRowSql(const VersionedTable& t, const std::string& key)
{
    return "TableName = '" + t.table + "' AND RecordKey = " + key;
}

// Stored records before the triggers: each counted once.
std::string SeedVersionsSql(const VersionedTable& t)
{
    const std::string key = VersionKeySql(t, "");
    return "INSERT OR IGNORE INTO RecordVersions (TableName, RecordKey, ChangeCount) SELECT '"
        + t.table + "', " + key + ", 1 FROM " + Quoted(t.table) + " WHERE " + key
        + " IS NOT NULL;";
}

std::string ColumnSql(const SchemaColumn& c)
{
    std::string sql = Quoted(c.name) + " " + c.type;
    if (c.type == "TEXT")
        sql += std::string(" COLLATE ") + jet::kCollation;
    if (!c.defaultValue.empty())
        sql += " DEFAULT " + c.defaultValue;
    return sql;
}

// For a file made before a column had its default: SQLite cannot give an existing column
// a default, so an insert that leaves the column out is completed by trigger, and the
// rows already stored take the default too.
std::string DefaultsTriggerSql(const SchemaTable& t, const std::vector<SchemaColumn>& columns)
{
    std::string set;
    std::string newNull;
    std::string storedNull;
    for (const auto& c : columns) {
        const std::string q = Quoted(c.name);
        set += (set.empty() ? "" : ", ") + q + " = coalesce(" + q + ", " + c.defaultValue + ")";
        newNull += (newNull.empty() ? "" : " OR ") + std::string("NEW.") + q + " IS NULL";
        storedNull += (storedNull.empty() ? "" : " OR ") + q + " IS NULL";
    }
    const std::string name = Quoted(t.name + "_defaults_insert");
    return "DROP TRIGGER IF EXISTS " + name + "; CREATE TRIGGER " + name + " AFTER INSERT ON "
        + Quoted(t.name) + " WHEN " + newNull + " BEGIN UPDATE " + Quoted(t.name) + " SET " + set
        + " WHERE rowid = NEW.rowid; END; UPDATE " + Quoted(t.name) + " SET " + set + " WHERE "
        + storedNull + ";";
}

// Text written into a date column becomes a date serial, as Jet converts on assignment.
std::string TriggerSql(const SchemaTable& t)
{
    std::vector<std::string> dates;
    for (const auto& c : t.columns)
        if (c.type == "DATETIME")
            dates.push_back(c.name);
    if (dates.empty())
        return {};
    std::string set;
    std::string when;
    std::string of;
    for (const auto& d : dates) {
        const std::string q = Quoted(d);
        set += (set.empty() ? "" : ", ") + q + " = CASE WHEN typeof(" + q
            + ") = 'text' THEN jet_cdate(" + q + ") ELSE " + q + " END";
        when += (when.empty() ? "" : " OR ") + std::string("typeof(NEW.") + q + ") = 'text'";
        of += (of.empty() ? "" : ", ") + q;
    }
    const std::string body = " WHEN " + when + " BEGIN UPDATE " + Quoted(t.name) + " SET " + set
        + " WHERE rowid = NEW.rowid; END;";
    return "DROP TRIGGER IF EXISTS " + Quoted(t.name + "_dates_insert")
        + "; DROP TRIGGER IF EXISTS " + Quoted(t.name + "_dates_update") + "; CREATE TRIGGER "
        + Quoted(t.name + "_dates_insert") + " AFTER INSERT ON " + Quoted(t.name) + body
        + " CREATE TRIGGER " + Quoted(t.name + "_dates_update") + " AFTER UPDATE OF " + of + " ON "
        + Quoted(t.name) + body;
}

bool Exec(sqlite3* db, const std::string& sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error
            = (message ? message : sqlite3_errmsg(db)) + std::string(" in: ") + sql.substr(0, 200);
    sqlite3_free(message);
    return false;
}

// The stored columns of a table with their defaults ("" for none).
std::map<std::string, std::string> ExistingColumns(sqlite3* db, const std::string& table)
{
    std::map<std::string, std::string> columns;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT name, dflt_value FROM pragma_table_info(?1)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* dflt = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            columns[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))]
                = dflt ? dflt : "";
        }
    }
    sqlite3_finalize(stmt);
    return columns;
}

bool CreateTable(sqlite3* db, const SchemaTable& t, std::string* error)
{
    if (!Exec(db, CreateTableSql(t), error))
        return false;
    for (const auto& seed : t.seeds)
        if (!Exec(db, seed, error))
            return false;
    return true;
}

// The indexes step of the schema, for a new file and for the upgrade of an older one.
bool CreateCompanyIndexes(sqlite3* db, std::string* error)
{
    for (const auto& index : CompanyIndexes())
        if (!Exec(db, CreateIndexSql(index), error))
            return false;
    return true;
}

// Files before the user key could hold one ADMIN row per station that joined. Of each
// user's rows the oldest whose password was changed from a shipped one stays, else the
// oldest; a change of password rewrote every row of the user, so they agree.
bool FoldDuplicateUsers(sqlite3* db, std::string* error)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT a.rowid, a.Password, (SELECT min(b.rowid) FROM UserMaster b "
                      "WHERE b.UserID = a.UserID) FROM UserMaster a WHERE (SELECT count(*) "
                      "FROM UserMaster b WHERE b.UserID = a.UserID) > 1 ORDER BY 3, 1";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        return false;
    }
    std::map<sqlite3_int64, std::vector<std::pair<sqlite3_int64, bool>>> users;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* password = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        users[sqlite3_column_int64(stmt, 2)].emplace_back(sqlite3_column_int64(stmt, 0),
            HoldsShippedPassword(QString::fromUtf8(password ? password : "")));
    }
    sqlite3_finalize(stmt);
    for (const auto& [first, rows] : users) {
        auto keep = std::find_if(
            rows.begin(), rows.end(), [](const auto& row) { return !row.second; });
        const sqlite3_int64 kept = keep == rows.end() ? first : keep->first;
        if (!Exec(db, "DELETE FROM UserMaster WHERE rowid <> " + std::to_string(kept)
                    + " AND UserID = (SELECT UserID FROM UserMaster WHERE rowid = "
                    + std::to_string(kept) + ")",
                error))
            return false;
    }
    return true;
}

int UserVersion(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

bool InTransaction(sqlite3* db, std::string* error, const auto& work)
{
    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return false;
    if (!work()
        || !Exec(db, "PRAGMA user_version = " + std::to_string(kCompanySchemaVersion), error)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return Exec(db, "COMMIT", error);
}

bool TriggerExists(sqlite3* db, const std::string& name)
{
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1",
            -1, &stmt, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

// seed: count the stored records of each table that had no counting triggers yet. A table
// that had them has had every record counted since (walking a million trips again on each
// upgrade took seconds, while the first station's request waited).
bool CreateVersionTriggers(sqlite3* db, bool seed, std::string* error)
{
    for (const auto& t : VersionedTables()) {
        if (seed && !TriggerExists(db, t.table + "_version_insert")
            && !Exec(db, SeedVersionsSql(t), error))
            return false;
        if (!Exec(db, VersionTriggersSql(t), error))
            return false;
    }
    return true;
}

} // namespace

const std::vector<VersionedTable>& VersionedTables()
{
    static const std::vector<VersionedTable> tables = ParseVersionedTables();
    return tables;
}

std::string VersionTriggersSql(const VersionedTable& t)
{
    const std::string newKey = VersionKeySql(t, "NEW.");
    const std::string oldKey = VersionKeySql(t, "OLD.");
    // The record's count made (0) where it has none, then raised past any negated one.
    const std::string raise = " INSERT OR IGNORE INTO RecordVersions (TableName, RecordKey, "
                              "ChangeCount) SELECT '"
        + t.table + "', " + newKey + ", 0 WHERE " + newKey
        + " IS NOT NULL; UPDATE RecordVersions SET ChangeCount = abs(ChangeCount) + 1 WHERE "
        + VersionRowSql(t, newKey) + ";";
    const std::string gone = " UPDATE RecordVersions SET ChangeCount = -(abs(ChangeCount) + 1) "
                             "WHERE "
        + VersionRowSql(t, oldKey);
    const std::string name = t.table + "_version_";
    std::string sql;
    for (const char* what : { "insert", "update", "delete" })
        sql += "DROP TRIGGER IF EXISTS " + Quoted(name + what) + "; ";
    return sql + "CREATE TRIGGER " + Quoted(name + "insert") + " AFTER INSERT ON "
        + Quoted(t.table) + " WHEN " + newKey + " IS NOT NULL BEGIN" + raise
        + " END; CREATE TRIGGER " + Quoted(name + "update") + " AFTER UPDATE ON "
        + Quoted(t.table) + " BEGIN" + gone + " AND " + oldKey + " IS NOT " + newKey + ";" + raise
        + " END; CREATE TRIGGER " + Quoted(name + "delete") + " AFTER DELETE ON "
        + Quoted(t.table) + " BEGIN" + gone + "; END;";
}

const std::vector<SchemaTable>& CompanyTables()
{
    static const std::vector<SchemaTable> tables = ParseTables();
    return tables;
}

const std::vector<SchemaIndex>& CompanyIndexes()
{
    static const std::vector<SchemaIndex> indexes = ParseIndexes();
    return indexes;
}

std::string CreateIndexSql(const SchemaIndex& index)
{
    std::string sql = std::string(index.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX")
        + " IF NOT EXISTS " + Quoted(index.name) + " ON " + Quoted(index.table) + " (";
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
        // A column may name its collation: "UnitID COLLATE BINARY".
        const std::string& column = index.columns[i];
        const auto blank = column.find(' ');
        sql += (i ? ", " : "") + Quoted(column.substr(0, blank))
            + (blank == std::string::npos ? "" : column.substr(blank));
    }
    sql += ")";
    return index.where.empty() ? sql : sql + " WHERE " + index.where;
}

std::string CreateTableSql(const SchemaTable& t)
{
    std::string sql = "CREATE TABLE " + Quoted(t.name) + " (";
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        sql += (i ? ", " : "") + ColumnSql(t.columns[i]);
    return sql + ");" + TriggerSql(t);
}

bool CreateCompanySchema(sqlite3* db, std::string* error)
{
    return InTransaction(db, error, [&] {
        for (const auto& t : CompanyTables())
            if (!CreateTable(db, t, error))
                return false;
        return CreateCompanyIndexes(db, error) && CreateVersionTriggers(db, false, error);
    });
}

bool UpgradeCompanySchema(sqlite3* db, std::string* error)
{
    if (UserVersion(db) >= kCompanySchemaVersion)
        return true;
    return InTransaction(db, error, [&] {
        for (const auto& t : CompanyTables()) {
            const auto existing = ExistingColumns(db, t.name);
            if (existing.empty()) {
                if (!CreateTable(db, t, error))
                    return false;
                continue;
            }
            // New columns only ever go at the end, so the stored order stays.
            bool added = false;
            std::vector<SchemaColumn> lacking;
            for (const auto& c : t.columns) {
                const auto stored = existing.find(c.name);
                if (stored != existing.end()) {
                    if (!c.defaultValue.empty() && stored->second.empty())
                        lacking.push_back(c);
                    continue;
                }
                if (!Exec(
                        db, "ALTER TABLE " + Quoted(t.name) + " ADD COLUMN " + ColumnSql(c), error))
                    return false;
                added = true;
            }
            const std::string triggers = TriggerSql(t);
            if (added && !triggers.empty() && !Exec(db, triggers, error))
                return false;
            if (!lacking.empty() && !Exec(db, DefaultsTriggerSql(t, lacking), error))
                return false;
        }
        // Schema 7: the unit id's index of the folding collation gave way to an exact one.
        // Schema 8: account e-mails counted too (the version triggers, made again here);
        // schema 9: passengers and landmarks; schema 10: indexes only (the aging's open
        // trips, payees, the snapshot's dates), made below like every index; schema 11:
        // indexes only (the trips still owing, the unprinted payments and a payee's, the
        // accounts' names).
        return FoldDuplicateUsers(db, error)
            && Exec(db, "DROP INDEX IF EXISTS \"WriteUnits_UnitID\"", error)
            && CreateCompanyIndexes(db, error) && CreateVersionTriggers(db, true, error);
    });
}
