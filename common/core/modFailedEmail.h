#pragma once
// The queue of customer mails that could not be sent, one FailedEmail row per mail,
// keyed by (message type, attachment file), so the office can send them again.
#include <QDate>
#include <QString>

// Records a failed attempt: a new row, or only a new date on the mail's existing row.
// False when the service did not answer the count or the write OK.
bool LogFailedEmail(const QString& messageType, const QString& emailAddress,
    const QDate& attemptDate, const QString& statusText, const QString& attachmentFile);
// Removes the mail's rows of type, address and attachment (the queue window's Delete); false
// with the clerk's words in error when it was not written.
bool DeleteFailedEmail(const QString& messageType, const QString& emailAddress,
    const QString& attachmentFile, QString* error);
// Removes the mail's row after a successful send.
void ClearFailedEmail(const QString& messageType, const QString& attachmentFile);
