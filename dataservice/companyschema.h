#pragma once
// The company database: every table with its columns in stored order (positional
// INSERT ... VALUES and SELECT * depend on it), the date triggers and the seed rows.
#include <sqlite3.h>
#include <string>
#include <vector>

inline constexpr int kCompanySchemaVersion = 11;

struct SchemaColumn {
    std::string name;
    std::string type; // TEXT, INTEGER, REAL or DATETIME
    std::string defaultValue; // empty: none
};

struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
    std::vector<std::string> seeds; // statements run when the table is created
};

struct SchemaIndex {
    std::string name;
    std::string table;
    std::vector<std::string> columns;
    std::string where; // a partial index's condition; empty: every row
    bool unique = false;
};

// A table whose records carry a change count in RecordVersions, and its key's columns.
struct VersionedTable {
    std::string table;
    std::vector<std::string> keyColumns;
};

const std::vector<SchemaTable>& CompanyTables();
const std::vector<SchemaIndex>& CompanyIndexes();
const std::vector<VersionedTable>& VersionedTables();

// The triggers that raise a record's count on its insert and update and mark it deleted
// (negated) on its delete, each dropped first.
std::string VersionTriggersSql(const VersionedTable& table);

// CREATE TABLE (and triggers) for one table.
std::string CreateTableSql(const SchemaTable& table);
// CREATE INDEX IF NOT EXISTS for one index.
std::string CreateIndexSql(const SchemaIndex& index);

// A new company file: all tables, triggers, seed rows and the schema version, in one transaction.
bool CreateCompanySchema(sqlite3* db, std::string* error);
// An existing file: adds missing tables (with their seeds) and missing trailing columns;
// a column whose default the file lacks gets it through an insert trigger, and its nulls
// take the default; then the indexes it lacks (duplicate users folded before their key),
// then the version triggers, the stored records counted once.
bool UpgradeCompanySchema(sqlite3* db, std::string* error);
