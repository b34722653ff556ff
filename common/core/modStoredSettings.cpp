#include "modStoredSettings.h"

#include "globals.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "smtpmail.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <cmath>

namespace {

QString InsertSettingSQL(
    const QString& system, const QString& code, const QString& value, const QString& tag)
{
    return QStringLiteral("INSERT INTO UserDefinedCodes VALUES (%1, %2, %3, %4)")
        .arg(SqlText(system), SqlText(code), SqlText(value), SqlText(tag));
}

// The rows that deleteSql removes replaced by the system's (code, value) rows, in one unit:
// a cut-off save never leaves the settings half written or gone.
bool ReplaceSettings(const QString& deleteSql, const QString& system,
    const QList<std::pair<QString, QString>>& rows, const QString& tag)
{
    WriteUnit unit;
    unit.add(deleteSql);
    for (const auto& [code, value] : rows)
        unit.add(InsertSettingSQL(system, code, value, tag));
    return unit.commit() == WriteUnit::Outcome::Done;
}

// The whole number at the start of the text, 0 when there is none.
int LeadingInt(const QString& text)
{
    return vb::CInt(std::trunc(vb::Val(text))).value_or(0);
}

} // namespace

QString GetStoredSetting(const QString& /*keyPath*/, const QString& code)
{
    const QStringList parts = GetOnlineValue(
        QStringLiteral("SELECT Description1 FROM UserDefinedCodes WHERE System = 'RG' and Code = ")
        + SqlText(code));
    return parts.isEmpty() ? QString() : parts.first();
}

void SaveStoredSetting(const QString& keyPath, const QString& code, const QString& value)
{
    ReplaceStoredCode(QStringLiteral("RG"), code, value, keyPath);
}

bool ReplaceStoredCode(
    const QString& system, const QString& code, const QString& value, const QString& tag)
{
    return ReplaceSettings(QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = ")
            + SqlText(system) + QStringLiteral(" and Code = ") + SqlText(code),
        system, { { code, value } }, tag);
}

bool LoadSmtpSettings(SmtpSettings& s)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Description1, Code FROM UserDefinedCodes WHERE System = 'SM'"),
        rows);
    if (!rows.HasRows())
        return !rows.IsNoAnswer();
    const QString key = MailScrambleKey();
    for (int r = 1; r <= rows.Rows(); ++r) {
        const QString value = rows.Value(r, 1);
        const QString code = rows.Value(r, 2);
        if (code == QLatin1String("Server"))
            s.server = value;
        else if (code == QLatin1String("Port"))
            s.port = value.isEmpty() ? QStringLiteral("25") : value;
        else if (code == QLatin1String("MailFrom"))
            s.mailFrom = value;
        else if (code == QLatin1String("Auth"))
            s.auth = LeadingInt(value);
        else if (code == QLatin1String("Username"))
            s.userName = UnscrambleText(value, key);
        else if (code == QLatin1String("Password"))
            s.password = UnscrambleText(value, key);
        else if (code == QLatin1String("SSL")) {
            const QString plain = UnscrambleText(value, key);
            s.ssl = vb::IsNumeric(plain) ? LeadingInt(plain) : 0;
        }
    }
    return true;
}

bool SaveSmtpSettings(const SmtpSettings& s)
{
    const QString key = MailScrambleKey();
    const QString tag = QStringLiteral("SMTP");
    return ReplaceSettings(QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'SM'"),
        QStringLiteral("SM"),
        { { QStringLiteral("Server"), s.server }, { QStringLiteral("Port"), s.port },
            { QStringLiteral("MailFrom"), s.mailFrom },
            { QStringLiteral("Auth"), QString::number(s.auth) },
            { QStringLiteral("Username"), ScrambleText(s.userName, key) },
            { QStringLiteral("Password"), ScrambleText(s.password, key) },
            { QStringLiteral("SSL"), ScrambleText(QString::number(s.ssl), key) } },
        tag);
}

bool LoadDispatchSettings(DispatchSettings& s)
{
    bool answered = true;
    const auto read = [&answered](const char* code) {
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral(
                "SELECT Description1 FROM UserDefinedCodes WHERE System = 'DI' and Code = ")
                + SqlText(QString::fromLatin1(code)),
            gastrQueryResult);
        answered = answered && !gastrQueryResult.IsNoAnswer();
        return gastrQueryResult.Value(1, 1);
    };
    if (const QString v = read("SchedRecip"); !v.isEmpty())
        s.recipient = v;
    const QString delay = read("SchedDelay");
    s.delay = delay.isEmpty() ? QStringLiteral("12") : delay;
    if (const QString v = read("SchedRecEmail"); !v.isEmpty())
        s.responseEmails = v;
    return answered;
}

void SaveDispatchSettings(const DispatchSettings& s)
{
    ReplaceSettings(QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'DI'"),
        QStringLiteral("DI"),
        { { QStringLiteral("SchedRecip"), s.recipient }, { QStringLiteral("SchedDelay"), s.delay },
            { QStringLiteral("SchedRecEmail"), s.responseEmails } },
        QStringLiteral("Dispatch"));
}

void ApplySmtpSettings(const SmtpSettings& s, SmtpMail& mail)
{
    if (s.auth > 0) {
        mail.userName = s.userName;
        mail.password = s.password;
    }
    if (s.auth == 1)
        mail.authServer = s.server;
    mail.ssl = s.ssl != 0;
    mail.timeout = 60000;
    mail.authType = s.auth;
    mail.server = s.server;
    mail.port = int(vb::Val(s.port));
    mail.mailFrom = s.mailFrom;
}
