#pragma once
// The program's title, which its windows show and store their per-user settings under.
#include <QString>

inline const QString kProgramTitle = QStringLiteral("Tavelle Quorvik");
inline const QString kSettingsSection = QStringLiteral("Settings");
