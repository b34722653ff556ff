#include "modOptions.h"

#include "globals.h"
#include "money.h"
#include "vbruntime.h"

#include <QRegularExpression>
#include <cmath>

QString FindSettingValue(const QueryResult& rows, const QString& code)
{
    for (int row = 1; row <= rows.Rows(); ++row) {
        if (rows.Value(row, 1) == code)
            return rows.Value(row, 2);
    }
    return {};
}

std::optional<QString> StoredSetting(const QueryResult& rows, const QString& code)
{
    for (int row = 1; rows.HasRows() && row <= rows.Rows(); ++row)
        if (rows.Value(row, 1) == code)
            return rows.Value(row, 2);
    return std::nullopt;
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

void SaveChangedOptions(const QList<OnlineSetting>& changed)
{
    if (!changed.isEmpty())
        SaveOnlineSettings(changed, gstrCompanyID);
}
