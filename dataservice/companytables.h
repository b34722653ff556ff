#pragma once
// The data of the company schema: the table list and the rows a new company starts with.
#include "versionedtables.h"

#include <string>
#include <utility>
#include <vector>

// One table per entry, "Name: Column TYPE [DEFAULT value], ..." in stored order; an entry
// may run over several lines; lines starting with "#" are notes.
extern const char* const kCompanyTableList;

// The indexes of the office's daily paths and the keys, "Name: [UNIQUE] Table (Column, ...)
// [WHERE condition]" one a line; lines starting with "#" are notes.
extern const char* const kCompanyIndexList;


// (table, INSERT statement) pairs, run when the table is created.
const std::vector<std::pair<std::string, std::string>>& CompanySeedRows();
