#include "modTranslate.h"

#include "sqlitedb.h"

QString TranslationFlag(const QString& language)
{
    return language == QLatin1String("English") ? QStringLiteral("0") : QStringLiteral("1");
}

std::optional<QString> LookupTranslation(SqliteDb& db, const QString& language, const QString& form,
    const QString& sourceField, const QString& indexNo, const QString& current, TextKind kind)
{
    if (!db.isOpen())
        return std::nullopt;
    const bool header = kind == TextKind::Header;
    SqliteStatement select(db.handle(),
        header ? "SELECT TranslatedText FROM Translations WHERE Language = ? AND FormName = ? AND "
                 "SourceField = ?"
               : "SELECT TranslatedText FROM Translations WHERE Language = ? AND FormName = ? AND "
                 "SourceField = ? AND IndexNo = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bind(1, language);
    select.bind(2, form);
    select.bind(3, sourceField);
    if (!header)
        select.bind(4, indexNo);
    const int rc = select.step();
    if (rc == SQLITE_ROW) {
        if (select.columnType(0) == SQLITE_NULL && kind == TextKind::Other)
            return std::nullopt;
        return select.text(0);
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;

    QString english = current;
    if (kind == TextKind::Label)
        english.remove(QLatin1Char('\''));
    SqliteStatement insert(db.handle(),
        "INSERT INTO Translations (Language, FormName, SourceField, IndexNo, EnglishText, "
        "TranslatedText) VALUES (?, ?, ?, ?, ?, '')");
    if (!insert.isValid())
        return std::nullopt;
    insert.bind(1, language);
    insert.bind(2, form);
    insert.bind(3, sourceField);
    if (header)
        insert.bindNull(4);
    else
        insert.bind(4, indexNo);
    insert.bind(5, english);
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    return kMissingTranslation;
}
