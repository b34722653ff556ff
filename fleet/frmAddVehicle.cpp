/*
 * Edits one vehicle of the fleet, or enters a new one. The constructor builds the tabs and runs
 * Form_Load, which takes the vehicle from frmBrowseVehicles::strVehicleNumber and fills the lists
 * before the stored row. LoadVehicle keeps the cells and the record version it read, and
 * SaveVehicle uses both to notice a renamed code and to handle a row changed elsewhere. The window
 * closes through OK only after a successful save; Cancel may first have to take back a vehicle
 * that was stored from the service tab.
 */
#include "frmAddVehicle.h"

#include "Tessalin.h"
#include "discardguard.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmBrowseVehicles.h"
#include "globals.h"
#include "keyedsave.h"
#include "modMain.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "modVehicleClasses.h"
#include "modVehicles.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

// The colours of the local translation file, of every language it holds.
QStringList TranslatedColours()
{
    QStringList colours;
    // Without an open translation database the list comes back empty, and so it does when the
    // statement cannot be prepared.
    if (!gdbTranslation || !gdbTranslation->isOpen())
        return colours;
    SqliteStatement query(gdbTranslation->handle(),
        "SELECT TranslatedText FROM Translations WHERE FormName = 'VehicleColour' "
        "ORDER BY SourceField");
    while (query.isValid() && query.step() == SQLITE_ROW)
        colours.append(query.text(0));
    return colours;
}

// Runs as the plate and VIN boxes lose the focus, so the text changes after typing and not under
// the cursor.
void UpperCase(QLineEdit* box)
{
    box->setText(box->text().toUpper());
}

} // namespace

frmAddVehicle::frmAddVehicle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddVehicle"));
    setWindowTitle(QStringLiteral("Edit Fleet"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(BuildDetailsTab(), QStringLiteral("Vehicle Details"));
    SSTab1->addTab(BuildServiceTab(), QStringLiteral("Service History"));
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTab1);
    outer->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddVehicle::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddVehicle::cmdCancel_Click);
    OnFocusOut(txtLicensePlate, [this] { UpperCase(txtLicensePlate); });
    OnFocusOut(txtVIN, [this] { UpperCase(txtVIN); });
    OnFocusOut(txtMileage, [this] { QueueMileageCheck(); });
    Form_Load();
    // The guard is made after Form_Load has filled the boxes, so it starts from the loaded vehicle
    // and not from blank ones.
    new DiscardGuard(this);
}

