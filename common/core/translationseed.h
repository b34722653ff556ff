#pragma once
// The translation texts that ship with the system (resources/seed/), loaded into a
// translation database: the data service's shared "Translation" database and the
// local Translation.db start from the same rows.
#include <QString>
#include <sqlite3.h>

// Creates the translation tables when missing and, when they are empty, fills them
// from the shipped rows. False with a message on failure.
bool SeedTranslationDatabase(sqlite3* db, QString* error = nullptr);
