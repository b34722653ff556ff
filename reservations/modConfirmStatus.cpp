#include "modConfirmStatus.h"

#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "jobdispatchmark.h"
#include "modAnswerMail.h"
#include "modMD5.h"
#include "modTQOnline.h"
#include "optionboxes.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <QUrl>
#include <limits>

namespace {

QString InstanceInAddress(const QString& instanceId)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(instanceId));
}

// The answers are the company's: the requests carry its signature, as statements do.
QString SignedBy(const QString& instanceId)
{
    return QStringLiteral("&md5=") + RequestSignature(instanceId);
}

// The number that the leading digits of a field form (blanks before them skipped, as the
// program always read these fields); one too large for a reservation number names none.
qint32 LeadingNumber(const QString& field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == QLatin1Char(' '))
        ++i;
    qint64 value = 0;
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (field[i].unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return static_cast<qint32>(value);
}

// The body of a reply of the service itself; nothing for a failed request or an error
// page of a web server in its place.
bool FetchServiceText(const QString& address, QString& text)
{
    httpclient::WaitWhileBusy();
    const httpclient::Response response = httpclient::Get(address);
    if (response.outcome != httpclient::Outcome::Ok || response.status != 200
        || response.body.contains('<'))
        return false;
    text = httpclient::BodyText(response);
    return true;
}

// Later also when the answer is to be fetched again.
AnswerFate ApplyAnswer(const ConfirmationAnswer& answer)
{
    if (!answer.dispatchMark.isEmpty()) {
        // The job may have changed since the driver answered: the answer is then his
        // word on a job he no longer has, and the status stays as the office left it.
        const JobDispatchState job = ReadJobDispatchState(answer.reservationId);
        if (job.noAnswer)
            return AnswerFate::Later;
        if (!job.asDispatched() || job.stored != answer.dispatchMark)
            return AnswerFate::PassedOver;
    }
    // A status that did not reach the reservation must not be deleted at the service.
    const WriteUnit unit = WriteUnit::sendOne(ConfirmationStatusStatement(answer));
    if (unit.outcome() != WriteUnit::Outcome::Done)
        return AnswerFate::Later;
    return unit.rows(1) > 0 ? AnswerFate::Taken : AnswerFate::PassedOver;
}

} // namespace

ConfirmationReply ParseConfirmationReply(const QString& text)
{
    ConfirmationReply reply;
    const QStringList pieces = text.split(QLatin1Char('|'));
    reply.deleteAfter = pieces.size() >= 2;
    for (const QString& piece : pieces) {
        const QStringList fields = piece.split(QLatin1Char(','));
        if (fields.size() < 3)
            continue;
        reply.answers.append({ LeadingNumber(fields[1]), vb::Trim(fields[2]),
            vb::Trim(fields.value(4)), vb::Trim(fields.value(5)), vb::Trim(fields.value(6)) });
    }
    return reply;
}

QString ConfirmationStatusStatement(const ConfirmationAnswer& answer)
{
    return QStringLiteral("UPDATE Reservations SET UserDefinedRef11 = ") + SqlText(answer.status)
        + QStringLiteral(" WHERE ID = ") + QString::number(answer.reservationId)
        + QStringLiteral(" AND Nz(DispatchMark) = ") + SqlText(answer.dispatchMark)
        // A settled job's status is the office's: a driver's late word does not undo it.
        + QStringLiteral(" AND (RelatedOrderNum IS NULL OR RelatedOrderNum = 0)");
}

QString ConfirmationFetchAddress(const QString& instanceId)
{
    // The answers come back in UTF-8, so a status in any script reaches the job as sent.
    return installation::ServiceBase() + QStringLiteral("/kp/Confirm_Status_Get.asp?i=")
        + InstanceInAddress(instanceId) + SignedBy(instanceId) + QStringLiteral("&cs=utf-8");
}

QString ConfirmationDeleteAddress(const QString& instanceId)
{
    return installation::ServiceBase() + QStringLiteral("/kp/Confirm_Status.asp?i=")
        + InstanceInAddress(instanceId) + SignedBy(instanceId) + QStringLiteral("&a=Delete");
}

QString ConfirmationInstanceID()
{
    return option::CompanyHashID();
}

void SyncConfirmationStatuses(const QString& instanceId)
{
    // A company without an Instance ID has no answers at the service.
    if (vb::Trim(instanceId).isEmpty())
        return;
    const QString fetch = ConfirmationFetchAddress(instanceId);
    if (!httpclient::CheckConnection(fetch))
        return;
    QString text;
    if (!FetchServiceText(fetch, text))
        return;
    const ConfirmationReply reply = ParseConfirmationReply(text);
    bool allApplied = true;
    for (const ConfirmationAnswer& answer : reply.answers) {
        const AnswerFate fate = ApplyAnswer(answer);
        if (fate == AnswerFate::Later)
            allApplied = false;
        if (!answer.mailTo.isEmpty())
            MailAnswerToDispatcher({ answer.reservationId, answer.status, answer.driver,
                answer.dispatchMark, answer.mailTo, fate });
    }
    if (reply.deleteAfter && allApplied) {
        QString ignored;
        FetchServiceText(ConfirmationDeleteAddress(instanceId), ignored);
    }
}

void SyncConfirmationStatuses()
{
    SyncConfirmationStatuses(ConfirmationInstanceID());
}
