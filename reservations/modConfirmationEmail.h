#pragma once
// The reservation confirmation (or cancellation notice) the editor mails to the customer,
// logged line by line in SMTP.log of the program folder. A failed send goes into the
// failed-mail queue under message 153 and the number; a sent one leaves it.
#include "modReservations.h"
#include "modStoredSettings.h"

#include <QString>
#include <array>

struct ConfirmationSettings {
    SmtpSettings smtp;
    QString companyTitle; // 'RG' txtTitle
    bool copyToSelf = false; // chkBliindCopyToSelf ticked
};

enum class ConfirmationOutcome { NoRecipient, NoServer, Sent, Failed };

// What the clerk is told when the stored reservation could not be read for its mail.
QString ConfirmationNotReadText(qint32 reservationId);

// A reservation with a cancel date gets the cancellation notice.
bool IsCancelledReservation(const ReservationRow& row);
QString ConfirmationSubject(const ReservationRow& row, const QString& companyTitle);
// The whole HTML body, banner included. Field texts are escaped as HTML; times are the
// pickup times as shown to the customer.
QString ConfirmationBody(const ReservationRow& row, const QString& companyTitle,
    const QString& vehicleDescription, const std::array<QString, 4>& times);
// The failed-mail queue key: message 153 followed directly by the number.
QString ConfirmationQueueKey(qint32 reservationId);

// Checks, builds, sends (and the copy to self), logs, and reports to the user. Only the
// customer's mail decides success. NoRecipient: the caller marks the e-mail box.
ConfirmationOutcome SendReservationConfirmation(
    const ReservationRow& row, const QString& recipient, const ConfirmationSettings& settings);

// The settings as stored: the 'SM' account, the company title, and the copy option as given.
ConfirmationSettings LoadConfirmationSettings(bool copyToSelf);
