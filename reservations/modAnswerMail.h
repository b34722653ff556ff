#pragma once
// "Receive Emails for Each Driver Dispatch Response": the dispatcher hears of each driver's
// answer by mail when the office takes the answers in. The service hands each answer's
// address out once, so only the station that took it first mails it.
#include <QString>

enum class AnswerFate {
    Taken, // written into the reservation
    PassedOver, // the job changed or was settled since its dispatch
    Later, // not written now: kept at the service for the next refresh
};

struct AnswerMail {
    qint32 reservationId = 0;
    QString status; // the answer's status text
    QString driver;
    QString dispatchMark;
    QString mailTo; // the link's dispatcher address
    AnswerFate fate = AnswerFate::Taken;
};

QString AnswerMailSubject(const AnswerMail& answer);
QString AnswerMailText(const AnswerMail& answer);

// Mails the answer through the company's mail account while the option is still ticked;
// logged in SMTP.log. True when the server took it.
bool MailAnswerToDispatcher(const AnswerMail& answer);
