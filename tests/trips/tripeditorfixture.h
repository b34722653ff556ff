/*
 * Prepares a test process for the trip windows in two layers. StartTripEditorCompany makes the
 * company, calls LoadTripEditorOptions for the in-memory part, then stores the regions and an
 * account. A second station process calls LoadTripEditorOptions alone, because the company's rows
 * are already stored. Tests vary behaviour through the returned options widget and gTripDisplay,
 * and ClearTripOptions puts both back between cases.
 */
#pragma once
// What the trip editor and trips list tests share: the options window's live boxes, the
// message texts, the display options and two known regions.
#include "companyfixture.h"
#include "directwrite.h"
#include "modDateFunctions.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

inline DisplayOptions gTripDisplay;

// Needs gstrCompanyID set first. A failed statement marks the running test as failed, but QVERIFY2
// leaves only this function, so the caller carries on with its next line.
inline void TripExec(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    QVERIFY2(LastOnlineStatus() == OnlineStatus::Done, qPrintable(LastOnlineError()));
}

// The messages, the display options and the options stand-in, loaded (its check and option
// buttons clear): what a station of these tests needs on a company already made.
inline QWidget* LoadTripEditorOptions()
{
    SetMessages({ { 13, "Trips listed:" }, { 21, "Tavelle" }, { 28, "Update" }, { 29, "Add" },
        { 31, "Hour" }, { 95, "Cash" }, { 120, "Loading..." }, { 121, "This trip is on invoice" },
        { 122, " and cannot be deleted." }, { 123, "Select a trip first." }, { 124, "Total +" },
        { 125, "% Tax" }, { 126, "Total + Gratuity" }, { 127, "Trip #" }, { 128, "Details" },
        { 129, "Invoice #" }, { 130, "Invoice #" }, { 131, "Not Invoiced" },
        { 132, "Not Invoiced Yet" }, { 133, "Subtotal +" }, { 134, "Airport" },
        { 137, "This account does not exist." }, { 138, "Add it now?" }, { 139, "Unknown Account" },
        { 147, "AIRPORT" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" },
        { 322, "Delete this trip?" }, { 326, "Converted to Trip" }, { 339, "Wait Hours" },
        { 340, "Stops" }, { 341, "Toll Distance" },
        { 343, "Too many trips: narrow the filter." } });
    // The lambda returns a copy of gTripDisplay as it stands at each call, so a test can change
    // the global without registering again.
    SetDisplayOptionsProvider([] { return gTripDisplay; });
    // Registered before LoadWindow asks for the name. The boxes are children of the widget, which
    // owns them, and their object names are what identifies them.
    RegisterWindow("frmOptions", [] {
        auto* options = new QWidget;
        for (const char* check : { "chkDoNotApplyTaxOnGratuity", "chkMinOneHourCharge",
                 "chkHalfHrIncrement", "chkIncludeMisc", "chkRetainDate" })
            (new QCheckBox(options))->setObjectName(check);
        (new QRadioButton(options))->setObjectName("optModeFlatRate");
        const QList<QPair<QString, QString>> boxes = { { "txtCurrencySymbol", "EUR" },
            { "txtGSTPercent", "5" }, { "txtTaxName", "GST" }, { "txtAirportFee", "25.00" },
            { "txtBaseCity", "Hamilton" }, { "txtBaseState", "ON" }, { "txtBaseCountry", "Canada" },
            { "txtFuelSurcharge", "" }, { "txtDateShowFrom", "01/01/1990" },
            { "txtFontSize", "10" }, { "txtGridRowHeight", "300" } };
        for (const auto& [name, value] : boxes)
            (new QLineEdit(value, options))->setObjectName(name);
        return options;
    });
    return LoadWindow("frmOptions");
}

// The options stand-in, loaded; its check and option buttons start clear.
inline QWidget* StartTripEditorCompany(DataServiceFixture& service)
{
    if (!StartCompany(service))
        return nullptr;
    QWidget* options = LoadTripEditorOptions();
    TripExec("DELETE FROM Locations");
    // Any result but Saved gives null, which callers check before using the options. The 50 of A
    // Region is the rate the station tests put in their trips and reservations.
    if (SaveRegion("B Region", "80", "70") != KeyedSave::Saved
        || SaveRegion("A Region", "50", "45") != KeyedSave::Saved)
        return nullptr;
    // Later reservations and trips name ACME as their account.
    TripExec("INSERT INTO Accounts (AccountID, LastName, FirstName, GratuityPC, "
             "UserDefinedAmount2) VALUES ('ACME', 'Acme Ltd', 'Pat', 15, 10)");
    return options;
}

// Reaches every button below the widget, including check boxes a test added itself; text boxes
// keep their text. The radio button can be unchecked only while it has no auto-exclusive sibling.
inline void ClearTripOptions(QWidget* options)
{
    gTripDisplay = DisplayOptions();
    for (QAbstractButton* b : options->findChildren<QAbstractButton*>())
        b->setChecked(false);
}
