// The trip editor's charge boxes on the pricing chain, the regions and the driver's figures.
#include "focushooks.h"
#include "formcontrols.h"
#include "frmEdit.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modDriverCommission.h"
#include "modMain.h"
#include "modTQOnline.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

using timeboxes::SetTextOf;

namespace {

// Keeps the trip's charges, totals and commission in step as the user leaves a box, ticks an
// override, or picks a region or driver. The handlers copy the box texts into a TripChargeBoxes,
// let the pricing functions change that copy, and write it back through WriteChargeBoxes.
// EntryRules gives the typed boxes their ranges; a figure out of range puts its box in
// m_refusedEntries, and while it stands the worked-out totals stay empty. A changed rate text
// fires txtRegionRate_Change, so one write can start a second pricing pass.
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

} // namespace

// The change and toggle signals fire for values set by the program as well as by the user, so
// filling a connected box also runs its rule.
void frmEdit::ConnectChargeHandlers()
{
    for (int i = 0; i < txtAmount.size(); ++i) {
        OnFocusOut(txtAmount[i], [this, i] { txtAmount_LostFocus(i); });
        OnFocusIn(txtAmount[i], [this, i] { txtAmount_GotFocus(i); });
    }
    OnFocusOut(txtGratuityPC, [this] { txtGratuityPC_LostFocus(); });
    OnFocusOut(txtTotalPlusGST, [this] { txtTotalPlusGST_LostFocus(); });
    OnFocusOut(txtRegionRate, [this] { txtRegionRate_LostFocus(); });
    OnFocusOut(txtCurrentPay, [this] { txtCurrentPay_LostFocus(); });
    OnFocusOut(txtDriverCommission, [this] { txtDriverCommission_LostFocus(); });
    connect(txtRegionRate, &QLineEdit::textChanged, this, &frmEdit::txtRegionRate_Change);
    connect(cboRegions, &QComboBox::currentIndexChanged, this, &frmEdit::cboRegions_Click);
    connect(chkAirport, &QCheckBox::toggled, this, &frmEdit::chkAirport_Click);
    connect(chkOverrideGratuity, &QCheckBox::toggled, this, &frmEdit::chkOverrideGratuity_Click);
    connect(
        chkOverrideCommission, &QCheckBox::toggled, this, &frmEdit::chkOverrideCommission_Click);
    connect(cboDriverID, &QComboBox::editTextChanged, this, &frmEdit::cboDriverID_Change);
}

// Takes one snapshot of the texts, so a pricing step works on consistent values and no change rule
// runs until the result is written back.
TripChargeBoxes frmEdit::ChargeBoxes() const
{
    TripChargeBoxes b;
    for (int k = 0; k < 9; ++k)
        b.txtAmount[k] = txtAmount[k]->text();
    b.txtSubtotalPreTax = txtSubtotalPreTax->text();
    b.txtTaxAmount = txtTaxAmount->text();
    b.txtTotalPlusGST = txtTotalPlusGST->text();
    b.txtAmtPaid = txtAmtPaid->text();
    b.txtCurrentPay = txtCurrentPay->text();
    b.txtAmtOutstand = txtAmtOutstand->text();
    b.txtPaidYN = txtPaidYN->text();
    b.txtGratuityPC = txtGratuityPC->text();
    b.txtRegionRate = txtRegionRate->text();
    b.txtAccountDiscount = txtAccountDiscount->text();
    b.txtDiscountAmount = txtDiscountAmount->text();
    b.txtFederalTaxPC = txtFederalTaxPC->text();
    b.chkAirport = chkAirport->isChecked();
    b.chkOverrideFuelSurcharge = chkOverrideFuelSurcharge->isChecked();
    b.chkOverrideGratuity = chkOverrideGratuity->isChecked();
    // isHidden reports only whether the box itself was hidden. isVisible would also be false while
    // a parent is not showing, and the write back would then hide the box.
    b.gratuityPCVisible = !txtGratuityPC->isHidden();
    b.txtDriverCommission = txtDriverCommission->text();
    b.txtDriverCommissionTax = txtDriverCommissionTax->text();
    b.chkOverrideCommission = chkOverrideCommission->isChecked();
    return b;
}

TripTimes frmEdit::Times() const
{
    TripTimes t;
    t.txtHour = txtHour->text();
    t.txtMinute = txtMinute->text();
    t.txtDismissHr = txtDismissHr->text();
    t.txtDismissMin = txtDismissMin->text();
    for (int i = 0; i < 4; ++i)
        t.txtStdTime[i] = txtStdTime[i]->text();
    for (int k = 0; k < 2; ++k)
        t.cboAMPM[k] = cboAMPM[k]->currentText();
    return t;
}

