/*
 * Loads and saves company settings as rows of UserDefinedCodes, and copies the mail account onto a
 * mail component. Every save goes through ReplaceCodeRows, which deletes the old rows and inserts
 * the new ones in one WriteUnit, and TellWrite turns the finished unit into the answer for the
 * caller. The loaders query the company database and change the caller's struct in place, so
 * values set beforehand can serve as defaults. Their result tells an unanswered query from one
 * that found nothing.
 */
#include "modStoredSettings.h"

#include "globals.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "smtpmail.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <cmath>

namespace {

// The INSERT names no columns, so the four values must stay in the table's own column order.
QString InsertSettingSQL(
    const QString& system, const QString& code, const QString& value, const QString& tag)
{
    return QStringLiteral("INSERT INTO UserDefinedCodes VALUES (%1, %2, %3, %4)")
        .arg(SqlText(system), SqlText(code), SqlText(value), SqlText(tag));
}

// The system's rows (of one code, or all of them when code is empty) replaced by its
// (code, value) rows, in one unit: a cut-off save never leaves the settings half written or
// gone. Sent, asked again by its id when the answer was lost.
WriteUnit ReplaceCodeRows(const QString& system, const QString& code,
    const QList<std::pair<QString, QString>>& rows, const QString& tag)
{
    WriteUnit unit;
    // The delete has to come first in the unit, or it would remove the rows just inserted. With an
    // empty code it clears the whole system, so the caller must then pass every row that is to
    // survive.
    unit.add(QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = ") + SqlText(system)
        + (code.isEmpty() ? QString() : QStringLiteral(" and Code = ") + SqlText(code)));
    for (const auto& [rowCode, value] : rows)
        unit.add(InsertSettingSQL(system, rowCode, value, tag));
    unit.commitOrAsk();
    return unit;
}

// The whole number at the start of the text, 0 when there is none.
int LeadingInt(const QString& text)
{
    // Truncated before CInt, which rounds: "1.9" gives 1, not 2. A number too large for CInt gives
    // 0.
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

WriteTold SaveStoredSetting(const QString& keyPath, const QString& code, const QString& value)
{
    return ReplaceStoredCode(QStringLiteral("RG"), code, value, keyPath);
}

WriteTold ReplaceStoredCode(
    const QString& system, const QString& code, const QString& value, const QString& tag)
{
    // The code must not be empty here, as ReplaceCodeRows would take that for all rows of the
    // system.
    return TellWrite(ReplaceCodeRows(system, code, { { code, value } }, tag),
        QStringLiteral("the setting %1").arg(code));
}

bool LoadSmtpSettings(SmtpSettings& s)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Description1, Code FROM UserDefinedCodes WHERE System = 'SM'"),
        rows);
    // No rows but an answer is a success that leaves s untouched; only a missing answer gives
    // false.
    if (!rows.HasRows())
        return !rows.IsNoAnswer();
    const QString key = MailScrambleKey();
    // Rows and columns count from 1, the columns in SELECT order: 1 is the value, 2 the code.
    // Codes not named below are passed over.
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
            // The whole text must be numeric: "1x" gives 0 here, though LeadingInt alone would
            // read 1.
            s.ssl = vb::IsNumeric(plain) ? LeadingInt(plain) : 0;
        }
    }
    return true;
}

WriteTold SaveSmtpSettings(const SmtpSettings& s)
{
    const QString key = MailScrambleKey();
    const QString tag = QStringLiteral("SMTP");
    // The empty code clears every 'SM' row, so this list must hold each code LoadSmtpSettings
    // reads. The three values scrambled here are the ones it unscrambles with the same key.
    return TellWrite(
        ReplaceCodeRows(QStringLiteral("SM"), {},
            { { QStringLiteral("Server"), s.server }, { QStringLiteral("Port"), s.port },
                { QStringLiteral("MailFrom"), s.mailFrom },
                { QStringLiteral("Auth"), QString::number(s.auth) },
                { QStringLiteral("Username"), ScrambleText(s.userName, key) },
                { QStringLiteral("Password"), ScrambleText(s.password, key) },
                { QStringLiteral("SSL"), ScrambleText(QString::number(s.ssl), key) } },
            tag),
        QStringLiteral("the mail account"));
}

bool LoadDispatchSettings(DispatchSettings& s)
{
    bool answered = true;
    // Each call overwrites the global gastrQueryResult, so the value is returned at once. One
    // unanswered query turns answered false for good, but the remaining codes are still read.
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
    // Unlike the other two fields, which keep the caller's value when nothing is stored, the delay
    // is always overwritten.
    const QString delay = read("SchedDelay");
    s.delay = delay.isEmpty() ? QStringLiteral("12") : delay;
    if (const QString v = read("SchedRecEmail"); !v.isEmpty())
        s.responseEmails = v;
    return answered;
}

WriteTold SaveDispatchSettings(const DispatchSettings& s)
{
    return TellWrite(ReplaceCodeRows(QStringLiteral("DI"), {},
                         { { QStringLiteral("SchedRecip"), s.recipient },
                             { QStringLiteral("SchedDelay"), s.delay },
                             { QStringLiteral("SchedRecEmail"), s.responseEmails } },
                         QStringLiteral("Dispatch")),
        QStringLiteral("the dispatch mail setting"));
}

void ApplySmtpSettings(const SmtpSettings& s, SmtpMail& mail)
{
    // With auth 0 the component keeps whatever user name and password it already had.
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
    // The port is kept as text and read only here: "587" becomes 587, and text without a leading
    // number becomes 0.
    mail.port = int(vb::Val(s.port));
    mail.mailFrom = s.mailFrom;
}
