/*
 * Builds the confirmation or cancellation mail of one reservation, sends it by SMTP and records
 * how that went. SendReservationConfirmation drives the rest: it checks the recipient and the
 * server, opens the log entry, has the body built, sends, and then either clears the reservation's
 * failed-mail entry and stores the new status, or queues the mail as failed. The subject, the body
 * and the stored status all ask IsCancelledReservation, so the three cannot disagree on which kind
 * of mail went out. Message texts come by number from the message table, while the reservation's
 * own texts are escaped on their way into the HTML.
 */
#include "modConfirmationEmail.h"

#include "modReservations.h"

#include "modDateFunctions.h"
#include "modFailedEmail.h"
#include "modMailLog.h"
#include "modMain.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "smtpmail.h"
#include "vbruntime.h"

#include <QDate>

namespace {

// Keeps an ampersand or angle bracket typed into a field from being read as HTML by the mail
// program. Apply it once to each text: a second pass would show the escape codes themselves.
QString Esc(const QString& text)
{
    return text.toHtmlEscaped();
}

bool BlankText(const QString& text)
{
    return text.trimmed().isEmpty();
}

void AppendLog(const QStringList& lines)
{
    AppendStampedMailLog(kSmtpLog, lines);
}

// The lists' "nothing chosen" entries are the office's, not words for the customer.
bool NoVehicleChosen(const QString& vehicle)
{
    // The placeholder may have been stored in the office's language or in English, so both are
    // tested. A blank vehicle counts as not chosen too.
    const QString v = vehicle.trimmed();
    return v.isEmpty() || v == MessageText(157) || v == QLatin1String("-- Vehicle --");
}

bool NoAirlineChosen(const QString& airline)
{
    // A blank airline is not matched here, unlike the vehicle above; the body drops blank texts
    // itself.
    const QString a = airline.trimmed();
    return a == MessageText(329) || a == QLatin1String("-- No Airline --");
}

} // namespace

bool IsCancelledReservation(const ReservationRow& row)
{
    // Any text in this field counts, whether or not it reads as a date.
    return !BlankText(row.UserDefinedRef10);
}

QString ConfirmationSubject(const ReservationRow& row, const QString& companyTitle)
{
    const QString number = QString::number(row.ID);
    // The cancellation subject carries no company title. In both forms the number follows the
    // message text directly, so a space between them has to come from the message.
    if (IsCancelledReservation(row))
        return MessageText(161) + number;
    const QString title = companyTitle.trimmed();
    // The blank belongs to the title and goes with it, so a subject without a title does not start
    // with a space.
    return (title.isEmpty() ? QString() : title + QLatin1Char(' ')) + MessageText(160) + number;
}

QString ConfirmationQueueKey(qint32 reservationId)
{
    // Queueing a failure and clearing it after a later success must use this same key, or the
    // entry would stay in the queue after the mail has gone out.
    return MessageText(153) + QString::number(reservationId);
}

