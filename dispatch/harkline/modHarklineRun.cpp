#include "modHarklineRun.h"

#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "jobdispatchmark.h"
#include "modResponseAddress.h"
#include "modStoredSettings.h"
#include "modDispatchSettings.h"
#include "modLocalDatabase.h"
#include "modMailLog.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "textfile.h"
#include "vbruntime.h"

#include <QDateTime>
#include <QFile>

namespace {

// What earlier runs handed to the gateway: "company TAB reservation TAB delivery TAB handed
// over", kept two days, so a second run can say that it sends a job again.
const QString kSentRecordFile = QStringLiteral("HarklineSent.txt");
const QString kRecordStamp = QStringLiteral("MM/dd/yyyy HH:mm");

QStringList ReadSentRecord(const QDateTime& now)
{
    QStringList kept;
    QFile file(programfolder::Path(kSentRecordFile));
    if (!file.open(QIODevice::ReadOnly))
        return kept;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        const QDateTime at = QDateTime::fromString(cells.value(3), kRecordStamp);
        if (cells.size() == 4 && at.isValid() && at.date() >= now.date().addDays(-2))
            kept << line;
    }
    return kept;
}

void WriteSentRecord(const QStringList& lines)
{
    // A record that cannot be written never stops a message.
    QFile file(programfolder::Path(kSentRecordFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

// When an earlier run handed this job at this delivery moment over: "" when none did.
QString SentBefore(const QStringList& record, const QString& key)
{
    for (const QString& line : record)
        if (line.startsWith(key + QLatin1Char('\t')))
            return line.section(QLatin1Char('\t'), 3, 3);
    return {};
}

} // namespace

HarklineSettings LoadHarklineSettings()
{
    HarklineSettings s;
    ReadDispatchSetting("txtTitle", s.companyName);
    ReadDispatchSetting("chkUseStandardTime", s.standardTime);
    ReadDispatchSetting("txtSMSUsername", s.userName);
    ReadDispatchSetting("txtSMSPasswordEncrypt", s.password);
    s.password = UnscrambleText(s.password, MailScrambleKey());
    ReadDispatchSetting("txtSMSFromPhone", s.fromPhone);
    QString lead;
    ReadDispatchSetting("cboNumHrsAdvanceHarkline", lead);
    s.leadHours = vb::CInt(vb::Val(lead)).value_or(0);
    ReadDispatchSetting("cboUTCOffset", s.utcOffset);
    if (!s.utcOffset.isEmpty())
        s.utcOffset = vb::IsNumeric(s.utcOffset) ? vb::CStr(vb::Val(s.utcOffset)) : QStringLiteral("0");
    ReadDispatchSetting("Language", s.language);
    ReadDispatchSetting("txtTelephoneCountryCode", s.countryCode);
    ReadDispatchNumber("chkExcludeCancelledOrdersFromReminders", s.excludeCancelled);
    ReadDispatchNumber("chkExcludeSpcInstSMS", s.excludeSpcInst);
    ReadDispatchNumber("txtMaxMessageLength", s.maxMessageLength);
    ReadDispatchSetting("txtCompanyHashID", s.hashId);
    // As the mailed dispatch's links: a texted driver's answer reaches the dispatcher too.
    DispatchSettings dispatch;
    if (!LoadDispatchSettings(dispatch))
        LogHarkline(QStringLiteral("The dispatcher will not be mailed the drivers' answers: "
                                   "the dispatch settings could not be read: ")
            + OnlineFailureReason());
    s.dispatcherEmail = DispatcherAnswerAddress(dispatch);
    return s;
}

QString SmsGatewayUrl()
{
    return installation::Value(QStringLiteral("Installation"), QStringLiteral("SmsGatewayUrl"))
        .toString();
}

QTimeZone SmsGatewayZone()
{
    const QString name
        = installation::Value(QStringLiteral("Installation"), QStringLiteral("SmsGatewayTimeZone"))
              .toString();
    QTimeZone zone(name.trimmed().toLatin1());
    if (!zone.isValid())
        zone = QTimeZone(QByteArrayLiteral("Australia/Sydney"));
    return zone.isValid() ? zone : QTimeZone(10 * 3600);
}

void LogHarkline(const QString& line)
{
    qWarning("Harkline: %s", qPrintable(line));
    AppendStampedMailLog(kHarklineLog, { QStringLiteral(" -- ") + line });
}

void frmHarklineMain::LogLine(const QString& text) const
{
    if (!debug)
        return;
    // A log that cannot be written never stops a request.
    QFile log(programfolder::Path(QStringLiteral("SMSURL.txt")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(textfile::Encode(QLatin1Char('"') + text + QStringLiteral("\"\r\n")));
}

void frmHarklineMain::LoadTranslations()
{
    QList<std::pair<QString, QString>> rows;
    if (gdbTranslation) {
        SqliteStatement select(gdbTranslation->handle(),
            "SELECT SourceField, TranslatedText FROM Translations WHERE Language = ? AND "
            "FormName = ? ORDER BY SourceField");
        if (select.isValid()) {
            select.bind(1, settings.language);
            select.bind(2, kDispatchFormName);
            while (select.step() == SQLITE_ROW)
                rows.append({ select.text(0), select.text(1) });
        }
    }
    texts = DispatchTextsFromRows(rows);
}

int frmHarklineMain::Form_Load(const QString& commandLine)
{
    debug = IsDebugCommandLine({ commandLine });
    gstrCompanyID = ProgramFolderCompanyID(RegistryTrim::Both);
    LocalDbError error;
    if (!OpenLocalDatabases(&error))
        qWarning("Harkline: the local translation file could not be opened: %s",
            qPrintable(error.description));
    TakeDispatchSettingFailure();
    settings = LoadHarklineSettings();
    // Settings that did not come are not "no SMS user": the run failed.
    if (const QString failure = TakeDispatchSettingFailure(); !failure.isEmpty()) {
        LogHarkline(QStringLiteral("Nothing was sent: the settings could not be read: ") + failure);
        return 1;
    }
    LoadTranslations();
    if (vb::Trim(settings.userName).isEmpty()) {
        // The scheduled run did not do its work: its status says so.
        LogHarkline(QStringLiteral("Nothing was sent: no SMS gateway user name is set up "
                                   "(Tavelle: Options, SMS tab, \"SMS Global Username\")."));
        return 1;
    }
    return sqlGetOpenReservations() ? 0 : 1;
}

bool frmHarklineMain::sqlGetOpenReservations()
{
    const QDateTime now = Now();
    // A zone the PC cannot name still has its offset.
    const QTimeZone local
        = now.timeZone().isValid() ? now.timeZone() : QTimeZone(now.offsetFromUtc());
    const QTimeZone pickupZone = PickupZone(settings.utcOffset, local);
    // The PC's day, as the daily task starts at its midnight.
    const QString sql = OpenReservationsSQL(now.date(), settings.leadHours);
    LogLine(sql);
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit()) {
        LogHarkline(QStringLiteral("Nothing was sent: the jobs could not be read: ")
            + (rows.IsRowLimit() ? QStringLiteral("too many rows") : LastOnlineError()));
        return false;
    }
    const QTimeZone gatewayZone = SmsGatewayZone();
    const QList<SmsJob> jobs = SmsJobsFromResult(rows);
    int sent = 0;
    int again = 0;
    bool linksRefused = false;
    QStringList record = ReadSentRecord(now);
    for (const SmsJob& job : jobs) {
        const SmsSendDecision decision = DecideSmsSend(job, settings.leadHours, pickupZone, now);
        if (!decision.moment) {
            LogHarkline(QStringLiteral("Not sent: ") + SmsJobName(job) + QStringLiteral(": ")
                + decision.reason + QLatin1Char('.'));
            continue;
        }
        const QString to = SmsRecipient(settings.countryCode, job.Mobile);
        if (to.isEmpty()) {
            LogHarkline(QStringLiteral("Not sent: ") + SmsJobName(job)
                + QStringLiteral(": the driver's mobile \"") + job.Mobile
                + QStringLiteral("\" is no phone number."));
            continue;
        }
        const QString when = GatewayDateTimeText(*decision.moment, gatewayZone);
        QString acceptLink;
        if (!vb::Trim(settings.hashId).isEmpty()) {
            // The link answers this dispatch of the job: its mark is kept before it goes.
            const qint32 id = vb::CLng(vb::Val(job.ID)).value_or(0);
            const KeptDispatchMark kept = KeepDispatchMark(id);
            if (kept.mark.isEmpty()) {
                LogHarkline(QStringLiteral("Not sent: ") + SmsJobName(job) + QStringLiteral(": ")
                    + kept.error + QLatin1Char('.'));
                continue;
            }
            // A short link, which the service keeps the values of, fits the usual 160
            // characters; a text whose link the service would refuse is not sent.
            const SignedLinks link = SignResponseLinks(settings.hashId,
                { { { settings.hashId, id, settings.dispatcherEmail, vb::Trim(job.DriverID),
                        QStringLiteral("Accept"), texts.Text(14), kept.mark },
                    LinkForm::Short } });
            if (!link.ok) {
                LogHarkline(QStringLiteral("Not sent: ") + SmsJobName(job) + QStringLiteral(": ")
                    + link.error + QLatin1Char('.'));
                linksRefused = true;
                continue;
            }
            if (const QString notice = TakeOldLinksNotice(link.ownKeyRefused); !notice.isEmpty())
                LogHarkline(notice);
            acceptLink = ShortResponseLinkAddress(installation::ServiceBase(), link.made.first());
        }
        const QString address = SmsRequestAddress(SmsGatewayUrl(),
            { settings.userName, settings.password, to, settings.fromPhone,
                SmsTextWithAnswer(SmsMessageText(texts, settings, job), acceptLink,
                    settings.maxMessageLength),
                when });
        LogLine(WithoutPassword(address));
        if (!SendSMS(address)) {
            LogHarkline(QStringLiteral("Not sent: ") + SmsJobName(job) + QStringLiteral(" to ") + to
                + QStringLiteral(": the SMS gateway could not be reached."));
            continue;
        }
        ++sent;
        const QString key = QStringList { gstrCompanyID, vb::Trim(job.ID),
            GatewayDateTimeText(*decision.scheduled, gatewayZone) }
                                .join(QLatin1Char('\t'));
        const QString before = SentBefore(record, key);
        QString line = (before.isEmpty() ? QStringLiteral("Sent: ") : QStringLiteral("Sent again: "))
            + SmsJobName(job) + QStringLiteral(" to ") + to + QStringLiteral(", delivered at ")
            + when + QStringLiteral(" on the gateway's clock (")
            + QString::fromLatin1(gatewayZone.id()) + QStringLiteral(")");
        if (!decision.note.isEmpty())
            line += QStringLiteral(": ") + decision.note;
        if (!before.isEmpty()) {
            // Nothing in the company's data marks a job as texted: every run sends what is
            // still ahead. Said, so that the office knows the driver gets it twice.
            ++again;
            line += QStringLiteral("; the run of %1 handed the same job to the gateway already, "
                                   "so the driver gets it twice")
                        .arg(before);
        }
        LogHarkline(line + QLatin1Char('.'));
        record << key + QLatin1Char('\t') + now.toString(kRecordStamp);
    }
    WriteSentRecord(record);
    LogHarkline(
        QStringLiteral("%1 of %2 jobs selected (%3 from %4:00, the next day before it) sent%5.")
            .arg(sent)
            .arg(jobs.size())
            .arg(now.date().toString(QStringLiteral("MM/dd/yyyy")))
            .arg(settings.leadHours, 2, 10, QLatin1Char('0'))
            .arg(again > 0 ? QStringLiteral(", %1 of them again").arg(again) : QString()));
    return !linksRefused;
}

bool frmHarklineMain::SendSMS(const QString& vURL)
{
    LogLine(WithoutPassword(vURL));
    ++requestsSent;
    // HTTP status 0: no reply came. What the gateway replied is not read. The values are
    // percent-escaped UTF-8 already; the gateway's own address, a setting, travels so too.
    return httpclient::Get(vURL, httpclient::TotalTimeoutMs(), httpclient::AddressText::Utf8)
               .status
        != 0;
}

int StartHarkline(const QStringList& arguments)
{
    const QString commandLine = arguments.join(QLatin1Char(' '));
    msgbox::SetUnattended(true);
    SetOnlineRequestLog(IsDebugCommandLine({ commandLine }));
    frmHarklineMain run;
    return run.Form_Load(commandLine);
}
