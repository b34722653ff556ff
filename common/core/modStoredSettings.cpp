#include "modStoredSettings.h"

#include "globals.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "smtpmail.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <cmath>

namespace {

bool InsertSetting(
    const QString& system, const QString& code, const QString& value, const QString& tag)
{
    return ExecuteOnlineSQLOK(gstrCompanyID,
        QStringLiteral("INSERT INTO UserDefinedCodes VALUES (%1, %2, %3, %4)")
            .arg(SqlText(system), SqlText(code), SqlText(value), SqlText(tag)));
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
    ExecuteOnlineSQL(gstrCompanyID,
        QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'RG' and Code = ")
            + SqlText(code));
    InsertSetting(QStringLiteral("RG"), code, value, keyPath);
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
    // Rows inserted beside old ones that were not deleted would be read twice: stop there.
    if (!ExecuteOnlineSQLOK(
            gstrCompanyID, QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'SM'")))
        return false;
    const QString sm = QStringLiteral("SM");
    return InsertSetting(sm, QStringLiteral("Server"), s.server, tag)
        && InsertSetting(sm, QStringLiteral("Port"), s.port, tag)
        && InsertSetting(sm, QStringLiteral("MailFrom"), s.mailFrom, tag)
        && InsertSetting(sm, QStringLiteral("Auth"), QString::number(s.auth), tag)
        && InsertSetting(sm, QStringLiteral("Username"), ScrambleText(s.userName, key), tag)
        && InsertSetting(sm, QStringLiteral("Password"), ScrambleText(s.password, key), tag)
        && InsertSetting(sm, QStringLiteral("SSL"), ScrambleText(QString::number(s.ssl), key), tag);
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
    const QString tag = QStringLiteral("Dispatch");
    const QString di = QStringLiteral("DI");
    ExecuteOnlineSQL(
        gstrCompanyID, QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'DI'"));
    InsertSetting(di, QStringLiteral("SchedRecip"), s.recipient, tag);
    InsertSetting(di, QStringLiteral("SchedDelay"), s.delay, tag);
    InsertSetting(di, QStringLiteral("SchedRecEmail"), s.responseEmails, tag);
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
