// The trip editor's pickers and look-ups, the route buttons, maps and the menu commands.
#include "focushooks.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmCalendar.h"
#include "frmEdit.h"
#include "formcontrols.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "modTripEditor.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "printchoice.h"
#include "sqltext.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

using timeboxes::SetTextOf;

// Call this once per window: Qt keeps every connection made, so a second call would run each
// handler twice per event.
void frmEdit::ConnectLookupHandlers()
{
    // The activated signal comes from a choice made by the user, not from a selection set in code.
    // That is why cmdPassenger_Click calls the handler itself.
    connect(txtPassenger, &QComboBox::activated, this, &frmEdit::txtPassenger_Click);
    connect(cmdPassenger, &QPushButton::clicked, this, &frmEdit::cmdPassenger_Click);
    connect(cmdSelectVendor, &QPushButton::clicked, this, &frmEdit::cmdSelectVendor_Click);
    connect(cmdShowAcct, &QPushButton::clicked, this, &frmEdit::cmdShowAcct_Click);
    connect(cmdShowCalendar, &QPushButton::clicked, this, &frmEdit::cmdShowCalendar_Click);
    connect(cmdSwitch, &QPushButton::clicked, this, &frmEdit::cmdSwitch_Click);
    connect(cmdAirplaneFROM, &QPushButton::clicked, this, &frmEdit::cmdAirplaneFROM_Click);
    connect(cmdAirplaneTO, &QPushButton::clicked, this, &frmEdit::cmdAirplaneTO_Click);
    connect(imgMapFROM, &QToolButton::clicked, this, &frmEdit::imgMapFROM_Click);
    connect(imgMapTO, &QToolButton::clicked, this, &frmEdit::imgMapTO_Click);
    // Unlike activated, textChanged also fires for setText and clear, so the look-ups below
    // trigger this handler when they change the id.
    connect(txtAccountID, &QLineEdit::textChanged, this, &frmEdit::txtAccountID_Change);
    OnFocusOut(txtAccountID, [this] { txtAccountID_LostFocus(); });
    connect(mnuFilePrint, &QAction::triggered, this, &frmEdit::mnuFilePrint_Click);
    connect(mnuFileClose, &QAction::triggered, this, &frmEdit::mnuFileClose_Click);
    connect(mnuEditRegions, &QAction::triggered, this, &frmEdit::mnuEditRegions_Click);
    connect(mnuEditOverridetax, &QAction::triggered, this, &frmEdit::mnuEditOverridetax_Click);
    connect(mnuCalculator, &QAction::triggered, this, &frmEdit::mnuCalculator_Click);
}

// Puts the passenger's stored address into the first blank one of the two route boxes, From before
// To. With both filled there is nothing to do and no query is sent.
void frmEdit::txtPassenger_Click()
{
    if (!vb::LTrim(txtFrom->text()).isEmpty() && !vb::LTrim(txtTo->text()).isEmpty())
        return;
    // The list shows passengers as last name, comma, first name, so the query joins the two fields
    // in the same form to compare them. SqlText turns the name into an SQL literal. The result
    // lands in the shared gastrQueryResult, replacing that of the previous look-up.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Address, City FROM PassPickupLocation WHERE LastName & ', ' & "
                       "FirstName = ")
            + SqlText(txtPassenger->currentText()) + u';',
        gastrQueryResult);
    if (gastrQueryResult.IsNoRows() || gastrQueryResult.IsRowLimit())
        return;
    // The first row is used even if several addresses match.
    QString address = gastrQueryResult.Value(1, 1);
    const QString city = gastrQueryResult.Value(1, 2);
    // Without a city the address stands alone, with no comma left hanging.
    if (!city.isEmpty())
        address += QStringLiteral(", ") + city;
    (vb::Trim(txtFrom->text()).isEmpty() ? txtFrom : txtTo)->setText(address);
}

