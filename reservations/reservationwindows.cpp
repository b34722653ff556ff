#include "reservationwindows.h"

#include "commandregistry.h"
#include "modConfirmStatus.h"
#include "windowregistry.h"

void RegisterReservationWindows()
{
    RegisterCommand(QStringLiteral("SyncConfirmationStatuses"), [](const QVariantList& arguments) {
        if (arguments.isEmpty())
            SyncConfirmationStatuses();
        else
            SyncConfirmationStatuses(arguments.first().toString());
        return QVariant();
    });
}
