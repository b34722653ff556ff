/*
 * Builds a run's numbered texts from its translation rows, filling gaps from the shipped English
 * rows, and settles the run language.
 */
#include "modDispatchTexts.h"

#include "translationseed.h"
#include "vbruntime.h"

namespace {

int SourceNumber(const QString& sourceField)
{
    return vb::CInt(vb::Val(sourceField)).value_or(0);
}

} // namespace

DispatchTextSet ShippedDispatchTexts()
{
    DispatchTextSet texts;
    for (const TranslationRow& row : ShippedTranslationRows())
        if (row.language == QLatin1String("English") && row.formName == kDispatchFormName)
            texts.Set(SourceNumber(row.sourceField), vb::Trim(row.translatedText));
    return texts;
}

DispatchTextSet DispatchTextsFromRows(const QList<std::pair<QString, QString>>& rows)
{
    // Static, so the shipped rows are gone through once per process, however many sets are built.
    static const DispatchTextSet shipped = ShippedDispatchTexts();
    DispatchTextSet texts;
    for (const auto& [field, text] : rows)
        texts.Set(SourceNumber(field), vb::Trim(text));
    // Has decides, not an empty text: a row with an empty text keeps its label blank. Numbers
    // above 200 get no English text here.
    for (int n = 1; n <= 200; ++n)
        if (!texts.Has(n) && shipped.Has(n))
            texts.Set(n, shipped.Text(n));
    return texts;
}

QString DispatchRunLanguage(const QString& setting)
{
    const QString upper = setting.toUpper();
    if (setting.isEmpty()
        || (upper != QLatin1String("ENGLISH") && upper != QLatin1String("FRANCAIS")))
        return QStringLiteral("English");
    return setting;
}
