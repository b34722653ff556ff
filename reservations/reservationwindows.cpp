#include "reservationwindows.h"

#include "commandregistry.h"
#include "formcontrols.h"
#include "frmBrowseReservations.h"
#include "frmCalendar.h"
#include "frmEditReservations.h"
#include "frmSelectVendor.h"
#include "modConfirmStatus.h"
#include "modConfirmationEmail.h"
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
    // The editor's date and vendor pickers, built afresh for each pick (the vendor picker reads
    // gstrPickType when it is built); a registration made elsewhere first is kept.
    if (!HasWindow(QStringLiteral("frmCalendar")))
        RegisterWindow(QStringLiteral("frmCalendar"), [] {
            auto* picker = new frmCalendar;
            picker->setAttribute(Qt::WA_DeleteOnClose);
            return picker;
        });
    if (!HasWindow(QStringLiteral("frmSelectVendor")))
        RegisterWindow(QStringLiteral("frmSelectVendor"), [] {
            auto* picker = new frmSelectVendor;
            picker->setAttribute(Qt::WA_DeleteOnClose);
            return picker;
        });
    RegisterCommand(QStringLiteral("EditReservation"), [](const QVariantList& arguments) {
        frmEditReservations::lngReserv = arguments.isEmpty() ? 0 : arguments.first().toInt();
        ShowWindow(QStringLiteral("frmEditReservations"), ShowMode::Modal);
        return QVariant();
    });
    // Runs after a save that went through, so the stored row is what the editor shows.
    RegisterCommand(
        QStringLiteral("SendReservationConfirmation"), [](const QVariantList& arguments) {
            auto* editor = arguments.isEmpty()
                ? nullptr
                : qobject_cast<frmEditReservations*>(arguments.first().value<QObject*>());
            ReservationRow row;
            if (!editor || !LoadReservation(editor->CurrentReservID(), row))
                return QVariant();
            QLineEdit* email = editor->Text1.value(9);
            const QString recipient = email ? email->text() : QString();
            const ConfirmationOutcome outcome = SendReservationConfirmation(row, recipient,
                LoadConfirmationSettings(OptionTicked(QStringLiteral("chkBliindCopyToSelf"))));
            if (email) {
                email->setStyleSheet(outcome == ConfirmationOutcome::NoRecipient
                        ? QStringLiteral("background-color: #FF0000;")
                        : QString());
                if (outcome == ConfirmationOutcome::NoRecipient) {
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