void frmEdit::WriteChargeBoxes(const TripChargeBoxes& b)
{
    // A refused figure stays as typed until the user mends it: the chain would write it
    // back as .00.
    const QList<EntryRule> rules = EntryRules();
    // Being on the refused list is not enough to hold a box back; its text must still break its
    // rule. A gratuity % of 150 (range 0 to 100) is kept, but once it is retyped as 15 the box is
    // written again. An unticked gratuity override removes that amount's rule, so the computed
    // figure replaces the refused one.
    const auto write = [&](QLineEdit* box, const QString& text) {
        if (m_refusedEntries.contains(box))
            for (const EntryRule& rule : rules)
                if (rule.box == box && !IsNumberEntry(box->text(), rule.minimum, rule.maximum))
                    return;
        SetTextOf(box, text);
    };
    // Totals worked out from a refused figure would mean nothing: they stay empty until it
    // is mended.
    bool refusedStands = false;
    for (const EntryRule& rule : rules)
        if (m_refusedEntries.contains(rule.box)
            && !IsNumberEntry(rule.box->text(), rule.minimum, rule.maximum))
            refusedStands = true;
    const auto total = [&](QLineEdit* box, const QString& text) {
        SetTextOf(box, refusedStands ? QString() : text);
    };
    for (int k = 0; k < 9; ++k)
        write(txtAmount[k], b.txtAmount[k]);
    total(txtSubtotalPreTax, b.txtSubtotalPreTax);
    total(txtTaxAmount, b.txtTaxAmount);
    total(txtTotalPlusGST, b.txtTotalPlusGST);
    SetTextOf(txtAmtPaid, b.txtAmtPaid);
    write(txtCurrentPay, b.txtCurrentPay);
    total(txtAmtOutstand, b.txtAmtOutstand);
    total(txtPaidYN, b.txtPaidYN);
    write(txtGratuityPC, b.txtGratuityPC);
    SetTextOf(txtAccountDiscount, b.txtAccountDiscount);
    SetTextOf(txtDiscountAmount, b.txtDiscountAmount);
    SetTextOf(txtFederalTaxPC, b.txtFederalTaxPC);
    write(txtDriverCommission, b.txtDriverCommission);
    total(txtDriverCommissionTax, b.txtDriverCommissionTax);
    for (QWidget* w : std::initializer_list<QWidget*> { txtGratuityPC, Label20, Label23 })
        w->setVisible(b.gratuityPCVisible);
    // Last: its change rule reprices from the boxes written above.
    write(txtRegionRate, b.txtRegionRate);
}

// Built afresh on each call because the ranges and the set of boxes depend on the check boxes.
// txtAmount[0] and txtAmount[7] have no rule, so LeaveEntry accepts them whatever they hold. The
// order here is the order in which CheckEntries looks for the first refused box.
QList<frmEdit::EntryRule> frmEdit::EntryRules() const
{
    QList<EntryRule> rules;
    // A flat rate below 0 is an account's credit line.
    rules.append({ txtRegionRate, QStringLiteral("The rate"),
        chkAirport->isChecked() ? -kLargestAmount : 0, kLargestAmount });
    for (int k = 1; k <= 5; ++k) {
        // The labels count from 0 and the charges from 1, so charge 1 takes its caption from label
        // 0.
        QString name = vb::Trim(txtAdditionalChargeOverride[k - 1]->text());
        if (name.isEmpty())
            name = QStringLiteral("Extra charge %1").arg(k);
        rules.append({ txtAmount[k], name, 0, kLargestAmount });
    }
    // The gratuity and the fuel surcharge are typed only while overridden; else computed.
    if (chkOverrideGratuity->isChecked())
        rules.append({ txtAmount[6], QStringLiteral("The gratuity"), 0, kLargestAmount });
    if (chkOverrideFuelSurcharge->isChecked())
        rules.append({ txtAmount[8], QStringLiteral("The fuel surcharge"), 0, kLargestAmount });
    rules.append({ txtGratuityPC, QStringLiteral("The gratuity %"), 0, 100 });
    // A payment below 0 is a refund; a commission follows a credit line's negative base.
    rules.append({ txtCurrentPay, QStringLiteral("The payment"), -kLargestAmount, kLargestAmount });
    rules.append({ txtDriverCommission, QStringLiteral("The driver commission"), -kLargestAmount,
        kLargestAmount });
    return rules;
}