QString ConfirmationBody(const ReservationRow& row, const QString& companyTitle,
    const QString& vehicleDescription, const std::array<QString, 4>& times)
{
    // What the customer reads holds no empty part: a line, label or separator whose text is
    // blank is left out, and the texts are trimmed, so nothing stands before a period.
    const bool cancelled = IsCancelledReservation(row);
    // Escaped here once; the thanks line and the closing both insert it as it is.
    const QString title = Esc(companyTitle.trimmed());
    // Joins only the parts that hold text, so a separator stands only between two filled parts. It
    // does not escape: a caller passes either finished HTML or raw text that it escapes
    // afterwards.
    const auto filled = [](std::initializer_list<QString> parts, const QString& separator) {
        QStringList kept;
        for (const QString& part : parts)
            if (!BlankText(part))
                kept << part;
        return kept.join(separator);
    };
    // Escapes the text but not the label, so its result is finished HTML and must not go through
    // Esc again.
    const auto labelled = [](const QString& label, const QString& text, const QString& between) {
        return BlankText(text) ? QString() : label + between + Esc(text.trimmed());
    };
    const QString thanks
        = title.isEmpty() ? QString() : MessageText(162) + " <b>" + title + "</b>.  ";
    QString b;
    if (cancelled)
        b += "<Pre>" + thanks + (thanks.isEmpty() ? "" : "<br>") + MessageText(165) + ": <br><br>";
    else
        b += thanks + (thanks.isEmpty() ? "" : "<br><br>") + MessageText(163) + ": <br><br>";
    b += MessageText(153).toUpper() + QLatin1Char(' ') + QString::number(row.ID);
    b += cancelled ? QStringLiteral("<br><hr size=5 color=#0000FF>")
                   : QStringLiteral("<br><hr size=3 color=\"blue\" style='color:#0000FF'>");
    b += "<br>";
    // Raw names are joined first and escaped together in the line below. With a last name only,
    // the result has no leading blank.
    const QString customer = filled({ row.txtFirstName.trimmed(), row.txtLastName.trimmed() }, " ");
    if (!customer.isEmpty())
        b += MessageText(164) + ": " + Esc(customer) + "<br>";
    if (!BlankText(row.txtBillToEmail))
        b += MessageText(166) + ": " + Esc(row.txtBillToEmail.trimmed()) + "<br><br>";
    // The vehicle line is written without a test for blank text; the sender passes "to be
    // confirmed" when no vehicle is chosen.
    b += MessageText(167) + "<br><br>" + MessageText(168) + ":     " + Esc(vehicleDescription)
        + "<br>";
    if (!BlankText(row.EventDate))
        b += MessageText(169) + ":     " + Esc(row.EventDate.trimmed()) + "<br>";
    const std::array<const QString*, 4> from { &row.txtAddressFrom1, &row.txtAddressFrom2,
        &row.txtAddressFrom3, &row.txtAddressFrom4 };
    const std::array<const QString*, 4> to { &row.txtAddressTo1, &row.txtAddressTo2,
        &row.txtAddressTo3, &row.txtAddressTo4 };
    // The numbers are not consecutive: 171, missing here, is the label before the destination
    // address.
    const std::array<int, 4> legLabels { 170, 172, 173, 174 };
    for (int k = 0; k < 4; ++k) {
        // With a pickup address and no destination this gives just the "From: ..." part; with
        // neither it is empty, which the test below relies on for leg 1.
        const QString route = filled({ labelled(QStringLiteral("From"), *from[k], ": "),
                                         labelled(MessageText(171), *to[k], " ") },
            " ");
        // Legs 2 to 4 go by their time; leg 1 by anything it holds.
        if (BlankText(times[k]) && (k > 0 || route.isEmpty()))
            continue;
        if (k > 0)
            b += "<br>";
        // Leg 1 can get here without a time, and then the bracketed part is left out. Leg 3 with
        // addresses but no time never gets here.
        b += MessageText(legLabels[k]) + ":"
            + (BlankText(times[k]) ? QString() : " -----[" + Esc(times[k].trimmed()) + "]")
            + "<br>" + (route.isEmpty() ? QString() : route + "<br>");
    }
    // The placeholder becomes an empty text, which the labelling then drops along with its label.
    // With only a terminal and a flight number, the line is those two joined by one dash.
    const QString airline = NoAirlineChosen(row.cboAirline) ? QString() : row.cboAirline;
    const QString flight = filled({ labelled(MessageText(176), airline, ": "),
                                      labelled(MessageText(177), row.cboTerminal, " "),
                                      labelled(MessageText(178), row.txtFlightNo, " ") },
        " - ");
    b += "<br><br>";
    if (!flight.isEmpty())
        b += MessageText(175) + "<br><br>" + flight + "<br><br>";
    const std::array<const QString*, 4> passengers { &row.txtPassenger1, &row.txtPassenger2,
        &row.txtPassenger3, &row.txtPassenger4 };
    QString listed;
    // The label follows the slot and not the count: a passenger in slot 3 keeps message 182 even
    // when slot 2 is blank.
    for (int p = 0; p < 4; ++p)
        if (!BlankText(*passengers[p]))
            listed += MessageText(180 + p) + ": " + Esc(passengers[p]->trimmed()) + "<br>";
    // The heading waits for the collected list, so it does not appear over nothing.
    if (!listed.isEmpty())
        b += MessageText(179) + "<br><br>" + listed + "<br>";
    if (!BlankText(row.txtSpecialInstructions))
        b += MessageText(184) + "<br><br>" + Esc(row.txtSpecialInstructions.trimmed()) + "<br><br>";
    // A closing needs a name under it: without the company's title there is none.
    if (!title.isEmpty())
        b += MessageText(185) + ", <br>" + title;
    return "<table border=0><tr bgcolor=#5555FF><td align=left></td><td height=100 "
           "valign=middle align=center><font color=#FFFFFF size=4><b>"
        + MessageText(160) + QString::number(row.ID)
        + "</b></font></td></tr><tr><td>&nbsp;</td></tr><tr><td colspan=2>" + b
        + "</td></tr></table>";
}

QString ConfirmationNotReadText(qint32 reservationId)
{
    // Call this right after the failed read: the reason added below comes from the status of the
    // latest online request, and another request in between would replace it. A status of Done
    // means the service did answer, so the reservation was simply not found.
    const QString notDone
        = QStringLiteral("The confirmation was not sent: reservation %1 could not be read. Open "
                         "the reservation and send it with Send Confirmation once the data "
                         "service answers.")
              .arg(reservationId);
    return LastOnlineStatus() == OnlineStatus::Done
        ? notDone + QStringLiteral("\n\nIt was not found.")
        : OnlineFailureMessage(notDone);
}

ConfirmationSettings LoadConfirmationSettings(bool copyToSelf)
{
    ConfirmationSettings settings;
    // The account and the title are read from the stored settings, while the copy option is
    // whatever the caller passes. The title may be empty; the subject and the body both allow for
    // that.
    LoadSmtpSettings(settings.smtp);
    settings.companyTitle
        = GetStoredSetting(QStringLiteral("Registry"), QStringLiteral("txtTitle"));
    settings.copyToSelf = copyToSelf;
    return settings;
}