// Sets the box members that the focus hooks and Form_Load use, so the constructor has to call it
// before either.
QWidget* frmAddVehicle::BuildDetailsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabVehicleDetails"));
    txtVehicleID = NewBox(tab, "txtVehicleID");
    txtVehicleID->setReadOnly(true);
    txtVehicleDescription = NewBox(tab, "txtVehicleDescription");
    txtVehicleDescription->setToolTip(QStringLiteral(
        "This is a description that is used for internal purposes only.  It is a description "
        "that may indicate partner fleets or other outsourced vehicles"));
    txtVehicleDescription2 = NewBox(tab, "txtVehicleDescription2");
    txtVehicleDescription2->setToolTip(QStringLiteral(
        "This is the vehicle description that the customer sees on their reservation "
        "confirmations."));
    txtYear = NewBox(tab, "txtYear");
    txtMake = NewBox(tab, "txtMake");
    txtModel = NewBox(tab, "txtModel");
    cboVehicleClass = NewCombo(tab, "cboVehicleClass", true);
    cboColour = NewCombo(tab, "cboColour", true);
    txtCapacity = NewBox(tab, "txtCapacity");
    txtLicensePlate = NewBox(tab, "txtLicensePlate");
    txtVIN = NewBox(tab, "txtVIN");
    txtMileage = NewBox(tab, "txtMileage");
    chkStatus = NewCheck(tab, "chkStatus", QStringLiteral("Active"));
    // A vehicle is entered to be booked: new ones start active.
    chkStatus->setChecked(true);
    auto* frequency = new QGroupBox(tab);
    frequency->setObjectName(QStringLiteral("fraMaintenance"));
    lblMaintenanceFrequency
        = NewLabel(frequency, "lblMaintenanceFrequency", QStringLiteral("Maintenance Frequency "));
    txtMaintenanceFreq = NewBox(frequency, "txtMaintenanceFreq");
    // The 3 months here and the 5000 miles below are what a new vehicle starts with; LoadVehicle
    // overwrites both for a stored one.
    txtMaintenanceFreq->setText(QStringLiteral("3"));
    txtMaintFreqMiles = NewBox(frequency, "txtMaintFreqMiles");
    txtMaintFreqMiles->setText(QStringLiteral("5000"));

    auto* grid = new QGridLayout(tab);
    // Places a caption at col and its box at col + 1. Pairs start in column 0 or 2, and a span of
    // 3 carries a box from column 1 to the right edge in column 3.
    auto add = [&](int row, int col, const char* name, const char* caption, QWidget* box,
                   int span = 1) {
        grid->addWidget(NewLabel(tab, name, QString::fromLatin1(caption)), row, col);
        grid->addWidget(box, row, col + 1, 1, span);
    };
    add(0, 0, "lblVehicleID", "Vehicle ID", txtVehicleID);
    add(1, 0, "lblVehicleDescription", "Code (Internal Use)", txtVehicleDescription, 3);
    add(2, 0, "lblVehicleDescription2", "Description (External Use)", txtVehicleDescription2, 3);
    add(3, 0, "lblYear", "Year", txtYear);
    add(3, 2, "lblMake", "Make", txtMake);
    add(4, 0, "lblModel", "Model", txtModel);
    add(4, 2, "lblVehicleClass", "Vehicle Class", cboVehicleClass);
    add(5, 0, "lblColour", "Colour", cboColour);
    add(5, 2, "lblCapacity", "Seating Capacity", txtCapacity);
    add(6, 0, "lblLicensePlate", "License Plate", txtLicensePlate);
    add(6, 2, "lblVIN", "VIN", txtVIN);
    add(7, 0, "lblMileage", "Current Mileage", txtMileage);
    grid->addWidget(chkStatus, 7, 3);
    auto* frequencyRow = new QHBoxLayout(frequency);
    frequencyRow->addWidget(lblMaintenanceFrequency);
    frequencyRow->addWidget(txtMaintenanceFreq);
    frequencyRow->addWidget(NewLabel(frequency, "lblMonths", QStringLiteral("# Months")));
    frequencyRow->addWidget(txtMaintFreqMiles);
    frequencyRow->addWidget(NewLabel(frequency, "lblMiles", QStringLiteral("# Miles/Kms")));
    grid->addWidget(frequency, 8, 0, 1, 4);
    // Row 9 holds nothing and takes the spare height, which keeps the rows above together.
    grid->setRowStretch(9, 1);
    return tab;
}

// Prepares the window for a stored vehicle or a new one. A number that reads as 0, the empty text
// included, means a new vehicle.
void frmAddVehicle::Form_Load()
{
    const QString& number = frmBrowseVehicles::strVehicleNumber;
    if (vb::Val(number) != 0) {
        cmdOK->setText(MessageText(28));
        txtVehicleID->setText(number);
        const QString info = GetVehicleInfo(int(vb::Val(number)));
        // The text before the bar is the internal code and the rest the external description:
        // "van1|Black sedan" fills the boxes with "van1" and "Black sedan". LoadVehicle replaces
        // both when it finds the row.
        const qsizetype bar = info.indexOf(QLatin1Char('|'));
        txtVehicleDescription->setText(info.left(bar));
        txtVehicleDescription2->setText(info.mid(bar + 1));
    } else {
        cmdOK->setText(MessageText(29));
        // Without an id the vehicle can still be typed; OK takes the number.
        TakeVehicleId();
        txtVehicleDescription->clear();
    }
    // The lists are filled before LoadVehicle, which then sets the stored class and colour over
    // whatever the filling selected.
    FillVehicleClassList();
    FillColourList();
    // Blank boxes saved over a row that could not be read would wipe the vehicle.
    if (vb::Val(number) != 0 && !LoadVehicle(number)) {
        OnlineRequestDone(QStringLiteral("The vehicle could not be read."));
        // Marks the editor as not opened for the code that created it. With OK disabled as well,
        // nothing can be stored from here, and the return skips the service tab and the
        // translation.
        m_opened = false;
        cmdOK->setEnabled(false);
        return;
    }
    RefreshServiceGrid();
    FillServiceLists();
    // Comes after LoadVehicle, when the mileage and the maintenance frequency boxes hold the
    // stored values.
    CheckMileageMaintenanceDue();
    TranslateForm(this, gstrLanguage);
}

