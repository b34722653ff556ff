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
    RegisterWindow(QStringLiteral("frmEditVehicleClass"), [] {
        auto* window = new frmEditVehicleClass;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Fresh for every opening: January of this year, the caller's presets.
    RegisterWindow(QStringLiteral("frmVehicleAvailability"), [] {
        auto* board = new frmVehicleAvailability;
        board->setAttribute(Qt::WA_DeleteOnClose);
        return board;
    });
    // The mode (gstrReportMode) and the sign's reservation are read as they open.
    RegisterWindow(QStringLiteral("frmPrintRunSheets"), [] {
        auto* window = new frmPrintRunSheets;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    RegisterWindow(QStringLiteral("frmPrintGreetSign"), [] {
        auto* window = new frmPrintGreetSign;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Both load afresh for every opening: the devices and settings, gstrBrowserURL.
    RegisterWindow(QStringLiteral("frmGPSDeviceKeys"), [] {
        auto* window = new frmGPSDeviceKeys;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    RegisterWindow(QStringLiteral("frmWebBrowser"), [] {
        auto* window = new frmWebBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    RegisterCommand(QStringLiteral("GetGPSCoordinates"), [](const QVariantList&) {
        return QVariant(GetGPSCoordinates());
    });
}
