#pragma once
// Program-wide variables, by their names in the design. Each is filled by the
// subsystem that owns it; everything runs on the user-interface thread.
#include <QString>

inline QString gstrCompanyID;     // the company database id (at most 32 characters)
inline QString gstrLanguage;      // the language of this run
inline QString gstrTranslate = QStringLiteral("0"); // "1" while translation is on
inline QString gstrUserID;        // the logged-in user, upper case; empty before the login