void frmAddVehicle::FillVehicleClassList()
{
    QueryResult codes;
    GetOnlineRecords(gstrCompanyID, VehicleClassCodesSQL(), codes);
    // The no-rows table adds its one empty cell, as the list always did.
    for (int row = 1; row <= std::max(codes.Rows(), 1); ++row)
        cboVehicleClass->addItem(codes.Value(row, 1));
    // The usual class is offered only where it is one of the office's classes.
    const QString usual = MessageText(38);
    // This is only the starting choice; a stored vehicle gets its own class from LoadVehicle
    // afterwards.
    cboVehicleClass->setCurrentText(cboVehicleClass->findText(usual) >= 0 ? usual : QString());
}

void frmAddVehicle::FillColourList()
{
    cboColour->addItems(
        gstrTranslate == QLatin1String("1") ? TranslatedColours() : DefaultVehicleColours());
}

// Returns false only when the request did not complete. An id without a row returns true and
// leaves the boxes, m_loadedCells and m_version as they were. Besides Form_Load, SaveVehicle calls
// it to show the stored row after a lost save.
bool frmAddVehicle::LoadVehicle(const QString& id)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID, VehicleLoadSQL(id), row);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return false;
    if (row.IsNoRows())
        return true;
    txtVehicleID->setText(id);
    txtVehicleDescription->setText(row(1, 1));
    txtVehicleDescription2->setText(row(1, 2));
    txtYear->setText(row(1, 3));
    txtMake->setText(row(1, 4));
    txtModel->setText(row(1, 5));
    cboColour->setCurrentText(row(1, 6));
    cboVehicleClass->setCurrentText(row(1, 7));
    txtMaintenanceFreq->setText(row(1, 8));
    txtCapacity->setText(row(1, 9));
    txtLicensePlate->setText(row(1, 10));
    txtVIN->setText(row(1, 11));
    txtMileage->setText(row(1, 12));
    // A value the box cannot take (neither 0 nor 1) leaves it as it is.
    if (const std::optional<int> status = vb::CInt(row(1, 13)); status && (*status == 0 || *status == 1))
        chkStatus->setChecked(*status == 1);
    txtMaintFreqMiles->setText(row(1, 14));
    // The cells are kept as read, column 1 at index 0, so index 0 is the code that SaveVehicle
    // compares for a rename. The list is cleared first because a reload would otherwise append a
    // second set behind the outdated one.
    m_loadedCells.clear();
    for (int c = 1; c <= 14; ++c)
        m_loadedCells << row(1, c);
    // Column 15 is the record version and is kept apart from the 14 cells shown. From here on
    // m_version marks the vehicle as a stored one, and SaveVehicle hands it over with the next
    // write.
    m_version = KeyedVersion { QStringLiteral("VehicleMaster"), id, ReadRecordVersion(row(1, 15)) };
    return true;
}

