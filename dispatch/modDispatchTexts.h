#pragma once
// The numbered texts of the dispatch messages: the translation rows of the form
// 'Pellmark.exe' in the run language, shared by Pellmark and Harkline.
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

inline const QString kDispatchFormName = QStringLiteral("Pellmark.exe");

class DispatchTextSet {
public:
    // "" for a number without a text.
    QString Text(int number) const { return m_texts.value(number); }
    bool Has(int number) const { return m_texts.contains(number); }
    void Set(int number, const QString& text) { m_texts.insert(number, text); }

private:
    QHash<int, QString> m_texts;
};

// The set of (SourceField, TranslatedText) rows, each text trimmed of blanks. A number
// that has no row of the language takes the shipped English text, so a language with
// missing rows still writes every label; a row whose text is empty stays empty.
DispatchTextSet DispatchTextsFromRows(const QList<std::pair<QString, QString>>& rows);
// The shipped English texts alone.
DispatchTextSet ShippedDispatchTexts();

// The run language of the dispatch programs: "English" unless the setting is English or
// Francais (in any case), kept as written.
QString DispatchRunLanguage(const QString& setting);