// Does nothing for a box that was not refused, so leaving a good box does not wipe the status bar
// message about another one.
void frmEdit::ShowEntryAccepted(QLineEdit* box)
{
    if (!m_refusedEntries.removeAll(box))
        return;
    // The red mark hides the override colour, so it is worked out again here: yellow for an
    // overridden gratuity or commission, white otherwise.
    const bool overridden = (box == txtAmount[6] && chkOverrideGratuity->isChecked())
        || (box == txtDriverCommission && chkOverrideCommission->isChecked());
    SetBackColor(box, overridden ? kYellow : kWhite);
    StatusBar1->clearMessage();
}

// Callers must return at once on false, before any pricing step reads the refused text.
bool frmEdit::LeaveEntry(QLineEdit* box)
{
    for (const EntryRule& rule : EntryRules()) {
        if (rule.box != box)
            continue;
        if (IsNumberEntry(box->text(), rule.minimum, rule.maximum))
            break;
        if (!m_refusedEntries.contains(box))
            m_refusedEntries.append(box);
        SetBackColor(box, QColor(255, 0, 0));
        // Emptied here because the caller skips pricing after a refusal, so WriteChargeBoxes does
        // not run to clear the old totals.
        for (QLineEdit* total :
            { txtSubtotalPreTax, txtTaxAmount, txtTotalPlusGST, txtAmtOutstand, txtDriverCommissionTax })
            SetTextOf(total, QString());
        StatusBar1->showMessage(
            NumberEntryMessage(rule.caption, box->text(), rule.minimum, rule.maximum));
        return false;
    }
    ShowEntryAccepted(box);
    return true;
}

// Stops at the first refused box and moves the focus there; boxes later in the rules are not
// looked at until the next check.
bool frmEdit::CheckEntries()
{
    for (const EntryRule& rule : EntryRules()) {
        if (IsNumberEntry(rule.box->text(), rule.minimum, rule.maximum)) {
            ShowEntryAccepted(rule.box);
            continue;
        }
        if (!m_refusedEntries.contains(rule.box))
            m_refusedEntries.append(rule.box);
        CheckNumberBox(rule.box, rule.caption, rule.minimum, rule.maximum);
        rule.box->setFocus();
        return false;
    }
    return true;
}

// The index tells the pricing chain which charge box was left; handlers not tied to one charge
// pass 0.
void frmEdit::Recalculate(int index)
{
    TripChargeBoxes b = ChargeBoxes();
    RecalculateCharges(b, index, CurrentChargeSettings(), driverFigures);
    WriteChargeBoxes(b);
}

void frmEdit::RepriceDiscounted()
{
    TripChargeBoxes b = ChargeBoxes();
    ApplyAccountDiscount(b, Times(), CurrentChargeSettings(), driverFigures);
    WriteChargeBoxes(b);
}

// The new base goes into the snapshot before the chain runs, so the later charges build on it and
// the boxes are written once. The settings are read once, so both steps use the same ones.
void frmEdit::RepriceBase(bool recalculate)
{
    const ChargeSettings settings = CurrentChargeSettings();
    TripChargeBoxes b = ChargeBoxes();
    b.txtAmount[0] = CalcBaseAmount(b, Times(), settings);
    if (recalculate)
        RecalculateCharges(b, 0, settings, driverFigures);
    WriteChargeBoxes(b);
}

void frmEdit::txtAmount_LostFocus(int index)
{
    if (!LeaveEntry(txtAmount[index]))
        return;
    Recalculate(index);
}

void frmEdit::txtGratuityPC_LostFocus()
{
    if (!LeaveEntry(txtGratuityPC))
        return;
    Recalculate(0);
}

// The total has no entry rule, so it bypasses LeaveEntry. Its text is settled first because
// Recalculate reads the box again.
void frmEdit::txtTotalPlusGST_LostFocus()
{
    QString total = txtTotalPlusGST->text();
    if (NumericOrZero(total))
        txtTotalPlusGST->setText(total);
    Recalculate(0);
}

// Runs at each change of the text, even half typed, so it refuses nothing; the range is checked
// when the box is left.
void frmEdit::txtRegionRate_Change()
{
    RepriceDiscounted();
}

void frmEdit::txtRegionRate_LostFocus()
{
    if (!LeaveEntry(txtRegionRate))
        return;
    TripChargeBoxes b = ChargeBoxes();
    RegionRateLostFocus(b, Times(), CurrentChargeSettings());
    WriteChargeBoxes(b);
}

