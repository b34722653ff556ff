/*
 * Parses the shipped seed text into rows and adds to a translation database those whose key it
 * lacks. The parser stops at the first bad line, and the loader turns that into an empty list, so
 * the database is not touched on a damaged seed. Seeding creates the tables, reads the keys
 * already present, and then writes the missing rows in one transaction that is rolled back when an
 * insert or the commit fails. Running it again on a seeded database finds nothing missing and
 * inserts nothing.
 */
#include "translationseed.h"

#include "sqlitedb.h"

#include <QFile>
#include <QSet>

namespace {

constexpr int kFields = 6;

QString ReportsTableDdl()
{
    QString ddl = QStringLiteral("CREATE TABLE IF NOT EXISTS Reports (ReportID TEXT");
    for (int i = 1; i <= kReportLabelColumns; ++i)
        ddl += QStringLiteral(", Label%1 TEXT").arg(i);
    return ddl + QStringLiteral(", LongField1 TEXT, LongField2 TEXT);");
}

// Returns false so that a caller can set the message and leave in one statement; error may be
// null.
bool FailWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool ParseTranslationRows(const QString& text, QList<TranslationRow>* rows, QString* error)
{
    rows->clear();
    bool headerSeen = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Only the "\r" is taken off, not white space at large: a row with an empty last field
        // ends in a tab, and losing that tab would leave 5 fields.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != kFields)
            return FailWith(error,
                QStringLiteral("line %1: %2 fields instead of %3")
                    .arg(i + 1)
                    .arg(f.size())
                    .arg(kFields));
        // The first line that is neither empty nor a comment must be the header. It has passed the
        // field count as well, so f[0] exists.
        if (!headerSeen) {
            headerSeen = true;
            if (f[0] != QLatin1String("Language"))
                return FailWith(error, QStringLiteral("line %1: header line expected").arg(i + 1));
            continue;
        }
        rows->append({ f[0], f[1], f[2], f[3], f[4], f[5] });
    }
    if (!headerSeen)
        return FailWith(error, QStringLiteral("no header line"));
    return true;
}

QList<TranslationRow> ShippedTranslationRows(QString* error)
{
    QFile file(QStringLiteral(":/seed/translations.tsv"));
    QList<TranslationRow> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        FailWith(error, QStringLiteral("the shipped translation rows are missing"));
        return rows;
    }
    // A failed parse leaves the rows before the bad line in the list; clearing them makes an empty
    // list the sign of failure that SeedTranslationDatabase tests.
    if (!ParseTranslationRows(QString::fromUtf8(file.readAll()), &rows, error))
        rows.clear();
    return rows;
}

bool SeedTranslationDatabase(sqlite3* db, QString* error)
{
    QString parseError;
    const QList<TranslationRow> rows = ShippedTranslationRows(&parseError);
    if (rows.isEmpty())
        return FailWith(error, parseError);
    return SeedTranslationDatabase(db, rows, error);
}

bool SeedTranslationDatabase(sqlite3* db, const QList<TranslationRow>& rows, QString* error)
{
    const QString ddl = QStringLiteral("CREATE TABLE IF NOT EXISTS Translations (Language TEXT, "
                                       "FormName TEXT, SourceField TEXT, "
                                       "IndexNo TEXT, EnglishText TEXT, TranslatedText TEXT);")
        + ReportsTableDdl();
    char* message = nullptr;
    if (sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied before it is freed. It may be null, hence
        // the text of our own.
        const QString text
            = QString::fromUtf8(message ? message : "cannot create the translation tables");
        sqlite3_free(message);
        return FailWith(error, text);
    }

    const auto keyOf = [](const QString& language, const QString& form, const QString& field,
                           const QString& index) {
        // The null character keeps the parts apart: "ab" + "c" and "a" + "bc" would otherwise give
        // the same key.
        return QStringList { language, form, field, index }.join(QChar(0));
    };
    QSet<QString> present;
    // The key columns may hold NULL. coalesce makes that equal to the empty text of a seed row, so
    // a row without an index is recognised as present.
    SqliteStatement existing(db,
        "SELECT coalesce(Language, ''), coalesce(FormName, ''), coalesce(SourceField, ''), "
        "coalesce(IndexNo, '') FROM Translations");
    if (!existing.isValid())
        return FailWith(error, QString::fromUtf8(sqlite3_errmsg(db)));
    int step = SQLITE_ROW;
    while ((step = existing.step()) == SQLITE_ROW)
        present.insert(
            keyOf(existing.text(0), existing.text(1), existing.text(2), existing.text(3)));
    // An error in mid-read must not pass for the end of the table: the keys not yet read would
    // count as missing and their rows be added a second time.
    if (step != SQLITE_DONE)
        return FailWith(error, QString::fromUtf8(sqlite3_errmsg(db)));

    // The pointers lead into rows, which stays unchanged for the whole call.
    QList<const TranslationRow*> missing;
    for (const TranslationRow& r : rows)
        if (!present.contains(keyOf(r.language, r.formName, r.sourceField, r.indexNo)))
            missing << &r;
    if (missing.isEmpty())
        return true;

    // One transaction: thousands of single-row commits would take seconds on a slow disk.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return FailWith(error, QString::fromUtf8(sqlite3_errmsg(db)));
    SqliteStatement insert(db,
        "INSERT INTO Translations (Language, FormName, SourceField, IndexNo, EnglishText, "
        "TranslatedText) VALUES (?, ?, ?, ?, ?, ?)");
    if (!insert.isValid()) {
        // The message is copied before the ROLLBACK, which is a call on the same connection and
        // replaces it.
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return FailWith(error, text);
    }
    for (const TranslationRow* r : missing) {
        // A statement that has been stepped must be reset before it takes new values; on the first
        // pass this changes nothing.
        insert.reset();
        insert.bind(1, r->language);
        insert.bind(2, r->formName);
        insert.bind(3, r->sourceField);
        insert.bind(4, r->indexNo);
        insert.bind(5, r->englishText);
        insert.bind(6, r->translatedText);
        if (insert.step() != SQLITE_DONE) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return FailWith(error, text);
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        // A COMMIT that fails, for instance on a busy database, can leave the transaction open;
        // the ROLLBACK ends it so that the connection can be used again.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return FailWith(error, text);
    }
    return true;
}
