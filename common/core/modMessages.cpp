#include "modMessages.h"

#include "globals.h"
#include "modTQOnline.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "translationseed.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cmath>

namespace {

const QString kTranslationDb = QStringLiteral("Translation");
constexpr int kShortLabelLength = 50;

// The whole number of a SourceField; false for a text that is no number, so one bad
// row is skipped instead of ending the program.
bool RowNumber(const QString& field, int* number)
{
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 1e6)
        return false;
    *number = int(std::nearbyint(value)); // halves to even, as the original's conversion
    return true;
}

void GrowTo(QStringList& list, int size)
{
    while (list.size() < size)
        list.append(QString());
}

const QList<QPair<QString, QString>>& MainMenuKeys()
{
    static const QList<QPair<QString, QString>> keys = {
        { "mnuFile", "" },
        { "mnuFile", "0" },
        { "mnuFile", "1" },
        { "mnuOptions", "" },
        { "mnuOptions", "0" },
        { "mnuOptions", "1" },
        { "mnuOptions", "2" },
        { "mnuOptions", "4" },
        { "mnuOptions", "5" },
        { "mnuOptions", "6" },
        { "mnuOptions", "7" },
        { "mnuDatabase", "" },
        { "mnuDatabase", "0" },
        { "mnuDatabase", "1" },
        { "mnuDatabase", "2" },
        { "mnuDatabase", "3" },
        { "mnuDatabase", "4" },
        { "mnuSupport", "" },
        { "mnuSupport", "1" },
        { "mnuLanguage", "" },
        { "mnuHelp", "" },
        { "mnuHelp", "0" },
        { "mnuHelp", "1" },
        { "mnuHelp", "4" },
        { "mnuHelp", "5" },
    };
    return keys;
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString MessageText(int number)
{
    return number >= 0 && number < gastrMessages.size() ? gastrMessages[number] : QString();
}

void ApplyMessageRows(const QueryResult& rows, QStringList& table)
{
    if (rows.IsNoRows())
        return;
    GrowTo(table, rows.Rows() + 1);
    for (int r = 1; r <= rows.Rows(); ++r) {
        int k = 0;
        if (!RowNumber(rows(r, 1), &k)) {
            qWarning(
                "message row skipped: number '%s' is not a whole number", qPrintable(rows(r, 1)));
            continue;
        }
        GrowTo(table, k + 1);
        table[k] = rows(r, 2).trimmed();
    }
}

void ApplyStatusRows(const QueryResult& rows, QStringList& texts, QStringList& indexes)
{
    if (rows.IsNoRows())
        return;
    GrowTo(texts, rows.Rows() + 2);
    GrowTo(indexes, rows.Rows() + 2);
    for (int r = 1; r <= rows.Rows(); ++r) {
        int k = 0;
        if (!RowNumber(rows(r, 1), &k)) {
            qWarning("status row skipped: number '%s' is not a number", qPrintable(rows(r, 1)));
            continue;
        }
        GrowTo(texts, k + 2);
        GrowTo(indexes, k + 2);
        indexes[k] = rows(r, 2);
        texts[k] = rows(r, 3);
    }
}

QString MessagesSQL(const QString& language)
{
    return QStringLiteral(
        "SELECT SourceField, TranslatedText FROM Translations WHERE Language = %1 "
        "AND FormName = 'MSGBOX' ORDER BY SourceField")
        .arg(SqlText(language));
}

QString StatusesSQL(const QString& language)
{
    return QStringLiteral("SELECT SourceField, IndexNo, TranslatedText FROM Translations WHERE "
                          "Language = %1 AND FormName = 'ReservationStatus' ORDER BY SourceField")
        .arg(SqlText(language));
}

QString MainMenuSQL(const QString& language)
{
    return QStringLiteral("SELECT TranslatedText, SourceField, IndexNo FROM Translations WHERE "
                          "Language = %1 AND FormName = 'MainMenu_Top'")
        .arg(SqlText(language));
}

void ApplyShippedMessages(QStringList& table, QStringList* statusTexts, QStringList* statusIndexes)
{
    for (const TranslationRow& row : ShippedTranslationRows()) {
        int k = 0;
        if (row.language != u"English" || !RowNumber(row.sourceField, &k))
            continue;
        if (row.formName == u"MSGBOX") {
            GrowTo(table, k + 1);
            if (table[k].isEmpty())
                table[k] = row.translatedText.trimmed();
        } else if (row.formName == u"ReservationStatus" && statusTexts && statusIndexes) {
            GrowTo(*statusTexts, k + 2);
            GrowTo(*statusIndexes, k + 2);
            if ((*statusTexts)[k].isEmpty()) {
                (*statusTexts)[k] = row.translatedText;
                (*statusIndexes)[k] = row.indexNo;
            }
        }
    }
}

void LoadMessages()
{
    QueryResult rows;
    GetOnlineRecords(kTranslationDb, MessagesSQL(gstrLanguage), rows);
    ApplyMessageRows(rows, gastrMessages);
    // Without the service (or before a language is known) the shipped English texts
    // stand in, so no box is ever shown empty.
    if (NoOnlineAnswer() || rows.IsNoRows())
        ApplyShippedMessages(gastrMessages);
}

void LoadReservationStatuses()
{
    QueryResult rows;
    GetOnlineRecords(kTranslationDb, StatusesSQL(gstrLanguage), rows);
    ApplyStatusRows(rows, gastrStatusTexts, gastrStatusIndex);
    if (NoOnlineAnswer() || rows.IsNoRows()) {
        QStringList unused;
        ApplyShippedMessages(unused, &gastrStatusTexts, &gastrStatusIndex);
    }
}

bool IsMainMenuKey(const QString& menu, const QString& index)
{
    return MainMenuKeys().contains({ menu, index });
}

QList<MenuCaption> MainMenuCaptions(const QueryResult& rows)
{
    QList<MenuCaption> captions;
    if (rows.IsNoRows() || rows.IsRowLimit())
        return captions;
    for (int r = 1; r <= rows.Rows(); ++r) {
        if (IsMainMenuKey(rows(r, 2), rows(r, 3)))
            captions.append({ rows(r, 2), rows(r, 3), rows(r, 1) });
    }
    return captions;
}

QList<MenuCaption> FetchMainMenuCaptions(const QString& language)
{
    if (gstrTranslate != QLatin1String("1"))
        return {};
    QueryResult rows;
    GetOnlineRecords(kTranslationDb, MainMenuSQL(language), rows);
    return MainMenuCaptions(rows);
}

bool PrepareReportLabels(
    SqliteDb& db, const QString& language, const QString& reportId, QString* error)
{
    if (!db.isOpen())
        return Fail(error, QStringLiteral("the translation file is not open"));
    sqlite3* h = db.handle();

    QStringList labels(kReportLabelColumns + 1); // index n is Label<n>
    QString longField[2];
    SqliteStatement select(h,
        "SELECT TranslatedText FROM Translations WHERE Language = ? AND "
        "FormName = ? ORDER BY CAST(SourceField AS TEXT)");
    if (!select.isValid())
        return Fail(error, db.errorText());
    select.bind(1, language);
    select.bind(2, reportId);
    int n = 0;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        const QString text = select.text(0);
        ++n;
        if (text.trimmed().size() <= kShortLabelLength) {
            if (n <= kReportLabelColumns)
                labels[n] = text;
            else
                qWarning("report %s: label %d '%s' has no column and is left out",
                    qPrintable(reportId), n, qPrintable(text));
        } else if (longField[0].trimmed().isEmpty()) {
            longField[0] = text;
        } else {
            longField[1] = text;
        }
    }
    if (rc != SQLITE_DONE)
        return Fail(error, db.errorText());

    SqliteSavepoint action(db); // the report never reads the table emptied
    if (!db.exec("DELETE FROM Reports"))
        return Fail(error, db.errorText());
    QString columns = QStringLiteral("ReportID");
    QString marks = QStringLiteral("?");
    for (int i = 1; i <= kReportLabelColumns; ++i) {
        columns += QStringLiteral(", Label%1").arg(i);
        marks += QStringLiteral(", ?");
    }
    const QString sql
        = QStringLiteral("INSERT INTO Reports (%1, LongField1, LongField2) VALUES (%2, ?, ?)")
              .arg(columns, marks);
    SqliteStatement insert(h, sql.toStdString());
    if (!insert.isValid())
        return Fail(error, db.errorText());
    insert.bind(1, reportId);
    for (int i = 1; i <= kReportLabelColumns; ++i) {
        if (labels[i].isNull())
            insert.bindNull(i + 1);
        else
            insert.bind(i + 1, labels[i]);
    }
    insert.bind(kReportLabelColumns + 2, longField[0]);
    insert.bind(kReportLabelColumns + 3, longField[1]);
    if (insert.step() != SQLITE_DONE || !action.commit())
        return Fail(error, db.errorText());

    // The report engine reads the file through its own connection; wait until the row
    // is there, but never for ever.
    const QDeadlineTimer deadline(3000);
    for (;;) {
        SqliteStatement count(h, "SELECT COUNT(*) FROM Reports");
        if (count.isValid() && count.step() == SQLITE_ROW && count.integer(0) > 0)
            return true;
        if (deadline.hasExpired())
            return Fail(error,
                QStringLiteral("the labels of report %1 could not be written").arg(reportId));
        QThread::msleep(50);
    }
}

bool PrepareReportLabels(const QString& language, const QString& reportId, QString* error)
{
    if (!gdbTranslation)
        return Fail(error, QStringLiteral("the translation file is not open"));
    return PrepareReportLabels(*gdbTranslation, language, reportId, error);
}