// An account that is blank or N/A is passed to the picker as an empty text. If the pick is refused
// or comes back without a name, the passenger box stays as it is.
void frmEdit::cmdPassenger_Click()
{
    const QString account = vb::LTrim(txtAccountID->text());
    if (!PickPassenger(account.isEmpty() || account == u"N/A" ? QString() : txtAccountID->text())
        || gstrPassengerName.isEmpty())
        return;
    SetListText(txtPassenger, gstrPassengerName);
    // Selecting the name in code does not raise activated, so the address look-up is started here.
    txtPassenger_Click();
}

void frmEdit::cmdSelectVendor_Click()
{
    PickVendorInto(QStringLiteral("E"), cboDriverID);
    // Called whatever the picker did, so the handler also runs after a pick that changed nothing.
    cboDriverID_Change();
}

// Takes over an account from the list: its id and name, its gratuity percentage and its
// passengers. The gratuity replaces one already typed, whereas leaving the account box with a
// known id fills an empty box only.
void frmEdit::cmdShowAcct_Click()
{
    // Kept before the list is refilled for the new account, then selected again at the end.
    const QString passenger = txtPassenger->currentText();
    try {
        // By the account box, whole on its screen, as the calendar by the date.
        if (QWidget* accounts = LoadWindow(QStringLiteral("frmAccounts")))
            PlacePickerBy(accounts, txtAccountID);
        // Closed without a pick, the list changes no box: an earlier pick is not this one.
        const QString id = PickAccount();
        if (id.isEmpty())
            return;
        txtAccountID->setText(id);
        QString name;
        // The return value is not needed, as the id came from the list; the call is made for the
        // name.
        AccountExists(id, name, false);
        lblAccountName->setText(name);
        // A locked trip stays locked, whichever account is picked.
        if (!blnTripLocked)
            cmdEdit->setEnabled(true);
        bool answered = true;
        const QString gratuity = GetAccountGratuityPC(id, &answered);
        // A percentage that could not be fetched leaves the box alone instead of blanking it.
        if (answered)
            txtGratuityPC->setText(vb::LTrim(gratuity));
        FillPassengerList(txtPassenger, id);
        SetListText(txtPassenger, passenger);
    } catch (const VbError&) {
        // The account pick ends quietly on an error, as it always has.
    }
}

void frmEdit::cmdShowCalendar_Click()
{
    // Closed without a pick, the calendar leaves the date boxes as they are.
    // By the date boxes it fills, whole on their screen.
    if (PickDateBy(txtMonth).isEmpty())
        return;
    // The gvarPicked values are read after a pick is certain; before that they may belong to an
    // earlier one. One conversion supplies all four boxes. The save tests the month, day and year
    // boxes for being filled but stores the date from txtDate, so the four have to change
    // together.
    const TripDateBoxes date = PickedTripDate(gvarPickedDay, gvarPickedMonth,
        QString::number(gvarPickedYear), CurrentDisplayOptions().appDateFormat);
    SetTextOf(txtMonth, date.txtMonth);
    SetTextOf(txtDay, date.txtDay);
    SetTextOf(txtYear, date.txtYear);
    txtDate->setText(date.txtDate);
}

void frmEdit::cmdSwitch_Click()
{
    // The first text is held aside, because the next line overwrites its box.
    const QString from = txtFrom->text();
    txtFrom->setText(txtTo->text());
    txtTo->setText(from);
}

// An airport pickup sets the From text and also enters the airport fee in a charge box. The To
// button sets its text alone and adds no fee.
void frmEdit::cmdAirplaneFROM_Click()
{
    txtFrom->setText(MessageText(134));
    std::array<QString, 5> labels;
    std::array<QString, 9> amounts;
    for (int k = 0; k < 5; ++k)
        labels[k] = txtAdditionalChargeOverride[k]->text();
    for (int k = 0; k < 9; ++k)
        amounts[k] = txtAmount[k]->text();
    // AirportChargeBox decides from the five charge labels, the nine amounts and the fee's own
    // label. A result of 0 or less means no box, so the fee is then not entered and amount box 0
    // cannot receive it.
    const int box = AirportChargeBox(labels, amounts, MessageText(147));
    if (box > 0)
        txtAmount[box]->setText(option::AirportFee());
}

