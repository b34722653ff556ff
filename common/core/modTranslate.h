#pragma once
// Lookups of window texts in the local Translations table. A text without a row is
// recorded for the translators (TranslatedText empty) and shows "?????" on that load.
#include <QString>
#include <optional>

class SqliteDb;

inline const QString kMissingTranslation = QStringLiteral("?????");

// "1" unless the language is exactly "English" (case-sensitive): decided once at start-up.
QString TranslationFlag(const QString& language);

enum class TextKind {
    Label, // labels, buttons, frames, check and option buttons: recorded without apostrophes
    Other, // tabs, toolbar buttons and entries, the window caption: a null text keeps its own
    Caption, // the window caption: a null text reads as empty
    Header, // grid headers: looked up without index, recorded without one
};

// The text to show for one item, or nothing when the item keeps its current text (a
// failure, or a null translation of a kind that keeps it).
std::optional<QString> LookupTranslation(SqliteDb& db, const QString& language, const QString& form,
    const QString& sourceField, const QString& indexNo, const QString& current, TextKind kind);
