#include "modOptions.h"

#include "globals.h"
#include "money.h"
#include "recordversion.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

std::optional<QString> StoredSetting(const QueryResult& rows, const QString& code)
{
    for (int row = 1; rows.HasRows() && row <= rows.Rows(); ++row)
        if (rows.Value(row, 1) == code)
            return rows.Value(row, 2);
    return std::nullopt;
}

QString FindSettingValue(const QueryResult& rows, const QString& code)
{
    return StoredSetting(rows, code).value_or(QString());
}

bool IsStoredSettingValue(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("Error");
}

QString FormatFeeText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0.00");
    // Anything else stays as typed, so the save can refuse it instead of storing 0.
    const auto value = vb::CDbl(text);
    if (!value)
        return text;
    return money::Formatted(*value);
}

QString WholePagesText(const QString& text)
{
    const auto value = vb::CDbl(text);
    if (!value)
        return text.trimmed().isEmpty() ? QString() : text;
    return QString::number(static_cast<qint64>(std::floor(*value)));
}

QString FtpSubdirectoryText(const QString& text)
{
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString MaxMessageLengthText(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

QString SmsFromPhoneText(const QString& text)
{
    // A number in its international form keeps the "+" it begins with.
    if (text == QLatin1String("+"))
        return text;
    if (!text.isEmpty() && !text.back().isDigit())
        return text.left(text.size() - 1);
    return text;
}

QStringList UtcOffsetItems()
{
    QStringList items { QStringLiteral("Default") };
    for (int offset = -12; offset <= 13; ++offset)
        items.append(offset > 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset));
    return items;
}

QStringList AdvanceHourItems()
{
    QStringList items;
    for (int hours = 1; hours <= 24; ++hours)
        items.append(QString::number(hours));
    return items;
}

QStringList MerchantProcessorItems()
{
    return { QStringLiteral("(None)"), QStringLiteral("X-Charge") };
}

MerchantRule ApplyMerchantRule(const QString& processor, const QString& localTran)
{
    MerchantRule rule;
    rule.localTran = localTran;
    if (processor == QLatin1String("(None)")) {
        rule.change = true;
    } else if (processor == QLatin1String("X-Charge")) {
        rule.change = true;
        rule.showXCharge = true;
        if (localTran.size() < 5)
            rule.localTran = QString::fromLatin1(kDefaultXChargeLocalTran);
    }
    return rule;
}

bool IsWellFormedCompanyId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{5,32}$"));
    return form.match(id).hasMatch();
}

QList<OnlineSetting> ChangedSettings(const QList<OnlineSetting>& settings,
    const std::function<std::optional<QString>(const QString& name)>& stored)
{
    QList<OnlineSetting> changed;
    for (const OnlineSetting& setting : settings) {
        // A text is stored trimmed; a setting without its row is written.
        const std::optional<QString> value = stored(setting.name);
        if (!value || vb::Trim(setting.value) != vb::Trim(*value))
            changed.append(setting);
    }
    return changed;
}

QList<OnlineSetting> SettingsToSave(const QList<OnlineSetting>& marked)
{
    QList<OnlineSetting> settings;
    for (const OnlineSetting& setting : marked) {
        if (setting.name != QLatin1String("txtLocationDB"))
            settings.append(setting);
    }
    return settings;
}

namespace {

QString SettingWhere(const QString& code)
{
    return QStringLiteral("System = 'RG' AND Code = ") + SqlText(code);
}

// The settings stored now; nothing when not answered.
std::optional<QueryResult> StoredSettings()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG'"), rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsNoAnswer())
        return std::nullopt;
    return rows;
}

} // namespace

