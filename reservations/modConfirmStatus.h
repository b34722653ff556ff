#pragma once
// The drivers' answers to their dispatch (accept, decline, on route, ...) come back from
// the maker's confirmation service into the reservations' status column.
#include <QList>
#include <QString>
#include <QStringList>

struct ConfirmationAnswer {
    qint32 reservationId = 0; // 0 when the record's second field holds no number
    QString status; // without leading and trailing blanks
    QString dispatchMark; // the dispatch answered (dispatchmark.h); empty for an unmarked link
    QString mailTo; // the dispatcher to be told of it; given by the first fetch only
    QString driver;
};

struct ConfirmationReply {
    QList<ConfirmationAnswer> answers; // in reply order; a later one for a reservation wins
    bool deleteAfter = false; // the reply held at least one "|"
};

// The fetch reply: records cut at "|", fields at ","; records of fewer than three fields
// are skipped. The reservation is the number that the second field's leading digits form;
// the fifth field, when there, is the dispatch mark, the sixth and seventh the dispatcher's
// address and the driver.
ConfirmationReply ParseConfirmationReply(const QString& text);
// The status statement of one answer: it writes only while the job still carries the
// answered dispatch's mark (no mark for an unmarked answer).
QString ConfirmationStatusStatement(const ConfirmationAnswer& answer);

// The service's addresses for a company's instance ID (percent-encoded into them), signed
// with the request signature of the ID ("md5", right after "i").
QString ConfirmationFetchAddress(const QString& instanceId);
QString ConfirmationDeleteAddress(const QString& instanceId);

// The company's key at the service: the options window's Instance ID when it is loaded,
// else its stored setting.
QString ConfirmationInstanceID();

// Pulls the company's answers into the reservations and then has the service delete the
// answers it handed out. Shows nothing and never fails the caller: without a connection
// it returns at once; a reply that is not the service's (an HTTP status other than 200,
// or a page with "<") is neither applied nor deleted; when a status update fails, the
// answers are kept at the service for the next pull. An answer to a dispatch the job no
// longer stands as (changed or dispatched again since) is passed over. An answer that names
// a dispatcher is mailed to him (modAnswerMail), taken in or not.
void SyncConfirmationStatuses(const QString& instanceId);
void SyncConfirmationStatuses();
