// Opening the trip editor: the activation, a new trip and a stored trip or its copy.
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "frmEditReservations.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "modTripEditor.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "tripselection.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

using timeboxes::SetTextOf;

namespace {

// A step of the set-up that fails is skipped; the next one runs.
template <class Step> void Skippable(Step step)
{
    // Only exceptions derived from std::exception stop here. Whatever the step had already set
    // before it threw stays set, so a step can end half done and the next one still runs.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A value read as a whole number, as a check box takes it.
bool Ticked(const QString& text)
{
    // A number that CInt gives no value for counts as 0 and leaves the box unticked. The test is
    // for exactly 1, so a stored -1 does not tick it either.
    return vb::CInt(vb::Val(text)).value_or(0) == 1;
}

} // namespace

void frmEdit::SetCurrencyLabels()
{
    const QString symbol = option::CurrencySymbol(QStringLiteral("$"));
    for (QLabel* label : { Label8, Label25, Label27, Label33 })
        label->setText(symbol);
}

// Runs each time the window becomes active, but the set-up after the first test runs once. The
// order matters: regions first, since their failure decides whether the trip can be read at all,
// then the vehicles, then the set-up for the mode, which selects entries in both lists.
void frmEdit::Form_Activate()
{
    SetCurrencyLabels();
    // Later activations, such as the return from a picker, refresh just the currency labels.
    // Running the rest again would overwrite what has been typed.
    if (strFirstActivation != u"Y")
        return;
    // Set before anything can open another window, whose closing activates this one again.
    strFirstActivation = QStringLiteral("N");

    for (QLineEdit* box : txtAmount)
        box->setText(QStringLiteral(".00"));
    // Stays false when LoadRegions throws, so an exception and a plain false result are treated
    // alike below.
    bool regions = false;
    Skippable([&] { regions = LoadRegions(); });
    // A failed load that is not a missing answer ends the set-up here. A missing answer goes on to
    // the message.
    if (!regions && !NoOnlineAnswer())
        return;
    if (!regions) {
        // No answer: said at once. A new trip can still be typed and saved (Save takes its
        // number then); a stored trip or a reservation to settle cannot be read, so nothing
        // may be saved over or for it.
        const bool fresh = gstrTripEditMode == u"A";
        QString reason = ServiceUnreachableText();
        reason += fresh ? QStringLiteral(" The region rates and vehicles could not be read; what "
                                         "you type is kept and Save tries the service again.")
                        : QStringLiteral(" The trip could not be read, so nothing can be saved "
                                         "here; close the window and open it again.");
        StatusBar1->showMessage(reason);
        // The lock is in place before the message box opens, so Save is already off while the box
        // is up and after it closes.
        if (!fresh)
            RefuseSave();
        MsgBox(reason, vbOKOnly | vbExclamation, MessageText(21));
        // A new trip carries on without region rates; the other modes would need to read a record
        // and end here.
        if (!fresh)
            return;
    }
    // Skipped on failure so that an unread vehicle list does not hold up the set-up for the mode.
    Skippable([&] { FillVehicles(cboVehicle, cboVehicle); });

    // The mode is tested once. StoredTripSetup changes it to "A" for a copy, and because of the
    // else chain NewTripSetup does not then run over the copied boxes. Any mode starting with "R"
    // settles a reservation.
    if (gstrTripEditMode == u"A")
        NewTripSetup();
    else if (gstrTripEditMode == u"U")
        StoredTripSetup();
    else if (gstrTripEditMode.startsWith(u'R'))
        SettleReservationSetup();
}

// A flat rate takes no unit after it, so the label is emptied; otherwise it is a slash and the
// unit text. chkAirport must already hold the trip's value when this is called.
void frmEdit::SetRateLabelForFlatRate()
{
    Label24->setText(chkAirport->isChecked() ? QString() : u'/' + MessageText(31));
}

void frmEdit::NewTripSetup()
{
    cmdEdit->setText(MessageText(29));
    const QString taxPercent = option::GstPercent();
    lblTotalPlusGST->setText(TotalLabelText(option::DoNotApplyTaxOnGratuity(), taxPercent));
    // With flat rate as the default, the box is ticked, the unit label emptied and the rate taken
    // for the region selected now, with true asking for its flat rate.
    if (option::ModeFlatRate()) {
        chkAirport->setChecked(true);
        Label24->clear();
        SetTextOf(txtRegionRate, RegionRateText(m_regions, cboRegions->currentIndex(), true));
    }
    txtFederalTaxPC->setText(taxPercent);
}

// Both settings are needed. The account look-ups switch Save on again whenever blnTripLocked is
// false, so a disabled button alone would come back with the next account picked.
void frmEdit::RefuseSave()
{
    blnTripLocked = true;
    cmdEdit->setEnabled(false);
}

// Reads the outstanding and total boxes as they stand, so it must run after they are filled. It
// sets the flag both ways, which means a successful reload also lifts an earlier RefuseSave.
void frmEdit::ApplyLockRule(const QString& invoiceNum)
{
    blnTripLocked = TripLocked(txtAmtOutstand->text(), txtTotalPlusGST->text(), invoiceNum);
    cmdEdit->setEnabled(!blnTripLocked);
    lblOrderComplete->setVisible(blnTripLocked);
}

// Fills the editor from one stored row. It runs on opening and again from ReloadStoredTrip, which
// points the list selection at this trip's number for the call, so the boxes may already hold
// values from an earlier load.
void frmEdit::StoredTripSetup()
{
    cmdEdit->setText(MessageText(28));
    // Selected text without a usable number gives trip 0.
    const qint32 orderNum = vb::CLng(vb::Val(TripListSelection::SelectedTripText())).value_or(0);
    txtOrderNum->setText(QString::number(orderNum));

    QueryResult trip;
    LoadOrderRecord(orderNum, trip);
    if (trip.IsNoRows() || trip.IsRowLimit()) {
        // A trip deleted in the meantime, or no answer: nothing may be saved over it.
        RefuseSave();
        // Status Done means the service did answer, so an empty result is a trip that is not
        // there; any other status is reported as a failed read.
        const QString reason = LastOnlineStatus() == OnlineStatus::Done
            ? QStringLiteral("Trip %1 was not found. It may have been deleted.").arg(orderNum)
            : QStringLiteral("Trip %1 could not be read: %2")
                  .arg(orderNum)
                  .arg(OnlineFailureReason());
        StatusBar1->showMessage(reason);
        MsgBox(reason, vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // Row 1 of the result, by column number. The numbers follow the field order that
    // LoadOrderRecord returns, so a field inserted there shifts the ones used below.
    auto col = [&trip](int c) { return trip.Value(1, c); };
    const QString invoiceNum = col(3);
    const ChargeSettings settings = CurrentChargeSettings();
    const DisplayOptions display = CurrentDisplayOptions();

    Skippable([&] {
        chkAirport->setChecked(col(1) == u"1");
        SetRateLabelForFlatRate();
    });
    // "Trip #", the number and "Details", a blank between each however the texts end.
    const auto tabCaption = [](const QString& number) {
        return QStringList { MessageText(127).trimmed(), number, MessageText(128).trimmed() }
            .join(u' ')
            .trimmed();
    };
    // Read once into a constant, because the shared number is reset just below while the copy
    // still has to be recognised further down.
    const bool copying = TripListSelection::dblCopyTripNo > 0;
    if (copying) {
        SSTab1->setTabText(0, tabCaption(QStringLiteral("0")));
        // Mode "A" makes the save add a trip instead of overwriting the one copied from. Resetting
        // dblCopyTripNo keeps the next trip opened from being taken for a copy too.
        gstrTripEditMode = QStringLiteral("A");
        TripListSelection::dblCopyTripNo = 0;
    } else {
        SSTab1->setTabText(0, tabCaption(col(2)));
        // The trip as it was read. The save hands it on with the edit, so that a change made on
        // another station since then can be noticed.
        m_opened = OpenedTrip(trip);
    }
    if (vb::Val(invoiceNum) != 0) {
        lblLastInvoice->setText(u' ' + MessageText(129) + u' ' + invoiceNum);
        StatusBar1->showMessage(u' ' + MessageText(130) + u' ' + invoiceNum);
    } else {
        lblLastInvoice->setText(MessageText(131));
        StatusBar1->showMessage(MessageText(132));
    }
    txtFederalTaxPC->setText(col(4));
    txtTaxAmount->setText(col(5));
    // The labels show the percentage with three decimals while the box keeps the stored text: a
    // stored 5 reads 5.000 in the label.
    const QString taxShown = vb::Format(vb::Val(txtFederalTaxPC->text()), u"#.000");
    if (!settings.doNotApplyTaxOnGratuity) {
        lblTotalPlusGST->setText(TotalLabelText(false, taxShown));
    } else {
        lblTotalPlusGST->setText(TotalLabelText(true, taxShown));
        Label16->setText(SubtotalLabelText(MessageText(133), taxShown, option::TaxName()));
    }

    // The time boxes are paired: 0 and 1 with cboAMPM[0] are the pickup, 2 and 3 with cboAMPM[1]
    // the dismissal. If a conversion throws, the 24-hour boxes further down are still filled from
    // the same columns.
    Skippable([&] {
        const StdTimeParts pickup = StoredStdTime(col(6), display.standardTime);
        SetTextOf(txtStdTime[0], pickup.hour);
        SetTextOf(txtStdTime[1], pickup.minute);
        SetTextOf(cboAMPM[0], pickup.amPm);
        const StdTimeParts dismiss = StoredStdTime(col(7), display.standardTime);
        SetTextOf(txtStdTime[2], dismiss.hour);
        SetTextOf(txtStdTime[3], dismiss.minute);
        SetTextOf(cboAMPM[1], dismiss.amPm);
    });
    SetTextOf(txtGratuityPC, col(8));
    chkOverrideGratuity->setChecked(Ticked(col(9)));
    chkOverrideFuelSurcharge->setChecked(Ticked(col(10)));
    SetListText(cboDriverID, col(11));
    SetListText(cboVehicle, col(12));
    SetRegionText(cboRegions, col(13));
    SetTextOf(txtRegionRate, col(14));
    SetTextOf(txtRegionRate, money::FormattedText(txtRegionRate->text()));

    Skippable([&] {
        const TripDateBoxes date = StoredTripDate(int(vb::Val(col(15))), display.appDateFormat);
        txtDate->setText(date.txtDate);
        SetTextOf(txtMonth, date.txtMonth);
        SetTextOf(txtDay, date.txtDay);
        SetTextOf(txtYear, date.txtYear);
    });
    SetTextOf(txtAccountID, col(16));
    bool answered = true;
    // The discount comes from the account as it stands now, not from the trip's row. Without an
    // answer the box keeps its content.
    if (const QString pc = GetAccountDiscountPC(col(16), &answered); answered)
        txtAccountDiscount->setText(pc);
    lblAccountName->setText(AccountDisplayName(col(17), col(18)));
    SetTextOf(txtPickup, col(6));
    // The stored time is text such as 14:35: two characters from position 1 give 14, two from
    // position 4 give 35. The save joins the two boxes with a colon again.
    SetTextOf(txtHour, vb::Mid(col(6), 1, 2));
    SetTextOf(txtMinute, vb::Mid(col(6), 4, 2));
    SetTextOf(txtDismissTime, col(7));
    SetTextOf(txtDismissHr, vb::Mid(col(7), 1, 2));
    SetTextOf(txtDismissMin, vb::Mid(col(7), 4, 2));
    txtFrom->setText(col(20));
    txtTo->setText(col(21));

    // The stored amounts last: nothing after them recalculates, so they show as stored.
    for (int k = 0; k < 9; ++k)
        txtAmount[k]->setText(money::FormattedText(col(k == 8 ? 30 : 22 + k)));
    // Set a second time, so that the stored tax stands even if filling the boxes in between has
    // repriced it.
    txtTaxAmount->setText(col(5));
    for (int k = 0; k < 5; ++k)
        txtAdditionalChargeOverride[k]->setText(col(31 + k));
    txtNotes->setText(col(36));
    // Set as edit text, so a passenger who is not in the list still shows.
    txtPassenger->setEditText(col(37));
    txtPaidYN->setText(col(38));
    txtAmtPaid->setText(col(39));
    // A changed copy of the settings: this subtotal is added up with the gratuity untaxed,
    // whatever the option says, while settings itself stays as read. The amount boxes must be
    // filled before ChargeBoxes reads them.
    ChargeSettings untaxedGratuity = settings;
    untaxedGratuity.doNotApplyTaxOnGratuity = true;
    txtSubtotalPreTax->setText(vb::CStr(AddTotal(ChargeBoxes(), untaxedGratuity)));
    txtAmtOutstand->setText(col(42));
    // The total is derived, not read: 70 outstanding and 30 paid show as 100.
    txtTotalPlusGST->setText(vb::CStr(vb::Val(col(42)) + vb::Val(col(39))));
    for (QLineEdit* box : { txtSubtotalPreTax, txtAmtPaid, txtTotalPlusGST, txtAmtOutstand })
        box->setText(money::FormattedText(box->text()));
    if (copying) {
        // A copy is a new trip: none of the first one's receipts pays for it.
        txtAmtPaid->setText(money::FormattedText(QStringLiteral("0")));
        // The charges are worked out in b, so the boxes change only when WriteChargeBoxes puts
        // them back. The paid box must already be zero when b is read.
        TripChargeBoxes b = ChargeBoxes();
        CurrentPayLostFocus(b);
        WriteChargeBoxes(b);
    }
    // Comes after the copy's amounts are reworked, so the rule judges the figures the editor
    // finally shows.
    ApplyLockRule(invoiceNum);

    txtDriverCommission->setText(money::FormattedText(col(43)));
    chkOverrideCommission->setChecked(Ticked(col(40)));
    // Called by hand because filling the box moves no focus. The amount and the override tick are
    // set first so the handler finds both.
    txtDriverCommission_LostFocus();
    txtCustEmployeeID->setText(col(44));
    txtCustCostCentre->setText(col(45));
    txtOrderedBy->setText(col(19));
    QString number, expiry;
    // A card field that cannot be split leaves both card boxes untouched.
    if (SplitEditorCardField(ReadReservationCardField(col(41)), number, expiry)) {
        txtCreditCardNumber->setText(number);
        txtExpiryDate->setText(vb::Trim(expiry));
    }
    // Closes the boxes to typing only; setText still works on a disabled box, so a date can still
    // be put in by code.
    for (QLineEdit* box : { txtMonth, txtDay, txtYear })
        box->setEnabled(false);
}