// Puts the next vehicle number in the id box. On failure the box keeps what it had, and an empty
// one makes SaveVehicle ask again at the next OK.
bool frmAddVehicle::TakeVehicleId()
{
    try {
        txtVehicleID->setText(QString::number(NextVehicleNum()));
        return true;
    } catch (const VbError& e) {
        // The message quotes the caption of the OK button without its accelerator mark, so
        // Form_Load sets that caption before it calls this.
        MsgBox(QStringLiteral("No vehicle id could be taken: %1\n\nWhat is typed stays; %2 tries "
                              "again.")
                   .arg(e.displayText(), cmdOK->text().remove(QLatin1Char('&'))),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
}

// Returns true only when the record was stored. The order is deliberate: the boxes are checked
// first, then a missing id is taken, then a rename is confirmed, and only then is anything
// written. Every false leaves the window open for another try.
bool frmAddVehicle::SaveVehicle()
{
    // A code of blanks alone counts as missing. The details tab is brought forward because OK can
    // be pressed while the service tab hides the box.
    if (vb::LTrim(txtVehicleDescription->text()).isEmpty()) {
        SSTab1->setCurrentIndex(0);
        CheckRequiredBox(txtVehicleDescription, QStringLiteral("Code (Internal Use)"));
        return false;
    }
    // Clears the red that an earlier attempt with a taken code left on the box.
    SetBackColor(txtVehicleDescription, Qt::white);
    // A code is kept without the blanks around it: "van1 " is the code "van1".
    if (const QString code = vb::Trim(txtVehicleDescription->text()); code != txtVehicleDescription->text())
        txtVehicleDescription->setText(code);
    // The checks stop at the first box that fails, so the user hears of one problem at a time. The
    // years and seats are limited to 0 to 9999, the months to 0 to 999.
    if (!CheckWholeNumberBox(txtYear, QStringLiteral("The year"), 0, 9999)
        || !CheckWholeNumberBox(txtCapacity, QStringLiteral("The seating capacity"), 0, 9999)
        || !CheckNumberBox(txtMileage, QStringLiteral("The current mileage"))
        || !CheckWholeNumberBox(
            txtMaintenanceFreq, QStringLiteral("The maintenance frequency in months"), 0, 999)
        || !CheckNumberBox(
            txtMaintFreqMiles, QStringLiteral("The maintenance frequency in miles"))) {
        SSTab1->setCurrentIndex(0);
        return false;
    }
    // The id is missing only if Form_Load could not take one. Asking after the checks means that a
    // rejected entry uses up no number.
    if (txtVehicleID->text().isEmpty() && !TakeVehicleId())
        return false;

    VehicleRecord vehicle;
    vehicle.id = txtVehicleID->text();
    vehicle.description = txtVehicleDescription->text();
    // The field called imageUrl carries the external description, which LoadVehicle reads back
    // from column 2.
    vehicle.imageUrl = txtVehicleDescription2->text();
    vehicle.year = txtYear->text();
    vehicle.make = txtMake->text();
    vehicle.model = txtModel->text();
    vehicle.colour = cboColour->currentText();
    vehicle.vehicleClass = cboVehicleClass->currentText();
    vehicle.maintenanceFrequency = txtMaintenanceFreq->text();
    vehicle.seatingCapacity = txtCapacity->text();
    vehicle.licensePlate = txtLicensePlate->text();
    vehicle.vin = txtVIN->text();
    vehicle.mileage = txtMileage->text();
    vehicle.active = chkStatus->isChecked();
    vehicle.maintenanceFrequencyMiles = txtMaintFreqMiles->text();

    const QString notSaved = QStringLiteral("The vehicle was not saved.");
    const QString loadedCode = m_loadedCells.value(0);
    // Compared in the form without apostrophes, so that typing an apostrophe into an otherwise
    // equal code does not pass for a rename.
    const QString code = WithoutApostrophes(vehicle.description);
    // A new vehicle has no version and no loaded code, so it skips the question about bookings.
    if (m_version && !loadedCode.isEmpty() && loadedCode != code) {
        // Bookings know the car by its code: they go with it, or the rename waits.
        const std::optional<CodeBookings> bookings = ReadCodeBookings(vehicle.id, loadedCode);
        if (!bookings) {
            OnlineRequestDone(notSaved);
            return false;
        }
        // The question comes only when reservations or trips carry the old code. Any answer but
        // Yes ends the save before anything is written.
        if ((bookings->reservations > 0 || bookings->trips > 0)
            && MsgBox(VehicleRenameQuestion(loadedCode, code, *bookings), vbYesNo | vbQuestion,
                   QStringLiteral("Vehicle Code"))
                != vbYes)
            return false;
    }
    // A null version tells SaveVehicleRecord that no stored row was loaded. The loaded code goes
    // along so that a rename can be carried out with the save.
    const VehicleSaveResult saved
        = SaveVehicleRecord(vehicle, loadedCode, m_version ? &*m_version : nullptr);
    switch (saved.outcome) {
    case VehicleSave::Saved:
        return true;
    case VehicleSave::Changed: {
        // Built before LoadVehicle runs, because the reload replaces m_loadedCells with the newer
        // row.
        const LostSave lost = VehicleLostSave(vehicle.id, m_loadedCells);
        if (LoadStoredAfterLostSave(lost, m_version ? &*m_version : nullptr)) {
            if (LoadVehicle(vehicle.id))
                DiscardGuard::MarkSaved(this);
        }
        return false;
    }
    case VehicleSave::IdTaken:
        MsgBox(TakenElsewhereText(QStringLiteral("The vehicle"), vehicle.id, SaveOverNextText()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    case VehicleSave::CodeTaken:
        SSTab1->setCurrentIndex(0);
        // The box turns red before the message opens, so the code in question is visible behind
        // it.
        SetBackColor(txtVehicleDescription, QColor(255, 0, 0));
        MsgBox(VehicleCodeTakenText(code, saved.codeHolder), vbOKOnly | vbExclamation,
            MessageText(21));
        return false;
    // The only outcome that leaves the switch; its message follows below.
    case VehicleSave::Failed:
        break;
    case VehicleSave::NotKnown:
        MsgBox(KeyedSaveFailureText(QStringLiteral("The vehicle"),
                   m_version ? &*m_version : nullptr, KeyedSave::NotKnown),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // When OnlineRequestDone returns true, the box says that nothing was saved, so the window does
    // not stay open without a reason.
    if (OnlineRequestDone(notSaved))
        MsgBox(notSaved, vbOKOnly | vbExclamation, MessageText(21));
    return false;
}

// The count is cleared before closing because the vehicle is now saved by the user's own OK and
// must no longer be taken back. After a failed save it stays, so a later Cancel still can.
void frmAddVehicle::cmdOK_Click()
{
    if (SaveVehicle()) {
        m_storedBySave.reset();
        accept();
    }
}

// Goes through reject(), so the button and the Escape key, which QDialog sends there too, end the
// same way.
void frmAddVehicle::cmdCancel_Click()
{
    reject();
}

void frmAddVehicle::reject()
{
    // A new vehicle that only the Service History tab's Save stored goes with Cancel.
    if (const std::optional<qint64> count = std::exchange(m_storedBySave, std::nullopt)) {
        // The count was emptied as it was read, so a second call of reject() cannot take the
        // vehicle back twice.
        const WriteTold told = TakeBackNewVehicle(txtVehicleID->text(),
            WithoutApostrophes(txtVehicleDescription->text()), *count);
        // The result is told either way: if the removal was not written, the message adds that the
        // vehicle stays in the fleet.
        MsgBox(told.written()
                ? QStringLiteral("Vehicle %1 was not added: Cancel took back the vehicle and the "
                                 "service records its Service History tab had saved.")
                      .arg(txtVehicleDescription->text())
                : told.told + QStringLiteral(" The vehicle stays in the fleet."),
            told.written() ? vbOKOnly | vbInformation : vbOKOnly | vbExclamation,
            MessageText(21));
    }
    // The window closes even when the vehicle could not be taken back.
    QDialog::reject();
}
