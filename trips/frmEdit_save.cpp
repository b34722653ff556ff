// The trip editor's save: the boxes completed and checked, the row written, then the
// editor cleared for the next trip or closed.
#include "discardguard.h"
#include "formcontrols.h"
#include "frmAddAccount.h"
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modRegions.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "tripselection.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>
#include <optional>
#include <utility>

using timeboxes::SetTextOf;

namespace {

const QColor kRed(255, 0, 0);
const QColor kSavedWhite(255, 255, 255);

bool BlankOrOneSpace(const QString& text)
{
    return text.isEmpty() || text == u" ";
}

// A charge box as the Single it is stored as; a text that is not a number as a whole is
// refused, as the save's conversion refuses it.
bool SingleOf(const QString& text, float& value)
{
    const std::optional<double> number = vb::CDbl(text);
    if (!number)
        return false;
    value = static_cast<float>(*number);
    return true;
}

int CheckValue(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

bool frmEdit::GatherTripRow(TripRow& row, const QString& amtPaid) const
{
    float* singles[] = { &row.Amount, &row.Stop, &row.Waiting, &row.Toll, &row.PhoneUse,
        &row.MiscAmount, &row.Gratuity, &row.TotalAmount };
    for (int k = 0; k < 8; ++k)
        if (!SingleOf(txtAmount[k]->text(), *singles[k]))
            return false;
    float fuel = 0;
    if (!SingleOf(txtAmount[8]->text(), fuel))
        return false;

    row.Date = DateTextToNumber(txtDate->text());
    row.AccountID = txtAccountID->text();
    row.PickupTime = txtPickup->text();
    row.DismissTime = txtDismissTime->text();
    row.LocationFrom = txtFrom->text();
    row.LocationTo = txtTo->text();
    row.Passenger = txtPassenger->currentText();
    row.PaidYN = txtPaidYN->text();
    row.AmtPaid = amtPaid;
    row.AmtOutstanding = txtAmtOutstand->text();
    row.Region = cboRegions->currentText();
    row.GratuityPC = txtGratuityPC->text();
    row.RegionRate = txtRegionRate->text();
    row.FlatRateYN = qint16(CheckValue(chkAirport));
    row.Notes = txtNotes->text();
    row.OrderStatus = QStringLiteral("Not Invoiced");
    // The lists' placeholders mean "none": nothing of them is stored.
    row.VehicleID = StoredChoice(cboVehicle->currentText(), MessageText(157));
    row.DriverID = StoredChoice(cboDriverID->currentText(), MessageText(148));
    row.DriverCommission = vb::Val(txtDriverCommission->text());
    row.AmtEndorsed = 0;
    row.UserDefinedAmount1 = CheckValue(chkOverrideFuelSurcharge);
    row.UserDefinedAmount2 = 0;
    row.UserDefinedAmount3 = CheckValue(chkOverrideCommission);
    row.UserDefinedAmount4 = vb::CInt(vb::Val(txtFederalTaxPC->text())).value_or(0);
    row.UserDefinedAmount5 = 0;
    QString* labels[] = { &row.UserDefinedRef1, &row.UserDefinedRef2, &row.UserDefinedRef3,
        &row.UserDefinedRef4, &row.UserDefinedRef5 };
    for (int k = 0; k < 5; ++k)
        *labels[k] = txtAdditionalChargeOverride[k]->text();
    row.UserDefinedRef7 = txtCustEmployeeID->text();
    row.UserDefinedRef8 = txtCustCostCentre->text();
    row.UserDefinedRef9 = QString::number(CheckValue(chkOverrideGratuity));
    row.CardNumber = txtCreditCardNumber->text();
    row.CardExpiry = txtExpiryDate->text();
    row.OrderedBy = txtOrderedBy->text();
    row.TaxAmount = txtTaxAmount->text();
    row.OtherAmount1 = txtAmount[8]->text();
    row.OtherAmount2 = txtDriverCommissionTax->text();
    return true;
}

void frmEdit::cmdEdit_Click()
{
    // The typed figures are read as numbers: text would count as 0 and a figure outside what
    // the box can mean would be stored, so each is refused before anything reprices from it.
    if (!CheckEntries())
        return;
    try {
        NormalizeStdTimes();
        ValidateStandardTimeFields(txtStdTime[0], txtStdTime[1]);
        ValidateStandardTimeFields(txtStdTime[2], txtStdTime[3]);
        StdTimesTo24Hour();
        txtCurrentPay_LostFocus();
        const std::optional<qint64> booked = PaymentToBook();
        if (!booked)
            return;
        const qint64 paying = *booked;
        // Each figure is in range, but together they may pass what a stored Single keeps
        // to the cent.
        const bool readable = std::abs(vb::Val(txtTotalPlusGST->text())) <= kLargestAmount;
        SetBackColor(txtTotalPlusGST, readable ? kSavedWhite : kRed);
        if (!readable) {
            MsgBox(QStringLiteral("The trip's total of %1 is more than %2: lower the amounts.")
                       .arg(txtTotalPlusGST->text(), QString::number(kLargestAmount, 'f', 2)),
                vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
            return;
        }

        const bool dated = !txtYear->text().isEmpty() && !txtMonth->text().isEmpty()
            && !txtDay->text().isEmpty();
        for (QLineEdit* box : { txtYear, txtMonth, txtDay })
            SetBackColor(box, dated ? kSavedWhite : kRed);
        if (!dated)
            return;
        SetBackColor(txtRegionRate, txtRegionRate->text().isEmpty() ? kRed : kSavedWhite);
        if (txtRegionRate->text().isEmpty()) {
            MsgBox(QStringLiteral("The trip has no rate: enter it in the Rate box (0 for none)."),
                vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
            return;
        }

        if (vb::LTrim(cboRegions->currentText()).isEmpty())
            SetListText(cboRegions, QString::fromLatin1(kDefaultRegion));

        cmdEdit->setEnabled(false);
        if (vb::LTrim(cboDriverID->currentText()).isEmpty())
            SetListText(cboDriverID, MessageText(148));
        if (vb::LTrim(cboVehicle->currentText()).isEmpty())
            SetListText(cboVehicle, MessageText(157));

        for (QLineEdit* box : { txtHour, txtMinute })
            if (BlankOrOneSpace(box->text()))
                box->setText(QStringLiteral("00"));
        txtPickup->setText(vb::RTrim(txtHour->text()) + u':' + vb::RTrim(txtMinute->text()));
        if (!chkAirport->isChecked())
            for (QLineEdit* box : { txtDismissHr, txtDismissMin })
                if (BlankOrOneSpace(box->text()))
                    box->setText(QStringLiteral("00"));
        if (!vb::LTrim(txtDismissHr->text()).isEmpty()
            && !vb::LTrim(txtDismissMin->text()).isEmpty())
            txtDismissTime->setText(
                vb::RTrim(txtDismissHr->text()) + u':' + vb::RTrim(txtDismissMin->text()));
        else
            txtDismissTime->clear();

        for (QLineEdit* box : txtAmount)
            if (box->text().isEmpty())
                box->setText(QStringLiteral("0.00"));
        for (QLineEdit* box : { txtTotalPlusGST, txtAmtPaid, txtAmtOutstand })
            if (box->text().isEmpty())
                box->setText(QStringLiteral("0.00"));
        // The paid amount moves only by the receipt booked with the trip.
        const QString amtPaid
            = vb::CStr(money::Amount(money::CentsOf(txtAmtPaid->text()) + paying));
        if (txtOrderedBy->text().isEmpty())
            txtOrderedBy->setText(QStringLiteral(" "));

        TripRow row;
        if (!GatherTripRow(row, amtPaid)) {
            cmdEdit->setEnabled(true);
            MsgBox(QStringLiteral("Error: Please ensure the amounts \nare all numeric."), vbOKOnly,
                QStringLiteral("Error:13"));
            return;
        }
        const bool adding = gstrTripEditMode == u"A";
        QString error;
        bool changed = false;
        m_payment.cents = paying;
        EditorPayment payment = m_payment;
        const qint32 saved = adding
            ? SaveOrderRecord(QStringLiteral("ADD"), 0, row, &error, nullptr, &m_unanswered,
                nullptr, &payment)
            : SaveOrderRecord(QStringLiteral("EDIT"),
                vb::CLng(vb::Val(txtOrderNum->text())).value_or(0), row, &error,
                m_opened ? &*m_opened : nullptr, &m_unanswered, &changed, &payment);
        if (saved == 0) {
            cmdEdit->setEnabled(true);
            // Its numbers serve the next save.
            m_payment.receiptNum = payment.receiptNum;
            m_payment.givenBack = payment.givenBack;
            // A payment sent without an answer stays as sent until a save tells its outcome.
            txtCurrentPay->setReadOnly(m_unanswered.payment.has_value());
            if (!changed) {
                MsgBox(error, vbOKOnly | vbExclamation, MessageText(21));
                return;
            }
            // Saved on another station since this editor opened it: the clerk chooses.
            if (MsgBox(error, vbYesNo | vbExclamation, MessageText(21)) == vbYes)
                ReloadStoredTrip();
            return;
        }
        txtAmtPaid->setText(money::FormattedText(amtPaid));
        txtCurrentPay->clear();
        txtCurrentPay->setReadOnly(false);
        m_payment = {};
        const QString receipt = TripPaymentTold(payment, saved);
        // The trip is saved; a reservation that could not be marked is said so.
        if (!error.isEmpty())
            MsgBox(error, vbOKOnly | vbExclamation, MessageText(21));
        if (adding && lngReservationNum == 0) {
            ClearAfterNewTrip(saved, receipt);
            return;
        }
        // The editor closes: the receipt is told before it goes.
        if (!receipt.isEmpty())
            MsgBox(receipt, vbOKOnly | vbInformation,
                paying > 0 ? QStringLiteral("Payment Received")
                           : QStringLiteral("Money Given Back"));
        if (adding)
            ClearAfterNewTrip(saved);
        else
            accept();
    } catch (const VbError& e) {
        cmdEdit->setEnabled(true);
        MsgBox(e.description(), vbOKOnly);
    } catch (const std::exception& e) {
        cmdEdit->setEnabled(true);
        MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
    }
}

void frmEdit::ReloadStoredTrip()
{
    const QString number = txtOrderNum->text();
    const auto selected = std::exchange(
        TripListSelection::selectedTripText, [number] { return number; });
    StoredTripSetup();
    TripListSelection::selectedTripText = selected;
    txtCurrentPay->clear();
    DiscardGuard::MarkSaved(this);
}

std::optional<qint64> frmEdit::PaymentToBook()
{
    const qint64 paying = money::CentsOf(txtCurrentPay->text());
    const qint64 open = money::CentsOf(txtAmtOutstand->text());
    // Before the invoice a trip's paid amount is what its receipts stand for: no more of it
    // is given back (the save measures it against the receipts themselves).
    const qint64 paid = money::CentsOf(txtAmtPaid->text());
    QString refusal;
    if (paying < 0 && -paying > paid)
        refusal = TripGiveBackRefusal(paid,
            gstrTripEditMode == u"A" ? 0 : vb::CLng(vb::Val(txtOrderNum->text())).value_or(0));
    else if (paying > 0 && open < 0)
        refusal = QStringLiteral("The payment of %1 is more than the %2 the trip leaves open: "
                                 "money above what is owed is taken in Receive Payments, where "
                                 "it can go to the account's credit. Nothing was saved.")
                      .arg(money::FormattedWithZero(money::Amount(paying)),
                          money::FormattedWithZero(money::Amount(paying + open)));
    SetBackColor(txtCurrentPay, refusal.isEmpty() ? kSavedWhite : kRed);
    if (refusal.isEmpty())
        return paying;
    txtCurrentPay->setFocus();
    MsgBox(refusal, vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
    return std::nullopt;
}

void frmEdit::ClearAfterNewTrip(qint32 saved, const QString& receipt)
{
    gstrClearingTrip = QStringLiteral("Y");
    const bool retainDate = option::RetainDate();
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        const QString tag = box->property("tag").toString();
        if (tag == u"Key" || tag == u"Amounts" || tag == u"Total"
            || (tag == u"Date" && !retainDate))
            box->clear();
        else if (tag == u"TotalPlusTax")
            box->setText(QStringLiteral("0.00"));
    }
    gstrClearingTrip = QStringLiteral("N");
    // The next trip starts without the last one's account name.
    if (txtAccountID->text().isEmpty())
        lblAccountName->clear();
    if (lngReservationNum != 0) {
        accept();
        return;
    }
    QFont font = StatusBar1->font();
    font.setPointSize(12);
    StatusBar1->setFont(font);
    // A trip, not an invoice: the invoice is made later, from the trips.
    StatusBar1->showMessage(QStringLiteral("** Trip %1 Added **").arg(saved)
        + (receipt.isEmpty() ? QString() : QStringLiteral("  ") + receipt));
    DiscardGuard::MarkSaved(this);
}
