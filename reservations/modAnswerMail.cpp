/*
 * Tells the dispatcher by mail how a driver answered and what became of the answer.
 * SyncConfirmationStatuses calls MailAnswerToDispatcher after it has tried to write the status, so
 * the text can name the result. An attempt that gets past the recipient and option checks is noted
 * in the mail log, sent or not.
 */
#include "modAnswerMail.h"

#include "dispatchmark.h"
#include "modMailLog.h"
#include "modStoredSettings.h"
#include "smtpmail.h"

namespace {

QString DriverName(const AnswerMail& answer)
{
    return answer.driver.trimmed().isEmpty() ? QStringLiteral("The driver")
                                             : answer.driver.trimmed();
}

} // namespace

QString AnswerMailSubject(const AnswerMail& answer)
{
    // The status and the driver's name are filled in together, so a "%3" inside the status is not
    // taken for a placeholder.
    return QStringLiteral("Reservation #%1: %2 (%3)")
        .arg(answer.reservationId)
        .arg(answer.status, DriverName(answer));
}

QString AnswerMailText(const AnswerMail& answer)
{
    // Number 0 leaves the phrase out; number 2 gives "dispatch 2 of reservation #15".
    const int dispatch = DispatchMarkNumber(answer.dispatchMark);
    QString text = QStringLiteral("%1 answered %2reservation #%3: %4.\r\n")
                       .arg(DriverName(answer),
                           dispatch ? QStringLiteral("dispatch %1 of ").arg(dispatch) : QString())
                       .arg(answer.reservationId)
                       .arg(answer.status);
    switch (answer.fate) {
    case AnswerFate::Taken:
        text += QStringLiteral("The reservation's status now reads \"%1\".\r\n").arg(answer.status);
        break;
    case AnswerFate::PassedOver:
        text += QStringLiteral("The reservation's status was not changed: the job was changed, "
                               "dispatched again or settled after this dispatch was sent.\r\n");
        break;
    case AnswerFate::Later:
        text += QStringLiteral("The reservation could not be reached just now; its status follows "
                               "at the next refresh of the reservation list.\r\n");
        break;
    }
    return text;
}

bool MailAnswerToDispatcher(const AnswerMail& answer)
{
    const QString to = answer.mailTo.trimmed();
    if (to.isEmpty())
        return false;
    // The link keeps the address of its dispatch; a dispatcher who unticked the option since
    // gets no more mail.
    DispatchSettings dispatch;
    // The field starts at "0", so the option counts as off if the load leaves it alone.
    dispatch.responseEmails = QStringLiteral("0");
    LoadDispatchSettings(dispatch);
    if (dispatch.responseEmails.trimmed() != QLatin1String("1"))
        return false;
    const QString subject = AnswerMailSubject(answer);
    SmtpSettings smtp;
    const QString notAddress = smtpmail::FirstNonAddress(to);
    // LoadSmtpSettings stands first because smtp.server is empty until it has run. Both reasons
    // end in one log entry, and a bad address is named ahead of a missing server.
    if (!LoadSmtpSettings(smtp) || smtp.server.trimmed().isEmpty() || !notAddress.isEmpty()) {
        AppendStampedMailLog(kSmtpLog,
            { QStringLiteral(" ---------------------"), QLatin1Char(' ') + subject,
                QStringLiteral(" - NOT SENT: ")
                    + (notAddress.isEmpty()
                            ? QStringLiteral("no mail server is set up (Options, E-Mail)")
                            : QStringLiteral("\"%1\" is no e-mail address").arg(to)) });
        return false;
    }
    SmtpMail mail;
    ApplySmtpSettings(smtp, mail);
    mail.sendTo = to;
    mail.subject = subject;
    mail.textBody = AnswerMailText(answer);
    // Written before Send, so the log names the server and recipient even if the sending does not
    // finish; the result follows as an entry of its own.
    AppendStampedMailLog(kSmtpLog,
        { QStringLiteral(" ---------------------"), QLatin1Char(' ') + subject,
            QStringLiteral(" SERVER: ") + mail.server, QStringLiteral(" TO: ") + mail.sendTo });
    const bool sent = mail.Send();
    AppendStampedMailLog(kSmtpLog,
        { (sent ? QStringLiteral(" - SUCCESS: ") : QStringLiteral(" - NOT SENT: "))
            + mail.status() });
    return sent;
}
