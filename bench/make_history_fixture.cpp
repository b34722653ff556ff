// Writes the five years' company into a new file: make_history_fixture <file.db>. The file
// goes beside a data service's companies (its data folder, named <company id>.db) to try
// the windows on it.
#include "companyschema.h"
#include "historyfixture.h"
#include "jetsql.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <new company file>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "%s exists already\n", path.c_str());
        return 1;
    }
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return 1;
    jet::RegisterExtensions(db);
    const bool made = CreateCompanySchema(db, &error);
    sqlite3_close(db);
    if (!made) {
        std::fprintf(stderr, "schema: %s\n", error.c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const historyfixture::Counts c = historyfixture::Fill(path);
    std::printf("%ld trips, %ld invoices (%ld open), %ld receipts, %ld reservations, %ld accounts, "
                "%ld trips of %s, in %.0f s\n",
        c.trips, c.invoices, c.openInvoices, c.receipts, c.reservations, c.accounts,
        c.corporateTrips, qPrintable(historyfixture::kCorporate),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return 0;
}
