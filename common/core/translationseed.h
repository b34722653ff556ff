#pragma once
// The translation texts that ship with the system (resources/seed/), loaded into a
// translation database: the data service's shared "Translation" database and the
// local Translation.db start from the same rows.
#include <QList>
#include <QString>
#include <sqlite3.h>

struct TranslationRow {
    QString language;
    QString formName;
    QString sourceField;
    QString indexNo; // empty where the family has no index
    QString englishText;
    QString translatedText;
};

// Numbered short-label columns of the Reports table (Label1 .. Label60); the report
// templates read these names.
inline constexpr int kReportLabelColumns = 60;

// Parses the tab-separated seed text: a header line, then one row per line; empty lines
// and lines starting with "#" are skipped. A line with the wrong number of fields fails
// the whole parse with its line number, so a damaged file never seeds half its rows.
bool ParseTranslationRows(
    const QString& text, QList<TranslationRow>* rows, QString* error = nullptr);
// The rows of the compiled-in ":/seed/translations.tsv".
QList<TranslationRow> ShippedTranslationRows(QString* error = nullptr);

// Creates the Translations and Reports tables when missing and adds each shipped row whose
// key (language, form, field, index) the table lacks, so texts of a later version reach an
// existing database; a row that is there keeps its texts. False with a message on failure.
bool SeedTranslationDatabase(sqlite3* db, QString* error = nullptr);
// The same with the given rows in place of the shipped ones.
bool SeedTranslationDatabase(
    sqlite3* db, const QList<TranslationRow>& rows, QString* error = nullptr);