void frmEdit::cmdAirplaneTO_Click()
{
    txtTo->setText(MessageText(134));
}

namespace {

void MapOf(const QString& text)
{
    // The text is split into street and city. State and country are passed from the configured
    // base options, not taken from the text.
    QString street, city;
    SplitCityProvince(text, street, city);
    ShowMap(street, city, option::BaseState(), QString(), option::BaseCountry());
}

} // namespace

void frmEdit::imgMapFROM_Click()
{
    MapOf(txtFrom->text());
}

void frmEdit::imgMapTO_Click()
{
    MapOf(txtTo->text());
}

// Only switches Save off. It comes on again when an account is picked or confirmed on leaving the
// box, and then only if the trip is not locked.
void frmEdit::txtAccountID_Change()
{
    if (vb::LTrim(txtAccountID->text()).isEmpty())
        cmdEdit->setEnabled(false);
}

// Leaving the box has three outcomes: a known account fills the boxes, a look-up without an answer
// leaves the id standing, and an unknown id leads to the offer to create the account. An empty box
// is ignored.
void frmEdit::txtAccountID_LostFocus()
{
    // Held here because FillPassengerList rebuilds the list; fillFromAccount selects the name
    // again afterwards.
    const QString passenger = txtPassenger->currentText();
    const QString account = txtAccountID->text();
    if (account.isEmpty())
        return;
    // A new account overwrites the percentages; a known one fills only empty boxes.
    auto fillFromAccount = [&](const QString& id, bool enable, bool keepTyped) {
        if (enable && !blnTripLocked)
            cmdEdit->setEnabled(true);
        // A percent that did not come back leaves its box as it is.
        bool answered = true;
        // With keepTyped, a percentage already in the box wins and the account is not asked for
        // it.
        if (!keepTyped || vb::Trim(txtGratuityPC->text()).isEmpty())
            if (const QString pc = GetAccountGratuityPC(id, &answered); answered)
                txtGratuityPC->setText(pc);
        if (!keepTyped || vb::Trim(txtAccountDiscount->text()).isEmpty())
            if (const QString pc = GetAccountDiscountPC(id, &answered); answered)
                txtAccountDiscount->setText(pc);
        FillPassengerList(txtPassenger, id);
        SetListText(txtPassenger, passenger);
    };

    QString name;
    if (AccountExists(account, name, false)) {
        lblAccountName->setText(name);
        // Save is offered only once the trip has a date, and typed percentages are kept.
        fillFromAccount(account, !txtDate->text().isEmpty(), true);
        return;
    }
    // AccountExists returns false both for an account that is missing and for no answer. The
    // shared result tells them apart, so no other query may run between the call and this test.
    if (gastrQueryResult.IsNoAnswer()) {
        // The account may well exist: the id typed stays, and no new account is offered.
        StatusBar1->showMessage(
            QStringLiteral("The account could not be looked up: ") + OnlineFailureReason());
        return;
    }

    // Save goes off before the question, so declining it, or leaving the account editor without an
    // id, ends with Save still disabled.
    cmdEdit->setEnabled(false);
    if (MsgBox(MessageText(137) + u'\n' + MessageText(138), vbYesNo, MessageText(139)) != vbYes) {
        txtAccountID->clear();
        return;
    }
    // The account window takes its mode from this global and returns the id through gstrAccountID.
    gstrAccountEditMode = QStringLiteral("A");
    txtAccountID->clear();
    // The editor hands the new id back; one that is not available hands back nothing.
    gstrAccountID.clear();
    // Modal, so the id is there to read as soon as this returns.
    ShowWindow(QStringLiteral("frmAddAccount"), ShowMode::Modal);
    txtAccountID->setText(gstrAccountID);
    if (gstrAccountID.isEmpty())
        return;
    // Emptied so that nothing left by the first look-up can show for the new account.
    name.clear();
    AccountExists(gstrAccountID, name, false);
    lblAccountName->setText(name);
    // Here Save comes on without asking for a date, unlike for a known account; the save checks
    // the date boxes itself.
    fillFromAccount(gstrAccountID, true, false);
}

