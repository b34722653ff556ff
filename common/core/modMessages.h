#pragma once
// The message table, the reservation status texts, the main-menu captions and the
// report labels: translation rows turned into the texts the program uses outside its
// windows' own controls.
#include "queryresult.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqliteDb;

// Entry k of gastrMessages; empty text for a number without a row.
QString MessageText(int number);

// Message rows (SourceField, TranslatedText) into the table. A result without rows
// leaves it unchanged. The table is sized by the row count or by the highest number,
// whichever is larger, so no row is lost; a row whose number is not a whole number
// is skipped and logged.
void ApplyMessageRows(const QueryResult& rows, QStringList& table);
// Status rows (SourceField, IndexNo, TranslatedText) into the two tables, sized to the
// row count + 2 or past the highest number.
void ApplyStatusRows(const QueryResult& rows, QStringList& texts, QStringList& indexes);

// The statements the loaders send to the shared "Translation" database.
QString MessagesSQL(const QString& language);
QString StatusesSQL(const QString& language);
QString MainMenuSQL(const QString& language);

// The shipped English messages into the entries of table that are empty (and, when given,
// the reservation statuses into the status tables the same way).
void ApplyShippedMessages(QStringList& table, QStringList* statusTexts = nullptr,
    QStringList* statusIndexes = nullptr);
// Fill gastrMessages and gastrStatusTexts/gastrStatusIndex from the shared "Translation"
// database in gstrLanguage; when it cannot be reached or has no rows of the language,
// the shipped English texts fill what is still empty.
void LoadMessages();
void LoadReservationStatuses();

// The main-menu keys (top menu name, item index; empty index for the menu itself).
struct MenuCaption {
    QString menu;
    QString index;
    QString caption;
};
bool IsMainMenuKey(const QString& menu, const QString& index);
// Rows (TranslatedText, SourceField, IndexNo) that match a key, in reply order.
QList<MenuCaption> MainMenuCaptions(const QueryResult& rows);
// The captions of the language from the shared "Translation" database; empty while
// translation is off.
QList<MenuCaption> FetchMainMenuCaptions(const QString& language);

// Rebuilds the one row of Reports in db from the labels of the report in language.
// Labels of up to 50 characters fill Label1, Label2, ... in SourceField text order; longer
// ones go to LongField1, then LongField2. Short labels past the last column are dropped
// and logged. The row is read back before returning; false with a message when it
// cannot be written or does not show up within a few seconds.
bool PrepareReportLabels(
    SqliteDb& db, const QString& language, const QString& reportId, QString* error = nullptr);
// The same on gdbTranslation.
bool PrepareReportLabels(
    const QString& language, const QString& reportId, QString* error = nullptr);
