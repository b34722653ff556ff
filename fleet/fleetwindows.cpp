#include "fleetwindows.h"

#include "frmAddVehicle.h"
#include "frmBrowseVehicles.h"
#include "commandregistry.h"
#include "frmEditVehicleClass.h"
#include "frmGPSDeviceKeys.h"
#include "frmPrintGreetSign.h"
#include "frmPrintRunSheets.h"
#include "frmVehicleAvailability.h"
#include "frmWebBrowser.h"
#include "modDriverPositions.h"
#include "windowregistry.h"

void RegisterFleetWindows()
{
    RegisterWindow(QStringLiteral("frmBrowseVehicles"), [] { return new frmBrowseVehicles; });
    // Every opening loads afresh on strVehicleNumber; an editor that got no id for a new
    // vehicle has said why and does not open.
    RegisterWindow(QStringLiteral("frmAddVehicle"), []() -> QWidget* {
        auto* editor = new frmAddVehicle;
        if (!editor->Opened()) {
            delete editor;
            return nullptr;
        }
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    });
    RegisterFreshWindow<frmEditVehicleClass>(QStringLiteral("frmEditVehicleClass"));
    // Fresh for every opening: this month, the caller's presets.
    RegisterFreshWindow<frmVehicleAvailability>(QStringLiteral("frmVehicleAvailability"));
    // The mode (gstrReportMode) and the sign's reservation are read as they open.
    RegisterFreshWindow<frmPrintRunSheets>(QStringLiteral("frmPrintRunSheets"));
    RegisterFreshWindow<frmPrintGreetSign>(QStringLiteral("frmPrintGreetSign"));
    // Both load afresh for every opening: the devices and settings, gstrBrowserURL.
    RegisterFreshWindow<frmGPSDeviceKeys>(QStringLiteral("frmGPSDeviceKeys"));
    RegisterFreshWindow<frmWebBrowser>(QStringLiteral("frmWebBrowser"));
    RegisterCommand(QStringLiteral("GetGPSCoordinates"), [](const QVariantList&) {
        return QVariant(GetGPSCoordinates());
    });
}
