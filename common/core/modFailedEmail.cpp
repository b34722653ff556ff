#include "modFailedEmail.h"

#include "globals.h"
#include "keyedsave.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

namespace {

QString MailKey(const QString& messageType, const QString& attachmentFile)
{
    return QStringLiteral("MessageType = ") + SqlText(messageType)
        + QStringLiteral(" AND AttachmentFile = ") + SqlText(attachmentFile);
}

// The last request's failure as a clause, its full stop not doubled.
QString FailureClause()
{
    QString reason = OnlineFailureReason().trimmed();
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

} // namespace

WriteTold LogFailedEmail(const QString& messageType, const QString& emailAddress,
    const QDate& attemptDate, const QString& statusText, const QString& attachmentFile)
{
    const QString key = MailKey(messageType, attachmentFile);
    const QString what = QStringLiteral("the mail to %1").arg(emailAddress);
    // Month first whatever the locale: the database reads date text month first.
    const QString date = SqlDateText(attemptDate);
    QueryResult count;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Count(*) AS CNT FROM FailedEmail WHERE ") + key, count);
    // Without a count an insert could queue the mail a second time.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return { WriteUnit::Outcome::NotApplied,
            QStringLiteral("%1 was not queued to be sent again: %2.")
                .arg(SentenceStart(what), FailureClause()) };
    QString status = statusText;
    status.remove(QLatin1Char('\''));
    if (status.isEmpty())
        status = QStringLiteral(" ");
    const KeyedSave saved = SaveKeyedRow(vb::Val(count.Value(1, 1)) > 0,
        QStringLiteral("UPDATE FailedEmail SET AttemptDate = ") + date + QStringLiteral(" WHERE ")
            + key,
        QStringLiteral("INSERT INTO FailedEmail VALUES (%1, %2, %3, %4, %5)")
            .arg(SqlText(messageType), SqlText(emailAddress), date, SqlText(status),
                SqlText(attachmentFile)),
        QStringLiteral("FailedEmail"), key);
    switch (saved) {
    case KeyedSave::Saved:
    case KeyedSave::Taken:
        return { WriteUnit::Outcome::Done, {} };
    case KeyedSave::NotKnown:
        return { WriteUnit::Outcome::NoAnswer,
            QStringLiteral("It is not known whether %1 was queued to be sent again: no answer "
                           "came from the data service (%2). Look for it in Failed Emails once "
                           "the data service answers.")
                .arg(what, FailureClause()) };
    default:
        return { WriteUnit::Outcome::Refused,
            QStringLiteral("%1 was not queued to be sent again: %2.")
                .arg(SentenceStart(what), FailureClause()) };
    }
}

WriteTold DeleteFailedEmail(
    const QString& messageType, const QString& emailAddress, const QString& attachmentFile)
{
    const WriteUnit unit = WriteUnit::sendOne(QStringLiteral("DELETE FROM FailedEmail WHERE ")
        + MailKey(messageType, attachmentFile) + QStringLiteral(" AND EmailAddress = ")
        + SqlText(emailAddress));
    return TellWrite(unit, QStringLiteral("the mail to %1").arg(emailAddress),
        QStringLiteral("deleted from the queue"));
}

void ClearFailedEmail(const QString& messageType, const QString& attachmentFile)
{
    WriteUnit::sendOne(
        QStringLiteral("DELETE FROM FailedEmail WHERE ") + MailKey(messageType, attachmentFile));
}