void frmEdit::txtCurrentPay_LostFocus()
{
    if (!LeaveEntry(txtCurrentPay))
        return;
    TripChargeBoxes b = ChargeBoxes();
    CurrentPayLostFocus(b);
    WriteChargeBoxes(b);
}

void frmEdit::txtDriverCommission_LostFocus()
{
    if (!LeaveEntry(txtDriverCommission))
        return;
    TripChargeBoxes b = ChargeBoxes();
    DriverCommissionLostFocus(b, driverFigures);
    WriteChargeBoxes(b);
}

// m_regions must be set before the names are added: adding to an empty list can select the first
// item at once, and cboRegions_Click checks its index against m_regions.
bool frmEdit::LoadRegions()
{
    m_regions = LoadRegionList();
    if (m_regions.names.isEmpty())
        return false;
    cboRegions->addItems(m_regions.names);
    // Selecting index 0 when it is already current emits no signal, so the rule is then called
    // directly to make sure the first region's rate is loaded.
    if (cboRegions->currentIndex() != 0)
        cboRegions->setCurrentIndex(0);
    else
        cboRegions_Click();
    return true;
}

void frmEdit::cboRegions_Click()
{
    // The index is -1 when nothing is selected, for example after the list is cleared; the earlier
    // region and rate then stay.
    const int index = cboRegions->currentIndex();
    if (index < 0 || index >= m_regions.names.size())
        return;
    // The item number counts from 1 and the list index from 0: the first region gives 1 and 0.
    // chkAirport_Click later passes the item number on.
    intRegionItem = index + 1;
    intRegionListIndex = index;
    SetTextOf(txtRegionRate, RegionRateText(m_regions, index, chkAirport->isChecked()));
    // Needed even though a changed rate has already repriced: two regions may share a rate, and
    // then no change rule runs.
    RepriceBase(true);
}

// FlatRateRateTexts may return several texts, written in turn so that the change rule runs for
// each one that differs. An empty list leaves the rate, its label and the remembered rate as they
// were.
void frmEdit::chkAirport_Click()
{
    const bool ticked = chkAirport->isChecked();
    QString remembered = m_rememberedRate;
    const QStringList texts = FlatRateRateTexts(ticked, m_regions, intRegionItem,
        txtRegionRate->text(), remembered, strFirstActivation == u"Y");
    if (texts.isEmpty())
        return;
    m_rememberedRate = remembered;
    SetTextOf(txtRegionRate, texts.first());
    Label24->setText(FlatRateLabel(ticked));
    for (qsizetype i = 1; i < texts.size(); ++i)
        SetTextOf(txtRegionRate, texts[i]);
}

void frmEdit::chkOverrideGratuity_Click()
{
    const bool ticked = chkOverrideGratuity->isChecked();
    SetBackColor(txtAmount[6], ticked ? kYellow : kWhite);
    txtAmount[6]->setEnabled(ticked);
    Recalculate(0);
}

// Ticking only opens the box and keeps the figure shown. Unticking reprices through the rate's
// rule, called directly because the rate text itself has not changed.
void frmEdit::chkOverrideCommission_Click()
{
    const bool ticked = chkOverrideCommission->isChecked();
    txtDriverCommission->setReadOnly(!ticked);
    SetBackColor(txtDriverCommission, ticked ? kYellow : kWhite);
    if (!ticked)
        txtRegionRate_Change();
}

// Runs on each edit of the driver text, so a name typed by hand is looked up letter by letter.
void frmEdit::cboDriverID_Change()
{
    const QString vendorId = GetVendorIdByName(cboDriverID->currentText());
    // Copied right after the name look-up, since the global holds the latest result. If that
    // look-up got no answer, the second query is skipped and the failure is reported below.
    QueryResult figures = gastrQueryResult; // the look-up's outcome until the figures come
    if (!figures.IsNoAnswer())
        GetOnlineRecords(gstrCompanyID, DriverFiguresSQL(vendorId), figures);
    if (figures.IsNoAnswer()) {
        // Commission figures of nothing would price the trip at 0: the shown ones stay.
        StatusBar1->showMessage(
            QStringLiteral("The driver's commission could not be read: ") + OnlineFailureReason());
        return;
    }
    // Must be set before the two repricing calls, which both read driverFigures.
    driverFigures = DriverFiguresFromResult(figures);
    txtRegionRate_Change();
    Recalculate(0);
}
