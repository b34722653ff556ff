#include "companytables.h"

const char* const kCompanyTableList = R"(
UserDefinedCodes: System TEXT, Code TEXT, Description1 TEXT, Description2 TEXT
NextNumber: Type TEXT, NextNum INTEGER
)";

const std::vector<std::pair<std::string, std::string>>& CompanySeedRows()
{
    static const std::vector<std::pair<std::string, std::string>> rows = {};
    return rows;
}
