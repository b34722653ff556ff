#pragma once
// What the options window computes from the values of its boxes, apart from the window.
#include "modTQOnline.h"
#include "queryresult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The value stored for the code in the rows of "SELECT Code, Description1 ...": column 2 of
// the first row whose column 1 equals the code exactly; "" when none does.
QString FindSettingValue(const QueryResult& rows, const QString& code);
// A stored value replaces a control's own only when it is neither empty nor "Error".
bool IsStoredSettingValue(const QString& value);

// Leaving a fee or surcharge box: two decimals ("#.00": ".50", "12.00"), "0.00" when empty;
// text that is not a number stays as typed, for the save to refuse.
QString FormatFeeText(const QString& text);
// Leaving the page count: the whole part of a number (2.7 gives 2); other text as typed.
QString WholePagesText(const QString& text);
// Leaving the FTP sub-directory: forward slashes, one trailing slash dropped.
QString FtpSubdirectoryText(const QString& text);
// Leaving the SMS length limit: "0" (no limit) when empty, otherwise as typed.
QString MaxMessageLengthText(const QString& text);
// Every change of the sender's phone: a last character that is not a digit is dropped, but
// for a "+" that begins the number.
QString SmsFromPhoneText(const QString& text);

// "Default", then -12 .. 0 as plain numbers and +1 .. +13 with their sign.
QStringList UtcOffsetItems();
QStringList AdvanceHourItems();
QStringList MerchantProcessorItems();

inline constexpr auto kDefaultXChargeLocalTran = "IP|127.0.0.1|26";
struct MerchantRule {
    bool change = false; // false: a processor text the rule does not know
    bool showXCharge = false;
    QString localTran; // what txtXChargeLocalTran holds afterwards
};
MerchantRule ApplyMerchantRule(const QString& processor, const QString& localTran);

// A company database id as the service issues them. Anything else (an error page, an
// empty reply, a path) is never stored or sent on.
bool IsWellFormedCompanyId(const QString& id);
// The marked settings in window order without the registry-only txtLocationDB: what one
// Apply sends.
QList<OnlineSetting> SettingsToSave(const QList<OnlineSetting>& marked);
// The value of the code's row, nothing when the rows hold none.
std::optional<QString> StoredSetting(const QueryResult& rows, const QString& code);
// Of those, the settings whose value differs from the one stored (stored(name), as the
// window read or last saved it; nothing: no row, written): an Apply writes only what this
// station changed, so a change made on another station to another option is kept.
QList<OnlineSetting> ChangedSettings(const QList<OnlineSetting>& settings,
    const std::function<std::optional<QString>(const QString& name)>& stored);

// The options window's Apply: the settings it changed, in one unit, each written only while
// its stored value is still the one loaded(name) gives (as the window read or last applied
// it; nothing: no row was stored), so another station's change of another option is kept
// and one of the same option is told, nothing written.
struct OptionsApply {
    enum class Outcome { Saved, Changed, Failed };
    Outcome outcome = Outcome::Failed;
    // Changed: the options changed on another station since, with the values stored now,
    // and the values this window had loaded for them.
    QList<OnlineSetting> storedElsewhere;
    QStringList loadedValues;
    QString error; // Failed: the clerk's words
    // Saved: each default given, with the value stored for it now (another station's first
    // Apply may have stored its own before).
    QList<OnlineSetting> defaultsStored;
};
// defaults: what the window shows for options never stored and not changed here (its own
// defaults), each stored only where no row of the option exists: a value another station
// stored first is kept and is no change to tell.
OptionsApply SaveChangedOptions(const QList<OnlineSetting>& changed,
    const std::function<std::optional<QString>(const QString& name)>& loaded,
    const QList<OnlineSetting>& defaults = {});
// What the window asks after Changed: those options (caption(name), the value now stored),
// and whether to take their stored values (Yes) or keep what was typed (No).
QString OptionsChangedQuestion(
    const OptionsApply& changed, const std::function<QString(const QString& name)>& caption);
