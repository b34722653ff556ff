/*
 * Hooks the reservation windows and their commands into the registries by name. The window
 * factories take no arguments, so a command that opens the editor leaves its input in static
 * members of frmEditReservations before it calls ShowWindow. The confirmation command works on an
 * editor handed in by the caller and returns the outcome as a number.
 */
#include "reservationwindows.h"

#include "commandregistry.h"
#include "frmBrowseReservations.h"
#include "frmEditReservations.h"
#include "modConfirmStatus.h"
#include "modConfirmationEmail.h"
#include "optionboxes.h"
#include "windowregistry.h"

#include <QLineEdit>

void RegisterReservationWindows()
{
    RegisterWindow(
        QStringLiteral("frmBrowseReservations"), [] { return new frmBrowseReservations; });
    RegisterWindow(QStringLiteral("frmEditReservations"), [] {
        // Every opening loads afresh: the window goes when it closes.
        auto* editor = new frmEditReservations;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    });
    RegisterCommand(QStringLiteral("EditReservation"), [](const QVariantList& arguments) {
        // No argument gives 0, and so does one that toInt cannot read; 0 is also what the board
        // command sets for a new reservation.
        frmEditReservations::lngReserv = arguments.isEmpty() ? 0 : arguments.first().toInt();
        ShowWindow(QStringLiteral("frmEditReservations"), ShowMode::Modal);
        return QVariant();
    });
    // The availability board opened on its own: its OK begins a new reservation with the pick.
    RegisterCommand(QStringLiteral("NewReservationFromBoard"), [](const QVariantList&) {
        frmEditReservations::lngReserv = 0;
        // Up only for the length of the ShowWindow call: left standing, it would still be set when
        // EditReservation next opens the editor.
        frmEditReservations::blnTakeBoardPick = true;
        ShowWindow(QStringLiteral("frmEditReservations"), ShowMode::Modal);
        frmEditReservations::blnTakeBoardPick = false;
        return QVariant();
    });
    // Runs after a save that went through, so the stored row is what the editor shows.
    RegisterCommand(
        QStringLiteral("SendReservationConfirmation"), [](const QVariantList& arguments) {
            // A variant without a QObject, or with an object of another class, gives null here and
            // ends in the empty QVariant below, which is distinct from every outcome number.
            auto* editor = arguments.isEmpty()
                ? nullptr
                : qobject_cast<frmEditReservations*>(arguments.first().value<QObject*>());
            ReservationRow row;
            if (!editor)
                return QVariant();
            // The mail carries the stored row; one that cannot be read sends nothing, and says so.
            if (!LoadReservation(editor->CurrentReservID(), row)) {
                MsgBox(ConfirmationNotReadText(editor->CurrentReservID()),
                    vbOKOnly | vbExclamation, MessageText(21));
                return QVariant(int(ConfirmationOutcome::Failed));
            }
            QLineEdit* email = editor->Text1.value(9);
            const QString recipient = email ? email->text() : QString();
            const ConfirmationOutcome outcome = SendReservationConfirmation(
                row, recipient, LoadConfirmationSettings(option::BlindCopyToSelf()));
            if (email) {
                // Any outcome other than NoRecipient clears the style sheet, so the red of an
                // earlier attempt does not linger.
                email->setStyleSheet(outcome == ConfirmationOutcome::NoRecipient
                        ? QStringLiteral("background-color: #FF0000;")
                        : QString());
                if (outcome == ConfirmationOutcome::NoRecipient) {
                    // Enabled before setFocus, because a disabled box cannot take the focus.
                    email->setEnabled(true);
                    email->setReadOnly(false);
                    email->setFocus();
                }
            }
            return QVariant(int(outcome));
        });
    RegisterCommand(QStringLiteral("SyncConfirmationStatuses"), [](const QVariantList& arguments) {
        if (arguments.isEmpty())
            SyncConfirmationStatuses();
        else
            SyncConfirmationStatuses(arguments.first().toString());
        return QVariant();
    });
}