void frmEdit::txtAmount_GotFocus(int index)
{
    // After the click that gave the focus has placed its cursor.
    QLineEdit* box = txtAmount[index];
    // A zero timeout runs once the pending events are handled. Passing box as the context drops
    // the call if the box is destroyed first.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

// Draws a picture of the window on one page and returns false if the printer cannot be started or
// finished.
bool frmEdit::PrintWindowImage(QPrinter& printer)
{
    const QPixmap image = grab();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    // Enlarged or reduced to fit with its proportions kept: a window of 1000 by 800 on a page of
    // 5000 by 6000 is drawn 5000 by 4000, from the top left corner.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    return painter.end();
}

void frmEdit::mnuFilePrint_Click()
{
    // Without a default printer the print dialog is offered (a PDF through Print to File).
    QPrinter printer;
    // A choice other than those tested below, such as a cancelled dialog, ends without printing
    // and without a message.
    const PrinterChoice choice = ChoosePrinter(printer, this);
    if (choice == PrinterChoice::Default || choice == PrinterChoice::Chosen)
        PrintWindowImage(printer);
    else if (choice == PrinterChoice::NoDialog)
        MsgBox(NoPrinterText(), vbOKOnly | vbInformation, MessageText(21));
}

void frmEdit::mnuFileClose_Click()
{
    // Goes through Cancel, so the menu and the button close the editor the same way.
    cmdCancel_Click();
}

void frmEdit::mnuEditRegions_Click()
{
    // The position in the list is remembered, not the name, since the list is emptied and read
    // again after the regions window closes. If the new list is too short for it, no selection is
    // restored.
    const int remembered = cboRegions->currentIndex();
    ShowWindow(QStringLiteral("frmLocations"), ShowMode::Modal);
    cboRegions->clear();
    LoadRegions();
    if (remembered >= 0 && remembered < cboRegions->count())
        cboRegions->setCurrentIndex(remembered);
}

// Changes the tax percentage for the trip in the editor, not the option. A blank or cancelled
// entry leaves it as it was.
void frmEdit::mnuEditOverridetax_Click()
{
    const QString answer = InputBox(MessageText(135), MessageText(136));
    if (vb::LTrim(answer).isEmpty())
        return;
    // Both bounds belong to the allowed range, as the message says; a refused entry returns before
    // any box is touched.
    if (!vb::IsNumeric(answer) || !IsNumberEntry(answer, 0, 100)) {
        MsgBox(QStringLiteral("The tax % must be a number from 0 to 100: \"%1\" is not one; the "
                              "trip keeps %2 %.")
                   .arg(answer, txtFederalTaxPC->text()),
            vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
        return;
    }
    txtFederalTaxPC->setText(answer);
    // The new percentage must be in its box before the figures are worked out again.
    Recalculate(0);
    // The captions name the percentage, so they are renewed with it, here in the form it was
    // typed. The subtotal caption carries it only when the gratuity is untaxed.
    if (!option::DoNotApplyTaxOnGratuity()) {
        lblTotalPlusGST->setText(TotalLabelText(false, txtFederalTaxPC->text()));
    } else {
        lblTotalPlusGST->setText(TotalLabelText(true, txtFederalTaxPC->text()));
        Label16->setText(
            SubtotalLabelText(MessageText(133), txtFederalTaxPC->text(), option::TaxName()));
    }
}

void frmEdit::mnuCalculator_Click()
{
    // An empty setting falls back to galculator. The message names the program actually tried.
    QString program = installation::Setting(QStringLiteral("Calculator"));
    if (program.isEmpty())
        program = QStringLiteral("galculator");
    if (!launcher::Start(program))
        MsgBox(QStringLiteral("The calculator (%1) could not be started. The installation "
                              "setting Calculator names the program to use.")
                   .arg(program),
            vbOKOnly | vbExclamation, MessageText(21));
}
