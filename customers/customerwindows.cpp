/*
 * Hands the window registry one factory per customer window, under the name ShowWindow and
 * LoadWindow look up; no window is built until one of them first asks for it.
 */
#include "customerwindows.h"

#include "commandregistry.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddAccountEmails.h"
#include "frmAddPassPickupLoc.h"
#include "frmAddPointsOfInterest.h"
#include "frmBrowsePassPickupLoc.h"
#include "frmBrowsePointsOfInterest.h"
#include "frmEditAirlines.h"
#include "frmLocations.h"
#include "frmMassRegionRateUpdate.h"
#include "windowregistry.h"

void RegisterCustomerWindows()
{
    // The factory sets no delete-on-close attribute, unlike RegisterFreshWindow. frmAccounts sets
    // it in its own constructor, so each opening builds a new list. Registering a name again
    // replaces the factory but keeps a window already loaded.
    RegisterWindow(QStringLiteral("frmAccounts"), [] { return new frmAccounts; });
    RegisterWindow(QStringLiteral("frmAddAccount"), [] { return new frmAddAccount; });
    RegisterWindow(QStringLiteral("frmAddAccountEmails"), [] { return new frmAddAccountEmails; });
    RegisterWindow(QStringLiteral("frmAddPassPickupLoc"), [] { return new frmAddPassPickupLoc; });
    RegisterWindow(
        QStringLiteral("frmBrowsePassPickupLoc"), [] { return new frmBrowsePassPickupLoc; });
    RegisterWindow(
        QStringLiteral("frmAddPointsOfInterest"), [] { return new frmAddPointsOfInterest; });
    RegisterWindow(
        QStringLiteral("frmBrowsePointsOfInterest"), [] { return new frmBrowsePointsOfInterest; });
    RegisterWindow(QStringLiteral("frmLocations"), [] { return new frmLocations; });
    RegisterWindow(
        QStringLiteral("frmMassRegionRateUpdate"), [] { return new frmMassRegionRateUpdate; });
    RegisterWindow(QStringLiteral("frmEditAirlines"), [] { return new frmEditAirlines; });
}
