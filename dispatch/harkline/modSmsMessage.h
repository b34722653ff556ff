#pragma once
// What Harkline sends for one job: the selection of the due jobs, the message text, the
// moment the gateway is to deliver it, and the gateway request.
#include "modDispatchTexts.h"
#include "queryresult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

struct HarklineSettings {
    QString companyName; // 'RG' txtTitle
    QString standardTime = QStringLiteral("1"); // chkUseStandardTime
    QString userName; // txtSMSUsername: none, nothing is sent
    QString password; // txtSMSPasswordEncrypt, unscrambled
    QString fromPhone; // txtSMSFromPhone
    int leadHours = 0; // cboNumHrsAdvanceHarkline
    QString utcOffset; // cboUTCOffset: "0", "Default" or empty for the PC's own zone
    QString language;
    QString countryCode; // txtTelephoneCountryCode
    int excludeCancelled = 0;
    int excludeSpcInst = 0;
    int maxMessageLength = 0; // 0 or less: no limit
    QString hashId; // txtCompanyHashID: the instance id of the answer link; none, no link
    QString dispatcherEmail; // 'DI': told of each answer to the link (DispatcherAnswerAddress)
};

// The columns of the selection, in the order of SmsJob.
struct SmsJob {
    QString txtPassenger1;
    QString txtPickupTime1; // "HH:MM", 24-hour
    QString txtAddressFrom1;
    QString txtAddressTo1;
    QString cboAirline;
    QString cboTerminal;
    QString txtFlightNo;
    QString txtSpecialInstructions;
    QString EventDate; // month/day/year
    QString UserDefinedAmount1; // the pre-arranged flag
    QString UserDefinedRef7;
    QString UserDefinedRef8;
    QString Mobile; // the driver's
    QString ID; // the reservation, for the log
    QString DriverID;
};
QList<SmsJob> SmsJobsFromResult(const QueryResult& rows);

// The open jobs of active drivers with a mobile whose message falls due between now and
// the same time tomorrow: today's from the lead hour on, tomorrow's before it. A Null
// cancellation date counts as not cancelled.
QString OpenReservationsSQL(const QDate& today, int leadHours);

// The job's text. A part whose value is empty, or the editor's "-- ... --" placeholder,
// is left out with its label: the driver reads what he needs, nothing internal.
QString SmsMessageText(const DispatchTextSet& texts, const HarklineSettings& settings, const SmsJob& job);
// The text with the link through which the driver accepts the job, within the longest
// text: the job's text is cut so the link stays whole; a link longer than the limit
// alone is left out.
QString SmsTextWithAnswer(const QString& text, const QString& acceptLink, int maxMessageLength);

// The zone the pickup times are meant in: the PC's (the clock's own zone) unless the
// offset setting is a number other than 0.
QTimeZone PickupZone(const QString& utcOffset, const QTimeZone& local);
// The delivery moment: the pickup less the lead hours. None when the job's date or time
// cannot be read.
std::optional<QDateTime> SmsSendMoment(const SmsJob& job, int leadHours, const QTimeZone& pickupZone);
// Whether a moment lies after the present minute.
bool IsStillAhead(const QDateTime& moment, const QDateTime& now);

// Whether one selected job is sent: its delivery moment, or why it gets no message. A job
// whose delivery moment has passed while its pickup is still ahead is delivered at once
// (the next minute), and note says so; one whose pickup has passed is not sent.
struct SmsSendDecision {
    std::optional<QDateTime> moment;
    // The lead hours' moment, which names the send whatever the run's own time: a late job
    // is delivered at the run's next minute, but is the same send on every run.
    std::optional<QDateTime> scheduled;
    QString reason; // when not sent
    QString note; // when sent later than its lead hours
};
SmsSendDecision DecideSmsSend(
    const SmsJob& job, int leadHours, const QTimeZone& pickupZone, const QDateTime& now);
// "reservation 12 (John Smith, 12/16/2026 01:30)", as the run's log names a job.
QString SmsJobName(const SmsJob& job);
// "2009-3-5 07:05:00": the moment on the gateway's clock.
QString GatewayDateTimeText(const QDateTime& moment, const QTimeZone& gatewayZone);

// The recipient in the international form the gateway needs, digits only: the country
// code, then the national number without its trunk 0; a number typed with "+" or "00"
// before its own country code as it stands. Blanks and punctuation are dropped; a mobile
// with a letter or without a digit gives no recipient (empty).
QString SmsRecipient(const QString& countryCode, const QString& mobile);

// Percent-encoding of the UTF-8 bytes (RFC 3986): letters, digits and "-", ".", "_", "~"
// stay; a blank is "+" or "%20".
QString URLEncode(const QString& StringToEncode, bool UsePlusRatherThanHexForSpace);

struct SmsRequest {
    QString user;
    QString password;
    QString to;
    QString from;
    QString text;
    QString scheduled; // GatewayDateTimeText
};
// The gateway's address followed by the seven keys of the request.
QString SmsRequestAddress(const QString& gateway, const SmsRequest& request);
// The same address with the value of password left empty, as the request log keeps it.
QString WithoutPassword(const QString& address);
