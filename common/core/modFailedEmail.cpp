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

} // namespace

bool LogFailedEmail(const QString& messageType, const QString& emailAddress,
    const QDate& attemptDate, const QString& statusText, const QString& attachmentFile)
{
    const QString key = MailKey(messageType, attachmentFile);
    // Month first whatever the locale: the database reads date text month first.
    const QString date = SqlDateText(attemptDate);
    QueryResult count;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Count(*) AS CNT FROM FailedEmail WHERE ") + key, count);
    // Without a count an insert could queue the mail a second time.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return false;
    QString status = statusText;
    status.remove(QLatin1Char('\''));
    if (status.isEmpty())
        status = QStringLiteral(" ");
    // Queued by another station meanwhile (Taken) is queued all the same.
    const KeyedSave saved = SaveKeyedRow(vb::Val(count.Value(1, 1)) > 0,
        QStringLiteral("UPDATE FailedEmail SET AttemptDate = ") + date + QStringLiteral(" WHERE ")
            + key,
        QStringLiteral("INSERT INTO FailedEmail VALUES (%1, %2, %3, %4, %5)")
            .arg(SqlText(messageType), SqlText(emailAddress), date, SqlText(status),
                SqlText(attachmentFile)),
        QStringLiteral("FailedEmail"), key);
    return saved == KeyedSave::Saved || saved == KeyedSave::Taken;
}

bool DeleteFailedEmail(const QString& messageType, const QString& emailAddress,
    const QString& attachmentFile, QString* error)
{
    const WriteUnit unit = WriteUnit::sendOne(QStringLiteral("DELETE FROM FailedEmail WHERE ")
        + MailKey(messageType, attachmentFile) + QStringLiteral(" AND EmailAddress = ")
        + SqlText(emailAddress));
    if (unit.outcome() == WriteUnit::Outcome::Done)
        return true;
    if (error)
        *error = UnitOutcomeText(unit, QStringLiteral("the mail to %1").arg(emailAddress),
            QStringLiteral("deleted from the queue"));
    return false;
}

void ClearFailedEmail(const QString& messageType, const QString& attachmentFile)
{
    WriteUnit::sendOne(
        QStringLiteral("DELETE FROM FailedEmail WHERE ") + MailKey(messageType, attachmentFile));
}
