#include "reservationwindows.h"

#include "commandregistry.h"
#include "frmBrowseReservations.h"
#include "frmEditReservations.h"
#include "modConfirmStatus.h"
#include "windowregistry.h"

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
        frmEditReservations::lngReserv = arguments.isEmpty() ? 0 : arguments.first().toInt();
        ShowWindow(QStringLiteral("frmEditReservations"), ShowMode::Modal);
        return QVariant();
    });
    RegisterCommand(QStringLiteral("SyncConfirmationStatuses"), [](const QVariantList& arguments) {
        if (arguments.isEmpty())
            SyncConfirmationStatuses();
        else
            SyncConfirmationStatuses(arguments.first().toString());
        return QVariant();
    });
}