ConfirmationOutcome SendReservationConfirmation(
    const ReservationRow& row, const QString& recipient, const ConfirmationSettings& settings)
{
    // Both checks come before anything is logged or queued, so a missing address or server leaves
    // no trace in the log or the failed-mail queue.
    if (BlankText(recipient)) {
        MsgBox(QStringLiteral("Customer Email Address Must Be Specified.  "), vbOKOnly,
            QStringLiteral("Invalid Email Address"));
        return ConfirmationOutcome::NoRecipient;
    }
    const SmtpSettings& smtp = settings.smtp;
    // A server name of four characters or fewer after trimming counts as not set up: "mail" stops
    // here.
    if (smtp.server.trimmed().size() <= 4) {
        MsgBox(MessageText(347), vbOKOnly | vbCritical, MessageText(21));
        return ConfirmationOutcome::NoServer;
    }

    BusyCursor busy;
    SmtpMail oSMTP;
    ApplySmtpSettings(smtp, oSMTP);
    oSMTP.sendTo = recipient;
    oSMTP.subject = ConfirmationSubject(row, settings.companyTitle);
    // The head of the log entry is written before the connection is tried, so a send that gets no
    // answer still shows which server and recipient it was for.
    AppendLog({ QStringLiteral(" ---------------------"), QLatin1Char(' ') + oSMTP.subject,
        QStringLiteral(" SERVER: ") + oSMTP.server,
        QStringLiteral(" PORT: ") + QString::number(oSMTP.port),
        QStringLiteral(" AUTH TYPE: ") + QString::number(oSMTP.authType),
        QStringLiteral(" FROM: ") + oSMTP.mailFrom, QStringLiteral(" TO: ") + oSMTP.sendTo });
    // Only what the server answered reaches the log: the component passes on no client line.
    oSMTP.onStatusChanged = [](const QString& status) { AppendLog({ QLatin1Char(' ') + status }); };
    // The handlers are set before the first Send and stay for the copy as well. They hold the mail
    // object by reference, which holds good because it lives until this function returns.
    oSMTP.onSent = [&oSMTP] { AppendLog({ QStringLiteral(" - SUCCESS: ") + oSMTP.status() }); };
    oSMTP.onError = [&oSMTP](int, const QString&) {
        AppendLog({ QStringLiteral(" - ") + MessageText(21).toUpper() + QStringLiteral(": ")
            + oSMTP.status() });
    };
    const std::array<QString, 4> times { ConvertDBTimeToStandard(row.txtPickupTime1),
        ConvertDBTimeToStandard(row.txtPickupTime2), ConvertDBTimeToStandard(row.txtPickupTime3),
        ConvertDBTimeToStandard(row.txtPickupTime4) };
    // The result goes into the body as plain text: ConfirmationBody escapes it like any other
    // field.
    const QString vehicle = NoVehicleChosen(row.cboVehicleType)
        ? QStringLiteral("to be confirmed")
        : GetVehicleImageUrl(row.cboVehicleType);
    oSMTP.htmlBody = ConfirmationBody(row, settings.companyTitle, vehicle, times);

    // The customer's mail alone decides: a copy that reached the office is no confirmation.
    const bool sent = oSMTP.Send();
    if (settings.copyToSelf) {
        // The copy reuses the same object and body, changing only subject and recipient, so it has
        // to come after the customer's mail. Its result is dropped on purpose.
        oSMTP.subject = QStringLiteral("COPY: ") + oSMTP.subject;
        oSMTP.sendTo = oSMTP.mailFrom;
        oSMTP.Send();
    }

    // The message boxes below wait for the user, so the busy cursor is ended before them.
    SetBusyCursor(false);
    if (sent) {
        MsgBox(MessageText(188), vbOKOnly | vbInformation, MessageText(189));
        ClearFailedEmail(MessageText(187), ConfirmationQueueKey(row.ID));
        QString words;
        // A status that could not be stored is told to the user but does not change the outcome:
        // the mail has already gone, and reporting a failure would invite a second one.
        if (StoreConfirmationStatus(row, MessageText(IsCancelledReservation(row) ? 191 : 190), &words)
            != ListedAction::Done)
            MsgBox(words, vbOKOnly | vbExclamation, MessageText(21));
        return ConfirmationOutcome::Sent;
    }
    MsgBox(MessageText(186), vbOKOnly, MessageText(21));
    // Not queued, or not known whether it was, in those words.
    if (const WriteTold queued = LogFailedEmail(MessageText(187), row.txtBillToEmail, Today(),
            QStringLiteral(" "), ConfirmationQueueKey(row.ID));
        !queued.written())
        MsgBox(queued.told, vbOKOnly | vbExclamation, MessageText(21));
    return ConfirmationOutcome::Failed;
}
