#pragma once
// Where the main program keeps its settings: its registry key and its settings title.
#include <QString>

inline const QString kProgramKey
    = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle");
inline const QString kSettingsTitle = QStringLiteral("Tavelle Quorvik");
