#include "modSmsMessage.h"

#include "modDateFunctions.h"
#include "modDispatchValues.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QUrl>

#include <cmath>

namespace {

// Two digits: "03", "12", "24".
QString LeadHour(int leadHours)
{
    return vb::Right(QLatin1Char('0') + QString::number(leadHours), 2);
}

} // namespace

QList<SmsJob> SmsJobsFromResult(const QueryResult& rows)
{
    QList<SmsJob> jobs;
    if (rows.IsNoRows() || rows.IsRowLimit())
        return jobs;
    for (int r = 1; r <= rows.Rows(); ++r) {
        int c = 0;
        const auto next = [&] { return rows.Value(r, ++c); };
        SmsJob j;
        j.txtPassenger1 = next();
        j.txtPickupTime1 = next();
        j.txtAddressFrom1 = next();
        j.txtAddressTo1 = next();
        j.cboAirline = next();
        j.cboTerminal = next();
        j.txtFlightNo = next();
        j.txtSpecialInstructions = next();
        j.EventDate = next();
        j.UserDefinedAmount1 = next();
        j.UserDefinedRef7 = next();
        j.UserDefinedRef8 = next();
        j.Mobile = next();
        j.ID = next();
        j.DriverID = next();
        jobs << j;
    }
    return jobs;
}

QString OpenReservationsSQL(const QDate& today, int leadHours)
{
    const QString lead = SqlText(LeadHour(leadHours));
    return QStringLiteral(
               "SELECT Reservations.txtPassenger1, Reservations.txtPickupTime1, "
               "Reservations.txtAddressFrom1, Reservations.txtAddressTo1, Reservations.cboAirline, "
               "Reservations.cboTerminal, Reservations.txtFlightNo, "
               "Reservations.txtSpecialInstructions, Reservations.EventDate, "
               "Reservations.UserDefinedAmount1, Reservations.UserDefinedRef7, "
               "Reservations.UserDefinedRef8, VendorMaster.Mobile, Reservations.ID, "
               "Reservations.DriverID FROM Reservations, VendorMaster WHERE "
               "Nz(VendorMaster.ActiveYN) <> 'N' "
               "AND Len(Trim(Nz(Reservations.UserDefinedRef10))) = 0 "
               "AND VendorMaster.FirstName & ' ' & VendorMaster.LastName = Reservations.DriverID "
               "AND Trim(Nz(VendorMaster.Mobile)) <> '' "
               "AND ((Reservations.EventDate = ")
        + SqlDate(today) + QStringLiteral(" AND Left(Reservations.txtPickupTime1, 2) >= ") + lead
        + QStringLiteral(") OR (Reservations.EventDate = ") + SqlDate(today.addDays(1))
        + QStringLiteral(" AND Left(Reservations.txtPickupTime1, 2) < ") + lead
        + QStringLiteral(")) ORDER BY Reservations.EventDate, Reservations.txtPickupTime1");
}

QString SmsMessageText(const DispatchTextSet& t, const HarklineSettings& s, const SmsJob& job)
{
    const QString colon = QStringLiteral(": ");
    const QChar blank = QLatin1Char(' ');
    QString text = t.Text(48) + blank + s.companyName + colon + t.Text(49) + blank + job.EventDate
        + QStringLiteral(" @ ")
        + ConvertDBTimeToStandard(job.txtPickupTime1, vb::Val(s.standardTime) == 1)
        + QStringLiteral(" - ") + job.txtAddressFrom1;
    if (const QString to = DriverValue(job.txtAddressTo1); !to.isEmpty())
        text += blank + t.Text(41) + blank + to;
    if (const QString passenger = DriverValue(job.txtPassenger1); !passenger.isEmpty())
        text += QStringLiteral(" - ") + passenger;
    text += blank;
    if (job.txtAddressFrom1.toUpper().contains(t.Text(42)) || vb::Val(job.UserDefinedAmount1) == 1)
        for (const auto& [label, value] : { std::pair { 31, &job.cboAirline },
                 std::pair { 43, &job.cboTerminal }, std::pair { 33, &job.txtFlightNo } })
            if (const QString v = DriverValue(*value); !v.isEmpty())
                text += t.Text(label) + colon + v + blank;
    if (const QString v = DriverValue(job.UserDefinedRef7); !v.isEmpty())
        text += QStringLiteral("  ") + t.Text(44) + colon + v + blank;
    if (const QString v = DriverValue(job.UserDefinedRef8); !v.isEmpty())
        text += QStringLiteral("  ") + t.Text(45) + colon + v + blank;
    if (const QString v = DriverValue(job.txtSpecialInstructions); s.excludeSpcInst != 1 && !v.isEmpty())
        text += t.Text(46) + colon + v;
    text = vb::RTrim(text);
    if (s.maxMessageLength > 0)
        text = text.left(s.maxMessageLength);
    return text;
}

QString SmsTextWithAnswer(const QString& text, const QString& acceptLink, int maxMessageLength)
{
    if (acceptLink.isEmpty())
        return text;
    const QString answer = QStringLiteral(" Accept: ") + acceptLink;
    if (maxMessageLength <= 0)
        return text + answer;
    if (answer.size() > maxMessageLength)
        return text.left(maxMessageLength);
    return text.left(maxMessageLength - answer.size()) + answer;
}

QTimeZone PickupZone(const QString& utcOffset, const QTimeZone& local)
{
    const QString offset = vb::Trim(utcOffset);
    if (!vb::IsNumeric(offset) || vb::Val(offset) == 0)
        return local;
    return QTimeZone(int(std::lround(vb::Val(offset) * 3600)));
}