OptionsApply SaveChangedOptions(const QList<OnlineSetting>& changed,
    const std::function<std::optional<QString>(const QString& name)>& loaded,
    const QList<OnlineSetting>& defaults)
{
    OptionsApply result;
    WriteUnit unit;
    QList<OnlineSetting> written;
    QHash<QString, QString> writtenValues;
    for (const OnlineSetting& setting : changed) {
        const std::optional<QString> value = SettingValueStored(setting);
        if (!value)
            continue;
        writtenValues.insert(setting.name, vb::Trim(*value));
        const std::optional<QString> before = loaded(setting.name);
        // A text compares trimmed, as the window compares it. A row that already holds what
        // is written (this station's own start-up stored it, or another station the same)
        // is no change to tell.
        const QString storedText = QStringLiteral("IIf(Description1 Is Null, '', Trim(Description1))");
        QString where = SettingWhere(setting.name) + QStringLiteral(" AND ") + storedText
            + QStringLiteral(" <> ") + SqlText(vb::Trim(*value));
        if (before)
            where += QStringLiteral(" AND ") + storedText + QStringLiteral(" <> ")
                + SqlText(vb::Trim(*before));
        guardNone(unit, QStringLiteral("UserDefinedCodes"), where, setting.name);
        unit.add(QStringLiteral("DELETE FROM UserDefinedCodes WHERE ") + SettingWhere(setting.name));
        unit.add(QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, Description1, "
                                "Description2) VALUES ('RG', ")
            + SqlText(setting.name) + QStringLiteral(", ") + SqlText(*value)
            + QStringLiteral(", '')"));
        written.append(setting);
    }
    QList<OnlineSetting> defaulted;
    for (const OnlineSetting& setting : defaults) {
        const std::optional<QString> value = SettingValueStored(setting);
        if (!value || vb::Trim(*value).isEmpty())
            continue;
        unit.add(SqlInsertIfMissing(QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, "
                                                   "Description1, Description2) VALUES ('RG', ")
                + SqlText(setting.name) + QStringLiteral(", ") + SqlText(*value)
                + QStringLiteral(", '')"),
            QStringLiteral("UserDefinedCodes"), SettingWhere(setting.name)));
        defaulted.append(setting);
    }
    if (written.isEmpty() && defaulted.isEmpty()) {
        result.outcome = OptionsApply::Outcome::Saved;
        return result;
    }
    switch (unit.commitOrAsk()) {
    case WriteUnit::Outcome::Done: {
        result.outcome = OptionsApply::Outcome::Saved;
        if (defaulted.isEmpty())
            return result;
        // Unread, the window keeps what it shows; the next Apply's guards still hold.
        const std::optional<QueryResult> stored = StoredSettings();
        for (const OnlineSetting& setting : defaulted) {
            const std::optional<QString> now
                = stored ? StoredSetting(*stored, setting.name) : std::nullopt;
            result.defaultsStored.append({ setting.tag, setting.name, now.value_or(setting.value) });
        }
        return result;
    }
    case WriteUnit::Outcome::GuardFailed: {
        // Every option of this Apply that another station changed, read again.
        const std::optional<QueryResult> stored = StoredSettings();
        for (const OnlineSetting& setting : written) {
            const std::optional<QString> before = loaded(setting.name);
            const std::optional<QString> now
                = stored ? StoredSetting(*stored, setting.name) : std::nullopt;
            if (stored && now && (!before || vb::Trim(*now) != vb::Trim(*before))
                && vb::Trim(*now) != writtenValues.value(setting.name)) {
                result.storedElsewhere.append({ setting.tag, setting.name, *now });
                result.loadedValues.append(before.value_or(QString()));
            }
        }
        if (!result.storedElsewhere.isEmpty()) {
            result.outcome = OptionsApply::Outcome::Changed;
            return result;
        }
        result.error = QStringLiteral("The options were not saved: they were changed on another "
                                      "station meanwhile. What you typed stays; close the window "
                                      "and open it again to see what is stored.");
        return result;
    }
    case WriteUnit::Outcome::NoAnswer:
        result.error = QStringLiteral("The options may or may not be saved: no answer came from "
                                      "the data service (%1).\n\nWhat you typed stays; Apply "
                                      "again once the data service answers.")
                           .arg(unit.error());
        return result;
    default:
        result.error = QStringLiteral("The options were not saved: %1\n\nWhat you typed stays; "
                                      "Apply again once the data service answers.")
                           .arg(unit.error().isEmpty() ? OnlineFailureReason() : unit.error());
        return result;
    }
}

QString OptionsChangedQuestion(
    const OptionsApply& changed, const std::function<QString(const QString& name)>& caption)
{
    QStringList names;
    QStringList loaded;
    QStringList now;
    QStringList secrets;
    int kept = 0; // settings the program keeps itself, which have no caption
    for (qsizetype k = 0; k < changed.storedElsewhere.size(); ++k) {
        const OnlineSetting& setting = changed.storedElsewhere[k];
        if (caption(setting.name).isEmpty()) {
            ++kept;
            continue;
        }
        // A password, even scrambled, is named only.
        if (setting.name.endsWith(QLatin1String("Encrypt"))) {
            secrets << caption(setting.name);
            continue;
        }
        names << caption(setting.name);
        loaded << changed.loadedValues.value(k);
        now << setting.value;
    }
    // An option first stored elsewhere may hold what this window showed: still named.
    QStringList parts;
    const QString values = ChangedFields(names, loaded, now);
    parts << (values.isEmpty() && !names.isEmpty() ? names.join(QStringLiteral(", ")) : values)
          << secrets;
    if (kept > 0)
        parts << (kept == 1 ? QStringLiteral("a setting the program keeps itself")
                            : QStringLiteral("%1 settings the program keeps itself").arg(kept));
    parts.removeAll(QString());
    const QString changes = parts.join(QStringLiteral(", "));
    return QStringLiteral("The options were not saved: on another station, %1 changed since this "
                          "window read them.\n\nNothing was saved, and what you typed is kept. "
                          "Take the stored values of these options now? (Yes: those options "
                          "show what is stored, your other changes stay; No: keep what you "
                          "typed, and Apply again saves it over theirs.)")
        .arg(changes);
}
