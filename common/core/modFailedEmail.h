#pragma once
// The queue of customer mails that could not be sent, one FailedEmail row per mail,
// keyed by (message type, attachment file), so the office can send them again.
#include "unitwords.h"

#include <QDate>
#include <QString>

// Records a failed attempt: a new row, or only a new date on the mail's existing row (queued
// by another station meanwhile is queued all the same). Written, not written (why: the
// count did not come back, or the write was refused), or not known, in the clerk's words.
WriteTold LogFailedEmail(const QString& messageType, const QString& emailAddress,
    const QDate& attemptDate, const QString& statusText, const QString& attachmentFile);
// Removes the mail's rows of type, address and attachment (the queue window's Delete):
// deleted, not deleted (why) or not known, in the clerk's words.
WriteTold DeleteFailedEmail(
    const QString& messageType, const QString& emailAddress, const QString& attachmentFile);
// Removes the mail's row after a successful send.
void ClearFailedEmail(const QString& messageType, const QString& attachmentFile);