std::optional<QDateTime> SmsSendMoment(const SmsJob& job, int leadHours, const QTimeZone& pickupZone)
{
    const QStringList date = job.EventDate.split(QLatin1Char('/'));
    const QTime time = QTime::fromString(vb::Trim(job.txtPickupTime1), QStringLiteral("H:mm"));
    if (date.size() != 3 || !time.isValid())
        return std::nullopt;
    const QDate day(date[2].toInt(), date[0].toInt(), date[1].toInt());
    if (!day.isValid())
        return std::nullopt;
    return QDateTime(day, time, pickupZone).addSecs(-qint64(leadHours) * 3600);
}

bool IsStillAhead(const QDateTime& moment, const QDateTime& now)
{
    const QDateTime minute = now.addSecs(-now.time().second()).addMSecs(-now.time().msec());
    return moment > minute;
}

SmsSendDecision DecideSmsSend(
    const SmsJob& job, int leadHours, const QTimeZone& pickupZone, const QDateTime& now)
{
    const std::optional<QDateTime> moment = SmsSendMoment(job, leadHours, pickupZone);
    if (!moment) {
        SmsSendDecision unreadable;
        unreadable.reason = QStringLiteral("its date \"%1\" or pickup time \"%2\" cannot be read")
                                .arg(job.EventDate, job.txtPickupTime1);
        return unreadable;
    }
    if (IsStillAhead(*moment, now))
        return { moment, moment, QString(), QString() };
    const QString format = QStringLiteral("MM/dd/yyyy HH:mm");
    const QDateTime pickup = moment->addSecs(qint64(leadHours) * 3600);
    const QString started = now.toTimeZone(pickupZone).toString(format);
    // The job is what counts: a driver whose job is still ahead is told at once, though
    // later than the lead hours (a job booked or changed late, a run started late).
    if (!IsStillAhead(pickup, now))
        return { std::nullopt, moment,
            QStringLiteral("its pickup at %1 has passed (the run started at %2)")
                .arg(pickup.toTimeZone(pickupZone).toString(format), started),
            QString() };
    const QDateTime minute = now.addSecs(60 - now.time().second()).addMSecs(-now.time().msec());
    return { minute, moment, QString(),
        QStringLiteral("its delivery time, %1 hours before the pickup, was %2, past when the run "
                       "started at %3; the pickup at %4 is still ahead, so it is delivered at once")
            .arg(leadHours)
            .arg(moment->toTimeZone(pickupZone).toString(format), started,
                pickup.toTimeZone(pickupZone).toString(format)) };
}

QString SmsJobName(const SmsJob& job)
{
    return QStringLiteral("reservation %1 (%2, %3 %4)")
        .arg(job.ID, job.DriverID, job.EventDate, job.txtPickupTime1);
}

QString GatewayDateTimeText(const QDateTime& moment, const QTimeZone& gatewayZone)
{
    return moment.toTimeZone(gatewayZone).toString(QStringLiteral("yyyy-M-d HH:mm:00"));
}

QString SmsRecipient(const QString& countryCode, const QString& mobile)
{
    const auto digitsOf = [](const QString& text) {
        QString digits;
        for (const QChar c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        return digits;
    };
    // Letters make no number: sent, the message would reach a stranger or nobody.
    for (const QChar c : mobile)
        if (c.isLetter())
            return QString();
    // "+44 (0)7700 ...": the bracketed trunk 0 is not dialled from abroad.
    const QString number = digitsOf(QString(mobile).remove(QLatin1String("(0)")));
    // A number typed in its international form ("+61 412 ...", "0061 412 ...") already
    // carries its country code; putting ours before it again would reach nobody.
    const QString typed = mobile.trimmed();
    if (number.isEmpty())
        return QString();
    if (typed.startsWith(QLatin1Char('+')) || typed.startsWith(QLatin1String("(+")))
        return number;
    if (number.startsWith(QLatin1String("00")))
        return number.mid(2);
    QString code = digitsOf(countryCode);
    while (code.startsWith(QLatin1Char('0')))
        code.remove(0, 1);
    if (code.isEmpty())
        return number;
    // The national form's trunk 0 is dialled only inside the country.
    return code + (number.startsWith(QLatin1Char('0')) ? number.mid(1) : number);
}

QString URLEncode(const QString& StringToEncode, bool UsePlusRatherThanHexForSpace)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(StringToEncode));
    if (UsePlusRatherThanHexForSpace)
        encoded.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return encoded;
}

QString SmsRequestAddress(const QString& gateway, const SmsRequest& r)
{
    return gateway + QStringLiteral("?action=sendsms&user=") + URLEncode(r.user, false)
        + QStringLiteral("&password=") + URLEncode(r.password, false) + QStringLiteral("&to=")
        + r.to + QStringLiteral("&from=") + URLEncode(r.from, false) + QStringLiteral("&text=")
        + URLEncode(r.text, false) + QStringLiteral("&scheduledatetime=")
        + URLEncode(r.scheduled, false);
}

QString WithoutPassword(const QString& address)
{
    const qsizetype key = address.indexOf(QStringLiteral("&password="));
    if (key < 0)
        return address;
    const qsizetype value = key + 10;
    const qsizetype end = address.indexOf(QLatin1Char('&'), value);
    return address.left(value) + (end < 0 ? QString() : address.mid(end));
}
