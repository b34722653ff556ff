#include "translationseed.h"

#include "sqlitedb.h"

// First form: the tables only; the shipped rows follow with the message table.
bool SeedTranslationDatabase(sqlite3* db, QString* error)
{
    const char* ddl = "CREATE TABLE IF NOT EXISTS Translations (Language TEXT, FormName TEXT, "
                      "SourceField TEXT, IndexNo INTEGER, EnglishText TEXT, TranslatedText TEXT);";
    char* message = nullptr;
    if (sqlite3_exec(db, ddl, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : "cannot create the translation tables");
        sqlite3_free(message);
        return false;
    }
    return true;
}
