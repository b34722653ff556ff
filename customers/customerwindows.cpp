#include "customerwindows.h"

#include "commandregistry.h"
#include "frmEditAirlines.h"
#include "frmLocations.h"
#include "frmMassRegionRateUpdate.h"
#include "windowregistry.h"

void RegisterCustomerWindows()
{
    RegisterWindow(QStringLiteral("frmLocations"), [] { return new frmLocations; });
    RegisterWindow(
        QStringLiteral("frmMassRegionRateUpdate"), [] { return new frmMassRegionRateUpdate; });
    RegisterWindow(QStringLiteral("frmEditAirlines"), [] { return new frmEditAirlines; });
}
