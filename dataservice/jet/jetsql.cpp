#include "jetsql.h"

#include <cstring>

// Placeholder until the dialect translator lands: statements pass unchanged.
namespace jet {
namespace {

int CompareNoCase(void*, int la, const void* a, int lb, const void* b)
{
    const int n = la < lb ? la : lb;
    const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), n);
    return c != 0 ? c : la - lb;
}

void Identity(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, argv[0]);
}

} // namespace

void RegisterExtensions(sqlite3* db)
{
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, CompareNoCase);
    sqlite3_create_function(db, "jet_cdate", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        Identity, nullptr, nullptr);
}

Translated Translate(std::string_view jetSql)
{
    return { std::string(jetSql), {} };
}

std::string RenderDate(double serial)
{
    return std::to_string(serial);
}

} // namespace jet
